// A RIFF walk that trusts no size in the file: every chunk is checked against the bytes there
// are, and a data chunk longer than the file (a program stopped while writing) is cut to it. The
// rate and the length are checked before any sample is decoded.
#include "wav.h"

#include <algorithm>
#include <optional>

namespace velkor {

namespace {

std::uint16_t u16_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(u16_at(b, at)) | static_cast<std::uint32_t>(u16_at(b, at + 2)) << 16;
}

struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
};

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

std::variant<WavAudio, std::string> read_wav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return std::string("not a WAV file");
  if (bytes.size() < 20) return std::string("no fmt chunk");

  std::optional<Format> format;
  std::optional<std::string_view> data;
  // 64-bit offsets: a chunk size near 4 GiB must not wrap around.
  std::uint64_t offset = 12;
  while (offset + 8 <= bytes.size()) {
    const auto at = static_cast<std::size_t>(offset);
    const std::string_view id = bytes.substr(at, 4);
    const std::uint32_t size = u32_at(bytes, at + 4);
    if (id == "fmt ") {
      if (offset + 24 > bytes.size()) return std::string("bad fmt");
      format = Format{u16_at(bytes, at + 8), u16_at(bytes, at + 10), u32_at(bytes, at + 12), u16_at(bytes, at + 22)};
    } else if (id == "data") {
      data = bytes.substr(at + 8, std::min<std::uint64_t>(size, bytes.size() - (offset + 8)));
    }
    offset += 8 + static_cast<std::uint64_t>(size) + (size & 1);
  }
  if (!format) return std::string("no fmt chunk");
  if (!data) return std::string("no data chunk");
  if ((format->tag != kPcm && format->tag != kExtensible) || format->channels == 0 || format->bits != 16)
    return "only 16-bit PCM is read (format " + std::to_string(format->tag) + ", " + std::to_string(format->bits) +
           " bits)";

  if (format->sample_rate < kLowestClipRate || format->sample_rate > kHighestClipRate)
    return "the sample rate " + std::to_string(format->sample_rate) + " Hz is outside " +
           std::to_string(kLowestClipRate) + " to " + std::to_string(kHighestClipRate) + " Hz";

  const std::size_t frame_bytes = static_cast<std::size_t>(format->channels) * 2;
  const std::size_t frames = data->size() / frame_bytes;
  if (frames == 0) return std::string("no samples");
  // Measured before a sample is decoded, so that a huge file costs no more than its bytes.
  if (frames > kLongestClipSeconds * format->sample_rate)
    return std::to_string(frames / format->sample_rate) + " s long; a clip is at most an hour";
  WavAudio audio;
  audio.sample_rate = format->sample_rate;
  audio.samples.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    std::int32_t sum = 0;
    for (std::size_t c = 0; c < format->channels; ++c)
      sum += static_cast<std::int16_t>(u16_at(*data, f * frame_bytes + c * 2));
    // Integer division truncates toward zero, as the mix is defined.
    audio.samples.push_back(static_cast<std::int16_t>(sum / static_cast<std::int32_t>(format->channels)));
  }
  return audio;
}

}  // namespace velkor
