// Temperatures whose own words give them a role that their values contradict: a "hot" reservoir,
// plate or stream colder than the "cold" one, a stream "heated from 60 °C to 20 °C". Swapping them
// would answer a question the user did not ask, and using them as written gives a number with no
// meaning, so the question is refused with a sentence that names both values.
#include "ask_roles.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ask_binding.h"
#include "ask_clauses.h"
#include "pack.h"

namespace tq {

namespace {

enum class Side { None, Hot, Cold };
enum class Port { None, In, Out };

struct RoleOfValue {
  const StatedQuantity* value = nullptr;
  Side side = Side::None;
  Port port = Port::None;
  std::string thing;  // the word after "hot" or "cold": "sink", "stream", "plate"
};

bool one_of(std::string_view w, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

Port port_of_word(std::string_view w) {
  const int direction = port_direction(w);
  return direction > 0 ? Port::In : direction < 0 ? Port::Out : Port::None;
}

// Words that may stand between two values of one stream ("enters at 40 °C and leaves at 30 °C")
// without naming another thing.
bool joins_values_of_one_thing(const Token& t) {
  if (t.kind == TokenKind::Symbol) return t.raw == "," || t.raw == "=" || t.raw == ":";
  if (t.kind != TokenKind::Word) return false;
  return port_of_word(t.text) != Port::None ||
         one_of(t.text, {"and", "then", "at", "to", "from", "is", "it", "its", "of", "the", "temperature", "temperatures"});
}

// "T_h,i", "Th_in", "T_cold": a temperature's symbol that says its side and perhaps its port.
void read_symbol_role(std::string name, RoleOfValue& role) {
  std::erase(name, '_');
  std::erase(name, ',');
  if (name.size() < 2 || name[0] != 't') return;
  std::string_view rest = std::string_view(name).substr(1);
  if (rest.starts_with("hot")) role.side = Side::Hot, rest.remove_prefix(3);
  else if (rest.starts_with("cold")) role.side = Side::Cold, rest.remove_prefix(4);
  else if (rest.starts_with('h')) role.side = Side::Hot, rest.remove_prefix(1);
  else if (rest.starts_with('c')) role.side = Side::Cold, rest.remove_prefix(1);
  else return;
  if (rest == "i" || rest == "in") role.port = Port::In;
  else if (rest == "o" || rest == "out") role.port = Port::Out;
  else if (!rest.empty()) role.side = Side::None;
  if (role.side != Side::None) role.thing = "stream";
}

// The glued symbol written right before "=" or ":" ahead of the value at `p` ("T_h,i = 150 °C").
std::string written_symbol_before(std::span<const Token> tokens, std::size_t p) {
  if (p < 2 || (tokens[p - 1].raw != "=" && tokens[p - 1].raw != ":")) return {};
  std::size_t k = p - 1;
  std::string name;
  while (k > 0) {
    const Token& t = tokens[k - 1];
    if (t.kind != TokenKind::Word && t.raw != ",") break;
    name.insert(0, t.text);
    --k;
    if (t.spaced) break;
  }
  return name;
}

// "80 °C in," "50 °C out;": a port word right after a value that closes its clause is that value's
// port, and so never the port of the value written after it.
Port port_written_after(std::span<const Token> tokens, const StatedQuantity& q) {
  if (q.end >= tokens.size() || tokens[q.end].kind != TokenKind::Word) return Port::None;
  if (q.end + 1 < tokens.size() && tokens[q.end + 1].kind == TokenKind::Word) return Port::None;
  return port_of_word(tokens[q.end].text);
}

bool is_port_written_after_earlier(std::span<const Token> tokens, const std::vector<RoleOfValue>& earlier,
                                   std::size_t at) {
  return std::any_of(earlier.begin(), earlier.end(), [&](const RoleOfValue& r) {
    return r.value->end == at && port_written_after(tokens, *r.value) != Port::None;
  });
}

RoleOfValue role_of(std::span<const Token> tokens, const std::vector<RoleOfValue>& earlier, const StatedQuantity& q) {
  RoleOfValue role;
  role.value = &q;
  read_symbol_role(written_symbol_before(tokens, q.position), role);
  if (role.side != Side::None) return role;
  role.port = port_written_after(tokens, q);
  bool light = true;  // only words that join two values of one thing so far
  for (std::size_t k = q.position; k > 0; --k) {
    const Token& t = tokens[k - 1];
    if (t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";")) break;
    // An earlier value of this sentence: its side carries over only across words of one thing.
    const auto owner = std::find_if(earlier.begin(), earlier.end(), [&](const RoleOfValue& r) {
      return k - 1 >= r.value->position && k - 1 < r.value->end;
    });
    if (owner != earlier.end()) {
      if (light) {
        role.side = owner->side;
        role.thing = owner->thing;
      }
      break;
    }
    if (t.kind == TokenKind::Number) break;
    if (t.kind != TokenKind::Word) continue;
    if (role.port == Port::None && !is_port_written_after_earlier(tokens, earlier, k - 1))
      role.port = port_of_word(t.text);
    if (t.text == "hot" || t.text == "cold") {
      role.side = t.text == "hot" ? Side::Hot : Side::Cold;
      if (k < tokens.size() && tokens[k].kind == TokenKind::Word) role.thing = tokens[k].text;
      break;
    }
    if (!joins_values_of_one_thing(t)) light = false;
  }
  return role;
}

std::string side_name(const RoleOfValue& r) {
  const std::string side = r.side == Side::Hot ? "hot" : "cold";
  const std::string thing = r.thing.empty() || r.thing == "at" ? "" : " " + r.thing;
  const std::string port = r.port == Port::In ? " inlet" : r.port == Port::Out ? " outlet" : "";
  return "the " + side + thing + port;
}

std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// "heated from 60 °C to 20 °C", "is cooled from 20 °C to 80 °C": a stream said to be heated that
// ends colder, or cooled that ends warmer.
std::optional<std::string> reversed_change(std::span<const Token> tokens, const std::vector<const StatedQuantity*>& temps) {
  for (std::size_t i = 0; i + 1 < temps.size(); ++i) {
    const StatedQuantity& from = *temps[i];
    const StatedQuantity& to = *temps[i + 1];
    if (!from.after_from || to.joined_by != "to") continue;
    std::optional<bool> heated;
    for (std::size_t k = from.position - 1, n = 0; k > 0 && n < 4; --k, ++n) {
      const std::string& w = tokens[k - 1].text;
      if (one_of(w, {"heated", "warmed", "heats", "warms", "heating", "warming"})) heated = true;
      if (one_of(w, {"cooled", "chilled", "cools", "chills", "cooling", "chilling"})) heated = false;
      if (heated || tokens[k - 1].kind != TokenKind::Word) break;
    }
    if (!heated) continue;
    if (*heated && to.si < from.si)
      return "The stream is said to be heated, but it goes from " + from.text + " down to " + to.text + ".";
    if (!*heated && to.si > from.si)
      return "The stream is said to be cooled, but it goes from " + from.text + " up to " + to.text + ".";
  }
  return std::nullopt;
}

}  // namespace

std::optional<RoleContradiction> contradicted_roles(const Pack& pack, std::span<const Token> tokens,
                                                    const std::vector<StatedQuantity>& quantities) {
  const QuantityKind* temperature = find_kind(pack, "temperature");
  if (temperature == nullptr) return std::nullopt;
  std::vector<const StatedQuantity*> temps;
  for (const StatedQuantity& q : quantities)
    if (q.unit_read && q.dims == temperature->dim && !q.naming.relative && q.position < tokens.size()) temps.push_back(&q);
  if (std::optional<std::string> reversed = reversed_change(tokens, temps)) return RoleContradiction{*reversed, {}, {}};
  std::vector<RoleOfValue> roles;
  for (const StatedQuantity* q : temps) roles.push_back(role_of(tokens, roles, *q));
  for (const RoleOfValue& hot : roles) {
    if (hot.side != Side::Hot) continue;
    for (const RoleOfValue& cold : roles) {
      // Only the two outlets of an exchanger may cross; every other pair keeps hot above cold.
      if (cold.side != Side::Cold || !(hot.value->si < cold.value->si) || (hot.port == Port::Out && cold.port == Port::Out))
        continue;
      return RoleContradiction{capitalised(side_name(hot)) + " (" + hot.value->text + ") is colder than " +
                                   side_name(cold) + " (" + cold.value->text +
                                   "): the question's temperatures contradict the roles it gives them.",
                               hot.value->text, cold.value->text};
    }
  }
  return std::nullopt;
}

namespace {

// The side an input of a capability stands for: a formula's symbol by its role, a procedure's by
// its symbol ("Th_in", "T_cold").
Side side_of_input(const Pack& pack, const std::string& key, const std::string& symbol) {
  if (const Relation* r = find_capability_record(pack.relations, key)) {
    for (const RelationSymbol& s : r->symbols)
      if (s.name == symbol) return s.role == "hot" ? Side::Hot : s.role == "cold" ? Side::Cold : Side::None;
    return Side::None;
  }
  std::string name = symbol;
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  RoleOfValue role;
  read_symbol_role(name, role);
  return role.side;
}

}  // namespace

void keep_stated_roles(const Pack& pack, const RoleContradiction& contradiction, ReadingCandidate& reading) {
  if (contradiction.hot_value.empty() || contradiction.cold_value.empty()) return;
  const auto holding = [&](const std::string& text) {
    return std::find_if(reading.inputs.begin(), reading.inputs.end(), [&](const auto& input) {
      const std::string* value = std::get_if<std::string>(&input.second.v);
      return value != nullptr && *value == text;
    });
  };
  const auto called_hot = holding(contradiction.hot_value);
  const auto called_cold = holding(contradiction.cold_value);
  if (called_hot == reading.inputs.end() || called_cold == reading.inputs.end()) return;
  if (side_of_input(pack, reading.name, called_hot->first) != Side::Cold ||
      side_of_input(pack, reading.name, called_cold->first) != Side::Hot)
    return;
  std::swap(called_hot->second, called_cold->second);
}

}  // namespace tq
