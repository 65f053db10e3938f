#include "shell/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace quirn::shell {
namespace {

constexpr int kHandoverTimeoutMs = 3000;

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The folder holding the socket must be the user's own and closed to others.
bool prepare_private_folder(const std::string& socket_path) {
  const std::string dir = socket_path.substr(0, socket_path.rfind('/'));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r;
  do r = ::poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

// Sends the hand-over and waits for the running instance's one-byte receipt.
bool send_handover(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char ack = 0;
  return wait_for(fd, POLLIN, kHandoverTimeoutMs) && ::recv(fd, &ack, 1, 0) == 1;
}

// One accepted connection: bytes are gathered without blocking the loop.
struct Connection {
  int fd;
  std::string bytes;
  SingleInstanceServer::Handler* handler;
};

gboolean on_connection_readable(gint fd, GIOCondition, gpointer data) {
  auto* conn = static_cast<Connection*>(data);
  char buf[16384];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      conn->bytes.append(buf, static_cast<std::size_t>(n));
      if (conn->bytes.size() > kMaxHandoverBytes) break;  // refuse oversized hand-overs
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n < 0 && errno == EINTR) continue;
    // End of the message: answer the receipt, then act on it.
    if (n == 0) {
      const char ack = 1;
      (void)::send(fd, &ack, 1, MSG_NOSIGNAL);
      if (auto handover = decode_handover(conn->bytes)) (*conn->handler)(*handover);
    }
    break;
  }
  ::close(fd);
  delete conn;
  return G_SOURCE_REMOVE;
}

}  // namespace

std::pair<SingleInstanceServer::Outcome, std::unique_ptr<SingleInstanceServer>> SingleInstanceServer::claim(
    const std::string& identifier, const InstanceHandover& handover, Handler handler) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  const std::string path = single_instance_socket_path(identifier, runtime ? runtime : "", ::getuid());
  sockaddr_un addr{};
  if (!fill_address(path, addr) || !prepare_private_folder(path)) return {Outcome::Unavailable, nullptr};

  for (int attempt = 0; attempt < 2; ++attempt) {
    // A running instance answers on the socket.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return {Outcome::Unavailable, nullptr};
    if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      const bool delivered = send_handover(client, encode_handover(handover));
      ::close(client);
      if (delivered) return {Outcome::HandedOver, nullptr};
      return {Outcome::Unavailable, nullptr};
    }
    const int connect_error = errno;
    ::close(client);
    if (connect_error == ECONNREFUSED) ::unlink(path.c_str());  // left behind by a crashed instance
    else if (connect_error != ENOENT) return {Outcome::Unavailable, nullptr};

    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server < 0) return {Outcome::Unavailable, nullptr};
    const mode_t old_mask = ::umask(0077);
    const int bound = ::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old_mask);
    if (bound == 0 && ::listen(server, 8) == 0) {
      return {Outcome::Listening,
              std::unique_ptr<SingleInstanceServer>(new SingleInstanceServer(path, server, std::move(handler)))};
    }
    ::close(server);
    if (errno != EADDRINUSE) return {Outcome::Unavailable, nullptr};
    // Another start won the race: hand over to it on the next attempt.
  }
  return {Outcome::Unavailable, nullptr};
}

SingleInstanceServer::SingleInstanceServer(std::string path, int fd, Handler handler)
    : path_(std::move(path)), fd_(fd), handler_(std::move(handler)) {
  watch_ = g_unix_fd_add(fd_, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&SingleInstanceServer::on_accept), this);
}

SingleInstanceServer::~SingleInstanceServer() {
  if (watch_) g_source_remove(watch_);
  if (fd_ >= 0) ::close(fd_);
  ::unlink(path_.c_str());
}

int SingleInstanceServer::on_accept(int fd, unsigned, void* data) {
  auto* self = static_cast<SingleInstanceServer*>(data);
  for (;;) {
    const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) break;
    // Only the user who runs this instance may hand it arguments.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ::close(conn);
      continue;
    }
    g_unix_fd_add(conn, G_IO_IN, on_connection_readable, new Connection{conn, {}, &self->handler_});
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace quirn::shell
