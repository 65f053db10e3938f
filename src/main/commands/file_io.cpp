/*
 * Reads and writes whole files over POSIX descriptors and returns failures as errno values. A read
 * sizes its buffer from fstat where it can, then goes on until the end shows or the limit is
 * passed, since the reported size may be missing or out of date. A guard object closes the
 * descriptor on early returns; a write that gets to its end closes it explicitly, so that a close
 * error can be reported.
 */
#include "main/commands/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

namespace quirn::host {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int close() {
    const int rc = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close a number that may by then
    // belong to another file.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Opens without blocking on FIFOs, then reads and writes as usual.
int open_without_waiting(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int read_into(int fd, std::string& out, std::size_t max_bytes, std::size_t size_hint) {
  // Room for one byte more than expected, so that the end shows without growing
  // the buffer; growth stops one byte past the limit, which tells a file at the
  // limit from a larger one.
  out.resize(std::max<std::size_t>(size_hint + 1, 4096));
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (used > max_bytes) return EFBIG;
      // With a limit of 10000 and no size hint the buffer goes 4096, 8192, 10001; filling the last
      // byte proves the file too large.
      out.resize(out.size() > max_bytes / 2 ? max_bytes + 1 : out.size() * 2);
    }
    const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > max_bytes) return EFBIG;
  out.resize(used);
  return 0;
}

}  // namespace

FileBytes read_whole_file(const std::string& path, std::size_t max_bytes) {
  // Keeps the + 1 and the doubling in read_into from overflowing.
  max_bytes = std::min(max_bytes, std::numeric_limits<std::size_t>::max() / 2);
  FileBytes result;
  FileDescriptor fd(open_without_waiting(path, O_RDONLY));
  if (fd.get() < 0) {
    result.error = errno;
    return result;
  }
  struct stat st {};
  std::size_t size_hint = 0;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
      result.error = EFBIG;
      return result;
    }
    size_hint = static_cast<std::size_t>(st.st_size);
  }
  try {
    result.error = read_into(fd.get(), result.bytes, max_bytes, size_hint);
  } catch (const std::bad_alloc&) {
    result.error = ENOMEM;
  }
  if (result.error) result.bytes = {};
  return result;
}

int write_whole_file(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(open_without_waiting(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (fd.get() < 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this, a write that keeps taking nothing would loop forever.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  // Linux has released the descriptor even on EINTR, so that is not counted as a failure.
  if (fd.close() != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace quirn::host
