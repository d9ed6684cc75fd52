#include "platform/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace carcity {
namespace {

bool SetError(std::string* error, const std::string& what, const std::string& path, int err) {
  if (error) *error = what + " " + path + ": " + std::strerror(err);
  return false;
}

// The folder holding `path`, for the flush after the rename.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int FsyncRetrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Creates a new temporary file next to `path`, named for this process and a counter so that two
// writers never share one. Returns the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& path, std::string* tmpPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tmpPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(tmpPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string* error) {
  std::string tmpPath;
  const int fd = CreateTemporary(path, &tmpPath);
  if (fd < 0) return SetError(error, "cannot create", tmpPath, errno);

  auto abandon = [&](const char* what, int err) {
    ::unlink(tmpPath.c_str());
    return SetError(error, what, tmpPath, err);
  };
  if (!WriteAll(fd, bytes)) {
    const int err = errno;
    ::close(fd);
    return abandon("cannot write", err);
  }
  if (FsyncRetrying(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return abandon("cannot flush", err);
  }
  if (::close(fd) != 0 && errno != EINTR) return abandon("cannot close", errno);
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpPath.c_str());
    return SetError(error, "cannot replace", path, err);
  }

  // Make the rename itself durable. Some file systems cannot flush a folder (EINVAL): nothing
  // more can be done there, so that is not a failure.
  const std::string folder = FolderOf(path);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return SetError(error, "written, but cannot open the folder", folder, errno);
  const int rc = FsyncRetrying(dirFd);
  const int err = errno;
  ::close(dirFd);
  if (rc != 0 && err != EINVAL) {
    return SetError(error, "written, but cannot flush the folder", folder, err);
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open", path, errno);
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetError(error, "cannot read", path, errno);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    SetError(error, "cannot read", path, EISDIR);
    return std::nullopt;
  }
  const bool regular = S_ISREG(st.st_mode);
  if (regular && static_cast<uint64_t>(st.st_size) > maxBytes) {
    if (error) {
      *error = path + " is " + std::to_string(st.st_size) + " bytes, over the limit of " +
               std::to_string(maxBytes);
    }
    return std::nullopt;
  }

  // Read until end of file, never holding more than maxBytes + 1 bytes (the extra byte tells a
  // file that grew past the limit).
  const size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  std::vector<uint8_t> data(
      std::min(cap, regular ? static_cast<size_t>(st.st_size) + 1 : size_t{4096}));
  size_t total = 0;
  for (;;) {
    if (total == data.size()) {
      if (data.size() == cap) break;
      const size_t grown = std::min(cap, data.size() * 2);
      data.reserve(grown);  // exactly this much; resize alone may round the capacity up
      data.resize(grown);
    }
    const ssize_t n = ::read(fd, data.data() + total, data.size() - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot read", path, errno);
      return std::nullopt;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (total > maxBytes) {
    if (error) {
      *error = path + " holds more than the limit of " + std::to_string(maxBytes) + " bytes";
    }
    return std::nullopt;
  }
  data.resize(total);
  return data;
}

}  // namespace carcity
