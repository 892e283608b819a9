// The window launcher. A failed start is only logged; only the fault handler marks a renderer to
// avoid, so a renderer that merely failed to start is tried again next time.
#include "launcher.h"

#include <algorithm>
#include <cstdlib>

#include "log.h"
#include "renderer_memory.h"
#include "text.h"
#include "window_toolkit.h"

namespace velkor {

namespace {

// The range of window sizes, in points, that a resize keeps to as well.
constexpr std::pair<float, float> kSmallestWindow{640.f, 480.f};
constexpr std::pair<float, float> kLargestWindow{7680.f, 4320.f};

constexpr RendererKind kDefaultOrder[] = {RendererKind::Dx12, RendererKind::Vulkan, RendererKind::Glow};

bool contains(const std::vector<RendererKind>& kinds, RendererKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string joined_short_names(const std::vector<RendererKind>& kinds) {
  std::string text;
  for (RendererKind kind : kinds) {
    if (!text.empty()) text += ", ";
    text += renderer_short_name(kind);
  }
  return text;
}

LaunchOptions copy_options(const LaunchOptions& options) {
  LaunchOptions copy = options;
  copy.plan = clone_launch_plan(options.plan);
  return copy;
}

class EmptyWindowApp : public WindowApp {
 public:
  void update(WindowContext&, WindowFrame&) override {}
};

}  // namespace

RendererKind requested_renderer(const LaunchOptions& options) {
  if (options.renderer) return parse_renderer_name(*options.renderer);
  const char* env = std::getenv("VELKOR_RENDERER");
  if (env == nullptr || !tq::text::is_valid_utf8(env)) return RendererKind::None;
  return parse_renderer_name(env);
}

RendererOrder order_renderers(RendererKind requested, const std::vector<RendererKind>& avoided) {
  RendererOrder order;
  if (requested != RendererKind::None) order.kinds.push_back(requested);
  std::vector<RendererKind> preferred;
  for (RendererKind kind : kDefaultOrder)
    if (!contains(avoided, kind)) preferred.push_back(kind);
  if (preferred.empty()) {
    order.forget_avoided = true;
    preferred.assign(std::begin(kDefaultOrder), std::end(kDefaultOrder));
  }
  // Avoided defaults still come last, so the list always holds all three.
  preferred.insert(preferred.end(), std::begin(kDefaultOrder), std::end(kDefaultOrder));
  for (RendererKind kind : preferred)
    if (!contains(order.kinds, kind)) order.kinds.push_back(kind);
  return order;
}

WindowSettings window_settings(const LaunchOptions& options, RendererKind kind) {
  WindowSettings settings;
  settings.title = app_display_name();
  settings.app_id = app_file_name();
  // Sizes are points of the interface, as a resize gives them: the window system opens the window
  // at the screen's own scale, so the interface's scale multiplies them. A size outside the range
  // every window keeps to is brought into it.
  const float zoom = options.scale.value_or(1.0f);
  const auto [width, height] = options.size.value_or(std::pair{1320.f, 860.f});
  const float w = std::clamp(width, kSmallestWindow.first, kLargestWindow.first);
  const float h = std::clamp(height, kSmallestWindow.second, kLargestWindow.second);
  settings.min_inner_size = {kSmallestWindow.first * zoom, kSmallestWindow.second * zoom};
  settings.inner_size = {w * zoom, h * zoom};
  settings.icon = decode_window_icon();
  settings.renderer = kind;
  return settings;
}

std::unique_ptr<WindowApp> create_window_app(WindowContext&, LaunchOptions, RendererKind) {
  return std::make_unique<EmptyWindowApp>();
}

std::optional<std::string> run_window(const LaunchOptions& options, WindowToolkit& toolkit, const AppFactory& factory,
                                      std::span<const BakedSize> first_font_sizes) {
  const RendererKind requested = requested_renderer(options);
  const std::string app_name = app_display_name();
  const RendererOrder order = order_renderers(requested, read_renderer_memory());
  if (order.forget_avoided) write_renderer_memory({});
  write_log("start " + app_name + " " + std::string(kVersion) + "; renderers to try: " + joined_short_names(order.kinds));

  std::optional<std::string> last_error;
  // The last attempt's error alone can blame a renderer that never could start when an earlier
  // one failed for the reason that matters, so those reasons travel with it.
  std::vector<std::string> real_failures;  // "glow: reason" of attempts whose renderer exists
  for (RendererKind kind : order.kinds) {
    set_current_renderer(kind);
    WindowSettings settings = window_settings(options, kind);
    settings.first_font_sizes.assign(first_font_sizes.begin(), first_font_sizes.end());
    AppCreator create = [captured = copy_options(options), kind, &factory](WindowContext& context) mutable {
      return factory(context, std::move(captured), kind);
    };
    const std::string name(renderer_short_name(kind));
    auto error = toolkit.run(app_name, settings, std::move(create));
    if (!error) {
      write_log("closed normally (renderer " + name + ")");
      return std::nullopt;
    }
    write_log("renderer " + name + " did not start: " + *error);
    if (toolkit.has_renderer(kind)) real_failures.push_back(name + ": " + *error);
    last_error = std::move(error);
  }
  // The last attempt's own failure is already the error.
  if (!real_failures.empty() && toolkit.has_renderer(order.kinds.back())) real_failures.pop_back();
  if (last_error && !real_failures.empty())
    *last_error += " (earlier attempts: " + tq::text::join(real_failures, "; ") + ")";
  return last_error;
}

std::optional<std::string> run_window(const LaunchOptions& options) {
  PlatformToolkit toolkit;
  return run_window(options, toolkit, &create_window_app);
}

}  // namespace velkor
