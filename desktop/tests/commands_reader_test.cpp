// Typed commands read against window snapshots: every case goes through the reader's one entry,
// so the order of its matchers, the polite words, the clauses and the fallback are all in play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent.h"
#include "json.h"

namespace velkor {
namespace {

// Parses the literal a page is written as. The failure is recorded with EXPECT because the ASSERT
// macros return without a value and cannot stand in a function that returns one. After a failed
// parse the caller still gets a default Value, so the cases read against it go on and report their
// own mismatches after the parser's message.
tq::json::Value snapshot(std::string_view text) {
  tq::json::ParseResult parsed = tq::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error.message;
  // The parsed value is dereferenced only after ok(), and it is copied out because parsed ends
  // with this function.
  return parsed.ok() ? *parsed.value : tq::json::Value();
}

// Gauge pressure at a depth, as the window lists it: P is what the finder solves for.
const tq::json::Value& hydrostatic_page() {
  // A function-local static is parsed once, on the first call, and lives until the program ends,
  // so the returned reference stays valid for each case that uses it. A mistake in the JSON is
  // therefore reported by the first test that reaches the page and not again later.
  static const tq::json::Value page = snapshot(R"json({
    "app": {"title": "VELKOR Thermofluids", "version": "1.5.0", "models": 1},
    "window": {"theme": "light"},
    "view": "capability",
    "model": {"id": "thermofluids"},
    "capability": {"id": "hydrostatic_gauge_pressure", "name": "Gauge pressure at a depth in a liquid",
                   "open": "thermofluids/hydrostatic_gauge_pressure", "tab": null},
    "answer": {"state": "answer", "values": [{"symbol": "P", "meaning": "gauge pressure at the depth",
                                             "value": "117.7", "unit": "kPa"}]},
    "inputs": {"find": {"symbol": "P", "meaning": "gauge pressure at the depth"}, "fields": [
      {"symbol": "rho", "meaning": "density of the liquid", "value": "1000", "unit": "kg/m^3",
       "unit_default": "kg/m^3", "type": "number", "optional": false, "choices": []},
      {"symbol": "g", "meaning": "acceleration", "value": "9.80665", "unit": "m/s^2",
       "unit_default": "m/s^2", "type": "number", "optional": true, "choices": []},
      {"symbol": "h", "meaning": "depth below the free surface", "value": "12", "unit": "m",
       "unit_default": "m", "type": "number", "optional": false, "choices": []}]},
    "figures": {"count": 0, "shown": "none", "current": null, "items": []},
    "enlarged": null, "about": null, "idle": true, "rects": {}})json");
  return page;
}

// Both temperatures are shown in °C while their default unit is K, which keeps the two rules
// apart: a bare 30 for T1 must become 30 °C, the unit on screen, not 30 K. T1 and T2 also share
// the word "temperature", so only "inner", "outer" or the symbol tells them apart.
const tq::json::Value& plane_wall_page() {
  static const tq::json::Value page = snapshot(R"json({
    "view": "capability",
    "capability": {"open": "thermofluids/plane_wall_conduction", "name": "Heat conduction through a plane wall"},
    "inputs": {"find": {"symbol": "q", "meaning": "heat rate through the wall"}, "fields": [
      {"symbol": "k", "meaning": "thermal conductivity of the wall material", "value": "0.7", "unit": "W/(m*K)",
       "unit_default": "W/(m*K)", "type": "number", "choices": []},
      {"symbol": "A", "meaning": "area of the wall", "value": "10", "unit": "m^2", "unit_default": "m^2",
       "type": "number", "choices": []},
      {"symbol": "T1", "meaning": "temperature of the inner face", "value": "25", "unit": "°C",
       "unit_default": "K", "type": "number", "choices": []},
      {"symbol": "T2", "meaning": "temperature of the outer face", "value": "5", "unit": "°C",
       "unit_default": "K", "type": "number", "choices": []},
      {"symbol": "L", "meaning": "thickness of the wall", "value": "0.2", "unit": "m", "unit_default": "m",
       "type": "number", "choices": []}]}})json");
  return page;
}

