// Reading a whole small file that must be a regular file of our own: never blocks on a pipe
// or a device, never follows a link at the last step, and refuses what is too large.
#pragma once

#include <cstddef>
#include <string>

namespace cubi {

enum class FileRead {
  Ok,
  Missing,  // nothing at that path
  Refused,  // something is there that cannot be read as a file of ours; `why` says what
};

FileRead read_regular_file(const std::string& path, size_t max_bytes, std::string& out,
                           std::string& why);

// Is there a regular file at path (a link is not followed)? Never opens it.
bool is_plain_file(const std::string& path);

}  // namespace cubi
