// Speaking: pronunciations, the cache name, WAV reading, the speech program run once per text
// through the cache (with the Piper stand-in in tools/), its failures, and the timings of a text
// that cannot be spoken.
#include "narrate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"
#include "wav.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(NarrationSpeak, PronunciationsAsWholeWordsOrAfterANumber) {
  // In "5kW" the form follows a digit, so it matches and a space is put in; in "3 kWh" the space
  // is already there and none is added. A digit after the form, as in "kW5", or a letter before
  // it, as in "MkW", prevents the match. In "1.2" the point ends the number, so the 2 starts a
  // word.
  const std::vector<Pronunciation> list{{"kWh", "kilowatt hours"}, {"kW", "kilowatts"}, {"Ω", "ohm"}, {"2", "two"}};
  const struct {
    const char* text;
    const char* spoken;
  } cases[] = {
      {"5kW", "5 kilowatts"},
      {"a kW.", "a kilowatts."},
      {"kW5", "kW5"},
      {"MkW", "MkW"},
      {"3 kWh used", "3 kilowatt hours used"},  // the longest form wins
      {"kWhs", "kWhs"},
      {"10Ω and Ωm", "10 ohm and Ωm"},
      {"12", "12"},  // a digit after a digit is not a word start
      {"1.2", "1.two"},
      {"x2", "x2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(apply_pronunciations(list, c.text), c.spoken) << c.text;
  // With an empty list the text comes back as it was, without the space that a match would add
  // after the number.
  EXPECT_EQ(apply_pronunciations({}, "5kW"), "5kW");
}

TEST(NarrationSpeak, CacheNameIsFnv1aOfCommandAndText) {
  // The hash of an empty text is the FNV-1a starting value. Changing the hash would give existing
  // cache files names that are no longer looked up.
  EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);
  const std::vector<std::string> command{"piper", "--model", "v.onnx", "--output_file", "{wav}", "--quiet"};
  // The arguments and the text are joined with the byte 1, so moving a word from one argument to
  // the next changes the key. {wav} stays unreplaced, which keeps the name independent of the file
  // being written. An argument starting with a to f would need the literal split, since a hex
  // escape takes in the hex digits after it.
  EXPECT_EQ(narration_cache_key(command, "Hi."), "piper\x01--model\x01v.onnx\x01--output_file\x01{wav}\x01--quiet\x01Hi.");
  EXPECT_EQ(narration_cache_name(command, "Hi."), "12866af3aee62a52");
  EXPECT_EQ(narration_cache_name({"a"}, ""), "089be307b544f397");  // zero-filled to 16 digits
}

// A WAV file: the RIFF header, then the chunks as given.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t size_field) {
  // The size field is given apart from the body so that a test can claim a false length. It is
  // written low byte first: 1000 becomes E8 03 00 00. No padding is added after an odd body; the
  // caller does that.
  std::string c = id;
  for (int i = 0; i < 4; ++i) c += static_cast<char>((size_field >> (8 * i)) & 0xff);
  return c + body;
}
std::string chunk(const std::string& id, const std::string& body) {
  return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}
// Keeps the low 16 bits, low byte first, which also suits negative samples: -300 is FED4 in hex
// and is written as D4 FE.
std::string le16(int v) { return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
std::string le32(std::uint32_t v) { return le16(static_cast<int>(v & 0xffff)) + le16(static_cast<int>(v >> 16)); }
std::string fmt(int tag, int channels, std::uint32_t rate, int bits) {
  // The body is 16 bytes. For mono at 22050 Hz with 16 bits the byte rate is 44100 and the frame
  // size 2. The rate is unsigned, so the product for the 4294967295 Hz case wraps in a defined
  // way.
  return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                           le16(channels * bits / 8) + le16(bits));
}
// The outer size counts the four letters of WAVE as well as the chunks, hence the 4.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks; }
std::string samples(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += le16(v);
  return s;
}

