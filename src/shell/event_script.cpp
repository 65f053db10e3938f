#include "shell/event_script.h"

#include <nlohmann/json.hpp>

namespace quirn::shell {

std::string event_dispatch_script(std::string_view event_name, std::string_view payload_json) {
  // Re-serialise the payload so that only well-formed JSON ever reaches the page;
  // its members keep their order (pdf-export-done's is token, ok, error).
  const auto payload = nlohmann::ordered_json::parse(payload_json, nullptr, false);
  const std::string payload_text = payload.is_discarded() ? "null" : payload.dump();
  return "(function(){var q=window.__QUIRN_IPC__;if(q&&q.deliver)q.deliver(" +
         nlohmann::json(std::string(event_name)).dump() + "," + payload_text + ");})();";
}

}  // namespace quirn::shell
