// Frame composition: the frame keys that name what each frame shows (ring, click, caption, fade),
// copies of still frames, the zoom and highlight animations, the scaled window picture and the
// title card's frames.
#include "compose.h"

#include <gtest/gtest.h>

#include "cards.h"
#include "video_steps.h"

namespace velkor {
namespace {

FramePicture solid(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
  return FramePicture{std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, v), w, h};
}

Recorder recorder(std::uint32_t w = 32, std::uint32_t h = 18) {
  return std::get<Recorder>(start_recording("", 30, 1.2f, true, false, false, solid(w, h, 90)));
}

// The keys of the next `count` frames.
std::vector<std::string> compose_keys(Recorder& r, int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(compose_frame(r), std::nullopt);
    keys.push_back(r.previous->key);
  }
  return keys;
}

// The part of a key after `marker`, up to the next ':' part.
std::string key_part(const std::string& key, const std::string& marker) {
  const std::size_t at = key.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t end = key.find(":", at + 1);
  return key.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(RecordingCompose, DurationsAt30Fps) {
  const OverlayFrames d = overlay_frames(30);
  EXPECT_EQ(d.ring, 8u);      // 7.5 rounds up
  EXPECT_EQ(d.caption, 8u);
  EXPECT_EQ(d.click, 11u);    // 10.5 rounds up
  EXPECT_EQ(d.title_fade, 15u);
  EXPECT_FLOAT_EQ(d.lift_step, 1.0f / 11.0f);
  EXPECT_EQ(overlay_frames(1).ring, 1u);  // never below one frame
}

TEST(RecordingCompose, RingFadesInAndOutAndStillFramesAreCopies) {
  Recorder r = recorder();
  ASSERT_EQ(hold_frame(r, 0.1f), std::nullopt);
  r.highlight = {true, {0.25f, 0.25f, 0.5f, 0.25f}, r.frames_written, r.frames_written + 30};
  const std::vector<std::string> keys = compose_keys(r, 30);
  const std::vector<std::pair<int, std::string>> alphas = {
      {0, "0.000"}, {1, "0.125"}, {4, "0.500"}, {8, "1.000"}, {22, "1.000"}, {26, "0.500"}, {29, "0.125"}};
  for (const auto& [frame, alpha] : alphas)
    EXPECT_EQ(key_part(keys[frame], ":ring"), ":ring[0.25,0.25,0.5,0.25]" + alpha) << frame;
  // The steady middle of the ring is one picture, sent again without drawing.
  EXPECT_EQ(keys[10], keys[20]);

  const std::uint64_t distinct = r.distinct_frames;
  const std::vector<std::string> after = compose_keys(r, 10);
  EXPECT_EQ(key_part(after[0], ":ring"), "");
  EXPECT_EQ(after.front(), after.back());
  EXPECT_EQ(r.distinct_frames, distinct + 1);  // the ring gone: one new picture, then copies
}

TEST(RecordingCompose, HighlightAndZoomAnimations) {
  Recorder r = recorder();
  const FractionRect region{0.1f, 0.2f, 0.3f, 0.1f};
  ASSERT_EQ(highlight_region(r, region, 1.0f), std::nullopt);
  EXPECT_EQ(r.frames_written, 30u);
  EXPECT_EQ(key_part(r.previous->key, ":ring"), ":ring[0.1,0.2,0.3,0.1]0.125");

  // No time: nothing composed, and a ring whose end is its start is never drawn.
  ASSERT_EQ(highlight_region(r, region, 0.0f), std::nullopt);
  EXPECT_EQ(r.frames_written, 30u);
  EXPECT_EQ(r.highlight.start, r.highlight.end);

  const FractionRect target = zoom_target(FractionRect{0.9f, 0.475f, 0.1f, 0.05f});
  EXPECT_FLOAT_EQ(target.width, 0.32f);
  EXPECT_FLOAT_EQ(target.height, 0.32f);
  EXPECT_FLOAT_EQ(target.x, 0.68f);  // kept inside the window
  EXPECT_FLOAT_EQ(target.y, 0.34f);
  EXPECT_EQ(zoom_target(FractionRect{0.0f, 0.0f, 2.0f, 0.1f}), (FractionRect{0, 0, 1, 1}));
  EXPECT_EQ(zoom_target(std::nullopt), (FractionRect{0, 0, 1, 1}));

  ASSERT_EQ(zoom_to_region(r, FractionRect{0.9f, 0.475f, 0.1f, 0.05f}, 0.0f), std::nullopt);
  EXPECT_EQ(r.frames_written, 31u);  // still one frame
  EXPECT_EQ(r.zoom, target);
  ASSERT_EQ(zoom_to_region(r, std::nullopt, 0.9f), std::nullopt);
  EXPECT_EQ(r.frames_written, 58u);
  EXPECT_EQ(r.zoom, (FractionRect{0, 0, 1, 1}));
}

TEST(RecordingCompose, ClickMarkLastsElevenFramesAt30Fps) {
  Recorder r = recorder();
  r.click = {true, {0.5f, 0.5f}, 0};
  const std::vector<std::string> keys = compose_keys(r, 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(key_part(keys[i], ":click"), i < 11 ? ":click" + std::to_string(i) : "") << i;
}

TEST(RecordingCompose, PointerMotionRingsAndClicks) {
  Recorder r = recorder();
  ASSERT_EQ(animate_pointer(r, {0.5f, 0.5f, 0.2f, 0.1f}, kTextBoxAnchor), std::nullopt);
  EXPECT_EQ(r.frames_written, 21u + 11u);  // 0.7 s of motion, then the click
  ASSERT_TRUE(r.pointer_position);
  EXPECT_FLOAT_EQ(r.pointer_position->x, 0.5f + 0.86f * 0.2f);
  EXPECT_FLOAT_EQ(r.pointer_position->y, 0.5f + 0.6f * 0.1f);
  EXPECT_EQ(r.highlight.start, 10u);
  EXPECT_EQ(r.highlight.end, 21u + 42u);
  EXPECT_EQ(r.click.start, 21u);

  Recorder off = std::get<Recorder>(start_recording("", 30, 1.2f, false, false, false, solid(8, 8, 0)));
  ASSERT_EQ(animate_pointer(off, {0, 0, 1, 1}, kCentreAnchor), std::nullopt);
  EXPECT_EQ(off.frames_written, 0u);
}

TEST(RecordingCompose, BaseFrameStretchesAndZooms) {
  // A 2 × 1 picture, black then white, stretched to 4 × 1: the inner columns blend.
  Recorder r = recorder(4, 1);
  set_window_picture(r, FramePicture{{0, 0, 0, 255, 200, 200, 200, 255}, 2, 1});
  const FramePicture base = base_frame(r);
  ASSERT_EQ(base.rgba.size(), 16u);
  const std::vector<std::uint8_t> reds{base.rgba[0], base.rgba[4], base.rgba[8], base.rgba[12]};
  EXPECT_EQ(reds, (std::vector<std::uint8_t>{0, 50, 150, 200}));
  EXPECT_EQ(base.rgba[15], 255u);

  // The whole view of a picture of the video's size is the picture itself.
  Recorder same = recorder(3, 2);
  FramePicture picture{{}, 3, 2};
  for (std::uint8_t i = 0; i < 24; ++i) picture.rgba.push_back(i % 4 == 3 ? 255 : i * 10);
  set_window_picture(same, picture);
  EXPECT_EQ(base_frame(same).rgba, picture.rgba);
}

TEST(RecordingCompose, CaptionLiftFollowsTheFocus) {
  Recorder r = recorder(320, 180);
  ASSERT_EQ(draw_caption(r, "Heat flows from hot to cold", 3.0f), std::nullopt);
  ASSERT_TRUE(r.caption);
  EXPECT_EQ(r.caption->lift, 0.0f);
  EXPECT_EQ(r.caption_cues, (std::vector<CaptionCue>{{0, 90, "Heat flows from hot to cold"}}));

  r.focus = FractionRect{0.0f, 0.9f, 1.0f, 0.1f};  // the bottom strip, under the caption
  compose_keys(r, 12);
  EXPECT_EQ(r.caption->lift, 1.0f);
  EXPECT_NE(r.previous->key.find(":cap0:90:1.000:1.000:"), std::string::npos) << r.previous->key;
  r.focus = FractionRect{0.0f, 0.0f, 0.1f, 0.1f};
  compose_keys(r, 1);
  EXPECT_FLOAT_EQ(r.caption->lift, 1.0f - 1.0f / 11.0f);  // one step a frame on the way back

  // A caption that would cover the control just used starts at the top.
  r.focus = FractionRect{0.0f, 0.9f, 1.0f, 0.1f};
  ASSERT_EQ(draw_caption(r, "Second", 1.0f), std::nullopt);
  EXPECT_EQ(r.frames_written, 90u);  // the first caption ran to its end
  EXPECT_EQ(r.caption->lift, 1.0f);
  // Only spaces: the running caption ends and none follows.
  ASSERT_EQ(draw_caption(r, "   ", 1.0f), std::nullopt);
  EXPECT_EQ(r.frames_written, 120u);
  EXPECT_FALSE(r.caption);
}

TEST(RecordingCompose, TitleCardFrames) {
  const TitleFrames frames = title_frames(3.0f, 30);
  EXPECT_EQ(frames.n, 90u);
  EXPECT_EQ(frames.fade_in, 15u);
  std::vector<std::string> keys;
  for (std::uint64_t i = 1; i <= frames.n; ++i) keys.push_back(title_frame_key(7, title_opacity(i, frames.fade_in), true));
  EXPECT_EQ(keys[0], "title:7:66:true");
  EXPECT_EQ(keys[1], "title:7:133:true");
  EXPECT_EQ(keys[13], "title:7:933:true");
  EXPECT_EQ(keys[14], "title:7:1000:true");
  EXPECT_EQ(keys[89], "title:7:1000:true");
  const TitleFrames one = title_frames(0.01f, 30);
  EXPECT_EQ(one.n, 1u);
  EXPECT_EQ(one.fade_in, 1u);
  EXPECT_EQ(title_opacity(1, one.fade_in), 1.0f);

  // From black at the start: 15 fading frames, then one steady picture repeated.
  Recorder r = recorder(192, 108);
  ASSERT_EQ(draw_title_card(r, "Heat transfer", "Conduction", 3.0f, "Intro"), std::nullopt);
  EXPECT_EQ(r.frames_written, 90u);
  EXPECT_EQ(r.distinct_frames, 15u);  // the 15th is the whole card, repeated after
  EXPECT_TRUE(r.previous->key.ends_with(":1000:true"));
  EXPECT_EQ(r.chapters, (std::vector<ChapterMark>{{0, "Intro"}}));
  // The next frame fades from the card to the window.
  compose_keys(r, 1);
  EXPECT_EQ(key_part(r.previous->key, ":fade"), ":fade0.9375");
  // A later card fades in from the window.
  hold_frame(r, 1.0f);
  ASSERT_EQ(draw_title_card(r, "Next", "", 0.5f, std::nullopt), std::nullopt);
  EXPECT_TRUE(r.previous->key.ends_with(":false"));
}

}  // namespace
}  // namespace velkor
