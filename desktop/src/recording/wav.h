// Reading the WAV files that the text-to-speech program writes: 16-bit PCM, mixed down to mono.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor {

struct WavAudio {
  std::vector<std::int16_t> samples;  // mono, in time order
  std::uint32_t sample_rate = 0;      // samples a second, as the file gives it
};

// The sample rates a narration clip may have. A rate far outside what speech is recorded at is a
// broken header: at 1 Hz every sample would last a second of video, at 4 GHz the mix of a short
// video would not fit in memory.
inline constexpr std::uint32_t kLowestClipRate = 8'000;
inline constexpr std::uint32_t kHighestClipRate = 192'000;
// Spoken narration is never this long; a longer clip is a broken file.
inline constexpr std::uint64_t kLongestClipSeconds = 3600;

// The audio, or why the bytes are not readable: "not a WAV file", "no fmt chunk", "bad fmt",
// "no data chunk", "only 16-bit PCM is read (format 3, 32 bits)", "the sample rate 1 Hz is
// outside 8000 to 192000 Hz", "no samples", "7200 s long; a clip is at most an hour".
std::variant<WavAudio, std::string> read_wav(std::string_view bytes);

}  // namespace velkor
