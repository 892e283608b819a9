// The narration settings on arbitrary "narration" values: settings with either a command or the
// reason there is none, a pad and a loudness in their ranges and sorted pronunciations; or a
// message. Nothing is started: the environment names a program that is not there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "json.h"
#include "narration_settings.h"

namespace {

namespace fs = std::filesystem;

// A folder that is not there, so that relative names read nothing.
const fs::path& base_folder() {
  static const fs::path folder = "/nonexistent/velkor-narration-fuzz";
  return folder;
}

// A pronunciation file outside that folder could be any file of the machine (a device that
// never ends among them): those are left to the tests.
bool names_outside_file(const tq::json::Value& value) {
  const tq::json::Value* file = value.get("pronunciations");
  if (!file || !file->is_string()) return false;
  const std::string& name = *file->as_string();
  return name.empty() || name.front() == '/' || name.find("..") != std::string::npos;
}

std::size_t code_points(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// No empty written form; the longest written forms first, equally long ones in byte order.
void check_sorted(const std::vector<velkor::Pronunciation>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].written.empty()) std::abort();
    if (i == 0) continue;
    const std::size_t before = code_points(list[i - 1].written), here = code_points(list[i].written);
    if (before < here || (before == here && list[i - 1].written > list[i].written)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tq::json::ParseResult parsed = tq::json::parse(text);
  if (!parsed.ok()) return 0;
  const tq::json::Value& value = *parsed.value;

  const auto list = velkor::read_pronunciation_list(value);
  if (const auto* pairs = std::get_if<std::vector<velkor::Pronunciation>>(&list)) check_sorted(*pairs);
  if (names_outside_file(value)) return 0;

  velkor::NarrationEnvironment env;
  env.piper = "/nonexistent/velkor-fuzz/piper";
  env.piper_on_path = [] { return false; };
  const auto result = velkor::read_narration_settings(&value, base_folder(), env);
  if (const auto* message = std::get_if<std::string>(&result)) {
    if (message->empty()) std::abort();
    return 0;
  }
  const velkor::NarrationSettings& settings = std::get<velkor::NarrationSettings>(result);
  if (settings.command.has_value() == settings.unavailable.has_value()) std::abort();
  if (settings.command && settings.command->empty()) std::abort();
  if (!(settings.pad >= 0 && settings.pad <= 5)) std::abort();
  if (settings.loudness && !(*settings.loudness >= -40 && *settings.loudness <= -5)) std::abort();
  check_sorted(settings.pronunciations);
  return 0;
}
