// Reading the narration settings: ranges and their messages, the pronunciation list in both
// forms and its order, the command and the Piper path with its reasons for silence.
#include "narration_settings.h"

#include "child_process.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
namespace json = tq::json;

// Feeds JSON texts and a made-up environment to the narration settings reader and compares the
// settings or the exact error text that comes back. The helpers form a chain: text is parsed,
// passed on by address with a base folder and an environment, and the variant is unwrapped by the
// helper for the outcome the test expects. On the wrong outcome that helper records a failure and
// returns an empty value, so the test goes on. Most tests give a fixed answer to the search path
// probe, so what is installed on the machine does not matter; the last one uses the process's real
// variables.
json::Value parse(const std::string& text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed.value : json::Value();
}

// Sets just the probe and leaves the other members at their defaults for a test to fill in. The
// answer is captured by value because the stored function outlives the parameter.
NarrationEnvironment bare_environment(bool piper_on_path = false) {
  NarrationEnvironment env;
  env.piper_on_path = [piper_on_path] { return piper_on_path; };
  return env;
}

// The parsed value ends with this call, so the settings must not hold pointers into it. With the
// default empty base, relative names are taken from the working folder.
std::variant<NarrationSettings, std::string> read(const std::string& text, const NarrationEnvironment& env,
                                                  const fs::path& base = {}) {
  const json::Value value = parse(text);
  return read_narration_settings(&value, base, env);
}

