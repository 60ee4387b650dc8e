#include "NameKey.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <array>
#include <vector>

#include "NameRules.h"
#include "Utf8.h"

namespace records::names {
namespace {

constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kTextStyle = 0xFE0E;
constexpr char32_t kEmojiStyle = 0xFE0F;
constexpr char32_t kBlackFlag = 0x1F3F4;

bool Has(char32_t c, UProperty property) { return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0; }

bool IsTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }

// What an emoji's joiner may follow: a pictograph, possibly already dressed
// with its style selector or a skin tone.
bool EndsAnEmoji(char32_t c) {
    return Has(c, UCHAR_EXTENDED_PICTOGRAPHIC) || Has(c, UCHAR_EMOJI_MODIFIER) || c == kEmojiStyle;
}

// Whether the invisible character at `at` is part of an emoji sequence:
// a joiner between two pictographs (👩‍🔥), a style selector after a
// character that has an emoji form (❤️), or the tags of a subdivision
// flag (🏴 followed by tag letters).
bool EmojiNeeds(const std::vector<char32_t>& kept, const std::vector<char32_t>& all, std::size_t at) {
    const char32_t c = all[at];
    const char32_t before = kept.empty() ? 0 : kept.back();
    if (c == kJoiner) {
        const char32_t after = at + 1 < all.size() ? all[at + 1] : 0;
        return before && EndsAnEmoji(before) && Has(after, UCHAR_EXTENDED_PICTOGRAPHIC);
    }
    if (c == kEmojiStyle || c == kTextStyle) return before && Has(before, UCHAR_EMOJI);
    if (IsTag(c)) return before == kBlackFlag || IsTag(before);
    return false;
}

std::u16string ToUtf16(const std::vector<char32_t>& codePoints) {
    std::u16string out;
    out.reserve(codePoints.size() + 4);
    for (const char32_t c : codePoints) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        AppendUtf8(static_cast<char32_t>(c), out);
    }
    return out;
}

// One checker for the whole process: ICU lets many threads ask one checker
// at once as long as none changes it, and it is never changed after this.
const USpoofChecker* Checker() {
    static const USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return checker;
}

bool PrintableAscii(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The skeleton of each printable ASCII character, from ICU. The skeleton of
// a text is the skeletons of its characters one after another, then in NFD;
// those of ASCII characters are ASCII, which NFD leaves as they are, so an
// ASCII name's skeleton is put together from these without asking ICU again.
const std::array<std::string, 128>& AsciiSkeletons() {
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> made;
        for (char c = 0x20; c <= 0x7E; ++c) made[static_cast<unsigned char>(c)] = IcuSkeleton(std::string(1, c));
        return made;
    }();
    return table;
}

}  // namespace

std::string Normal(std::string_view text) {
    // Nothing in printable ASCII is invisible or composes.
    if (PrintableAscii(text)) return std::string(Trim(text));
    const auto codePoints = utf8::Decode(text);
    if (!codePoints) return {};
    std::vector<char32_t> kept;
    kept.reserve(codePoints->size());
    for (std::size_t at = 0; at < codePoints->size(); ++at) {
        const char32_t c = (*codePoints)[at];
        if (Has(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && !EmojiNeeds(kept, *codePoints, at)) continue;
        kept.push_back(c);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return {};
    const std::u16string source = ToUtf16(kept);
    // NFC never makes a text more than three times longer.
    std::u16string composed(source.size() * 3 + 1, u'\0');
    const int32_t length = unorm2_normalize(nfc, source.data(), static_cast<int32_t>(source.size()),
                                            composed.data(), static_cast<int32_t>(composed.size()), &status);
    if (U_FAILURE(status)) return {};
    composed.resize(static_cast<std::size_t>(length));
    return std::string(Trim(ToUtf8(composed)));
}

std::string Key(std::string_view text) {
    // One request asks for its name's key at each of its steps (the
    // endpoint, the name book, the store), on one thread: the last answer
    // of each thread is kept.
    thread_local std::string lastText, lastKey;
    if (text != lastText || lastKey.empty()) {
        lastKey = Skeleton(Normal(text));
        lastText.assign(text);
    }
    return lastKey;
}

std::string Skeleton(std::string_view shown) {
    if (shown.empty() || !PrintableAscii(shown)) return IcuSkeleton(shown);
    const auto& table = AsciiSkeletons();
    std::string skeleton;
    skeleton.reserve(shown.size() + 4);
    for (const char c : shown) {
        const std::string& part = table[static_cast<unsigned char>(c)];
        if (part.empty()) return IcuSkeleton(shown);
        skeleton += part;
    }
    return skeleton;
}

std::string IcuSkeleton(std::string_view shown) {
    const USpoofChecker* checker = Checker();
    if (shown.empty() || !checker) return {};
    std::string skeleton(shown.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeletonUTF8(checker, 0, shown.data(), static_cast<int32_t>(shown.size()),
                                            skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        skeleton.assign(static_cast<std::size_t>(length) + 1, '\0');
        status = U_ZERO_ERROR;
        length = uspoof_getSkeletonUTF8(checker, 0, shown.data(), static_cast<int32_t>(shown.size()),
                                        skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
    }
    if (U_FAILURE(status)) return {};
    skeleton.resize(static_cast<std::size_t>(length));
    return skeleton;
}

}  // namespace records::names
