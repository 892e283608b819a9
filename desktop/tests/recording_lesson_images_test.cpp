// Lesson thumbnails and contact sheets: the overlay layout, the grab times and labels, the frame
// grabs and their failures, and both pictures made from a short synthetic video.
#include "lesson_images.h"

#include <gtest/gtest.h>

#include "finish.h"
#include "recorder.h"
#include "svg_text.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// Gathers the attribute's values from the whole SVG in document order, whichever element holds
// them, so the tests can compare positions and sizes by index. The space before the name in the
// key keeps a search for "x" from matching inside a longer name that ends in x.
std::vector<std::string> attribute_values(const std::string& svg, const std::string& name) {
  std::vector<std::string> values;
  const std::string key = " " + name + "=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    values.push_back(svg.substr(start, svg.find('"', start) - start));
  }
  return values;
}

TEST(RecordingLessonImages, ThumbnailLayout) {
  const std::string title = "Heat exchanger sizing";
  // The expected positions further down hold only for two title lines, so a change in text
  // measuring stops the test here with a clear reason.
  ASSERT_EQ(wrap_text(title, 84, true, 700).size(), 2u) << "the fixture title must wrap into two lines at 84";
  const std::string svg = thumbnail_svg(title, "lesson 3 & <more>");
  // N = 84, two lines: H = 92.4, P = 184.8, Q = 284.4.
  EXPECT_EQ(attribute_values(svg, "y"),
            (std::vector<std::string>{"0", "250", "360", "452", "495", "664"}));
  // Document order puts one 32 text first and one 34 text last, with the title lines between them.
  // Later checks rely on this: index 1 is the first title line, and the count less two is the
  // number of title lines.
  EXPECT_EQ(attribute_values(svg, "font-size"), (std::vector<std::string>{"32", "84", "84", "34"}));
  // Upper-casing has to come before escaping; the other way round, the entity would become &AMP;,
  // which XML does not define.
  EXPECT_NE(svg.find(">LESSON 3 &amp; &lt;MORE&gt;</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">VELKOR</text>"), std::string::npos);
  EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1280\" height=\"720\"><defs>"
                              "<linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
                              "<stop offset=\"0\" stop-color=\"#0b0b10\" stop-opacity=\"0.96\"/>"));

  // One short line stays at 84; a very long title ends at 44 whatever it takes.
  EXPECT_EQ(attribute_values(thumbnail_svg("Fins", ""), "font-size"), (std::vector<std::string>{"32", "84", "34"}));
  std::string long_title;
  for (int i = 0; i < 30; ++i) long_title += "Convection ";
  const auto sizes = attribute_values(thumbnail_svg(long_title, "k"), "font-size");
  // More than five sizes means more than three title lines: at the smallest size the line limit
  // gives way and no text is dropped to meet it.
  EXPECT_GT(sizes.size(), 3u + 2u);
  EXPECT_EQ(sizes[1], "44");
  // A title that needs four lines at 84 is tried at smaller sizes until it fits in three.
  const std::string four = "Natural convection from a heated vertical plate in still air";
  // Guards the fixture: if this title fitted in three lines at 84, the checks below would not
  // exercise the shrinking.
  ASSERT_GT(wrap_text(four, 84, true, 700).size(), 3u);
  const auto smaller = attribute_values(thumbnail_svg(four, ""), "font-size");
  EXPECT_LE(smaller.size(), 2u + 3u);
  EXPECT_LT(std::stoi(smaller[1]), 84);
  EXPECT_GE(std::stoi(smaller[1]), 44);
  // The kicker is always an element, even empty, and upper-cased beyond ASCII.
  EXPECT_NE(thumbnail_svg("T", "").find("letter-spacing=\"1\"></text>"), std::string::npos);
  // One letter becomes two here, which upper-casing character by character in place cannot do.
  EXPECT_NE(thumbnail_svg("T", "straße").find(">STRASSE</text>"), std::string::npos);
}

