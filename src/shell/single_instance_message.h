#pragma once
// The hand-over a later start sends to the running instance, and where it is sent.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirn::shell {

struct InstanceHandover {
  std::vector<std::string> argv;  // the later start's arguments, program path first
  std::string cwd;                // its working folder
};

// Hand-overs larger than this are refused unread.
inline constexpr std::size_t kMaxHandoverBytes = 1 << 20;

std::string encode_handover(const InstanceHandover& handover);
// Nothing for anything that is not a well-formed hand-over.
std::optional<InstanceHandover> decode_handover(std::string_view bytes);

// "<runtime dir>/<identifier>/instance.sock" when a runtime folder is given, else
// the same in a folder private to the user under the system's temporary folder.
// The folder is the program's own, made with mode 0700.
std::string single_instance_socket_path(std::string_view identifier, std::string_view runtime_dir, unsigned uid);

}  // namespace quirn::shell
