#include "shell/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace quirn::shell {
namespace {

constexpr int kHandoverTimeoutMs = 5000;
constexpr int kReceiptWaitMs = 1000;

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The folder holding the socket is the program's own: made 0700, and refused
// unless it is a real folder owned by this user and closed to others.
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

// Connects to the running instance, waiting while it is still starting up or its
// queue of connections is full.
int connect_to_running(const sockaddr_un& addr) {
  const gint64 deadline = g_get_monotonic_time() + kHandoverTimeoutMs * 1000;
  do {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
    ::close(fd);
    if (errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN) return -1;
    g_usleep(20 * 1000);
  } while (g_get_monotonic_time() < deadline);
  return -1;
}

// Sends the whole hand-over. Once it is in the socket it is delivered, even if the
// running instance is busy for a while; the receipt is waited for only briefly.
bool send_handover(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd, POLLOUT, kHandoverTimeoutMs)) continue;
    return false;
  }
  ::shutdown(fd, SHUT_WR);
  char ack = 0;
  if (wait_for(fd, POLLIN, kReceiptWaitMs)) (void)::recv(fd, &ack, 1, 0);
  return true;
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

  // The running instance holds the lock for its whole life, so whoever gets it is
  // the first; everyone else hands over, however the starts interleave.
  const std::string lock_path = path + ".lock";
  const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return {Outcome::Unavailable, nullptr};
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    const int client = connect_to_running(addr);
    if (client < 0) return {Outcome::Unavailable, nullptr};
    const bool delivered = send_handover(client, encode_handover(handover));
    ::close(client);
    return {delivered ? Outcome::HandedOver : Outcome::Unavailable, nullptr};
  }

  ::unlink(path.c_str());  // left behind by an instance that ended without cleaning up
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (server < 0) {
    ::close(lock);
    return {Outcome::Unavailable, nullptr};
  }
  const mode_t old_mask = ::umask(0077);
  const int bound = ::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  if (bound != 0 || ::listen(server, 64) != 0) {
    ::close(server);
    ::close(lock);
    return {Outcome::Unavailable, nullptr};
  }
  return {Outcome::Listening,
          std::unique_ptr<SingleInstanceServer>(new SingleInstanceServer(path, server, lock, std::move(handler)))};
}

SingleInstanceServer::SingleInstanceServer(std::string path, int fd, int lock_fd, Handler handler)
    : path_(std::move(path)), fd_(fd), lock_fd_(lock_fd), handler_(std::move(handler)) {
  watch_ = g_unix_fd_add(fd_, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&SingleInstanceServer::on_accept), this);
}

SingleInstanceServer::~SingleInstanceServer() {
  if (watch_) g_source_remove(watch_);
  if (fd_ >= 0) ::close(fd_);
  ::unlink(path_.c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock last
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
