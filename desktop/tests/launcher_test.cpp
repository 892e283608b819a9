// The window launcher with a fake toolkit: order of attempts, log lines, renderer memory, the
// renderer in use, the settings and the application creator of each attempt.
#include "launcher.h"

#include <cstdlib>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "panic.h"
#include "renderer_memory.h"
#include "test_support.h"

namespace velkor {
namespace {

using K = RendererKind;

// Stands in for a real window system. A run records its attempt, then ends in one of three ways,
// chosen by the renderer in the settings: an error before the application is created, an error
// after it is created, or one update followed by a normal close, which is the empty result.
class FakeToolkit : public WindowToolkit {
 public:
  struct Attempt {
    std::string app_name;
    WindowSettings settings;
    // Read from the process-wide current renderer as the run begins, so it shows what the launcher
    // had set before calling the toolkit.
    K in_use;
  };
  // Error text by renderer, returned before the application creator is called.
  std::map<K, std::string> failures;
  std::set<K> missing;  // renderers this toolkit lacks altogether
  std::set<K> fail_after_start;  // renderers that fail once the application has been created
  std::vector<Attempt> attempts;

  // Answers the launcher's question only; run() does not look at the missing set, so a missing
  // renderer is still attempted and needs an entry in failures to fail.
  bool has_renderer(K kind) const override { return !missing.contains(kind); }

  std::optional<std::string> run(const std::string& app_name, const WindowSettings& settings,
                                 AppCreator create) override {
    // Recorded before any early return, so failed attempts are counted too.
    attempts.push_back({app_name, settings, current_renderer()});
    if (auto f = failures.find(settings.renderer); f != failures.end()) return f->second;
    WindowContext context;
    auto app = create(context);
    // By now the creator has taken its options, which is what makes this failure different from
    // one in the failures map.
    if (fail_after_start.contains(settings.renderer)) return "lost the device";
    WindowFrame frame;
    // One frame is enough here; a close request in the frame is not looked at.
    app->update(context, frame);
    return std::nullopt;
  }
};

// What the application creator was handed in one attempt.
struct Created {
  LaunchOptions options;
  K kind;
};

// The environment variable, the renderer in use and the data folder outlive a single test, so each
// test starts by resetting all three.
class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::clean_data_folder();
    ::unsetenv("VELKOR_RENDERER");
    set_current_renderer(K::None);
  }
  void TearDown() override { ::unsetenv("VELKOR_RENDERER"); }

  // Runs the launcher with the real application creator behind a recording one. The options are
  // copied into the record first, because the next line moves them away.
  std::optional<std::string> launch(const LaunchOptions& options) {
    return run_window(options, toolkit, [this](WindowContext& context, LaunchOptions o, K kind) {
      created.push_back({o, kind});
      return create_window_app(context, std::move(o), kind);
    });
  }
  std::vector<std::string> log_messages() const { return testing::log_messages(folder); }
  std::vector<K> attempted() const {
    std::vector<K> kinds;
    for (const auto& a : toolkit.attempts) kinds.push_back(a.settings.renderer);
    return kinds;
  }

  std::filesystem::path folder;
  FakeToolkit toolkit;
  std::vector<Created> created;
};

// An avoided renderer goes to the end unless it is the requested one, which stays first. With
// glow, dx12, glow avoided, the result is vulkan, dx12, glow: the avoided ones keep their default
// order, not that of the list, and the repeat counts once. Avoiding gl changes nothing, as it is
// not among the defaults. When all three defaults are avoided, the plain order returns and the
// list is to be forgotten.
TEST(RendererOrder, RequestFirstAvoidedLast) {
  struct Case {
    K requested;
    std::vector<K> avoided;
    std::vector<K> kinds;
    bool forget;
  };
  const std::vector<Case> cases{
      {K::None, {}, {K::Dx12, K::Vulkan, K::Glow}, false},
      {K::Glow, {}, {K::Glow, K::Dx12, K::Vulkan}, false},
      {K::Gl, {}, {K::Gl, K::Dx12, K::Vulkan, K::Glow}, false},
      {K::None, {K::Dx12}, {K::Vulkan, K::Glow, K::Dx12}, false},
      {K::Vulkan, {K::Vulkan}, {K::Vulkan, K::Dx12, K::Glow}, false},
      {K::None, {K::Glow, K::Dx12, K::Glow}, {K::Vulkan, K::Dx12, K::Glow}, false},
      {K::None, {K::Glow, K::Vulkan, K::Dx12}, {K::Dx12, K::Vulkan, K::Glow}, true},
      {K::None, {K::Gl}, {K::Dx12, K::Vulkan, K::Glow}, false},
  };
  for (const Case& c : cases) {
    const RendererOrder order = order_renderers(c.requested, c.avoided);
    EXPECT_EQ(order.kinds, c.kinds) << static_cast<int>(c.requested);
    EXPECT_EQ(order.forget_avoided, c.forget);
  }
}