// Checks the variant before taking the settings out, since std::get on an error would throw and
// end the test without showing the message.
NarrationSettings expect_settings(std::variant<NarrationSettings, std::string> result) {
  if (auto* error = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<NarrationSettings>(std::move(result));
}

// The counterpart for texts that must be refused. The empty text it returns after a failure cannot
// equal an expected message, so the caller's comparison fails as well.
std::string expect_error(std::variant<NarrationSettings, std::string> result) {
  if (auto* error = std::get_if<std::string>(&result)) return *error;
  ADD_FAILURE() << "read without an error";
  return {};
}

// Three tests compare with this text in full. It names the three places where a program is looked
// for.
const char* const kNoProgram =
    "no text-to-speech program was found (\"piper\" in the script's narration, VELKOR_PIPER, or piper on the PATH)";

TEST(NarrationSettings, DefaultsWithNothingInstalled) {
  // A null pointer stands for a script without narration settings. It gives the defaults and a
  // reason for silence, not an error.
  const NarrationSettings settings = expect_settings(read_narration_settings(nullptr, {}, bare_environment()));
  EXPECT_FALSE(settings.command);
  EXPECT_EQ(settings.unavailable, kNoProgram);
  // Exact comparison works here because both sides are the same float constants.
  EXPECT_EQ(settings.loudness, -16.0f);
  EXPECT_EQ(settings.pad, 0.45f);
  EXPECT_FALSE(settings.cache);
  EXPECT_EQ(settings.voice_name, "");
  EXPECT_TRUE(settings.pronunciations.empty());
}

TEST(NarrationSettings, RangesAndTheirMessages) {
  const std::string bad_pad = "\"pad\" is 0 to 5 seconds";
  const std::string bad_loudness = "\"loudness\" is -40 to -5 LUFS, or false";
  const std::string bad_command = "\"command\" is a list: the program and its arguments, with {wav} for the file";
  // Rows are read with nothing installed, so an accepted one still has no program to speak with;
  // that is a reason for silence and not an error. The text 1e999 has to get through the JSON
  // parser and be refused by the range check, with the same message as 5.01.
  const struct {
    const char* narration;
    std::string error;  // empty: read
  } cases[] = {
      {R"({"pad": 0})", ""},
      {R"({"pad": 5})", ""},
      {R"({"pad": 5.01})", bad_pad},
      {R"({"pad": -0.1})", bad_pad},
      {R"({"pad": "1"})", bad_pad},
      {R"({"pad": 1e999})", bad_pad},
      {R"({"loudness": -40})", ""},
      {R"({"loudness": -5})", ""},
      {R"({"loudness": false})", ""},
      {R"({"loudness": null})", ""},
      {R"({"loudness": true})", bad_loudness},
      {R"({"loudness": -41})", bad_loudness},
      {R"({"loudness": -41, "pad": 9})", bad_pad},  // the first step's error wins
      {R"({"command": []})", bad_command},
      {R"({"command": [1, 2]})", bad_command},
      {R"([])", "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}"},
      // A NUL would have the system run or write another file than the one named.
      {R"({"piper": "/usr/bin/piper\u0000x"})", "\"piper\": a file name cannot hold a NUL character"},
      {R"({"cache": "c\u0000"})", "\"cache\": a file name cannot hold a NUL character"},
      {R"({"command": ["say\u0000", "{wav}"]})", "\"command\": a program path or argument cannot hold a NUL character"},
  };
  for (const auto& c : cases) {
    const auto result = read(c.narration, bare_environment());
    if (c.error.empty()) EXPECT_TRUE(std::holds_alternative<NarrationSettings>(result)) << c.narration;
    else EXPECT_EQ(expect_error(result), c.error) << c.narration;
  }
  // The ends of both ranges belong to them. False is kept as no loudness value, which differs from
  // leaving the key out, where -16 applies.
  const NarrationSettings edge = expect_settings(read(R"({"pad": 5, "loudness": false})", bare_environment()));
  EXPECT_EQ(edge.pad, 5.0f);
  EXPECT_FALSE(edge.loudness);
  EXPECT_EQ(expect_settings(read(R"({"pad": 0, "loudness": -40})", bare_environment())).loudness, -40.0f);
}

TEST(NarrationSettings, PronunciationListOrderAndForms) {
  // Comments and empty written forms go; the longest written form comes first; equally long
  // ones in byte order (upper case first); an accented letter is one character.
  const auto object = read_pronunciation_list(parse(R"({"_note": "x", "": "empty", "k": "kay", "kW": "kilowatts"})"));
  // "_note" and the empty key are dropped. Of the two left, kW has two characters and k has one,
  // so kW comes first although it was written last.
  EXPECT_EQ(std::get<std::vector<Pronunciation>>(object),
            (std::vector<Pronunciation>{{"kW", "kilowatts"}, {"k", "kay"}}));
  // xyz has three characters and leads, and its empty spoken form is kept. Pa and the two pa
  // entries have two characters; upper case sorts first, and the equal ones stay in list order, 1
  // before 4. The accented letter takes two bytes but counts as one character, so it comes last.
  const auto ordered = read_pronunciation_list(parse(R"([["pa", "1"], ["é", "2"], ["Pa", "3"], ["xyz", ""], ["pa", "4"]])"));
  EXPECT_EQ(std::get<std::vector<Pronunciation>>(ordered),
            (std::vector<Pronunciation>{{"xyz", ""}, {"Pa", "3"}, {"pa", "1"}, {"pa", "4"}, {"é", "2"}}));

  // In the object form the message names the key whose spoken form is wrong. In the list form a
  // bad entry gets one general message, whether the spoken part is missing or is a number.
  const struct {
    const char* list;
    const char* error;
  } errors[] = {
      {R"({"kW": 3})", "\"kW\": the spoken form is text"},
      {R"([["kW"]])", "each entry is [\"written\", \"spoken\"]"},
      {R"([["kW", 3]])", "each entry is [\"written\", \"spoken\"]"},
      {R"("kW")", "a pronunciation list is an object {\"written\": \"spoken\"}"},
      {R"(5)", "a pronunciation list is an object {\"written\": \"spoken\"}"},
  };
  // If a list were accepted by mistake, std::get would throw, which also fails the test.
  for (const auto& e : errors)
    EXPECT_EQ(std::get<std::string>(read_pronunciation_list(parse(e.list))), e.error) << e.list;
}

TEST(NarrationSettings, PronunciationsFromAFileOrInPlace) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "words.json", R"({"kW": "kilowatts"})");
  // The text stops in the middle of the object, so the file can be read but not parsed. That keeps
  // this case apart from the missing file.
  testing::write_file(dir.path() / "broken.json", R"({"kW": )");
  const NarrationEnvironment env = bare_environment();

  // Both keys are given and the file wins: its kW entry is there and the entry for a is not. The
  // file name is joined to the base folder.
  const auto from_file = expect_settings(read(R"({"pronunciations": "words.json", "pronunciation": {"a": "b"}})", env, dir.path()));
  EXPECT_EQ(from_file.pronunciations, (std::vector<Pronunciation>{{"kW", "kilowatts"}}));
  const auto in_place = expect_settings(read(R"({"pronunciation": [["Pa", "pascal"]]})", env));
  EXPECT_EQ(in_place.pronunciations, (std::vector<Pronunciation>{{"Pa", "pascal"}}));
  // An object under the file key is not a file name and adds nothing.
  EXPECT_TRUE(expect_settings(read(R"({"pronunciations": {"a": "b"}})", env)).pronunciations.empty());

  // The message has to show the joined path, not the short name from the script, so that a reader
  // can see where the file was looked for.
  const std::string missing = (dir.path() / "none.json").string();
  EXPECT_EQ(expect_error(read(R"({"pronunciations": "none.json"})", env, dir.path())),
            "could not read " + missing + ": No such file or directory");
  const std::string broken = expect_error(read(R"({"pronunciations": "broken.json"})", env, dir.path()));
  // Just the path at the start and the line number are compared, which leaves the parser free to
  // word the rest.
  EXPECT_TRUE(broken.starts_with((dir.path() / "broken.json").string() + ": ")) << broken;
  EXPECT_NE(broken.find("line 1"), std::string::npos) << broken;
  EXPECT_EQ(expect_error(read(R"({"pronunciation": {"kW": 1}})", env)), "\"kW\": the spoken form is text");
}