TEST(RecordingLessonImages, ContactSheetTimesAndLabels) {
  const auto times = contact_sheet_times(240);
  // Each time is the middle of one of 24 equal slices: 240 / 24 = 10 s, so the first is 5 and the
  // last 235. These values are exact in a double, so plain equality is enough.
  for (int k = 0; k < 24; ++k) EXPECT_EQ(times[k], 5.0 + 10.0 * k) << k;
  EXPECT_EQ(contact_sheet_label(times[0]), "0:05.0");
  EXPECT_EQ(contact_sheet_label(times[23]), "3:55.0");
  // The slices are 187.5 s long, so the last middle is 23.5 * 187.5 = 4406.25 s. Minutes run past
  // 59 without turning into hours, and the label keeps one decimal.
  EXPECT_EQ(contact_sheet_label(contact_sheet_times(75 * 60)[23]), "73:26.2");
  EXPECT_EQ(contact_sheet_label(65.35), "1:05.3");
  for (const double t : contact_sheet_times(0)) EXPECT_EQ(t, 0.0);
  EXPECT_EQ(contact_sheet_times(1)[0], 0.021);  // 0.0208333… to whole milliseconds

  // No grab after the last frame: in 1.5 s at 30 frames a second it starts at 1.466 s (rounded
  // down, since 1.467 would be after it), and the last slice's middle lies past it.
  EXPECT_EQ(last_frame_time(45, 30), 1.466);
  // Rounding down must not lose a millisecond when the time is already whole: 9 / 10 has to stay
  // 0.9 and not slip to 0.899 through floating-point error.
  EXPECT_EQ(last_frame_time(10, 10), 0.9);
  EXPECT_EQ(last_frame_time(1, 30), 0.0);
  // With no frames there is no last one, and the result stays at 0 and does not go below it.
  EXPECT_EQ(last_frame_time(0, 30), 0.0);
  // The slices are 0.0625 s long: 21.5 of them give 1.34375, rounded to 1.344, and 22.5 give
  // 1.40625, rounded to 1.406. The last, 1.46875, would round to 1.469 and is held to 1.466.
  const auto short_times = contact_sheet_times(1.5, last_frame_time(45, 30));
  EXPECT_EQ(short_times[21], 1.344);
  EXPECT_EQ(short_times[22], 1.406);
  EXPECT_EQ(short_times[23], 1.466);

  const std::string svg = contact_sheet_labels_svg(times);
  const auto xs = attribute_values(svg, "x"), ys = attribute_values(svg, "y");
  ASSERT_EQ(xs.size(), 24u);
  // Six columns 392 apart and four rows 254 apart: 12 + 5 * 392 = 1972 and 246 + 3 * 254 = 1008.
  // Index 5 ends the first row and index 23 the last.
  EXPECT_EQ(xs[5], "1972");
  EXPECT_EQ(ys[5], "246");
  EXPECT_EQ(xs[23], "1972");
  EXPECT_EQ(ys[23], "1008");
  EXPECT_NE(svg.find("<text x=\"12\" y=\"246\" font-family=\"Liberation Sans\" font-size=\"20\" fill=\"#d6d4dd\">0:05.0</text>"),
            std::string::npos);
}

