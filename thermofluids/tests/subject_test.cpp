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

// The pack declares ranges for many procedure inputs; a procedure's own refusal must still reach
// the user whole, under the procedure's name, and the first of several faults is the one named.
TEST(Subject, EveryProceduresRefusalReachesTheUserUnderItsName) {
  const struct {
    const char* request;
    const char* message;
  } cases[] = {
      {R"({"key":"lmtd","inputs":{"Th_in":343.15,"Th_out":363.15,"Tc_in":353.15,"Tc_out":343.15,)"
       R"("arrangement":"parallel"}})",
       "Log-mean temperature difference of a heat exchanger: the hot stream must cool and the cold stream must warm."},
      {R"({"key":"lmtd","inputs":{"Th_in":423.15,"Th_out":333.15,"Tc_in":303.15,"Tc_out":343.15,)"
       R"("arrangement":"parallel"}})",
       "Log-mean temperature difference of a heat exchanger: each terminal temperature difference must be positive "
       "(the streams' temperatures cross)."},
      {R"({"key":"hx_effectiveness_ntu","inputs":{"C_hot":2000,"C_cold":4000,"UA":3000,"Th_in":293.15,)"
       R"("Tc_in":303.15,"arrangement":"counterflow"}})",
       "Heat exchanger rating by the effectiveness-NTU method: the hot inlet must be hotter than the cold inlet."},
      {R"({"key":"equivalence_ratio","inputs":{"fuel":"methane","afr":0}})",
       "Equivalence ratio of a fuel-air mixture: the air-fuel ratio must be positive."},
      {R"({"key":"colebrook_friction_factor","inputs":{"Re":1500,"eD":0.1}})",
       "Darcy friction factor from the Colebrook equation: the Colebrook equation is for turbulent flow: Re must be "
       "at least 4000."},
      {R"({"key":"colebrook_friction_factor","inputs":{"Re":100000,"eD":0.1}})",
       "Darcy friction factor from the Colebrook equation: relative roughness eD must lie between 0 and 0.05."},
      {R"({"key":"gnielinski_nusselt","inputs":{"Re":1000,"Pr":5,"f":0.06}})",
       "Gnielinski correlation for turbulent pipe flow: Gnielinski holds for 3000 <= Re <= 5e6, 0.5 <= Pr <= 2000 "
       "and a Darcy friction factor 0 < f < 0.2."},
      {R"({"key":"churchill_bernstein_cylinder","inputs":{"Re":0.1,"Pr":0.7}})",
       "Churchill-Bernstein correlation for a cylinder in cross flow: Churchill-Bernstein holds for Re * Pr >= 0.2."},
      {R"({"key":"churchill_chu_vertical_plate","inputs":{"Ra":2e13,"Pr":0.71}})",
       "Churchill-Chu correlation for natural convection on a vertical plate: Churchill-Chu holds for 0 < Ra <= 1e13 "
       "and Pr > 0."},
      {R"({"key":"saturation_vapour_pressure","inputs":{"T":"-120 °C"}})",
       "Saturation pressure of water vapour: temperature must lie between -100 °C and 200 °C."},
      // A percentage typed without % reaches the procedure as 50 and is refused with the hint.
      {R"({"key":"humidity_ratio_from_relative_humidity","inputs":{"T":600,"RH":50,"P":101325}})",
       "Humidity ratio of moist air from its relative humidity: relative humidity must be a fraction between 0 and 1 "
       "(or a percentage written with %)."},
      {R"({"key":"wet_bulb_temperature","inputs":{"T":303.15,"RH":0.5,"P":2000}})",
       "Thermodynamic wet-bulb temperature of moist air: the total pressure must exceed the vapour pressure."},
  };
  for (const auto& c : cases) {
    const std::string reply = solve_json(subject_model(), c.request);
    EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << reply;
    EXPECT_NE(reply.find(std::string(R"("message":")") + c.message + "\""), std::string::npos) << c.request << "\n" << reply;
  }
}

// Air so dry that its dew point lies below the range of the saturation pressure: the inputs are
// refused under the procedure's name, with no engine defect and no failed check behind it.
TEST(Subject, AirTooDryForItsDewPointIsRefusedAsInput) {
  setenv("TQ_DEBUG", "", 1);
  testing::internal::CaptureStderr();
  const Answer a = solve_capability(subject_model(), "dew_point_temperature",
                                    {{"T", InputValue{298.15}}, {"RH", InputValue{1e-7}}}, std::nullopt);
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  unsetenv("TQ_DEBUG");
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message,
            "Dew-point temperature of moist air: the dew point lies below -100 \u00b0C, outside the range of "
            "-100 \u00b0C to 200 \u00b0C that this procedure covers.");
  EXPECT_FALSE(a.value.has_value());
  EXPECT_EQ(diagnostics, "");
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
      throw Panic(PanicInfo{"damaged", tq::SourcePlace::current()});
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