// A procedure whose inputs are pure numbers.
const tq::json::Value& colebrook_page() {
  // Both units are empty strings, so a value set here is written without one ("set eD 0.0005"),
  // and a value typed with a unit, such as 5 m for Re, is refused.
  static const tq::json::Value page = snapshot(R"json({
    "view": "capability",
    "capability": {"open": "thermofluids/colebrook_friction_factor"},
    "inputs": {"find": null, "fields": [
      {"symbol": "Re", "meaning": "Reynolds number (turbulent, at least 4000)", "value": "100000", "unit": "",
       "unit_default": "", "type": "number", "choices": []},
      {"symbol": "eD", "meaning": "relative roughness (roughness / diameter)", "value": "0.0002", "unit": "",
       "unit_default": "", "type": "number", "choices": []}]}})json");
  return page;
}

// Every kind of input a page can hold, including the edges of what a field can show.
const tq::json::Value& mixed_page() {
  // The values sit on edges on purpose. "water" is also the start of "water vapour", so the longer
  // choice must win when it is typed. "carbon-dioxide" has a hyphen that people type as a space.
  // The count n is odd, so halving it needs rounding. Doubling 1e308 passes the largest double,
  // about 1.8e308. The symbols n and N differ only in case, so a lookup that ignored case could
  // change the wrong input.
  static const tq::json::Value page = snapshot(R"json({
    "view": "capability",
    "capability": {"open": "test/mixed"},
    "inputs": {"fields": [
      {"symbol": "fluid", "meaning": "working fluid", "value": "water", "unit": "", "unit_default": "",
       "type": "choice", "choices": ["water", "water vapour", "carbon-dioxide"]},
      {"symbol": "arrangement", "meaning": "flow arrangement", "value": "counterflow", "unit": "",
       "unit_default": "", "type": "choice", "choices": ["counterflow", "parallel"]},
      {"symbol": "n", "meaning": "count of tube passes", "value": "7", "unit": "", "unit_default": "",
       "type": "integer", "choices": []},
      {"symbol": "heater", "meaning": "electric heater", "value": "false", "unit": "", "unit_default": "",
       "type": "boolean", "choices": []},
      {"symbol": "x", "meaning": "length of the tube", "value": "1.5", "unit": "m", "unit_default": "m",
       "type": "number", "choices": []},
      {"symbol": "big", "meaning": "huge span", "value": "1e308", "unit": "m", "unit_default": "m",
       "type": "number", "choices": []},
      {"symbol": "N", "meaning": "many passes", "value": "9e18", "unit": "", "unit_default": "",
       "type": "integer", "choices": []},
      {"symbol": "label", "meaning": "tag text", "value": "first", "unit": "", "unit_default": "",
       "type": "text", "choices": []}]}})json");
  return page;
}

const tq::json::Value& two_water_choices_page() {
  // The fields leave out unit and unit_default, and the page has no view or capability, so the
  // reader must manage with the choices alone. One input already holds water and the other merely
  // offers it; both count as offering it.
  static const tq::json::Value page = snapshot(R"json({
    "inputs": {"fields": [
      {"symbol": "fluid", "meaning": "working fluid", "value": "water", "type": "choice",
       "choices": ["water", "air"]},
      {"symbol": "coolant", "meaning": "coolant", "value": "glycol", "type": "choice",
       "choices": ["glycol", "water"]}]}})json");
  return page;
}

const tq::json::Value& empty_window() {
  // An object without keys, as opposed to a value that is no object at all, which MistypedSnapshot
  // covers.
  static const tq::json::Value page = snapshot("{}");
  return page;
}

const tq::json::Value& enlarged_figure_window() {
  // With no inputs on the page, "it" in "make it smaller" can only be the enlarged figure, and
  // making that smaller means closing it.
  static const tq::json::Value page = snapshot(R"json({"view": "capability", "enlarged": {"index": 2}})json");
  return page;
}

// A plan as its canonical action lines joined with " | " (then " say: " and the say text), or a
// reply as "reply: " and its text.
std::string outcome(const TypedCommandResult& result) {
  // A result holds either a reply or a plan. A refused command yields only the reply, so an
  // expectation that starts with "reply: " also states that no action came out, not even from an
  // earlier clause that was readable by itself.
  if (const auto* reply = std::get_if<CommandReply>(&result)) return "reply: " + reply->text;
  const CommandPlan& plan = std::get<CommandPlan>(result);
  std::string text;
  // The separator goes in only once there is text before it, so one action stands bare and two
  // read "set h 3 m | set h 1.5 m". Comparing the whole string checks the number and the order of
  // the actions as well as their content.
  for (const Action& action : plan.actions) text += (text.empty() ? "" : " | ") + action_to_text(action);
  if (plan.say) text += (text.empty() ? "say: " : " say: ") + *plan.say;
  return text;
}