TEST(NarrationSettings, CommandIsTakenAsGiven) {
  // The number 3 is dropped from the list and the texts around it stay in order. A list of numbers
  // alone, as in the ranges test, leaves nothing to run and is an error. The voice file plays no
  // part here, and the voice name comes from the first entry.
  const NarrationSettings settings =
      expect_settings(read(R"({"command": ["say", 3, "--rate", "{wav}"], "voice": "ignored.onnx"})", bare_environment()));
  EXPECT_EQ(settings.command, (std::vector<std::string>{"say", "--rate", "{wav}"}));
  EXPECT_EQ(settings.voice_name, "say");
  EXPECT_FALSE(settings.unavailable);
  EXPECT_EQ(expect_settings(read(R"({"command": ["say"], "voice_name": "Ann"})", bare_environment())).voice_name, "Ann");
  // A command that is a single text is not a command: Piper is looked for.
  EXPECT_EQ(expect_settings(read(R"({"command": "say"})", bare_environment())).unavailable, kNoProgram);
}

TEST(NarrationSettings, PiperPathAndItsReasons) {
  testing::TempDir dir;
  const fs::path base = dir.path();
  fs::create_directories(base / "bin");
  // Empty files are enough in this test, because the settings reader looks for their presence and
  // nothing is started.
  testing::write_file(base / "bin" / "piper", "");
  testing::write_file(base / "en_GB-alan-medium.onnx", "");
  NarrationEnvironment env = bare_environment();

  // Numbers become arguments written in their short form, so 1.0 turns into "1". The text "0.8"
  // and the boolean are not numbers, and their options are left out without an error.
  const NarrationSettings relative = expect_settings(
      read(R"({"piper": "bin/piper", "voice": "en_GB-alan-medium.onnx", "length_scale": 1.0, "noise_scale": 0.667,
               "speaker": 2, "noise_w": "0.8", "sentence_silence": true})",
           env, base));
  const std::string program = (base / "bin" / "piper").string();
  const std::string voice = (base / "en_GB-alan-medium.onnx").string();
  // The order of arguments matters beyond this test, since the cache name is made from the whole
  // command. The {wav} mark stays in place until a text is spoken.
  EXPECT_EQ(relative.command,
            (std::vector<std::string>{program, "--model", voice, "--output_file", "{wav}", "--quiet", "--length_scale", "1",
                                      "--noise_scale", "0.667", "--speaker", "2"}));
  EXPECT_EQ(relative.voice_name, "en_GB-alan-medium");
  EXPECT_FALSE(relative.unavailable);

  // Absolute paths are used unchanged; a voice name given wins over the file's.
  const NarrationSettings absolute = expect_settings(
      read(R"({"piper": ")" + program + R"(", "voice": ")" + voice + R"(", "voice_name": "Alan"})", env, "/elsewhere"));
  // The base folder given here is unrelated to the files, so a match shows that it had no effect
  // on an absolute path.
  EXPECT_EQ((*absolute.command)[0], program);
  EXPECT_EQ(absolute.voice_name, "Alan");

  // A named program that is missing gives settings with a reason, not an error. The reason shows
  // the joined path.
  EXPECT_EQ(expect_settings(read(R"({"piper": "bin/nothing", "voice": "en_GB-alan-medium.onnx"})", env, base)).unavailable,
            "the Piper program " + (base / "bin" / "nothing").string() + " is not there");
  EXPECT_EQ(expect_settings(read(R"({"piper": "bin/piper"})", env, base)).unavailable,
            "no voice is given (\"voice\" in the script's narration, or VELKOR_PIPER_VOICE)");
  // A missing voice file leaves the command and the voice name empty too, so a caller can tell
  // from the command alone that nothing can be spoken.
  const NarrationSettings no_voice_file = expect_settings(read(R"({"piper": "bin/piper", "voice": "gone.onnx"})", env, base));
  EXPECT_EQ(no_voice_file.unavailable, "the voice " + (base / "gone.onnx").string() + " is not there");
  EXPECT_FALSE(no_voice_file.command);
  EXPECT_EQ(no_voice_file.voice_name, "");

  // The variables are used unchanged, never joined to the base folder.
  env.piper = program;
  // A file of this name does exist in the base folder. If the variable were joined to that folder
  // the voice would be found and the expected reason would not appear.
  env.piper_voice = "en_GB-alan-medium.onnx";
  EXPECT_EQ(expect_settings(read("{}", env, base)).unavailable, "the voice en_GB-alan-medium.onnx is not there");

  // With no program named, one called piper on the search path is used.
  NarrationEnvironment on_path = bare_environment(true);
  // The full path is needed because this call has no base folder and the voice file is not in the
  // working folder.
  on_path.piper_voice = voice;
  EXPECT_EQ((*expect_settings(read("{}", on_path)).command)[0], "piper");
}

