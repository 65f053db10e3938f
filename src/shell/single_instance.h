#pragma once
// Single-instance guard over a per-user Unix-domain socket: the first instance
// listens, a later start hands over its arguments and working folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/single_instance_message.h"

namespace quirn::shell {

class SingleInstanceServer {
 public:
  using Handler = std::function<void(const InstanceHandover&)>;

  enum class Outcome { HandedOver, Listening, Unavailable };

  // Either hands `handover` to a running instance (HandedOver), or becomes the
  // running instance and listens on the GLib main loop from then on (Listening).
  // Unavailable when neither works; the program then runs without the guard.
  // Needs no display: it runs before GTK is set up.
  static std::pair<Outcome, std::unique_ptr<SingleInstanceServer>> claim(const std::string& identifier,
                                                                          const InstanceHandover& handover,
                                                                          Handler handler);
  ~SingleInstanceServer();

 private:
  SingleInstanceServer(std::string path, int fd, int lock_fd, Handler handler);
  static int on_accept(int fd, unsigned condition, void* self);

  std::string path_;
  int fd_ = -1;
  int lock_fd_ = -1;
  unsigned watch_ = 0;
  Handler handler_;
};

}  // namespace quirn::shell