// Taken from the reader's own constant, so rewording the help does not break the expectations that
// end with it.
const std::string kHelp(kCommandHelpText);

struct Case {
  // A pointer to the page's function, not the page itself, so a snapshot is parsed when its case
  // runs and the tables can name pages without building them.
  const tq::json::Value& (*page)();
  std::string command;
  std::string expected;
};

// Each command is read by itself against the page as written: nothing a case sets is seen by the
// next one. EXPECT lets the remaining cases run after a mismatch, and since they share one source
// line the command is printed to tell which one failed.
void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(outcome(read_typed_command(c.command, c.page())), c.expected) << "command: " << c.command;
}

// A number without a unit takes the unit its field shows. A typed unit is kept rather than
// converted, so 20 mm stays 20 mm in a field shown in metres, but its spelling is made canonical:
// "kg/m3" becomes kg/m^3 and "kelvin" becomes K.
TEST(CommandsReader, SettingInputs) {
  // Numerals are passed on nearly as typed: 1e3 stays 1e3, while the comma of 1,000 and the sign
  // of +5 are dropped. Number words are turned into digits, "one half" into 0.5. Text that belongs
  // to a choice keeps the spelling of the choice, and a boolean accepts "on" for true.
  check_cases({
      {hydrostatic_page, "set the depth to 5", "set h 5 m"},
      {hydrostatic_page, "set rho to 1000 kg/m^3", "set rho 1000 kg/m^3"},
      {hydrostatic_page, "set rho to 1000kg/m^3", "set rho 1000 kg/m^3"},
      {hydrostatic_page, "rho = 998", "set rho 998 kg/m^3"},
      {hydrostatic_page, "h=3", "set h 3 m"},
      {hydrostatic_page, "use 20 mm for the depth", "set h 20 mm"},
      {hydrostatic_page, "set g to 9.81 m/s^2", "set g 9.81 m/s^2"},
      {hydrostatic_page, "set h to 5m.", "set h 5 m"},
      {hydrostatic_page, "set h to 1,000", "set h 1000 m"},
      {hydrostatic_page, "set h to +5", "set h 5 m"},
      {hydrostatic_page, "set h to 1e3", "set h 1e3 m"},
      {hydrostatic_page, "set h to two point five", "set h 2.5 m"},
      {hydrostatic_page, "set h to a hundred", "set h 100 m"},
      {hydrostatic_page, "set h to twenty five", "set h 25 m"},
      {hydrostatic_page, "set h to one half", "set h 0.5 m"},
      {hydrostatic_page, "set h to 5 m please", "set h 5 m"},
      {hydrostatic_page, "could you please set the depth to 5 for me thanks", "set h 5 m"},
      {plane_wall_page, "set T1 to 300 K", "set T1 300 K"},
      {plane_wall_page, "set T1 to 300 kelvin", "set T1 300 K"},
      {plane_wall_page, "set T1 to 30 °C", "set T1 30 °C"},
      {plane_wall_page, "set T1 to 150 degC", "set T1 150 degC"},
      {plane_wall_page, "set L to 0.2 metres", "set L 0.2 m"},
      {plane_wall_page, "set the inner temperature to 30", "set T1 30 °C"},
      {plane_wall_page, "set k to 0.5 W/(m*K)", "set k 0.5 W/(m*K)"},
      {hydrostatic_page, "set rho to 998 kg/m3", "set rho 998 kg/m^3"},
      {hydrostatic_page, "rho = 998kg/m3", "set rho 998 kg/m^3"},
      {hydrostatic_page, "set g to 9.81 m/s2", "set g 9.81 m/s^2"},
      {plane_wall_page, "set A to 12 m2", "set A 12 m^2"},
      {plane_wall_page, "A = 12", "set A 12 m^2"},
      {plane_wall_page, "make A equal 8", "set A 8 m^2"},
      {plane_wall_page, "set T1 to 30 degrees C", "set T1 30 °C"},
      {plane_wall_page, "set the outer temperature to 5 degrees Celsius please", "set T2 5 °C"},
      {plane_wall_page, "set T1 to 300 degrees K", "set T1 300 K"},
      {colebrook_page, "set the roughness to 0.0005", "set eD 0.0005"},
      {colebrook_page, "Re = 2e5", "set Re 2e5"},
      {mixed_page, "set the fluid to carbon dioxide", "set fluid carbon-dioxide"},
      {mixed_page, "set the fluid to water vapour", "set fluid water vapour"},
      {mixed_page, "set the heater to on", "set heater true"},
      {mixed_page, "use parallel", "set arrangement parallel"},
      {mixed_page, "set the label to second try", "set label second try"},
  });
}

