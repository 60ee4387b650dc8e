/*
 * Writes a clip's samples as 16-bit PCM behind a 44-byte WAV header. The helpers append to one
 * vector, so the order of the Put calls is the file's layout.
 */
#include "platform/sdl/WavEncoder.h"

#include "platform/AudioClip.h"

namespace {
// Low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 is stored as 34
// 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

std::vector<std::uint8_t> WavEncoder::Encode(const AudioClip& clip) {
    if (clip.samples.empty() || clip.channels < 1 || clip.channels > 8 || clip.sampleRate < 1000 ||
        clip.sampleRate > 384000)
        return {};
    // Whole frames only: a stray sample of a partial frame is dropped.
    std::size_t frames = clip.samples.size() / static_cast<std::size_t>(clip.channels);
    // Reached with fewer samples than channels: one sample in a stereo clip gives 1 / 2 = 0
    // frames.
    if (frames == 0) return {};
    auto channels = static_cast<std::uint32_t>(clip.channels);
    auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    PutTag(wav, "RIFF");
    // Counts what follows this field: 36 header bytes plus the data. Five stereo samples make 2
    // frames, so 8 data bytes and 44 here.
    Put32(wav, 36 + dataBytes);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, channels);
    Put32(wav, rate);
    Put32(wav, rate * channels * 2);
    Put16(wav, channels * 2);
    Put16(wav, 16);
    PutTag(wav, "data");
    Put32(wav, dataBytes);
    for (std::size_t i = 0; i < frames * channels; ++i) Put16(wav, static_cast<std::uint16_t>(clip.samples[i]));
    return wav;
}
