// What the two halves of the child runner share: closing our pipe ends, reaping, and stopping a
// child with everything it started.
#pragma once

#include <string>
#include <variant>

#include "child_process.h"

namespace velkor::child_detail {

void close_fd(int& fd);

// The system's text for an errno value.
std::string system_error_text(int error);

// Sets child.end when the child has ended; never blocks. False when waiting itself failed.
bool reap_if_ended(RunningChild& child, int& wait_error);

// Kills the child's process group and waits for the child. Its pipes are closed.
void stop_and_reap(RunningChild& child);

// start_child for a spec with end_with_parent.
std::variant<RunningChild, ChildFailure> start_child_ending_with_parent(const ChildSpec& spec);

}  // namespace velkor::child_detail