// A refusal has to say what would work, so the replies list the inputs, the choices or the field's
// unit. The same kind of unknown symbol gets two different replies: with a capability open its
// inputs are listed, without one the person is told to open one first.
TEST(CommandsReader, SettingRefusals) {
  // Units are compared by quantity and not by looks: W/(m^2*K) resembles the W/(m*K) of k but
  // differs from it by a length, so it is refused just as 300 K is for a thickness.
  check_cases({
      {hydrostatic_page, "set it to 5", "reply: which input? The inputs are rho, g, h"},
      {hydrostatic_page, "set R9 to 5", "reply: the open capability has no input \"R9\": its inputs are rho, g, h"},
      {empty_window, "set R1 to 5", "reply: no capability is open, so there is no input \"R1\" (open one first)"},
      {hydrostatic_page, "set h to 10 percent", "reply: h takes a value, not a percentage (say \"increase h by 10%\")"},
      {hydrostatic_page, "set h to 2 k", "reply: h has no unit to put \"k\" in front of"},
      {hydrostatic_page, "set rho to 5 ohm please",
       "reply: rho (density of the liquid) is in kg/m^3; 5 ohm is another quantity"},
      {plane_wall_page, "set L to 300 K", "reply: L (thickness of the wall) is in m; 300 K is another quantity"},
      {plane_wall_page, "set k to 0.5 W/(m^2*K)",
       "reply: k (thermal conductivity of the wall material) is in W/(m*K); 0.5 W/(m^2*K) is another quantity"},
      {plane_wall_page, "set the temperature to 300 K",
       "reply: \"temperature\" fits more than one input: T1 (temperature of the inner face), T2 (temperature of "
       "the outer face); name it by its symbol"},
      {colebrook_page, "set Re to 5 m", "reply: Re is a pure number: it takes no unit (m)"},
      {mixed_page, "set the heater to maybe", "reply: heater is one of: true, false"},
      {mixed_page, "set fluid to 5", "reply: fluid is one of: water, water vapour, carbon-dioxide"},
  });
}

// An amount in number words too large for a double is refused as the numeral 1e999 is, never
// written into the input as 0.
TEST(CommandsReader, NumberWordsTooLargeAreRefusedLikeHugeNumerals) {
  // If each "one hundred" multiplies what came before, 200 of them reach about 1e400, past the
  // largest double of about 1.8e308. Each piece ends in a space so that the unit added after it
  // remains a word of its own.
  std::string hundreds;
  for (int i = 0; i < 200; ++i) hundreds += "one hundred ";
  // Setting, changing and waiting each read an amount, so each is tried. The expected text is what
  // the numeral yields, not a fixed sentence, so a refusal may be reworded without touching this
  // test.
  for (const auto& [words, numeral] : std::vector<std::pair<std::string, std::string>>{
           {"set h to " + hundreds + "m", "set h to 1e999 m"},
           {"increase h by " + hundreds + "m", "increase h by 1e999 m"},
           {"wait " + hundreds + "seconds", "wait 1e999 seconds"}}) {
    // The commands compared here end in a unit, not a space. That matters because the reader trims
    // the ends of a command before quoting it, and a trimmed quote would no longer contain the
    // words as they were sent.
    std::string refused = outcome(read_typed_command(words, hydrostatic_page()));
    // The reply quotes the command: put the numeral in its place to compare.
    if (const std::size_t at = refused.find(words); at != std::string::npos) refused.replace(at, words.size(), numeral);
    EXPECT_EQ(refused, outcome(read_typed_command(numeral, hydrostatic_page()))) << numeral;
  }
  // Written with "=" or "for" the words are no value either: a question for the engine, or no
  // capability of that name, but nothing is set.
  EXPECT_EQ(outcome(read_typed_command("h = " + hundreds, hydrostatic_page())).rfind("ask ", 0), 0u);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the outcome begins with the prefix. The long text after it is not compared.
  EXPECT_EQ(outcome(read_typed_command("use " + hundreds + "m for the depth", hydrostatic_page())).rfind("reply: ", 0),
            0u);
}

