// Every procedure at the extreme ends of each of its number inputs, the others at their worked
// example: an answer, or a refusal of the input that names it; never an engine defect and never a
// number that is not finite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "json.h"
#include "subject_model.h"

namespace tq {
namespace {

struct Example {
  const char* key;
  const char* inputs;  // a JSON object in SI units
};

const Example kExamples[] = {
    {"lmtd", R"({"Th_in":423.15,"Th_out":363.15,"Tc_in":303.15,"Tc_out":343.15,"arrangement":"counterflow"})"},
    {"lmtd", R"({"Th_in":423.15,"Th_out":333.15,"Tc_in":303.15,"Tc_out":323.15,"arrangement":"parallel"})"},
    {"equivalence_ratio", R"({"fuel":"methane","afr":20})"},
    {"gnielinski_nusselt", R"({"Re":50000,"Pr":5,"f":0.021})"},
    {"pin_fin_efficiency", R"({"h":50,"k":200,"D":0.005,"L":0.05})"},
    {"hx_effectiveness_ntu",
     R"({"C_hot":2000,"C_cold":4000,"UA":3000,"Th_in":423.15,"Tc_in":303.15,"arrangement":"counterflow"})"},
    {"hx_effectiveness_ntu",
     R"({"C_hot":2000,"C_cold":4000,"UA":3000,"Th_in":423.15,"Tc_in":303.15,"arrangement":"parallel"})"},
    {"wet_bulb_temperature", R"({"T":303.15,"RH":0.4,"P":101325})"},
    {"dew_point_temperature", R"({"T":298.15,"RH":0.6})"},
    {"colebrook_friction_factor", R"({"Re":100000,"eD":0.0002})"},
    {"saturation_vapour_pressure", R"({"T":298.15})"},
    {"churchill_bernstein_cylinder", R"({"Re":10000,"Pr":0.7})"},
    {"churchill_chu_vertical_plate", R"({"Ra":1e9,"Pr":0.71})"},
    {"humidity_ratio_from_relative_humidity", R"({"T":303.15,"RH":0.5,"P":101325})"},
};

// Huge, tiny, negative, subnormal and zero: all finite, all accepted by the JSON reader.
const char* const kExtremes[] = {"1e20",   "1e-20", "-1e20",   "1e300", "-1e300", "1e-300",
                                 "5e-324", "-5e-324", "1.7976931348623157e308", "0", "-0.0"};

constexpr std::string_view kBeyondRange = "outside the range this computation can work in";

TEST(ProcedureExtremes, EveryInputAtItsEndsIsAnsweredOrRefusedByName) {
  const SubjectModel& model = subject_model();
  std::size_t variants = 0;
  for (const Example& example : kExamples) {
    const json::Object base = *json::parse(example.inputs).value->as_object();
    for (const json::Member& varied : base.members) {
      if (!varied.value.is_number()) continue;
      for (const char* extreme : kExtremes) {
        json::Object inputs = base;
        inputs.insert(varied.key, *json::parse(extreme).value);
        json::Object request;
        request.insert("key", json::Value(std::string(example.key)));
        request.insert("inputs", json::Value(std::move(inputs)));
        const std::string text = json::write(json::Value(std::move(request)));
        const json::Value reply = *json::parse(solve_json(model, text)).value;
        const std::string outcome = *reply.get("outcome")->as_string();
        const json::Value* message = reply.get("message");
        const std::string said = message && message->is_string() ? *message->as_string() : "";
        ++variants;
        if (outcome == "SOLVED") {
          EXPECT_TRUE(reply.get("value") && reply.get("value")->is_number()) << text << "\n" << json::write(reply);
          continue;
        }
        EXPECT_TRUE(outcome == "INVALID_INPUT" || outcome == "NO_SOLUTION") << text << "\n" << json::write(reply);
        EXPECT_EQ(said.find("math domain error"), std::string::npos) << text << "\n" << said;
        // A refusal for the size of the numbers names the input that is too large or too small.
        if (said.find(kBeyondRange) != std::string::npos)
          EXPECT_NE(said.find(varied.key + " = "), std::string::npos) << text << "\n" << said;
      }
    }
  }
  EXPECT_GT(variants, 300u);
}

// The refusal in full: the procedure, the inputs beyond the range with their values, the range.
TEST(ProcedureExtremes, ARefusalForSizeNamesTheInputsAndTheRange) {
  const std::string reply = solve_json(subject_model(), R"({"key":"hx_effectiveness_ntu","inputs":{"C_hot":1e20,)"
                                                        R"("C_cold":4000,"UA":1e-300,"Th_in":423.15,"Tc_in":303.15,)"
                                                        R"("arrangement":"counterflow"}})");
  EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT","message":"Heat exchanger rating by the effectiveness-NTU )"
                       R"(method: C_hot = 1e+20 and UA = 1e-300 are outside the range this computation can work in )"
                       R"((sizes from 1e-15 to 1e15 in SI units, or 0).")"),
            std::string::npos)
      << reply;
}

}  // namespace
}  // namespace tq