TEST(RecordingLessonImages, GrabArgumentsAndFailures) {
  // The arguments are a list, not a shell line, so the space in the path needs no quoting. The
  // output path comes last, which the fake ffmpeg below depends on.
  const auto args = grab_arguments(3, "in dir/v.mp4", "scale=1280:720", "w/thumb-frame.png");
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.end()),
            (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "3.000", "-i", "in dir/v.mp4",
                                      "-frames:v", "1", "-vf", "scale=1280:720", "w/thumb-frame.png"}));

  testing::TempDir dir;
  EXPECT_EQ(run_ffmpeg_grab((dir.path() / "none").string(), args), "could not start ffmpeg: No such file or directory");
  const auto missing = read_picture(dir.path() / "none.png");
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing),
            "could not read " + (dir.path() / "none.png").string() + ": No such file or directory");
  testing::write_file(dir.path() / "bad.png", "not a png");
  const auto bad = read_picture(dir.path() / "bad.png");
  ASSERT_TRUE(std::holds_alternative<std::string>(bad));
  // Only the start is compared, because the rest is the reason given for the failed decoding.
  EXPECT_TRUE(std::get<std::string>(bad).starts_with("could not read " + (dir.path() / "bad.png").string() + ": "));

  // One RGBA pixel needs four bytes, so three are refused, as is an empty picture. Both are turned
  // down without leaving a file behind.
  EXPECT_EQ(write_picture_png(FramePicture{{1, 2, 3}, 1, 1}, dir.path() / "x.png"), "picture size");
  EXPECT_EQ(write_picture_png(FramePicture{{}, 0, 0}, dir.path() / "x.png"), "picture size");
  EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
  EXPECT_EQ(write_picture_png(FramePicture{{1, 2, 3, 255}, 1, 1}, dir.path() / "no" / "x.png"),
            "could not write " + (dir.path() / "no" / "x.png").string() + ": No such file or directory");

  // An ffmpeg that fails on the tenth tile: the sheet is not written, the earlier tiles are gone.
  ASSERT_EQ(write_picture_png(FramePicture{std::vector<std::uint8_t>(384 * 216 * 4, 128), 384, 216}, dir.path() / "tile.png"),
            std::nullopt);
  const fs::path fake = dir.path() / "fake-ffmpeg";
  // Each run adds a line to the count file, so the tenth run sees ten lines and fails. The empty
  // loop leaves the final argument, the output path, in $last, and the other runs copy the ready
  // tile there.
  testing::write_file(fake, "#!/bin/sh\necho x >> \"" + (dir.path() / "count").string() +
                                "\"\nif [ $(wc -l < \"" + (dir.path() / "count").string() +
                                "\") -eq 10 ]; then printf 'seeking\\nInvalid data found\\n' >&2; exit 1; fi\n"
                                "for last; do :; done\ncp \"" + (dir.path() / "tile.png").string() + "\" \"$last\"\n");
  fs::permissions(fake, fs::perms::owner_all);
  // The work directory holds nothing but the grabs, so finding it empty afterwards shows that the
  // nine finished tiles were removed.
  fs::create_directory(dir.path() / "work");
  // Of the two lines the fake prints to stderr, only the last reaches the message.
  EXPECT_EQ(make_contact_sheet(fake.string(), "v.mp4", 240, 240, dir.path() / "work", dir.path() / "sheet.png"),
            "ffmpeg failed: Invalid data found");
  EXPECT_FALSE(fs::exists(dir.path() / "sheet.png"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "work"));

  // An ffmpeg that ends well without writing a picture: a frame left by an earlier run does not
  // pass for it.
  const fs::path silent = dir.path() / "silent-ffmpeg";
  testing::write_file(silent, "#!/bin/sh\nexit 0\n");
  fs::permissions(silent, fs::perms::owner_all);
  // Plants a valid picture under the name the thumbnail grab uses. Unless it is cleared before the
  // run, it would be read as the new frame and the silent failure would go unnoticed.
  fs::copy_file(dir.path() / "tile.png", dir.path() / "work" / "thumb-frame.png");
  EXPECT_EQ(make_thumbnail(silent.string(), "in/v.mp4", 61.25, "T", "K", dir.path() / "work", dir.path() / "t.png"),
            "ffmpeg wrote no picture at 1:01.2 of in/v.mp4");
  EXPECT_FALSE(fs::exists(dir.path() / "t.png"));
}

// Decodes the file to get its size. An unreadable file gives 0 by 0, so the caller's comparison
// fails instead of std::get throwing.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& file) {
  const auto read = read_picture(file);
  if (!std::holds_alternative<FramePicture>(read)) return {0, 0};
  return {std::get<FramePicture>(read).width, std::get<FramePicture>(read).height};
}

TEST(RecordingLessonImages, ThumbnailAndContactSheetOfAVideo) {
  const std::optional<std::string> ffmpeg = locate_ffmpeg();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const fs::path video = dir.path() / "lesson.mp4";
  const auto made = testing::run_child(
      "/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=30",
                          "-t", "4", "-pix_fmt", "yuv420p", video.string()});
  ASSERT_EQ(made.exit_code, 0) << made.err;

  const fs::path thumb = dir.path() / "thumbnail.png", sheet = dir.path() / "contact-sheet.png";
  ASSERT_EQ(make_thumbnail(*ffmpeg, video, 1.5, "Forced convection over a cylinder & its wake",
                           "Heat transfer · lesson 4", dir.path(), thumb),
            std::nullopt);
  // The video has 4 * 30 = 120 frames, the last starting at 3.966 s. The last slice's middle is
  // about 3.917 s, so no time is held back here, unlike in the short lessons.
  ASSERT_EQ(make_contact_sheet(*ffmpeg, video, 4.0, last_frame_time(120, 30), dir.path(), sheet), std::nullopt);
  EXPECT_EQ(png_size(thumb), std::make_pair(1280u, 720u));
  EXPECT_EQ(png_size(sheet), std::make_pair(2360u, 1024u));
  EXPECT_FALSE(fs::exists(dir.path() / "thumb-frame.png"));
  // The finished sheet's own name starts with "contact-", so this prefix finds only leftover
  // working files.
  EXPECT_TRUE(testing::files_starting_with(dir.path(), "sheet").empty());

  // The sheet's margins keep its background; the thumbnail's left is darkened by the gradient.
  const FramePicture s = std::get<FramePicture>(read_picture(sheet));
  EXPECT_EQ(std::vector<std::uint8_t>(s.rgba.begin(), s.rgba.begin() + 4), (std::vector<std::uint8_t>{11, 11, 16, 255}));
  const FramePicture t = std::get<FramePicture>(read_picture(thumb));
  // The finished thumbnail must be opaque, though the gradient drawn over the frame is itself
  // partly transparent.
  EXPECT_EQ(t.rgba[3], 255);

  // Keeps copies for looking at when the variable names a directory. It must already exist, since
  // copy_file throws otherwise.
  if (const char* shots = std::getenv("VELKOR_RECORDING_SHOTS"); shots && *shots) {
    fs::copy_file(thumb, fs::path(shots) / "thumbnail.png", fs::copy_options::overwrite_existing);
    fs::copy_file(sheet, fs::path(shots) / "contact-sheet.png", fs::copy_options::overwrite_existing);
  }

  // The compared prefix is 15 characters long; what follows is ffmpeg's own wording. An unexpected
  // success becomes an empty string and fails the comparison.
  EXPECT_EQ(make_thumbnail(*ffmpeg, dir.path() / "none.mp4", 0, "T", "K", dir.path(), thumb).value_or("").substr(0, 15),
            "ffmpeg failed: ");
}

