// tq-probe's argument handling and its table of subcommands.
#include "probe_commands.h"

#include <charconv>
#include <optional>
#include <variant>
#include <vector>

#include "ask_entry.h"
#include "ask_search.h"
#include "engine.h"
#include "figures_pipeline.h"
#include "json.h"
#include "pack_data.h"
#include "panic.h"
#include "procedures.h"
#include "subject_model.h"
#include "units.h"

namespace tq::probe {

namespace {

// Indexes args[0] without a check, because run_probe compares the argument count with the table's
// bounds before it calls any subcommand. The same holds for the other probe functions that take
// arguments.
std::string probe_unit(std::span<const std::string_view> args) {
  const UnitResult r = parse_unit_expr(args[0]);
  json::Object o;
  if (!r.ok()) {
    o.insert("error", json::Value(r.error));
    return json::write(json::Value(std::move(o)));
  }
  o.insert("factor", json::Value::from_f64(r.unit->factor));
  o.insert("offset", json::Value::from_f64(r.unit->offset));
  json::Array dims;
  // Each exponent goes out in format_ratio's form, not as a floating-point number, so a fraction
  // such as 1/3 is not rounded.
  for (const Ratio& e : r.unit->dims) dims.emplace_back(format_ratio(e));
  o.insert("dim", json::Value(std::move(dims)));
  return json::write(json::Value(std::move(o)));
}

// Inputs as the solve core hands them over: numbers (SI), texts, booleans and number lists.
std::optional<CoercedInput> probe_input(const json::Value& v) {
  // The first form that fits wins. A null or an object fits none and gives nothing, while an empty
  // list gives an empty vector.
  if (std::optional<double> d = v.to_f64()) return CoercedInput{CoercedInput::Number{*d}};
  if (const std::string* s = v.as_string()) return CoercedInput{CoercedInput::Text{*s}};
  if (const bool* b = v.as_bool()) return CoercedInput{CoercedInput::Boolean{*b}};
  if (const json::Array* a = v.as_array()) {
    CoercedInput::Vector vector;
    for (const json::Value& e : *a) {
      const std::optional<double> d = e.to_f64();
      // One element that is not a number refuses the whole list: [1, [2]] gives nothing, not a
      // vector holding 1.
      if (!d) return std::nullopt;
      vector.values.push_back(*d);
    }
    return CoercedInput{std::move(vector)};
  }
  return std::nullopt;
}

// The hook's outcome for one procedure key and an object of inputs.
std::string probe_native(std::span<const std::string_view> args) {
  json::Object o;
  const json::ParseResult parsed = json::parse(args[1]);
  // Null stands for two failures, text that does not parse and JSON that is not an object; the
  // message below tells them apart by parsed.ok().
  const json::Object* given = parsed.ok() ? parsed.value->as_object() : nullptr;
  if (given == nullptr) {
    o.insert("error", json::Value(parsed.ok() ? std::string("the inputs must be a JSON object") : parsed.error.message));
    return json::write(json::Value(std::move(o)));
  }
  CoercedInputs inputs;
  for (const json::Member& m : given->members) {
    std::optional<CoercedInput> input = probe_input(m.value);
    if (!input) {
      // The first unusable input ends the call before the procedure runs, and its key is named in
      // the reply.
      o.insert("error", json::Value("input " + m.key + " is not a number, text, boolean or list of numbers"));
      return json::write(json::Value(std::move(o)));
    }
    // Should the object hold the same key twice, the later member replaces the earlier one.
    inputs.insert_or_assign(m.key, std::move(*input));
  }
  const NativeOutcome outcome = run_native_procedure(args[0], inputs);
  if (const auto* refused = std::get_if<NativeOutcome::Refused>(&outcome.v)) {
    // A refusal is reported under "outcome" and "message", not "error", so is_error_reply does not
    // match it and the exit code stays 0.
    o.insert("outcome", json::Value("refused"));
    o.insert("message", json::Value(refused->message));
  } else if (const auto* outputs = std::get_if<NativeOutcome::Outputs>(&outcome.v)) {
    o.insert("outcome", json::Value("outputs"));
    json::Object values;
    for (const auto& [symbol, value] : outputs->outputs) values.insert(symbol, value);
    o.insert("outputs", json::Value(std::move(values)));
    o.insert("residual", json::Value::from_f64(outputs->residual));
  } else {
    o.insert("outcome", json::Value("not_handled"));
  }
  return json::write(json::Value(std::move(o)));
}

// The rows of the reader's word lists: the items of each list and the entries of each table.
std::size_t term_rows(const json::Value& terms) {
  // Counts one level deep and skips members that are neither a list nor an object: {"a": [1, 2,
  // 3], "b": {"x": 1}, "c": "t"} gives 4. Terms that are not an object count as 0.
  const json::Object* members = terms.as_object();
  if (members == nullptr) return 0;
  std::size_t rows = 0;
  for (const json::Member& m : members->members) {
    if (const json::Array* list = m.value.as_array()) rows += list->size();
    else if (const json::Object* table = m.value.as_object()) rows += table->members.size();
  }
  return rows;
}

// Counts of the built-in pack, or the loader's message when it does not load.
std::string probe_pack_stats(std::span<const std::string_view>) {
  // Calls the loader directly instead of going through probe_model, so a pack that does not load
  // comes back as a result with its error text, not as a Panic.
  const PackResult r = load_pack();
  json::Object o;
  if (!r.ok()) {
    o.insert("error", json::Value(r.error));
    return json::write(json::Value(std::move(o)));
  }
  const auto count = [](std::size_t n) { return json::Value::from_i64(static_cast<std::int64_t>(n)); };
  o.insert("kinds", count(r.pack->kinds.size()));
  o.insert("relations", count(r.pack->relations.size()));
  o.insert("procedures", count(r.pack->procedures.size()));
  o.insert("labels", count(r.pack->labels.size()));
  o.insert("terms", count(term_rows(r.pack->terms)));
  o.insert("documented_questions", count(r.pack->forms.size()));
  return json::write(json::Value(std::move(o)));
}

// Builds the reply shape that is_error_reply looks for, which is how a failure here becomes exit
// code 1.
std::string error_line(std::string message) {
  json::Object o;
  o.insert("error", json::Value(std::move(message)));
  return json::write(json::Value(std::move(o)));
}

// The process's subject model; nothing, with the fatal error's text, when the pack does not load.
const SubjectModel* probe_model(std::string& error) {
  // Only Panic is turned into a null result; any other exception passes on to the caller. The
  // pointer refers to the shared model, so callers must not delete it, and error is written only
  // on failure.
  try {
    return &subject_model();
  } catch (const Panic& fatal) {
    error = fatal.what();
    return nullptr;
  }
}

std::string probe_solve(std::span<const std::string_view> args) {
  std::string error;
  const SubjectModel* model = probe_model(error);
  // The fatal text goes out as it is, without the prefix that ask, search and figures put before
  // it.
  if (!model) return error_line(error);
  return solve_json(*model, args[0]);
}

std::string probe_ask(std::span<const std::string_view> args) {
  std::string error;
  const SubjectModel* model = probe_model(error);
  if (!model) return error_line("the built-in pack does not load: " + error);
  return json::write(ask_question(*model, args[0]));
}

std::string probe_search(std::span<const std::string_view> args) {
  std::string error;
  const SubjectModel* model = probe_model(error);
  if (!model) return error_line("the built-in pack does not load: " + error);
  const std::string_view limit_text = args[1];
  std::size_t limit = 0;
  const auto [end, ec] = std::from_chars(limit_text.data(), limit_text.data() + limit_text.size(), limit);
  // Both tests are needed: from_chars stops quietly at the first character that is not a digit, so
  // "10x" yields 10 with no error code and only the end pointer gives it away. Empty text, a sign,
  // a leading space and a value too large for size_t all set the error code. A limit of 0 is
  // passed on.
  if (ec != std::errc() || end != limit_text.data() + limit_text.size())
    return error_line("the limit is not a whole number: " + std::string(limit_text));
  return search_capabilities(model->pack, args[0], limit);
}

std::string probe_figures(std::span<const std::string_view> args) {
  std::string error;
  const SubjectModel* model = probe_model(error);
  if (!model) return error_line("the built-in pack does not load: " + error);
  return figures_for_request(*model, args[0]);
}

// {"error": ...}: the subcommand ran but could not do what it was asked.
bool is_error_reply(std::string_view line) {
  // Subcommands hand back only text, so the reply is parsed again to learn whether it failed. Only
  // an "error" member at the top level counts, not one nested deeper.
  const json::ParseResult parsed = json::parse(line);
  return parsed.ok() && parsed.value->as_object() != nullptr && parsed.value->get("error") != nullptr;
}

std::string usage() {
  std::string text = "usage: tq-probe <command> [arguments]\ncommands:\n";
  // The list comes from the command table, so a new entry shows up in the help without a change
  // here.
  for (const ProbeCommand& c : probe_commands()) {
    text += "  ";
    text += c.name;
    if (!c.arguments.empty()) {
      text += ' ';
      text += c.arguments;
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// The returned span views a function-local static, built on the first call and kept until the
// program ends, so callers may hold on to it. The min and max of each entry are what protect the
// unchecked args[...] in its function: one that starts reading args[1] needs a min of at least 2.
std::span<const ProbeCommand> probe_commands() {
  // {name, arguments, min, max, run}; each part of the engine adds its subcommand here.
  static const std::vector<ProbeCommand> commands = {
      {"unit", "'<unit text>'", 1, 1, probe_unit},
      {"native", "<key> '<inputs JSON>'", 2, 2, probe_native},
      {"pack-stats", "", 0, 0, probe_pack_stats},
      {"search", "'<text>' <limit>", 2, 2, probe_search},
      {"ask", "'<question>'", 1, 1, probe_ask},
      {"solve", "'<request JSON>'", 1, 1, probe_solve},
      {"figures", "'<figure request JSON>'", 1, 1, probe_figures},
  };
  return commands;
}

// Returns 2 for a usage error, with text added to err only; 1 when the subcommand ran but replied
// with an error; and 0 otherwise. Both kinds of reply go to out, and both strings are appended to,
// not cleared.
int run_probe(std::span<const std::string_view> args, std::string& out, std::string& err) {
  if (args.empty()) {
    err += usage();
    return 2;
  }
  for (const ProbeCommand& c : probe_commands()) {
    if (c.name != args[0]) continue;
    // Dropping the command name makes args[0] the first real argument: "search", "pump", "5"
    // passes on two arguments, which fits the 2 to 2 allowed for search. The early return for
    // empty args is what makes this subspan valid.
    const auto rest = args.subspan(1);
    if (rest.size() < c.min_args || rest.size() > c.max_args) {
      err += "usage: tq-probe ";
      err += c.name;
      err += ' ';
      err += c.arguments;
      err += '\n';
      return 2;
    }
    const std::string line = c.run(rest);
    out += line;
    out += '\n';
    return is_error_reply(line) ? 1 : 0;
  }
  // Reached only when no name matched. The whole command list follows, whereas a wrong argument
  // count prints just that command's own usage line.
  err += "tq-probe: unknown command '";
  err += args[0];
  err += "'\n";
  err += usage();
  return 2;
}

}  // namespace tq::probe
