// The WAV reader on arbitrary bytes: audio no longer than the file can hold, or a message; never
// a read past the end, a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto result = velkor::read_wav(bytes);
  if (const auto* message = std::get_if<std::string>(&result)) {
    if (message->empty()) std::abort();
    return 0;
  }
  if (std::get<velkor::WavAudio>(result).samples.size() * 2 > size) std::abort();
  return 0;
}
