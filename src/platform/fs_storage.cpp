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

#include "platform/regular_file.h"

namespace cubi {

namespace fs = std::filesystem;

namespace {

// Only the game's own base names: nothing that could reach outside the directory.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// ".NAME.tmpPID" or ".NAME.tmpPID-K", a temporary file of a write by process PID.
bool temp_of_dead_process(const std::string& file) {
  size_t at = file.rfind(".tmp");
  if (file.size() < 2 || file[0] != '.' || at == std::string::npos || at + 4 >= file.size())
    return false;
  long pid = 0;
  size_t i = at + 4;
  for (; i < file.size() && file[i] != '-'; ++i) {
    if (file[i] < '0' || file[i] > '9' || pid > 1 << 22) return false;
    pid = pid * 10 + (file[i] - '0');
  }
  if (i < file.size()) {  // "-K": digits only
    if (i + 1 >= file.size()) return false;
    for (size_t k = i + 1; k < file.size(); ++k)
      if (file[k] < '0' || file[k] > '9') return false;
  }
  return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void sync_dir(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

FsStorage::FsStorage(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) {
    warn_dir("no save directory");
    return;
  }
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (!fs::is_directory(dir_, ec)) {
    warn_dir("cannot create the save directory " + dir_);
    return;
  }
  // A directory that can be read but not written still gives its files to the game.
  readable_ = true;
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) {
    warn_dir("cannot write to the save directory " + dir_);
    return;
  }
  usable_ = true;
  // A write cut short by a crash leaves its temporary file behind; clear those away.
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (temp_of_dead_process(file) && is_plain_file(it->path().string()))
      ::unlink(it->path().c_str());
  }
}

void FsStorage::warn_dir(const std::string& what) {
  std::fprintf(stderr, "cubimora: %s; settings and scores will not be saved\n", what.c_str());
}

void FsStorage::warn_file(const std::string& name, const std::string& what) {
  if (!warned_.insert(name).second) return;
  std::fprintf(stderr, "cubimora: %s; changes to %s will not be saved\n", what.c_str(),
               name.c_str());
}

std::string FsStorage::path(const std::string& name) const {
  return dir_ + "/" + name;
}

bool FsStorage::read(const std::string& name, std::string& out) {
  out.clear();
  if (!readable_ || !plain_name(name)) return false;
  std::string why;
  switch (read_regular_file(path(name), kMaxFile, out, why)) {
    case FileRead::Ok:
      if (held_.erase(name)) warned_.erase(name);
      return true;
    case FileRead::Missing: held_.erase(name); return false;
    case FileRead::TooLarge:
    case FileRead::Refused:
      held_.insert(name);
      warn_file(name, "cannot read " + path(name) + " (" + why + "); it is left as it is");
      return false;
  }
  return false;
}

bool FsStorage::keeps(const std::string& name) {
  return usable_ && plain_name(name) && !held_.count(name) && !failed_.count(name);
}

bool FsStorage::write(const std::string& name, const std::string& data) {
  if (!usable_ || !plain_name(name) || held_.count(name)) return false;
  std::string target = path(name);
  // Whatever is in the file's place that is not a plain file (a link, a directory, a pipe)
  // is not ours to replace.
  struct stat ts;
  if (::lstat(target.c_str(), &ts) == 0 && !S_ISREG(ts.st_mode)) {
    held_.insert(name);
    warn_file(name, "cannot write " + target + " (it is not a regular file); it is left as it is");
    return false;
  }
  auto failed = [&](int err) {
    failed_.insert(name);
    warn_file(name, "cannot write " + target + ": " + std::strerror(err));
    return false;
  };
  // The temporary file is made anew (never one that was there, never through a link, never
  // waiting on a pipe); a name taken by anything else gives way to the next one.
  std::string tmp;
  int fd = -1;
  for (int k = 0; k < kTempNames && fd < 0; ++k) {
    tmp = dir_ + "/." + name + ".tmp" + std::to_string(::getpid()) +
          (k == 0 ? "" : "-" + std::to_string(k));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                0644);
    if (fd < 0 && errno != EEXIST) return failed(errno);
  }
  if (fd < 0) return failed(EEXIST);
  struct stat sb;
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_nlink != 1) {
    ::close(fd);
    return failed(EEXIST);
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
    ::unlink(tmp.c_str());
    return failed(err);
  }
  sync_dir(dir_);
  if (failed_.erase(name)) warned_.erase(name);
  return true;
}

bool FsStorage::exists(const std::string& name) {
  if (!readable_ || !plain_name(name)) return false;
  struct stat sb;
  return ::lstat(path(name).c_str(), &sb) == 0;
}

bool FsStorage::remove(const std::string& name) {
  if (!usable_ || !plain_name(name) || held_.count(name)) return false;
  if (!is_plain_file(path(name))) return false;
  if (::unlink(path(name).c_str()) != 0) return false;
  sync_dir(dir_);
  return true;
}

}  // namespace cubi