// A program named by a bare file name is checked in the working folder, so that file is the one
// started, never a program of that name on the search path.
TEST(NarrationSettings, ABareProgramNameStartsTheFileThatWasChecked) {
  testing::TempDir dir;
  // The working folder belongs to the whole process, so it is kept here and put back before the
  // comparison at the end.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  testing::write_file("mypiper", "#!/bin/sh\necho the local one\n");
  // This script is really started, so it needs permission to run, unlike the empty file in the
  // test before.
  fs::permissions("mypiper", fs::perms::owner_all);
  testing::write_file("v.onnx", "");
  NarrationEnvironment env = bare_environment();
  // The bare name goes in twice, first through the script's key and then through the variable.
  // Both ways must lead to the same local file.
  std::vector<NarrationSettings> found{expect_settings(read(R"({"piper": "mypiper", "voice": "v.onnx"})", env))};
  env.piper = "mypiper";
  env.piper_voice = "v.onnx";
  found.push_back(expect_settings(read("{}", env)));
  std::vector<std::string> outputs;
  for (const NarrationSettings& settings : found) {
    ChildSpec spec;
    // Without a command the program is an empty text. The run's result then differs from the
    // expected output, and the comparison at the end shows it.
    spec.program = settings.command ? settings.command->front() : "";
    spec.output = ChildOutput::Capture;
    const auto ran = run_child(spec);
    const auto* outcome = std::get_if<ChildOutcome>(&ran);
    // A failed start is turned into text and kept with the outputs, so the final comparison prints
    // the reason beside the result of the other run.
    outputs.push_back(outcome ? outcome->output : spec.program + ": " + std::get<ChildFailure>(ran).detail);
  }
  fs::current_path(before);
  EXPECT_EQ(outputs, (std::vector<std::string>{"the local one\n", "the local one\n"}));
}

