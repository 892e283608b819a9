// Every relation's example question must read, by the reader's rules alone (with the documented
// questions taken away), as its own relation solved for the documented symbol with the documented
// values. A documented question answers itself, so this is what shows that the words of the
// examples are ones the reader really understands.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "ask_entry.h"
#include "json.h"
#include "subject_model.h"

namespace {

std::string text_of(const tq::json::Value& v, std::string_view key) {
  const tq::json::Value* m = v.get(key);
  return m != nullptr && m->as_string() != nullptr ? *m->as_string() : std::string("null");
}

// The documented questions by their text: the examples are among them.
std::map<std::string, const tq::json::Value*> documented_by_question(const tq::Pack& pack) {
  std::map<std::string, const tq::json::Value*> out;
  for (const tq::json::Value& form : pack.forms) out[text_of(form, "q")] = &form;
  return out;
}

// The SI values of the inputs read from the question: the reply's "inputs" name them, its
// answer's "si" ([[name, value], ...]) holds them with any defaults the solve added.
std::map<std::string, double> answered_inputs(const tq::json::Value& reply) {
  std::map<std::string, double> out;
  const tq::json::Value* read = reply.get("inputs");
  const tq::json::Value* answer = reply.get("answer");
  const tq::json::Value* si = answer != nullptr ? answer->get("si") : nullptr;
  if (read == nullptr || read->as_object() == nullptr || si == nullptr || si->as_array() == nullptr) return out;
  for (const tq::json::Value& pair : *si->as_array()) {
    const tq::json::Array* p = pair.as_array();
    if (p == nullptr || p->size() != 2 || (*p)[0].as_string() == nullptr) continue;
    if (!read->as_object()->contains(*(*p)[0].as_string())) continue;
    out[*(*p)[0].as_string()] = (*p)[1].to_f64().value_or(NAN);
  }
  return out;
}

// The documented SI values that the example states ("inputs": {name: {"si": value, ...}}).
std::map<std::string, double> documented_inputs(const tq::json::Value& form) {
  std::map<std::string, double> out;
  const tq::json::Value* inputs = form.get("inputs");
  if (inputs == nullptr || inputs->as_object() == nullptr) return out;
  for (const auto& [name, value] : inputs->as_object()->members) {
    const tq::json::Value* si = value.get("si");
    out[name] = si != nullptr ? si->to_f64().value_or(NAN) : NAN;
  }
  return out;
}

bool same_values(const std::map<std::string, double>& got, const std::map<std::string, double>& wanted) {
  if (got.size() != wanted.size()) return false;
  for (const auto& [name, value] : wanted) {
    const auto it = got.find(name);
    if (it == got.end() || !(std::fabs(it->second - value) <= 1e-9 * std::max(std::fabs(value), 1e-300))) {
      return false;
    }
  }
  return true;
}

TEST(ExampleQuestions, EveryExampleReadsAsItsOwnRelationWithoutItsDocumentedQuestion) {
  const tq::SubjectModel& model = tq::subject_model();
  const std::map<std::string, const tq::json::Value*> documented = documented_by_question(model.pack);
  tq::SubjectModel formless{model.pack, model.procedures, model.figures};
  formless.pack.forms.clear();

  std::size_t examples = 0;
  std::string departures;
  for (const tq::Relation& relation : model.pack.relations) {
    for (const std::string& question : relation.examples) {
      ++examples;
      const auto found = documented.find(question);
      if (found == documented.end() || text_of(*found->second, "key") != relation.key) {
        departures += "  " + relation.key + ": not documented: " + question + "\n";
        continue;
      }
      const tq::json::Value& form = *found->second;
      const tq::json::Value reply = tq::ask_question(formless, question);
      const std::string read = text_of(reply, "outcome") + " " + text_of(reply, "capability") + "." +
                               text_of(reply, "target");
      const std::string wanted = "SOLVED " + relation.key + "." + text_of(form, "target");
      if (read != wanted || text_of(reply, "reading") == "form") {
        departures += "  " + question + "\n    read as " + read + " from " + text_of(reply, "reading") + " (" +
                      text_of(reply, "message") + ")\n";
        continue;
      }
      if (!same_values(answered_inputs(reply), documented_inputs(form))) {
        departures += "  " + question + "\n    reads other values than the documented ones\n";
      }
    }
  }
  EXPECT_GE(examples, 2 * model.pack.relations.size());
  EXPECT_TRUE(departures.empty()) << departures;
}

}  // namespace
