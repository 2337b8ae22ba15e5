// Atomic replacement: write a temporary file beside the target, fsync it, rename it over the
// old one and fsync the directory, so a crash leaves the old file or the new, never a torn one.
#include "platform/fs_storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cubi {

namespace fs = std::filesystem;

namespace {

// Only the game's own base names: nothing that could reach outside the directory.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// ".NAME.tmpPID", the temporary file of a write by process PID.
bool temp_of_dead_process(const std::string& file) {
  size_t at = file.rfind(".tmp");
  if (file.size() < 2 || file[0] != '.' || at == std::string::npos || at + 4 >= file.size())
    return false;
  long pid = 0;
  for (size_t i = at + 4; i < file.size(); ++i) {
    if (file[i] < '0' || file[i] > '9' || pid > 1 << 22) return false;
    pid = pid * 10 + (file[i] - '0');
  }
  return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

FsStorage::FsStorage(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) {
    warn_once("no save directory");
    return;
  }
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (!fs::is_directory(dir_, ec)) {
    warn_once("cannot create the save directory " + dir_);
    return;
  }
  // A directory that can be read but not written still gives its files to the game.
  readable_ = true;
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) {
    warn_once("cannot write to the save directory " + dir_);
    return;
  }
  usable_ = true;
  // A write cut short by a crash leaves its temporary file behind; clear those away.
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (temp_of_dead_process(file) && it->is_regular_file(ec)) ::unlink(it->path().c_str());
  }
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
  if (!readable_ || !plain_name(name)) return false;
  // Non-blocking, so that a pipe or device put in a file's place cannot stall the game; it
  // then fails the regular-file test below.
  int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
  if (!usable_ || !plain_name(name)) return false;
  std::string target = path(name);
  std::string tmp = dir_ + "/." + name + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    warn_once("cannot write " + target + ": " + std::strerror(errno));
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  bool ok = true;
  int err = 0;  // the first failure's errno, before later calls change it
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  auto fail = [&] {
    ok = false;
    err = errno;
  };
  if (ok && ::fsync(fd) != 0) fail();
  if (::close(fd) != 0 && ok) fail();
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) fail();
  if (!ok) {
    warn_once("cannot write " + target + ": " + std::strerror(err));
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
  if (!readable_ || !plain_name(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(path(name), ec);
}

bool FsStorage::remove(const std::string& name) {
  if (!usable_ || !plain_name(name)) return false;
  if (::unlink(path(name).c_str()) != 0) return false;
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace cubi