TEST(NarrationSettings, CacheFolder) {
  NarrationEnvironment env = bare_environment();
  // A relative folder from the script is joined to the base. One from the variable, just below, is
  // used as it is.
  EXPECT_EQ(expect_settings(read(R"({"cache": "speech"})", env, "/runs/one")).cache, fs::path("/runs/one/speech"));
  env.tts_cache = "relative/cache";
  EXPECT_EQ(expect_settings(read("{}", env, "/runs/one")).cache, fs::path("relative/cache"));
  // A variable that is set but empty still counts as given: the result is an empty path, not a
  // missing one.
  env.tts_cache = "";
  EXPECT_EQ(expect_settings(read("{}", env, "/runs/one")).cache, fs::path(""));
  // The variable is still set at this point, so this also shows that the script's key goes before
  // it.
  EXPECT_EQ(expect_settings(read(R"({"cache": "/abs/cache"})", env, "/runs/one")).cache, fs::path("/abs/cache"));
}

TEST(NarrationSettings, VoiceNameFromFile) {
  // The repeated ending in "x.onnx.onnx" goes completely, while "a.b.c" loses just its last part.
  // A leading dot is part of the name and not an ending, and a path that stops at a folder gives
  // an empty name.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"voices/en_US-amy-low.onnx", "en_US-amy-low"}, {"x.onnx.onnx", "x"}, {"voice.json", "voice"},
      {"plain", "plain"}, {".hidden", ".hidden"}, {"a.b.c", "a.b"}, {"voices/", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(voice_name_from_file(c.path), c.name) << c.path;
}

// The process's own environment: the three variables and a probe of the search path.
TEST(NarrationSettings, ProcessEnvironment) {
  testing::TempDir dir;
  // The value is copied into a string because the pointer from getenv may no longer be valid once
  // setenv has changed the variable.
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Values from the shell that started the tests would otherwise decide the result.
  for (const char* name : {"VELKOR_PIPER", "VELKOR_PIPER_VOICE", "VELKOR_TTS_CACHE"}) ::unsetenv(name);
  ::setenv("PATH", dir.path().c_str(), 1);
  // The search path now holds one empty folder, so the probe finds nothing even where Piper is
  // installed.
  EXPECT_EQ(expect_settings(read_narration_settings(nullptr, {})).unavailable, kNoProgram);

  // The script ends with exit code 1, yet it counts as found.
  testing::write_file(dir.path() / "piper", "#!/bin/sh\nexit 1\n");
  fs::permissions(dir.path() / "piper", fs::perms::owner_all);
  ::setenv("VELKOR_TTS_CACHE", "/cache/here", 1);
  const NarrationSettings found = expect_settings(read_narration_settings(nullptr, {}));
  // The reason has moved from the missing program to the missing voice, which is how the test sees
  // that the probe succeeded. The cache folder is read even though nothing can be spoken.
  EXPECT_EQ(found.unavailable, "no voice is given (\"voice\" in the script's narration, or VELKOR_PIPER_VOICE)");
  EXPECT_EQ(found.cache, fs::path("/cache/here"));
  ::setenv("PATH", saved_path.c_str(), 1);
  ::unsetenv("VELKOR_TTS_CACHE");
}

}  // namespace
}  // namespace velkor