// Spaces around the name and its letter case do not matter, and an unset variable means no
// request.
TEST_F(Launcher, RequestedRenderer) {
  ::setenv("VELKOR_RENDERER", " OpenGL ", 1);
  EXPECT_EQ(requested_renderer({}), K::Glow);
  LaunchOptions metal;
  metal.renderer = "metal";  // an options text stops the lookup even when it names nothing
  ::setenv("VELKOR_RENDERER", "vk", 1);
  EXPECT_EQ(requested_renderer(metal), K::None);
  ::setenv("VELKOR_RENDERER", "gl\xff", 1);
  // The byte 0xFF cannot occur in UTF-8; the value as a whole then names nothing, even though it
  // begins with "gl".
  EXPECT_EQ(requested_renderer({}), K::None);
  ::unsetenv("VELKOR_RENDERER");
  EXPECT_EQ(requested_renderer({}), K::None);
}

TEST_F(Launcher, EveryAttemptFails) {
  toolkit.failures = {{K::Dx12, "no d3d"}, {K::Vulkan, "no vulkan"}, {K::Glow, "no display"}};
  // The last error leads, and the earlier ones follow in the order they were tried.
  EXPECT_EQ(launch({}), "no display (earlier attempts: dx12: no d3d; vulkan: no vulkan)");
  EXPECT_EQ(log_messages(), (std::vector<std::string>{
                                "start VELKOR Thermofluids 1.5.0; renderers to try: dx12, vulkan, glow",
                                "renderer dx12 did not start: no d3d",
                                "renderer vulkan did not start: no vulkan",
                                "renderer glow did not start: no display",
                            }));
  // Each attempt sets the renderer in use first, and a failure leaves it set.
  ASSERT_EQ(toolkit.attempts.size(), 3u);
  EXPECT_EQ(toolkit.attempts[1].in_use, K::Vulkan);
  EXPECT_EQ(current_renderer(), K::Glow);
  EXPECT_TRUE(created.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "renderer.txt"));  // failed starts are not remembered
}

TEST_F(Launcher, TheErrorKeepsTheReasonsOfRenderersThatExist) {
  // The last attempt's error comes first; a renderer the toolkit lacks adds nothing to it, and one
  // that exists but failed earlier is not hidden behind it.
  toolkit.failures = {{K::Dx12, "no d3d"}, {K::Vulkan, "no vulkan"}, {K::Glow, "no display"}};
  toolkit.missing = {K::Dx12, K::Vulkan};
  EXPECT_EQ(launch({}), "no display");
  LaunchOptions glow_first;
  glow_first.renderer = "glow";
  // The order here is glow, dx12, vulkan. Vulkan is missing too, but its error still leads because
  // it came last; only dx12 is dropped from the earlier attempts.
  EXPECT_EQ(launch(glow_first), "no vulkan (earlier attempts: glow: no display)");
  EXPECT_EQ(log_messages().back(), "renderer vulkan did not start: no vulkan");
}

TEST_F(Launcher, SecondAttemptOpensTheWindow) {
  toolkit.failures = {{K::Dx12, "no d3d"}};
  LaunchOptions options;
  options.ask = "What is the LMTD?";
  options.plan = ControlRun{"out"};
  // An empty result means that a window opened and closed normally, so glow is never tried.
  EXPECT_EQ(launch(options), std::nullopt);
  EXPECT_EQ(log_messages(), (std::vector<std::string>{
                                "start VELKOR Thermofluids 1.5.0; renderers to try: dx12, vulkan, glow",
                                "renderer dx12 did not start: no d3d",
                                "closed normally (renderer vulkan)",
                            }));
  EXPECT_EQ(attempted(), (std::vector<K>{K::Dx12, K::Vulkan}));
  EXPECT_EQ(current_renderer(), K::Vulkan);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].kind, K::Vulkan);
  EXPECT_EQ(created[0].options.ask, "What is the LMTD?");
  EXPECT_EQ(created[0].options.plan, LaunchPlan(ControlRun{"out"}));
}

// A run takes its steps out of the plan it was given; a window that fails after its run began
// must leave them whole for the next attempt and for the caller.
TEST_F(Launcher, EachAttemptRunsAWholeCopyOfTheScript) {
  toolkit.fail_after_start = {K::Dx12};
  const StepList steps{step_of(act::Intent{"What is the LMTD?", true}), step_of(act::Screenshot{"p.png", {}})};
  LaunchOptions options;
  // The steps sit behind a shared pointer, so a plain copy of the options would still share one
  // list between the attempts.
  options.plan = ScriptPlan{std::make_shared<StepList>(steps), "out", std::nullopt, {}};
  std::vector<StepList> run_steps;
  const auto error = run_window(options, toolkit, [&](WindowContext& context, LaunchOptions o, K kind) {
    // Moving the steps out imitates a run using them up. If the attempts shared the list, the
    // second would record an empty one.
    run_steps.push_back(std::move(*std::get<ScriptPlan>(o.plan).steps));
    return create_window_app(context, std::move(o), kind);
  });
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(run_steps, (std::vector<StepList>{steps, steps}));
  EXPECT_EQ(*std::get<ScriptPlan>(options.plan).steps, steps);
}