TEST(NarrationSpeak, WavReasons) {
  // A usable format chunk for the rows whose fault lies elsewhere. A ten-byte format chunk is too
  // short to read, zero channels get the message about the format although tag and bits are right,
  // and a single data byte is half a sample and so counts as no samples.
  const std::string pcm = fmt(1, 1, 22050, 16);
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"RIFF", "not a WAV file"},
      {"RIFX" + le32(4) + "WAVE" + pcm + chunk("data", ""), "not a WAV file"},
      {"RIFF" + le32(4) + "WAVE" + "fmt", "no fmt chunk"},
      {riff(chunk("data", samples({1}))), "no fmt chunk"},
      {riff(chunk("fmt ", "0123456789")), "bad fmt"},
      {riff(pcm), "no data chunk"},
      {riff(fmt(1, 1, 22050, 8) + chunk("data", "ab")), "only 16-bit PCM is read (format 1, 8 bits)"},
      {riff(fmt(3, 1, 22050, 32) + chunk("data", "abcd")), "only 16-bit PCM is read (format 3, 32 bits)"},
      {riff(fmt(1, 0, 22050, 16) + chunk("data", "ab")), "only 16-bit PCM is read (format 1, 16 bits)"},
      // A rate no speech is recorded at is a broken header: at 1 Hz each sample would be a second
      // of video, at 4 GHz the track of a short video would not fit in memory.
      {riff(fmt(1, 1, 0, 16) + chunk("data", "ab")), "the sample rate 0 Hz is outside 8000 to 192000 Hz"},
      {riff(fmt(1, 1, 1, 16) + chunk("data", "ab")), "the sample rate 1 Hz is outside 8000 to 192000 Hz"},
      {riff(fmt(1, 1, 7999, 16) + chunk("data", "ab")), "the sample rate 7999 Hz is outside 8000 to 192000 Hz"},
      {riff(fmt(1, 1, 4294967295u, 16) + chunk("data", "ab")),
       "the sample rate 4294967295 Hz is outside 8000 to 192000 Hz"},
      {riff(fmt(1, 1, 16000, 16) + chunk("data", "a")), "no samples"},
  };
  for (const auto& c : cases) {
    const auto result = read_wav(c.bytes);
    // Asserted first because std::get on decoded audio would throw; the expected reason then tells
    // which row was accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.reason;
    EXPECT_EQ(std::get<std::string>(result), c.reason);
  }
}

TEST(NarrationSpeak, WavChannelsChunksAndTruncation) {
  // Stereo frames are mixed, truncating toward zero; an odd-sized chunk is padded; the later data
  // chunk wins; the extensible format tag is PCM too.
  const std::string stereo = riff(fmt(0xFFFE, 2, 16000, 16) + chunk("data", samples({9, 9})) + chunk("LIST", "odd") +
                                  std::string(1, '\0') + chunk("data", samples({100, -300, -3, 0, 32767, 32767})));
  const auto mixed = std::get<WavAudio>(read_wav(stereo));
  EXPECT_EQ(mixed.sample_rate, 16000u);
  // The frames average to (100 - 300) / 2 = -100, then -1.5 cut to -1, then 32767. The last sum is
  // 65534, too large for 16 bits, so it must be formed in a wider type. The 9s of the earlier data
  // chunk are gone.
  EXPECT_EQ(mixed.samples, (std::vector<std::int16_t>{-100, -1, 32767}));

  // A data chunk that claims more than the file holds (a writer stopped half-way) is cut to the
  // file, then to whole frames.
  const std::string truncated = riff(fmt(1, 1, 8000, 16) + chunk("data", samples({5, -7}) + "x", 1000));
  const auto cut = std::get<WavAudio>(read_wav(truncated));
  EXPECT_EQ(cut.samples, (std::vector<std::int16_t>{5, -7}));
  // The ends of the rates a clip may have.
  EXPECT_EQ(std::get<WavAudio>(read_wav(riff(fmt(1, 1, 8000, 16) + chunk("data", samples({1}))))).sample_rate, 8000u);
  EXPECT_EQ(std::get<WavAudio>(read_wav(riff(fmt(1, 1, 192000, 16) + chunk("data", samples({1}))))).sample_rate,
            192000u);
  // A chunk size near 4 GiB does not wrap the walk around.
  EXPECT_EQ(std::get<std::string>(read_wav(riff(chunk("junk", "", 0xFFFFFFFF) + fmt(1, 1, 8000, 16)))), "no fmt chunk");
}

