#pragma once
// A call of one of the program's own commands as it comes over the command
// channel, and its answer. Both sides of the channel use these: the shell hands
// the call over, the host's dispatcher answers it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quirn::channel {

struct CommandCall {
  std::string_view name;
  const nlohmann::json& args;  // the JSON argument record the page sent
  std::string_view window_label;
};

struct CommandReply {
  enum class Kind { NotHandled, Resolved, Rejected };
  Kind kind = Kind::NotHandled;
  std::string text;  // compact JSON when Resolved, the error text when Rejected

  static CommandReply resolved(std::string json) { return {Kind::Resolved, std::move(json)}; }
  static CommandReply rejected(std::string error) { return {Kind::Rejected, std::move(error)}; }
};

}  // namespace quirn::channel