// The changes start from the depth of 12 m: 10% more is 13.2, and "to 50%" is read as by 50%,
// giving 18. "A little" means 10% either way and "a lot smaller" a tenth. 50 cm is converted
// before it is added, giving 12.5 m. 10 K added to 25 °C is a difference, giving 35 °C. A later
// clause works on what the earlier one set, not on the page, so halving after "set h to 3" gives
// 1.5. Half of the integer 7 is 3.5, written as 4.
TEST(CommandsReader, EditsOfInputs) {
  check_cases({
      {hydrostatic_page, "double h", "set h 24 m"},
      {hydrostatic_page, "cut the depth in half", "set h 6 m"},
      {hydrostatic_page, "set h to 3 and halve it", "set h 3 m | set h 1.5 m"},
      {hydrostatic_page, "set h to 3, then after that double it", "set h 3 m | set h 6 m"},
      {hydrostatic_page, "increase h by 10%", "set h 13.2 m"},
      {hydrostatic_page, "decrease h by 10 percent", "set h 10.8 m"},
      {hydrostatic_page, "increase h to 50%", "set h 18 m"},
      {hydrostatic_page, "increase h to 5", "set h 5 m"},
      {hydrostatic_page, "add 50 cm to h", "set h 12.5 m"},
      {hydrostatic_page, "make h a lot smaller", "set h 1.2 m"},
      {hydrostatic_page, "make h a little smaller", "set h 10.8 m"},
      {hydrostatic_page, "make h a bit bigger", "set h 13.2 m"},
      {hydrostatic_page, "multiply the depth by three", "set h 36 m"},
      {plane_wall_page, "add 10 K to T1", "set T1 35 °C"},
      {plane_wall_page, "set T1 to 300 K and add 10 K to it", "set T1 300 K | set T1 310 K"},
      {colebrook_page, "increase the Reynolds number by 10%", "set Re 110000"},
      {mixed_page, "halve n", "set n 4"},
      {mixed_page, "halve the length", "set x 0.75 m"},
      {enlarged_figure_window, "make it smaller", "close"},
  });
}

// Zero is caught as a numeral and as a word, before a division can give infinity. Doubling 1e308
// would give 2e308, which a double cannot hold, so a number input is refused where an integer
// input is held at its limit.
TEST(CommandsReader, EditRefusals) {
  check_cases({
      {hydrostatic_page, "add 2 kg to h", "reply: h is in m; kg is another quantity"},
      {hydrostatic_page, "add 2 k to h", "reply: \"k\" is not a unit for h"},
      {hydrostatic_page, "divide h by 0", "reply: dividing by zero is not a value"},
      {hydrostatic_page, "divide h by zero", "reply: dividing by zero is not a value"},
      {hydrostatic_page, "double", "reply: which input? The inputs are rho, g, h"},
      {hydrostatic_page, "double R7", "reply: the open capability has no input \"R7\": its inputs are rho, g, h"},
      {mixed_page, "double the fluid", "reply: fluid is \"water\" now: only a number can be made larger or smaller"},
      {mixed_page, "double big", "reply: the new value of big is too large to use (make a smaller change)"},
  });
}

// An integer input saturates instead of overflowing.
TEST(CommandsReader, IntegerEditSaturates) {
  // Four times 9e18 is 3.6e19, above the largest 64-bit signed integer. The result must be limited
  // before it is converted, since converting a double outside the integer's range is undefined in
  // C++.
  const tq::json::Value page = snapshot(
      R"json({"inputs": {"fields": [{"symbol": "N", "meaning": "passes", "value": "9e18", "type": "integer"}]}})json");
  EXPECT_EQ(outcome(read_typed_command("quadruple N", page)), "set N 9223372036854775807");
  // The negative limit ends in 8 and not 7, because two's complement reaches one further below
  // zero than above it.
  const tq::json::Value negative = snapshot(
      R"json({"inputs": {"fields": [{"symbol": "N", "meaning": "passes", "value": "-9e18", "type": "integer"}]}})json");
  EXPECT_EQ(outcome(read_typed_command("quadruple N", negative)), "set N -9223372036854775808");
}

