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

// The audio, or why the bytes are not readable: "not a WAV file", "no fmt chunk", "bad fmt",
// "no data chunk", "only 16-bit PCM is read (format 3, 32 bits)".
std::variant<WavAudio, std::string> read_wav(std::string_view bytes);

}  // namespace velkor
