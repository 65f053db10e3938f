/*
 * Turns a later start's arguments and folder into a JSON object of Base64 strings and back, and
 * names the socket that carries it. Decoding is all or nothing: one argument of the wrong type
 * refuses the whole hand-over.
 */
#include "shell/single_instance_message.h"

#include <nlohmann/json.hpp>

#include "text/base64.h"

namespace quirn::shell {

// Arguments travel as Base64: a path need not be valid UTF-8, and must arrive
// byte for byte to name the same file.
std::string encode_handover(const InstanceHandover& handover) {
  nlohmann::ordered_json j;
  j["argv"] = nlohmann::json::array();
  for (const auto& arg : handover.argv) j["argv"].push_back(text::base64_encode(arg));
  j["cwd"] = text::base64_encode(handover.cwd);
  return j.dump();
}

std::optional<InstanceHandover> decode_handover(std::string_view bytes) {
  if (bytes.size() > kMaxHandoverBytes) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, tested next, instead of throwing
  // inside the main loop's callback.
  const auto j = nlohmann::json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto argv = j.find("argv");
  const auto cwd = j.find("cwd");
  if (argv == j.end() || !argv->is_array() || cwd == j.end() || !cwd->is_string()) return std::nullopt;
  auto bytes_of = [](const nlohmann::json& value) -> std::optional<std::string> {
    // `get_ref` throws on other types, so the type is tested first.
    if (!value.is_string()) return std::nullopt;
    return text::base64_decode(value.get_ref<const std::string&>()).bytes;
  };
  InstanceHandover handover;
  for (const auto& arg : *argv) {
    auto bytes = bytes_of(arg);
    if (!bytes) return std::nullopt;
    handover.argv.push_back(std::move(*bytes));
  }
  auto dir = bytes_of(*cwd);
  if (!dir) return std::nullopt;
  handover.cwd = std::move(*dir);
  return handover;
}

std::string single_instance_socket_path(std::string_view identifier, std::string_view runtime_dir, unsigned uid) {
  if (!runtime_dir.empty()) return std::string(runtime_dir) + "/" + std::string(identifier) + "/instance.sock";
  // The user id keeps users apart in the shared folder: "app" and 1000 give
  // "/tmp/app-1000/instance.sock".
  return "/tmp/" + std::string(identifier) + "-" + std::to_string(uid) + "/instance.sock";
}

}  // namespace quirn::shell
