// The cache of spoken texts and the run of the text-to-speech program that fills it: a text is
// spoken once per command and wording, written under a temporary name of this process and kept
// only when the program ended well and what it wrote is speech that can be read back. A cached
// file that cannot (a program that exited 0 over garbage, in an earlier version) is removed and
// the text spoken again, so that one bad run never poisons every later one.
#include "narrate.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "file_read.h"
#include "number_text.h"
#include "temporary_names.h"
#include "wav.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '\x01';

bool has_entry(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Runs the program on the spoken text; the part file holds its WAV output when it ended well.
std::optional<std::string> run_speech_program(const std::vector<std::string>& command, const std::string& spoken,
                                              const fs::path& part, std::chrono::milliseconds time_limit) {
  ChildSpec spec;
  spec.program = command.front();
  for (std::size_t i = 1; i < command.size(); ++i) spec.args.push_back(replace_all(command[i], "{wav}", part.native()));
  spec.input = ChildInput::Text;
  spec.input_text = spoken + "\n";
  spec.output = ChildOutput::Null;
  spec.error = ChildOutput::Capture;
  spec.time_limit = time_limit;

  const auto result = run_child(spec);
  if (const auto* failure = std::get_if<ChildFailure>(&result)) {
    switch (failure->fault) {
      case ChildFault::Start: return "could not start the text-to-speech program " + spec.program + ": " + failure->detail;
      case ChildFault::Write: return "the text-to-speech program did not take the text: " + failure->detail;
      case ChildFault::TimeLimit: return "the text-to-speech program was " + failure->detail;
      case ChildFault::Read:
      case ChildFault::Wait: return "text-to-speech: " + failure->detail;
    }
  }
  const ChildOutcome& outcome = std::get<ChildOutcome>(result);
  if (outcome.end.success() && has_entry(part)) return std::nullopt;
  return "the text-to-speech program failed (" + describe_child_end(outcome.end) +
         "): " + last_error_line(outcome.error);
}

std::variant<SpokenText, std::string> decode_speech(const fs::path& wav) {
  auto bytes = read_whole_file(wav);
  if (auto* failure = std::get_if<ReadFailure>(&bytes)) return "could not read " + path_text(wav) + ": " + failure->reason;
  auto decoded = read_wav(std::get<std::string>(bytes));
  if (auto* reason = std::get_if<std::string>(&decoded)) return path_text(wav) + ": " + *reason;
  WavAudio& audio = std::get<WavAudio>(decoded);
  const SampleSpan span = speech_span(audio.samples, audio.sample_rate);
  SpokenText spoken;
  spoken.samples.assign(audio.samples.begin() + static_cast<std::ptrdiff_t>(span.begin),
                        audio.samples.begin() + static_cast<std::ptrdiff_t>(span.end));
  spoken.sample_rate = audio.sample_rate;
  const float rate = audio.sample_rate == 0 ? 1.0f : static_cast<float>(audio.sample_rate);
  spoken.duration = static_cast<float>(spoken.samples.size()) / rate;
  return spoken;
}

}  // namespace

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string narration_cache_key(const std::vector<std::string>& command, std::string_view spoken) {
  std::string key;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (i > 0) key += kSeparator;
    key += command[i];
  }
  key += kSeparator;
  key += spoken;
  return key;
}

std::string narration_cache_name(const std::vector<std::string>& command, std::string_view spoken) {
  return hex16(fnv1a_64(narration_cache_key(command, spoken)));
}

// The temporary folder is shared by every user: a cache there is only ours when we own it and it
// is a real folder, so that nobody can plant speech for us to play or read what we spoke.
std::variant<fs::path, std::string> private_cache_folder(const fs::path& temp, uid_t uid) {
  const fs::path folder = temp / "velkor-tts-cache";
  const std::string shown = path_text(folder);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "could not make " + shown + ": " + std::system_category().message(errno);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return "could not make " + shown + ": " + std::system_category().message(errno);
  if (!S_ISDIR(st.st_mode)) return "could not make " + shown + ": it is there and is not a folder";
  if (st.st_uid != uid) return "could not make " + shown + ": it belongs to another user";
  return folder;
}

std::variant<fs::path, std::string> make_narration_cache_folder(const NarrationSettings& settings) {
  if (!settings.cache) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return private_cache_folder(temp, ::getuid());
  }
  const fs::path& folder = *settings.cache;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "could not make " + path_text(folder) + ": " + ec.message();
  return folder;
}

SampleSpan speech_span(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate) {
  const auto loud = [](std::int16_t s) { return s > 180 || s < -180; };
  std::size_t first = samples.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (loud(samples[i])) {
      if (first == samples.size()) first = i;
      last = i;
    }
  if (first == samples.size()) return {0, samples.size()};
  const std::size_t margin = sample_rate / 20;
  const std::size_t begin = first > margin ? first - margin : 0;
  const std::size_t end = std::min(samples.size(), last + 1 + margin);
  if (end <= begin) return {0, samples.size()};
  return {begin, end};
}

std::variant<SpokenText, std::string> speak_into_cache(const NarrationSettings& settings, std::string_view text,
                                                       std::chrono::milliseconds time_limit) {
  if (!settings.command || settings.command->empty()) return not_spoken_reason(settings);
  const std::vector<std::string>& command = *settings.command;
  const std::string spoken = apply_pronunciations(settings.pronunciations, text);
  const std::string name = narration_cache_name(command, spoken);

  auto made = make_narration_cache_folder(settings);
  if (auto* error = std::get_if<std::string>(&made)) return *error;
  const fs::path& folder = std::get<fs::path>(made);
  const fs::path wav = folder / (name + ".wav");
  if (has_entry(wav)) {
    auto cached = decode_speech(wav);
    if (std::holds_alternative<SpokenText>(cached)) return cached;
    std::error_code removed;
    if (!fs::remove(wav, removed) || removed) return cached;
    const std::string warning = "narration: " + std::get<std::string>(cached) +
                                "; it is removed from the cache and the text is spoken again\n";
    std::fputs(warning.c_str(), stderr);
    std::fflush(stderr);
  }

  remove_stale_temporaries(wav);
  const fs::path part = temporary_path(wav);
  std::error_code ignored;
  if (auto error = run_speech_program(command, spoken, part, time_limit)) {
    fs::remove(part, ignored);  // half a file must never pass for speech
    return *error;
  }
  auto speech = decode_speech(part);
  if (auto* reason = std::get_if<std::string>(&speech)) {
    fs::remove(part, ignored);
    return "the text-to-speech program wrote no usable speech: " + *reason;
  }
  std::error_code ec;
  fs::rename(part, wav, ec);
  if (ec) {
    fs::remove(part, ignored);
    return "could not keep " + path_text(wav) + ": " + ec.message();
  }
  return speech;
}

}  // namespace velkor