// The variable puts glow first and the remembered dx12 goes last, which leaves vulkan between
// them.
TEST_F(Launcher, RequestAndMemoryShapeTheOrder) {
  ::setenv("VELKOR_RENDERER", " OpenGL ", 1);
  toolkit.failures = {{K::Glow, "x"}, {K::Vulkan, "y"}, {K::Dx12, "z"}};
  testing::write_file(folder / "renderer.txt", "avoid=dx12\n");
  launch({});
  EXPECT_EQ(attempted(), (std::vector<K>{K::Glow, K::Vulkan, K::Dx12}));
  EXPECT_EQ(log_messages().at(0), "start VELKOR Thermofluids 1.5.0; renderers to try: glow, vulkan, dx12");
  // When every attempt fails, the memory stays as it was.
  EXPECT_EQ(testing::read_file(folder / "renderer.txt"), "avoid=dx12\n");
}

// The two avoid lines add up to all three defaults, so the list is emptied. The request "gles"
// means gl, which is tried before the defaults and opens at once.
TEST_F(Launcher, AllDefaultsAvoidedAreForgotten) {
  testing::write_file(folder / "renderer.txt", "avoid=glow,vulkan\navoid=dx12\n");
  LaunchOptions options;
  options.renderer = "gles";
  launch(options);
  EXPECT_EQ(testing::read_file(folder / "renderer.txt"), "avoid=\n");
  EXPECT_EQ(log_messages().at(0), "start VELKOR Thermofluids 1.5.0; renderers to try: gl, dx12, vulkan, glow");
}

TEST_F(Launcher, WindowSettingsOfAnAttempt) {
  LaunchOptions options;
  options.size = std::pair{1000.f, 700.f};
  const WindowSettings sized = window_settings(options, K::Glow);
  EXPECT_EQ(sized.inner_size, (std::pair{1000.f, 700.f}));
  EXPECT_EQ(sized.min_inner_size, (std::pair{640.f, 480.f}));
  EXPECT_EQ(sized.title, "VELKOR Thermofluids");
  EXPECT_EQ(sized.app_id, "velkor-thermofluids");
  EXPECT_EQ(sized.renderer, K::Glow);
  ASSERT_TRUE(sized.icon.has_value());
  EXPECT_EQ(sized.icon->width, 256);
  EXPECT_EQ(sized.icon->height, 256);
  // Four bytes for each pixel.
  EXPECT_EQ(sized.icon->rgba.size(), 256u * 256u * 4u);
  // The size used when the options give none.
  EXPECT_EQ(window_settings({}, K::Dx12).inner_size, (std::pair{1320.f, 860.f}));
  // A size outside 640x480 to 7680x4320 is brought into it, side by side.
  for (const auto& [asked, opened] : {std::pair{std::pair{100.f, 100.f}, std::pair{640.f, 480.f}},
                                      std::pair{std::pair{1000.f, 300.f}, std::pair{1000.f, 480.f}},
                                      std::pair{std::pair{9000.f, 5000.f}, std::pair{7680.f, 4320.f}}}) {
    options.size = asked;
    EXPECT_EQ(window_settings(options, K::Glow).inner_size, opened);
  }
}

// Sizes are points of the interface at any scale: the window opens, and keeps its minimum, in
// screen units that the scale multiplies.
TEST_F(Launcher, WindowSizesAreInPointsAtAnyScale) {
  LaunchOptions options;
  options.size = std::pair{1000.f, 700.f};
  options.scale = 1.5f;
  const WindowSettings scaled = window_settings(options, K::Glow);
  EXPECT_EQ(scaled.inner_size, (std::pair{1500.f, 1050.f}));
  EXPECT_EQ(scaled.min_inner_size, (std::pair{960.f, 720.f}));
  options.size = std::pair{600.f, 400.f};
  options.scale = 2.f;
  // The limits apply in points, before scaling: 600x400 is raised to 640x480 and then doubled.
  // Scaling first would give 1200x800, which is already above 640x480.
  EXPECT_EQ(window_settings(options, K::Glow).inner_size, (std::pair{1280.f, 960.f}));
  options.size.reset();
  EXPECT_EQ(window_settings(options, K::Glow).inner_size, (std::pair{2640.f, 1720.f}));
}

// A panic must leave the launcher as an exception, not become a failed attempt that moves on to
// the next renderer.
TEST_F(Launcher, PanicInsideTheWindowIsNotCaught) {
  EXPECT_THROW(run_window({}, toolkit,
                          [](WindowContext&, LaunchOptions, K) -> std::unique_ptr<WindowApp> {
                            tq::panic("the bundled index is valid");
                          }),
               tq::Panic);
}

}  // namespace
}  // namespace velkor
