// The thermofluids subject model: the one record per process through which the engine reaches the
// knowledge pack and the subject's hooks, built on first use by whichever thread comes first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "pack_data.h"
#include "subject.h"

namespace tq {

// The process's subject model, built on first use.
const SubjectModel& subject_model();

// Makes sure the subject model exists.
void init_model_once();

// Loads the pack (the built-in one unless told otherwise) and sets the hooks; a pack that does not
// load is a fatal error.
SubjectModel build_subject_model(PackResult (*load)() = load_pack);

// The fatal error's text for a pack that does not load.
std::string model_data_failure(std::string_view loader_error);

// A value built once: the first caller builds it while later callers wait; when the builder
// throws, the slot stays empty, the waiting callers wake and the next one builds again. Once built
// the value is read without a lock.
template <class T>
class OnceSlot {
 public:
  OnceSlot() = default;
  OnceSlot(const OnceSlot&) = delete;
  OnceSlot& operator=(const OnceSlot&) = delete;
  ~OnceSlot() { delete value_.load(std::memory_order_acquire); }

  template <class Build>
  const T& get(Build&& build) {
    if (const T* ready = value_.load(std::memory_order_acquire)) return *ready;
    std::unique_lock lock(mutex_);
    while (true) {
      if (const T* ready = value_.load(std::memory_order_acquire)) return *ready;
      if (!building_) break;
      changed_.wait(lock);
    }
    building_ = true;
    lock.unlock();
    const T* made = nullptr;
    try {
      made = new T(build());
    } catch (...) {
      lock.lock();
      building_ = false;
      changed_.notify_all();
      throw;
    }
    lock.lock();
    value_.store(made, std::memory_order_release);
    building_ = false;
    changed_.notify_all();
    return *made;
  }

 private:
  std::atomic<const T*> value_{nullptr};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool building_ = false;
};

}  // namespace tq
