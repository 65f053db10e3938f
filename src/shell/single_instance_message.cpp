#include "shell/single_instance_message.h"

#include <nlohmann/json.hpp>

namespace quirn::shell {

std::string encode_handover(const InstanceHandover& handover) {
  nlohmann::ordered_json j;
  j["argv"] = handover.argv;
  j["cwd"] = handover.cwd;
  // Paths need not be valid UTF-8; replace what is not rather than fail.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<InstanceHandover> decode_handover(std::string_view bytes) {
  if (bytes.size() > kMaxHandoverBytes) return std::nullopt;
  const auto j = nlohmann::json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto argv = j.find("argv");
  const auto cwd = j.find("cwd");
  if (argv == j.end() || !argv->is_array() || cwd == j.end() || !cwd->is_string()) return std::nullopt;
  InstanceHandover handover;
  for (const auto& arg : *argv) {
    if (!arg.is_string()) return std::nullopt;
    handover.argv.push_back(arg.get<std::string>());
  }
  handover.cwd = cwd->get<std::string>();
  return handover;
}

std::string single_instance_socket_path(std::string_view identifier, std::string_view runtime_dir, unsigned uid) {
  if (!runtime_dir.empty()) return std::string(runtime_dir) + "/" + std::string(identifier) + ".sock";
  return "/tmp/" + std::string(identifier) + "-" + std::to_string(uid) + "/instance.sock";
}

}  // namespace quirn::shell
