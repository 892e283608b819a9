// Standard-input control on arbitrary input: the bytes go through a pipe to the control-input
// reader, and every line it hands over is read as a step the way the step executor reads it. The
// lines keep their order and never hold a line feed; every step is an action or a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include <unistd.h>

#include "action_reader.h"
#include "channel.h"
#include "main_app.h"
#include "script_run.h"
#include "step_executor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The pipe holds 64 KiB; a longer input would block the writer.
  if (size > 60000) return 0;
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  if (size > 0 && ::write(fds[1], data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fds[1]);
  auto [lines_tx, lines_rx] = velkor::make_channel<velkor::ControlMessage>();
  velkor::read_control_input(velkor::RepaintHandle(), std::move(lines_tx), fds[0]);
  ::close(fds[0]);

  bool ended = false;
  while (auto message = lines_rx.try_receive()) {
    if (ended) std::abort();  // nothing follows the end of input
    const auto* line = std::get_if<velkor::ControlLine>(&*message);
    if (!line) {
      ended = true;
      continue;
    }
    if (line->text.find('\n') != std::string::npos) std::abort();
    const std::string text = velkor::trimmed(line->text);
    if (text.empty()) continue;
    const auto step = velkor::read_control_line(text);
    if (const auto* error = velkor::read_error(step)) {
      if (error->message.empty()) std::abort();
    } else if (velkor::action_to_text(velkor::read_value(step)->action).empty()) {
      std::abort();
    }
  }
  if (!ended) std::abort();
  return 0;
}
