// SPDX-License-Identifier: Apache-2.0
#include "Arguments.h"

namespace zerin::cli {

// Sorts command-line words into flags, values and positionals by a table of declared options.
// Parse fills the containers that the accessors read; it does not clear them first, and on an
// error it keeps what it stored before the bad word.
std::optional<std::string> Arguments::Value(std::string_view name) const {
  auto it = values_.find(std::string(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool Arguments::Parse(const std::vector<std::string>& args, std::span<const OptionRule> rules, std::string& error) {
  auto find = [&](std::string_view name) -> const OptionRule* {
    for (const OptionRule& rule : rules)
      if (rule.name == name) return &rule;
    return nullptr;
  };

  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      positionals_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h") {
      flags_.insert("help");
      continue;
    }
    if (arg.size() < 3 || arg[1] != '-') {
      error = "unknown option '" + arg + "'";
      return false;
    }
    std::string_view body(arg);
    body.remove_prefix(2);
    const std::size_t equals = body.find('=');
    // Without '=' the position is npos, and substr then takes the whole body as the name.
    const std::string_view name = body.substr(0, equals);
    const OptionRule* rule = find(name);
    if (rule == nullptr) {
      error = "unknown option '--" + std::string(name) + "'";
      return false;
    }
    if (!rule->takesValue) {
      if (equals != std::string_view::npos) {
        error = "option '--" + std::string(name) + "' takes no value";
        return false;
      }
      flags_.insert(std::string(name));
      continue;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = std::string(body.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it looks like: "--threshold --json" gives the value
      // "--json" and sets no json flag.
      value = args[++i];
    } else {
      error = "option '--" + std::string(name) + "' needs a value";
      return false;
    }
    // Options with a value are flags too, so Has answers for both kinds.
    flags_.insert(std::string(name));
    values_[std::string(name)] = value;
  }
  return true;
}

}  // namespace zerin::cli
