// Atomic replacement: write a temporary file beside the target, fsync it, rename it over the
// old one and fsync the directory, so a crash leaves the old file or the new, never a torn one.
#include "platform/fs_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cubi {

namespace fs = std::filesystem;

FsStorage::FsStorage(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_, ec)) {
    warn_once("cannot create the save directory " + dir_);
    return;
  }
  if (::access(dir_.c_str(), W_OK) != 0) {
    warn_once("cannot write to the save directory " + dir_);
    return;
  }
  usable_ = true;
}

void FsStorage::warn_once(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "cubimora: %s; settings and scores will not be saved\n", what.c_str());
}

std::string FsStorage::path(const std::string& name) const {
  return dir_ + "/" + name;
}

bool FsStorage::read(const std::string& name, std::string& out) {
  out.clear();
  if (!usable_) return false;
  int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat sb;
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || size_t(sb.st_size) > kMaxFile) {
    ::close(fd);
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
    if (out.size() > kMaxFile) {
      ::close(fd);
      out.clear();
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool FsStorage::write(const std::string& name, const std::string& data) {
  if (!usable_) return false;
  std::string target = path(name);
  std::string tmp = dir_ + "/." + name + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    warn_once("cannot write " + target + ": " + std::strerror(errno));
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    warn_once("cannot write " + target + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool FsStorage::exists(const std::string& name) {
  if (!usable_) return false;
  std::error_code ec;
  return fs::is_regular_file(path(name), ec);
}

bool FsStorage::remove(const std::string& name) {
  if (!usable_) return false;
  return ::unlink(path(name).c_str()) == 0;
}

}  // namespace cubi