TEST(NarrationSpeak, AClipOfTwoHoursIsRefusedBeforeItIsDecoded) {
  // At the lowest accepted rate this is 57,600,000 samples of two bytes, about 115 MB, the
  // smallest mono file of that length the reader's rate limits allow.
  const std::uint64_t two_hours = 2ull * 3600 * 8000;
  const std::string bytes = riff(fmt(1, 1, 8000, 16) + chunk("data", std::string(two_hours * 2, '\0')));
  const auto read = read_wav(bytes);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "7200 s long; a clip is at most an hour");
}

TEST(NarrationSpeak, SpeechSpanCutsQuietEnds) {
  // The limit itself still counts as quiet, so 180 and -180 are not sound. A clip with no sound in
  // it is kept whole, not cut to nothing.
  std::vector<std::int16_t> quiet(100, 180);
  quiet[10] = -180;
  EXPECT_EQ(speech_span(quiet, 400).begin, 0u);  // all within ±180: kept whole
  EXPECT_EQ(speech_span(quiet, 400).end, 100u);
  std::vector<std::int16_t> speech(100, 0);
  speech[40] = 181;
  speech[60] = -181;
  // The first loud sample is 40 and the last is 60. Taking off and adding the margin gives 30 and
  // 70, and the end is one past the last kept sample, so 71.
  const SampleSpan span = speech_span(speech, 200);  // a margin of 10 samples
  EXPECT_EQ(span.begin, 30u);
  EXPECT_EQ(span.end, 71u);
  // At this rate the margin is 100 samples, which would reach before the start and past the end.
  // Both are held to the clip, and the subtraction must not wrap below zero.
  const SampleSpan edge = speech_span(speech, 2000);  // a margin wider than the sound
  EXPECT_EQ(edge.begin, 0u);
  EXPECT_EQ(edge.end, 100u);
}

TEST(NarrationSpeak, TimingsWithoutAProgram) {
  // Five words take 2 seconds, so 0.4 a word, and a run of spaces or a tab separates words just
  // once. One word would take 0.4 and is raised to the shortest time, 0.8, which also applies to
  // blank text.
  EXPECT_EQ(estimated_speech_seconds("one two  three\tfour five"), 2.0f);
  EXPECT_EQ(estimated_speech_seconds("one"), 0.8f);
  EXPECT_EQ(estimated_speech_seconds("   "), 0.8f);

  // Speech and pad make 2.45 s, or 73.5 frames at 30 a second, rounded to 74. The subtitle ends
  // 0.3 s after the speech: 2.3 s is 69 frames. Both are counted from the starting frame, 100.
  const NarrationPlacement five = place_narration(100, 30, 2.0f, 0.45f);
  EXPECT_EQ(five.frames_due, 100u + 74u);
  EXPECT_EQ(five.cue_end, 100u + 69u);
  // The shortest speech gives 1.25 s, or 37.5 frames, rounded to 38. Its subtitle ends at 1.1 s,
  // which is frame 33.
  const NarrationPlacement one = place_narration(0, 30, 0.8f, 0.45f);
  EXPECT_EQ(one.frames_due, 38u);
  EXPECT_EQ(one.cue_end, 33u);
  EXPECT_EQ(place_narration(7, 30, 0.0f, 0.0f).frames_due, 8u);  // at least one frame

  NarrationSettings silent;
  silent.unavailable = "the voice v.onnx is not there";
  EXPECT_EQ(tq::json::write(speak_result(five.total, false, not_spoken_reason(silent))),
            "{\"seconds\":2.45,\"spoken\":false,\"note\":\"the voice v.onnx is not there: the video stays silent here; "
            "the text goes into the subtitles and the narration script\"}");
  EXPECT_EQ(tq::json::write(speak_result(one.total, true, "")), "{\"seconds\":1.25,\"spoken\":true}");
  // Default settings hold neither a command nor a reason, so a general text stands in.
  EXPECT_EQ(not_spoken_reason(NarrationSettings{}), "no text-to-speech program");
  EXPECT_EQ(silent_narration_warning("no text-to-speech program"),
            "narration: no text-to-speech program; the video is made silent, with subtitles and a narration script\n");

  // Negative and not-a-number lengths give no frames, and a huge one gives the largest count.
  // These need handling before the conversion, since turning an out-of-range float into an integer
  // is undefined in C++.
  EXPECT_EQ(frames_for_seconds(-1.0f, 30), 0u);
  EXPECT_EQ(frames_for_seconds(std::nanf(""), 30), 0u);
  EXPECT_EQ(frames_for_seconds(1e30f, 120), UINT64_MAX);
  // The result is the distance from the first number to the larger of the other two, and zero if
  // that lies behind: 50 against 60 and 55 gives 10, against 60 and 90 gives 40.
  EXPECT_EQ(catch_up_frames(50, 40, std::nullopt), 0u);
  EXPECT_EQ(catch_up_frames(50, 60, 55), 10u);
  EXPECT_EQ(catch_up_frames(50, 60, 90), 40u);
}

