// Whole-file reads that a pipe, a device, a link or a huge file in the file's place cannot
// stall or mislead.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cubi {

FileRead read_regular_file(const std::string& path, size_t max_bytes, std::string& out,
                           std::string& why, bool follow_link) {
  out.clear();
  why.clear();
  // Non-blocking, so that a pipe or device cannot stall the game (it then fails the
  // regular-file test below).
  int fd = ::open(path.c_str(),
                  O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow_link ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return FileRead::Missing;
    struct stat ls;
    if (err == ELOOP && ::lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode))
      why = "it is a symbolic link";
    else
      why = std::strerror(err);
    return FileRead::Refused;
  }
  auto refuse = [&](const std::string& what, FileRead as = FileRead::Refused) {
    ::close(fd);
    out.clear();
    why = what;
    return as;
  };
  struct stat sb;
  if (::fstat(fd, &sb) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(sb.st_mode)) return refuse("it is a directory");
  if (!S_ISREG(sb.st_mode)) return refuse("it is not a regular file");
  const std::string too_big = "it is larger than " + std::to_string(max_bytes) + " bytes";
  if (size_t(sb.st_size) > max_bytes) return refuse(too_big, FileRead::TooLarge);
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::strerror(errno));
    if (n == 0) break;
    out.append(buf, size_t(n));
    if (out.size() > max_bytes)
      return refuse(too_big, FileRead::TooLarge);  // it grew while we read
  }
  ::close(fd);
  return FileRead::Ok;
}

bool is_plain_file(const std::string& path, bool follow_link) {
  struct stat sb;
  int rc = follow_link ? ::stat(path.c_str(), &sb) : ::lstat(path.c_str(), &sb);
  return rc == 0 && S_ISREG(sb.st_mode);
}

}  // namespace cubi
