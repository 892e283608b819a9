// Shared by the application tests: a test ends only after the worker threads it started, so no
// job still reads the model data while the process tears it down.
#pragma once

#include <chrono>
#include <thread>

#include "workers.h"

namespace velkor::testing {

inline void wait_for_workers() {
  for (int i = 0; i < 120000 && detached_threads_running() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits at the end of every test of the program.
class WorkersFinish : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { wait_for_workers(); }
};

inline const bool workers_finish_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WorkersFinish);
  return true;
}();

}  // namespace velkor::testing
