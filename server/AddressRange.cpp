/*
 * Parses address ranges from text and tests whether a client falls inside one. Parse turns text
 * into a family flag, sixteen bytes and a prefix length, ParseList applies it to each
 * comma-separated item, and Contains puts the client's text through the same ToBytes conversion
 * before comparing the leading bits.
 */
#include "AddressRange.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace records {
namespace {

// The bytes of an address in text; false if it is neither IPv4 nor IPv6.
bool ToBytes(const std::string& text, bool* v6, std::array<unsigned char, 16>* bytes) {
    bytes->fill(0);
    if (inet_pton(AF_INET, text.c_str(), bytes->data()) == 1) {
        *v6 = false;
        return true;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes->data()) == 1) {
        *v6 = true;
        return true;
    }
    return false;
}

bool SamePrefix(const std::array<unsigned char, 16>& a, const std::array<unsigned char, 16>& b, unsigned bits) {
    const unsigned whole = bits / 8;
    if (std::memcmp(a.data(), b.data(), whole) != 0) return false;
    const unsigned rest = bits % 8;
    if (rest == 0) return true;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

}  // namespace

std::optional<AddressRange> AddressRange::Parse(std::string_view text, std::string* error) {
    auto fail = [&] {
        if (error) *error = "'" + std::string(text) + "' is not an address or a range such as 10.0.0.0/8 or fd00::/8";
        return std::nullopt;
    };
    const auto slash = text.find('/');
    AddressRange range;
    if (!ToBytes(std::string(text.substr(0, slash)), &range.v6_, &range.bytes_)) return fail();
    const unsigned most = range.v6_ ? 128 : 32;
    range.prefixBits_ = most;
    if (slash != std::string_view::npos) {
        const auto bits = text.substr(slash + 1);
        unsigned value = 0;
        const auto [end, status] = std::from_chars(bits.data(), bits.data() + bits.size(), value);
        // from_chars stops at the first non-digit, so the end check is what refuses "8x". A value
        // of 0 passes and covers the whole address family.
        if (bits.empty() || status != std::errc() || end != bits.data() + bits.size() || value > most) return fail();
        range.prefixBits_ = value;
    }
    return range;
}

std::optional<std::vector<AddressRange>> AddressRange::ParseList(std::string_view text, std::string* error) {
    std::vector<AddressRange> ranges;
    while (true) {
        const auto comma = text.find(',');
        auto item = text.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // An empty item fails here, so an empty list or a trailing comma rejects the whole text.
        auto range = Parse(item, error);
        if (!range) return std::nullopt;
        ranges.push_back(*range);
        if (comma == std::string_view::npos) return ranges;
        text.remove_prefix(comma + 1);
    }
}

std::vector<AddressRange> AddressRange::Loopback() {
    return {*Parse("127.0.0.0/8", nullptr), *Parse("::1", nullptr)};
}

bool AddressRange::Contains(const ClientAddress& client) const {
    bool v6 = false;
    std::array<unsigned char, 16> bytes{};
    // A client whose text is "unknown" does not convert, so it is in no range.
    return ToBytes(client.Text(), &v6, &bytes) && v6 == v6_ && SamePrefix(bytes, bytes_, prefixBits_);
}

}  // namespace records
