// The topic index: the built-in document, validation of every record, the exact id match, and
// the fatal error of a damaged index.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "launch.h"
#include "model_data.h"
#include "panic.h"

namespace velkor {
namespace {

// Pins the totals of the built-in document. The formula and procedure counts come from walking
// every topic, so adding, removing or reclassifying a capability has to be matched here and in the
// per-topic table of the next test.
TEST(TopicIndexBuiltIn, OneRecordForTheModel) {
  const std::vector<IndexModel>& index = topic_index();
  // Fatal on a mismatch, because index[0] is read right after it.
  ASSERT_EQ(index.size(), 1u);
  const IndexModel& model = index[0];
  EXPECT_EQ(model.id, "thermofluids");
  EXPECT_EQ(model.display, "Thermofluids");
  EXPECT_EQ(model.field, "Engineering");
  EXPECT_EQ(model.version, "1.5.0");
  EXPECT_EQ(model.topics.size(), 20u);
  std::size_t formulas = 0, procedures = 0;
  for (const IndexTopic& topic : model.topics)
    for (const CapabilityEntry& entry : topic.caps) {
      // Each comparison yields 0 or 1, so an entry of some other kind would be counted in neither
      // sum.
      formulas += entry.kind == "formula";
      procedures += entry.kind == "procedure";
    }
  // These agree with the table in the next test: its capability column adds up to 99 and its
  // procedure column to 13, which leaves 86 formulas.
  EXPECT_EQ(formulas, 86u);
  EXPECT_EQ(procedures, 13u);
  EXPECT_EQ(model.topics.front().name, "Aerodynamics");
  EXPECT_EQ(model.topics.front().caps,
            (std::vector<CapabilityEntry>{{"thin_airfoil_lift_coefficient",
                                           "Lift coefficient of a thin symmetric airfoil", "formula"}}));
  // Addresses are compared, so the lookup must return the record inside the shared index and not a
  // copy. A miss, here one that differs only in case, gives a null pointer.
  EXPECT_EQ(find_index_model("thermofluids"), &model);
  EXPECT_EQ(find_index_model("Thermofluids"), nullptr);
}

// The headings and how many capabilities and procedures each one holds.
TEST(TopicIndexBuiltIn, TopicsAndTheirCapabilities) {
  // The rows stand in index order and are compared by position, so a topic that moves fails just
  // as one that is renamed.
  const struct {
    const char* name;
    std::size_t capabilities, procedures;
  } expected[] = {
      {"Aerodynamics", 1, 0},       {"Boundary layers", 4, 0},    {"Combustion", 3, 2},
      {"Compressible flow", 6, 0},  {"Conduction", 8, 0},         {"Convection", 10, 3},
      {"External flow", 4, 0},      {"Fins", 2, 1},               {"Fluid dynamics", 4, 0},
      {"Fluid statics", 4, 0},      {"Gas processes", 7, 0},      {"Heat exchangers", 7, 2},
      {"Natural convection", 2, 0}, {"Open channel", 1, 0},       {"Pipe flow", 12, 1},
      {"Psychrometrics", 7, 4},     {"Pumps", 2, 0},              {"Radiation", 5, 0},
      {"Thermodynamic cycles", 6, 0}, {"Transient conduction", 4, 0},
  };
  const IndexModel& model = topic_index().at(0);
  // Must stop the test on a mismatch, since the loop uses the same i for both lists and could run
  // past the end of expected.
  ASSERT_EQ(model.topics.size(), std::size(expected));
  for (std::size_t i = 0; i < model.topics.size(); ++i) {
    const IndexTopic& topic = model.topics[i];
    EXPECT_EQ(topic.name, expected[i].name);
    std::size_t procedures = 0;
    for (const CapabilityEntry& entry : topic.caps) procedures += entry.kind == "procedure";
    EXPECT_EQ(topic.caps.size(), expected[i].capabilities) << topic.name;
    EXPECT_EQ(procedures, expected[i].procedures) << topic.name;
  }
  // Where the procedures stand.
  const auto topic_of = [&](std::string_view id) -> std::string {
    // Returns the first topic that lists the id. An id found nowhere falls through to the empty
    // string, which shows up as a failed comparison with the expected heading.
    for (const IndexTopic& topic : model.topics)
      for (const CapabilityEntry& entry : topic.caps)
        if (entry.id == id) return topic.name;
    return "";
  };
  EXPECT_EQ(topic_of("lmtd"), "Heat exchangers");
  EXPECT_EQ(topic_of("colebrook_friction_factor"), "Pipe flow");
  EXPECT_EQ(topic_of("pin_fin_efficiency"), "Fins");
  EXPECT_EQ(topic_of("wet_bulb_temperature"), "Psychrometrics");
  EXPECT_EQ(topic_of("stoichiometric_air_fuel_ratio"), "Combustion");
  EXPECT_EQ(topic_of("churchill_chu_vertical_plate"), "Convection");
  // The table gives this topic no procedures, so this line pins the place of a formula.
  EXPECT_EQ(topic_of("hydrostatic_gauge_pressure"), "Fluid statics");
}

TEST(TopicIndexBuiltIn, NamesTheProgram) { EXPECT_EQ(app_display_name(), "VELKOR Thermofluids"); }

// Checks the index against the descriptor in two steps: every index entry must be in the
// descriptor with the same title and kind, then equal counts show that, as long as no id repeats,
// the descriptor holds nothing the index leaves out.
TEST(TopicIndexBuiltIn, AgreesWithTheDescriptor) {
  const ModelDescriptor& descriptor = model_descriptors(0);
  const IndexModel& model = topic_index().at(0);
  EXPECT_EQ(model.display, descriptor.display);
  EXPECT_EQ(model.version, descriptor.version);
  std::size_t entries = 0;
  for (const IndexTopic& topic : model.topics)
    for (const CapabilityEntry& entry : topic.caps) {
      ++entries;
      // Fatal, so that the at() calls below are not reached with an id the descriptor lacks.
      ASSERT_TRUE(descriptor.caps.contains(entry.id)) << entry.id;
      EXPECT_EQ(entry.title, descriptor.caps.at(entry.id).name);
      EXPECT_EQ(entry.kind, descriptor.caps.at(entry.id).kind);
    }
  EXPECT_EQ(entries, descriptor.caps.size());
}

// [1] Reading rules -----------------------------------------------------------------------------

std::string record(const std::string& id, const std::string& extra = "",
                   const std::string& caps = R"([["a","A","formula"]])") {
  // The arguments are pasted in as raw JSON, which lets a test plant a defect. Text in extra lands
  // before "topics" and must bring its own trailing comma, as in "logo":[1],.
  return R"({"id":")" + id + R"(","display":"D","field":"F","summary":"S","version":"1",)" + extra +
         R"("topics":[{"name":"T","caps":)" + caps + "}]}";
}

TEST(TopicIndexReading, KeepsExactlyTheOwnModelInOrder) {
  // A record for another id is no error: it is left out and the list comes back empty. A capital
  // letter or a trailing blank is enough to make the id another one.
  EXPECT_TRUE(read_topic_index("[" + record("Thermofluids") + "]").models.empty());
  EXPECT_TRUE(read_topic_index("[" + record("thermofluids ") + "]").models.empty());
  // The first and third records share the own id and are both kept, in document order, while the
  // one between them is dropped. Blanks and a line break after the closing bracket are accepted.
  const TopicIndexRead two =
      read_topic_index("[" + record("thermofluids") + "," + record("other") + "," +
                       record("thermofluids", "", R"([["b","B","procedure"]])") + "]  \n");
  ASSERT_TRUE(two.ok()) << two.error;
  ASSERT_EQ(two.models.size(), 2u);
  EXPECT_EQ(two.models[0].topics[0].caps[0].id, "a");
  EXPECT_EQ(two.models[1].topics[0].caps[0].id, "b");
  // A field the reader does not know is skipped together with its nested value.
  const TopicIndexRead unknown =
      read_topic_index("[" + record("thermofluids", R"("logo":{"x":[1,2]},)") + "]");
  ASSERT_TRUE(unknown.ok()) << unknown.error;
  EXPECT_EQ(unknown.models[0].summary, "S");
}

// In the first case the own record is good and only the other model's is defective, yet no models
// come back: records are validated even when they would be dropped.
TEST(TopicIndexReading, EveryDefectFailsTheWholeIndex) {
  const std::string own = record("thermofluids");
  const std::pair<std::string, std::string> cases[] = {
      {"[" + own + "," + record("other", "", R"([["a","A"]])") + "]", "invalid length 2, expected a tuple of size 3"},
      {"[" + record("thermofluids", "", R"([["a","A","formula","x"]])") + "]", "invalid length 4"},
      {"[" + record("thermofluids", "", R"([["a",5,"formula"]])") + "]", "invalid type: integer `5`, expected a string"},
      {"[" + record("thermofluids", "", R"([["a",null,"formula"]])") + "]", "invalid type: null, expected a string"},
      {R"([{"id":"thermofluids","display":"D","field":"F","version":"1","topics":[]}])", "missing field `summary`"},
      {"[" + record("thermofluids", R"("topics":[],)") + "]", "duplicate field `topics`"},
      {R"([{"id":"x","display":"D","field":"F","summary":"S","version":"1","topics":[{"name":"T"}]}])",
       "missing field `caps`"},
      {"[" + record("thermofluids", R"("logo":[1,,2],)") + "]", "expected value"},
      {"[" + own + "] []", "trailing characters"},
      {R"([["thermofluids","D","F","S","1",[]]])", "invalid type: sequence, expected struct IndexModel"},
      {R"({"id":"thermofluids"})", "invalid type: map, expected a sequence"},
  };
  for (const auto& [text, description] : cases) {
    const TopicIndexRead read = read_topic_index(text);
    EXPECT_FALSE(read.ok()) << text;
    EXPECT_TRUE(read.models.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The position that follows the description is checked separately.
    EXPECT_EQ(read.error.rfind(description, 0), 0u) << read.error;
    EXPECT_NE(read.error.find(" at line 1 column "), std::string::npos) << read.error;
  }
}

TEST(TopicIndexReading, TheFailureNamesWhereItIs) {
  const std::string text = "[\n" + record("thermofluids", "", R"([["a","A",7]])") + "\n]";
  // Index of the digit itself, one past the comma that find() returns.
  const std::size_t seven = text.find(",7]") + 1;
  const std::size_t line_start = text.rfind('\n', seven) + 1;
  EXPECT_EQ(read_topic_index(text).error,
            "invalid type: integer `7`, expected a string at line 2 column " + std::to_string(seven - line_start + 1));
}

TEST(TopicIndexLoading, ADamagedIndexIsFatal) {
  // The hook that does nothing replaces the current one for the expected panic; the previous hook
  // is kept and put back below.
  tq::PanicHook quiet = tq::set_panic_hook([](const tq::PanicInfo&) {});
  try {
    load_topic_index(R"([{"id":"thermofluids"}])");
    ADD_FAILURE() << "no panic";
  } catch (const tq::Panic& panic) {
    // Of the several missing fields display is the one named, and the position is that of the
    // closing brace, the 22nd character.
    EXPECT_STREQ(panic.what(), "the bundled index is valid: missing field `display` at line 1 column 22");
  }
  tq::set_panic_hook(quiet);
  // An empty array is a valid index without models, so it does not panic.
  EXPECT_TRUE(load_topic_index("[]").empty());
}

TEST(TopicIndexLoading, ReadOnceForAllThreads) {
  // Each thread writes only its own slot and both are joined before the slots are read, so no lock
  // is needed.
  const std::vector<IndexModel>* seen[2] = {};
  std::thread a([&] { seen[0] = &topic_index(); });
  std::thread b([&] { seen[1] = &topic_index(); });
  a.join();
  b.join();
  // Equal addresses show that both threads got the same object, not two equal copies.
  EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
}  // namespace velkor
