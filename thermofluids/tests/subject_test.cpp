// The subject model: one record per process with the built-in pack and the procedure hook, built
// once however many threads ask, and a pack that does not load as a fatal error that a later use
// tries again.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>
#include <vector>

#include "engine.h"
#include "panic.h"
#include "procedures.h"
#include "subject_model.h"

namespace tq {
namespace {

TEST(Subject, TheModelHoldsTheBuiltInPackAndTheProcedureHook) {
  const SubjectModel& model = subject_model();
  EXPECT_EQ(&model, &subject_model());
  EXPECT_EQ(model.procedures, &run_native_procedure);
  EXPECT_EQ(model.pack.procedures.size(), 13u);
  EXPECT_EQ(model.pack.relations.size(), 86u);
}

TEST(Subject, EveryProcedureSolvesItsStructuredExample) {
  const SubjectModel& model = subject_model();
  for (const Procedure& p : model.pack.procedures) {
    // "solve('key', a=1, b='text')" as a request.
    std::string request = "{\"key\":\"" + p.key + "\",\"inputs\":{";
    const std::string& call = p.structured_example;
    std::string_view args(call);
    args = args.substr(args.find("', ") + 3);
    args.remove_suffix(1);
    bool first = true;
    while (!args.empty()) {
      const std::size_t comma = args.find(", ");
      std::string_view arg = args.substr(0, comma);
      const std::size_t eq = arg.find('=');
      std::string value(arg.substr(eq + 1));
      if (value.front() == '\'') value = "\"" + value.substr(1, value.size() - 2) + "\"";
      request += (first ? "\"" : ",\"") + std::string(arg.substr(0, eq)) + "\":" + value;
      first = false;
      args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 2);
    }
    request += "}}";
    const std::string reply = solve_json(model, request);
    EXPECT_NE(reply.find("\"outcome\":\"SOLVED\""), std::string::npos) << request << "\n" << reply;
  }
}

TEST(Subject, ARefusalNamesTheProcedure) {
  const std::string reply = solve_json(
      subject_model(), R"({"key":"pin_fin_efficiency","inputs":{"h":50,"k":200,"D":0,"L":0.05}})");
  EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT","message":"Efficiency of a pin fin with an insulated tip: )"
                       R"(h, k, D and L must be positive.")"),
            std::string::npos)
      << reply;
}

PackResult damaged_pack() { return load_pack_text("{\"kinds\": 3}"); }

TEST(Subject, APackThatDoesNotLoadIsAFatalError) {
  testing::internal::CaptureStderr();
  try {
    (void)build_subject_model(damaged_pack);
    ADD_FAILURE() << "no fatal error";
  } catch (const Panic& fatal) {
    EXPECT_STREQ(fatal.what(), "the bundled model data is valid: \"no kinds\"");
  }
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(model_data_failure("a \"b\" \\ at line 1 column 2"),
            "the bundled model data is valid: \"a \\\"b\\\" \\\\ at line 1 column 2\"");
}

TEST(Subject, ConcurrentCallersBuildOnceAndShareTheValue) {
  OnceSlot<int> slot;
  std::atomic<int> builds{0};
  constexpr int kThreads = 8;
  std::barrier start(kThreads);
  std::vector<const int*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &slot.get([&] { return ++builds; });
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(builds.load(), 1);
  for (const int* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(*seen[0], 1);
}

TEST(Subject, AFailedBuildWakesTheWaitingCallerWhichBuildsAgain) {
  OnceSlot<int> slot;
  std::atomic<int> attempts{0};
  std::atomic<bool> building{false}, release{false};
  const auto build = [&] {
    if (++attempts == 1) {
      building = true;
      while (!release) std::this_thread::yield();
      throw Panic(PanicInfo{"damaged", std::source_location::current()});
    }
    return 42;
  };
  bool first_failed = false;
  int second = 0;
  std::thread a([&] {
    try {
      (void)slot.get(build);
    } catch (const Panic&) {
      first_failed = true;
    }
  });
  while (!building) std::this_thread::yield();
  // The second caller finds the first still building and waits for it (or, if it comes late,
  // finds the slot empty); either way it builds.
  std::thread b([&] { second = slot.get(build); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  release = true;
  a.join();
  b.join();
  EXPECT_TRUE(first_failed);
  EXPECT_EQ(second, 42);
  EXPECT_EQ(attempts.load(), 2);
  EXPECT_EQ(slot.get([] { return 0; }), 42);
}

}  // namespace
}  // namespace tq