// The table shows the order of the last resorts. One unreadable clause rejects the whole command,
// so "set h to 3, frobnicate" sets nothing. The answer is searched before the inputs: "what is the
// depth" finds the word in the meaning of P and reports the pressure, whereas "density" occurs
// only in an input. A question that fits neither goes to the engine, with its outer spaces
// removed.
TEST(CommandsReader, FallbackRefusalsAndQuestions) {
  // Shared by the empty command and the one made of blanks. The latter includes U+3000, the
  // ideographic space, so trimming must know more than the ASCII blanks.
  const std::string say_what = "reply: Say what to do. " + kHelp;
  check_cases({
      {hydrostatic_page, "", say_what},
      {hydrostatic_page, " \t\u3000 ", say_what},
      {hydrostatic_page, "Delete the figure",
       "reply: \"Delete\" is not something this app does: it computes and shows, offline, and changes nothing on "
       "the computer. " + kHelp},
      {hydrostatic_page, "please remove the navigation",
       "reply: \"remove\" is not something this app does: it computes and shows, offline, and changes nothing on "
       "the computer. " + kHelp},
      // Neither an edit (bigger and smaller together) nor a figure the page has.
      {hydrostatic_page, "make h bigger or smaller", "reply: there is no figure on screen now (the answer has none)"},
      {hydrostatic_page, "set h to 3, frobnicate", "reply: Not understood: \"set h to 3, frobnicate\". " + kHelp},
      {hydrostatic_page, "and , then", "reply: Not understood: \"and , then\". " + kHelp},
      // Not a choice (two inputs offer water), so it is read as opening a capability.
      {two_water_choices_page, "use water", "reply: no capability matches \"water\" (try search)"},
      // Not a set command: the engine is asked instead.
      {hydrostatic_page, "set rho to 5 ohm quickly", "ask set rho to 5 ohm quickly"},
      {hydrostatic_page, "what is the depth", "say: Gauge pressure at the depth P is 117.7 kPa."},
      {hydrostatic_page, "what is the density", "say: rho (density of the liquid) is set to 1000 kg/m^3."},
      {hydrostatic_page, "what is the kinetic energy of a car", "ask what is the kinetic energy of a car"},
      {hydrostatic_page, "  A 3 kg object moves at 4 m/s. What is its kinetic energy?  ",
       "ask A 3 kg object moves at 4 m/s. What is its kinetic energy?"},
      // Asked whole, although it holds "and" and a comma.
      {hydrostatic_page, "Water is 3 m deep, and its density is 1000 kg/m^3. What is the gauge pressure?",
       "ask Water is 3 m deep, and its density is 1000 kg/m^3. What is the gauge pressure?"},
  });
}

// Bytes that are not UTF-8 are read as replacement characters, never passed on raw.
TEST(CommandsReader, InvalidUtf8IsReplaced) {
  // The byte ff cannot occur in UTF-8 at all, while c3 starts a two-byte character that the end of
  // the command cuts off. Each becomes one U+FFFD, written here as its bytes EF BF BD.
  const TypedCommandResult result = read_typed_command("set h to 5\xff", hydrostatic_page());
  // The replacement character stays attached to the 5, so the amount is no longer a number and the
  // command is rejected whole instead of setting h to 5.
  EXPECT_EQ(outcome(result), "reply: Not understood: \"set h to 5\xEF\xBF\xBD\". " + kHelp);
  EXPECT_EQ(outcome(read_typed_command("set h to 7 \xc3", hydrostatic_page())),
            "reply: Not understood: \"set h to 7 \xEF\xBF\xBD\". " + kHelp);
}

// A snapshot with missing or mistyped keys reads as an empty window.
TEST(CommandsReader, MistypedSnapshot) {
  // Each key is present but of the wrong type: text where a list belongs, and numbers where text
  // belongs. The reader must treat them as absent and not try to walk or compare them.
  const tq::json::Value odd = snapshot(R"json({"inputs": {"fields": "none"}, "view": 3, "model": {"id": 7}})json");
  EXPECT_EQ(outcome(read_typed_command("set R1 to 5", odd)),
            "reply: no capability is open, so there is no input \"R1\" (open one first)");
  // Here the snapshot itself is a string, so even the first key lookup has nothing to look in.
  EXPECT_EQ(outcome(read_typed_command("set R1 to 5", tq::json::Value("not an object"))),
            "reply: no capability is open, so there is no input \"R1\" (open one first)");
}

}  // namespace
}  // namespace velkor