// Lessons shorter than 24 slices of two frames, encoded as a recording is: their last slices'
// middles lie after the last frame, where ffmpeg finds nothing and still ends well.
TEST(RecordingLessonImages, ShortLessonsGetTheirPictures) {
  const std::optional<std::string> ffmpeg = locate_ffmpeg();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const struct {
    std::uint32_t fps;
    float seconds;
    std::uint64_t frames;
  } lessons[] = {{10, 1.0f, 10}, {30, 1.5f, 45}};
  for (const auto& lesson : lessons) {
    const fs::path video = dir.path() / ("lesson" + std::to_string(lesson.fps) + ".mp4");
    auto started = start_recording(video.string(), lesson.fps, 1.2f, false, false, false,
                                   FramePicture{std::vector<std::uint8_t>(64 * 48 * 4, 60), 64, 48});
    // The message is evaluated only when the assertion fails, so std::get for the error string
    // cannot throw on a successful start.
    ASSERT_TRUE(std::holds_alternative<Recorder>(started)) << std::get<std::string>(started);
    Recorder r = std::get<Recorder>(std::move(started));
    // The lesson is held in two parts with a change of picture between them: 5 + 5 frames at 10 a
    // second, 15 + 30 at 30.
    ASSERT_EQ(hold_frame(r, 0.5f), std::nullopt);
    set_window_picture(r, FramePicture{std::vector<std::uint8_t>(64 * 48 * 4, 200), 64, 48});
    ASSERT_EQ(hold_frame(r, lesson.seconds - 0.5f), std::nullopt);
    // The last frame's time is worked out from this count, so a wrong count must stop the test
    // before any grab.
    ASSERT_EQ(r.frames_written, lesson.frames);
    const auto finished = finish_recording(std::move(r));
    ASSERT_TRUE(std::holds_alternative<tq::json::Object>(finished)) << std::get<std::string>(finished);

    // For 10 frames at 10 a second this is 0.9 s, while the last slice's middle would be 23.5 / 24
    // = 0.979 s. The thumbnail is grabbed at exactly this time, so rounding it up past the frame's
    // start would leave no picture.
    const double last = last_frame_time(lesson.frames, lesson.fps);
    const fs::path thumb = dir.path() / "thumb.png", sheet = dir.path() / "sheet.png";
    EXPECT_EQ(make_thumbnail(*ffmpeg, video, last, "Short", "Lesson 1 of 1", dir.path(), thumb), std::nullopt);
    EXPECT_EQ(make_contact_sheet(*ffmpeg, video, lesson.seconds, last, dir.path(), sheet), std::nullopt);
    EXPECT_EQ(png_size(thumb), std::make_pair(1280u, 720u)) << lesson.fps;
    EXPECT_EQ(png_size(sheet), std::make_pair(2360u, 1024u)) << lesson.fps;
  }
  // The last tile's middle in 1.5 s, as it was grabbed before the times were held to the last frame.
  EXPECT_EQ(make_thumbnail(*ffmpeg, dir.path() / "lesson30.mp4", 1.469, "T", "K", dir.path(), dir.path() / "late.png"),
            "ffmpeg wrote no picture at 0:01.4 of " + (dir.path() / "lesson30.mp4").string());
}

}  // namespace
}  // namespace velkor