// The Piper stand-in with an empty voice file, logging its runs into the test's folder.
class SpeechProgram : public ::testing::Test {
 protected:
  // The child process inherits the log variable, so it has to be set before the first text is
  // spoken. A failed assertion in here makes the framework skip the test body.
  void SetUp() override {
    ::setenv("VELKOR_SPEECH_STANDIN_LOG", log().c_str(), 1);
    // The program and the voice are relative and get joined to the source folder. The cache path
    // is absolute, so it stays inside the test's own folder.
    const tq::json::Value narration = *tq::json::parse(R"({"piper": "tools/speech-standin",
        "voice": "desktop/tests/data/voice.onnx", "cache": ")" + cache().string() + R"(",
        "pronunciation": {"kW": "kilowatts"}})").value;
    auto read = read_narration_settings(&narration, VELKOR_SOURCE_DIR);
    // The streamed part runs only when the assertion fails, so taking the error text out of the
    // variant cannot throw on success. The same holds for the reason printed two lines on.
    ASSERT_TRUE(std::holds_alternative<NarrationSettings>(read)) << std::get<std::string>(read);
    settings = std::get<NarrationSettings>(read);
    ASSERT_TRUE(settings.command) << *settings.unavailable;
  }
  void TearDown() override { ::unsetenv("VELKOR_SPEECH_STANDIN_LOG"); }

  fs::path log() const { return dir.path() / "runs.log"; }
  fs::path cache() const { return dir.path() / "cache" / "tts"; }
  std::vector<std::string> runs() const {
    std::vector<std::string> lines;
    std::istringstream in(testing::read_file(log()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Unwraps the result for tests that expect speech. An error becomes a test failure with its
  // text, and the empty speech returned lets the test carry on.
  SpokenText speak(const NarrationSettings& s, std::string_view text) {
    auto spoken = speak_into_cache(s, text);
    if (auto* error = std::get_if<std::string>(&spoken)) {
      ADD_FAILURE() << *error;
      return {};
    }
    return std::get<SpokenText>(std::move(spoken));
  }

  // A new fixture object is made for each test, so the cache and the log start out empty.
  testing::TempDir dir;
  NarrationSettings settings;
};

TEST_F(SpeechProgram, SameTextIsSpokenOnce) {
  // The log holds one line after two calls, with "5kW" already replaced, so the second call was
  // answered from the cache.
  const SpokenText first = speak(settings, "The heater draws 5kW.");
  const SpokenText again = speak(settings, "The heater draws 5kW.");
  EXPECT_EQ(runs(), (std::vector<std::string>{"The heater draws 5 kilowatts."}));
  EXPECT_EQ(first.sample_rate, 22050u);
  EXPECT_GT(first.duration, 0.5f);
  EXPECT_EQ(first.samples, again.samples);
  EXPECT_EQ(first.duration, again.duration);
  // Cached under the text as spoken, and no part file is left.
  const std::string name = narration_cache_name(*settings.command, "The heater draws 5 kilowatts.");
  EXPECT_TRUE(fs::exists(cache() / (name + ".wav")));
  // An empty prefix matches all names, so a part file left behind would raise the count to 2.
  EXPECT_EQ(testing::files_starting_with(cache(), "").size(), 1u);

  // Another argument is another key; the pad and the voice name are not part of it.
  NarrationSettings slower = settings;
  // The new arguments go at the end and change the key, so the text has to be spoken a second
  // time. The scale of 1.5 stretches the speech, which the longer duration confirms.
  slower.command->insert(slower.command->end(), {"--length_scale", "1.5"});
  NarrationSettings padded = settings;
  padded.pad = 2.0f;
  padded.voice_name = "other";
  // The pad and the voice name differ but the command does not, so the existing entry is used and
  // the log does not grow.
  speak(padded, "The heater draws 5kW.");
  EXPECT_EQ(runs().size(), 1u);
  const SpokenText slow = speak(slower, "The heater draws 5kW.");
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_GT(slow.duration, first.duration);
}

TEST_F(SpeechProgram, FailuresOfTheProgram) {
  // Swaps in another command and keeps the fixture's cache. Different commands have different
  // cache names, so one case cannot find a file made by another.
  const auto failure = [&](std::vector<std::string> command, std::chrono::milliseconds limit = 30s) {
    NarrationSettings s = settings;
    s.command = std::move(command);
    auto result = speak_into_cache(s, "Hello.", limit);
    EXPECT_TRUE(std::holds_alternative<std::string>(result));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
  };
  // The message uses the last line the program wrote to its error output, without the blanks and
  // line-end characters around it. The earlier line, "first", is left out.
  EXPECT_EQ(failure({"sh", "-c", "echo first >&2; printf '  no voice here\\r\\n' >&2; exit 3"}),
            "the text-to-speech program failed (exit code 3): no voice here");
  // Exit code 0 alone is not success: this program writes no sound file, so the run still counts
  // as failed.
  EXPECT_EQ(failure({"true"}), "the text-to-speech program failed (exit code 0): ");
  EXPECT_EQ(failure({"sh", "-c", "kill -KILL $$"}), "the text-to-speech program failed (killed by signal 9 (SIGKILL)): ");
  EXPECT_EQ(failure({"/nonexistent/tts"}),
            "could not start the text-to-speech program /nonexistent/tts: No such file or directory");
  EXPECT_EQ(failure({"sleep", "30"}, 1s), "the text-to-speech program was stopped at its time limit of 1 s");

  // A program that ends well over a file that is not speech: nothing enters the cache, so the
  // next run speaks again instead of failing on the same file.
  const std::vector<std::string> garbage{"sh", "-c", "printf RIFF > \"$1\"", "sh", "{wav}"};
  // While the program runs it writes to a part file whose name carries the id of the calling
  // process, not of the child. Two processes that share a cache therefore write to different
  // files.
  const std::string part = (cache() / narration_cache_name(garbage, "Hello.")).string() + ".part-" +
                           std::to_string(::getpid()) + ".wav";
  EXPECT_EQ(failure(garbage), "the text-to-speech program wrote no usable speech: " + part + ": not a WAV file");
  // This file is a correct WAV, but its rate lies below the accepted range, so it passes the
  // format checks and is refused by a later one. The case needs sox on the machine.
  const std::vector<std::string> slow_rate{"sox", "-n", "-r", "4000", "-c", "1", "-b", "16", "{wav}", "synth", "0.1",
                                           "sine", "440"};
  EXPECT_TRUE(failure(slow_rate).ends_with(": the sample rate 4000 Hz is outside 8000 to 192000 Hz"));
  // The prefix covers the finished name and the part name alike, so this shows that neither file
  // was left.
  EXPECT_TRUE(testing::files_starting_with(cache(), narration_cache_name(garbage, "Hello.")).empty());
  EXPECT_TRUE(testing::files_starting_with(cache(), narration_cache_name(slow_rate, "Hello.")).empty());

  // A plain file stands where a parent folder is needed, so making the cache folder fails.
  testing::write_file(dir.path() / "file", "");
  NarrationSettings blocked = settings;
  blocked.cache = dir.path() / "file" / "tts";
  const auto no_folder = speak_into_cache(blocked, "Hello.");
  EXPECT_EQ(std::get<std::string>(no_folder), "could not make " + (dir.path() / "file" / "tts").string() + ": Not a directory");
}

TEST_F(SpeechProgram, APoisonedCacheEntryIsRemovedAndSpokenAgain) {
  // No pronunciation applies to this text, so the name can be made from it directly.
  const std::string name = narration_cache_name(*settings.command, "Hello there.");
  const fs::path wav = cache() / (name + ".wav");
  const struct {
    const char* what;
    std::string bytes;
  } poisons[] = {
      {"not a WAV", "RIFF....WAVEjunk"},
      {"a rate of 1 Hz", riff(fmt(1, 1, 1, 16) + chunk("data", samples({500, -500, 500})))},
      {"no samples", riff(fmt(1, 1, 22050, 16) + chunk("data", ""))},
  };
  std::size_t spoken = 0;
  for (const auto& poison : poisons) {
    fs::create_directories(cache());
    // From the second round on this overwrites the good entry that the round before left.
    testing::write_file(wav, poison.bytes);
    ::testing::internal::CaptureStderr();
    const SpokenText speech = speak(settings, "Hello there.");
    const std::string warned = ::testing::internal::GetCapturedStderr();
    // The counter goes up once per poison: the bad entry must lead to exactly one new run of the
    // program.
    EXPECT_EQ(runs().size(), ++spoken) << poison.what;
    EXPECT_EQ(speech.sample_rate, 22050u) << poison.what;
    EXPECT_TRUE(warned.starts_with("narration: " + wav.string() + ": ")) << warned;
    EXPECT_TRUE(warned.ends_with("; it is removed from the cache and the text is spoken again\n")) << warned;
    // One line break means the warning is a single line, with the reader's reason in the middle.
    EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
    // The entry is speech now: the next run reads it without speaking.
    speak(settings, "Hello there.");
    EXPECT_EQ(runs().size(), spoken) << poison.what;
  }
}

// Two runs that speak the same new text into one cache at the same moment: each program writes
// its own file, and both runs get the speech. Each stand-in waits until both have written.
TEST_F(SpeechProgram, TwoRunsSharingACacheBothSpeak) {
  // Both shells leave a marker here once their sound is written, and each waits until it sees two.
  // This makes the runs overlap, whichever starts first.
  const fs::path gate = dir.path() / "gate";
  fs::create_directories(gate);
  NarrationSettings both = settings;
  // $1 is the sound file and $2 the gate folder; $$ is the shell's own process id, so the markers
  // have different names. The wait gives up after 200 rounds of 0.05 s, about 10 s, so a run whose
  // partner failed does not hang.
  both.command = {"sh", "-c",
                  "sox -n -r 16000 -c 1 -b 16 \"$1\" synth 0.3 sine 440 && touch \"$2/$$\" && n=0 && "
                  "while [ $(ls \"$2\" | wc -l) -lt 2 ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done",
                  "sh", "{wav}", gate.string()};
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto spoken = speak_into_cache(both, "Both at once.");
      if (const auto* error = std::get_if<std::string>(&spoken)) std::fprintf(stderr, "%s\n", error->c_str());
      // _exit does not flush buffered output, so this comes first. Leaving that way also skips
      // destructors, so a child cannot remove the temporary folder its parent and the other child
      // still use.
      std::fflush(stderr);
      ::_exit(std::holds_alternative<SpokenText>(spoken) ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    // Each child is waited for by its id, and its exit code tells whether it got its speech. The
    // folder is looked at after both have ended.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string name = narration_cache_name(*both.command, "Both at once.");
  // Both runs end at the same final name, so one file remains and neither part file does.
  EXPECT_EQ(testing::files_starting_with(cache(), name), (std::vector<fs::path>{cache() / (name + ".wav")}));
}

TEST(NarrationSpeak, SharedTemporaryCacheFolderIsPrivate) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "velkor-tts-cache";
  ASSERT_EQ(std::get<fs::path>(private_cache_folder(dir.path(), ::getuid())), folder);
  struct stat st {};
  // lstat looks at the entry itself, so a link to a folder would not be taken for the folder. The
  // mode must give rights to the owner alone.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(std::get<fs::path>(private_cache_folder(dir.path(), ::getuid())), folder);  // ours: used again

  // The folder belongs to the user running the test; asking with the next user id makes it look
  // like someone else's.
  EXPECT_EQ(std::get<std::string>(private_cache_folder(dir.path(), ::getuid() + 1)),
            "could not make " + folder.string() + ": it belongs to another user");
  fs::remove(folder);
  fs::create_directory(dir.path() / "elsewhere");
  // The link leads to a real folder of the same user, and it is still refused: what counts is the
  // entry itself, not what it points to.
  fs::create_directory_symlink(dir.path() / "elsewhere", folder);
  EXPECT_EQ(std::get<std::string>(private_cache_folder(dir.path(), ::getuid())),
            "could not make " + folder.string() + ": it is there and is not a folder");
}

}  // namespace
}  // namespace velkor
