// SPDX-License-Identifier: Apache-2.0
// Command-line option parsing shared by the tool's commands.
//
// Accepts "--name", "--name value", "--name=value", "-h" for "--help", "--"
// to end the options and "-" as an ordinary argument (standard input).
// Anything else that starts with "-" and is not declared is an error.
// Plain value types; no shared state.
#ifndef ZERIN_CLI_ARGUMENTS_H_
#define ZERIN_CLI_ARGUMENTS_H_

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zerin::cli {

struct OptionRule {
  std::string_view name;  // without the leading "--"
  bool takesValue;
};

class Arguments {
 public:
  bool Has(std::string_view name) const { return flags_.count(std::string(name)) != 0; }
  // The value of an option that takes one; the last occurrence wins.
  std::optional<std::string> Value(std::string_view name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

  // Parses `args` (the words after the command name). Returns false with a
  // message naming the argument at fault.
  bool Parse(const std::vector<std::string>& args, std::span<const OptionRule> rules, std::string& error);

 private:
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> positionals_;
};

}  // namespace zerin::cli

#endif  // ZERIN_CLI_ARGUMENTS_H_
