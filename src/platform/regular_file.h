// Reading a whole small file that must be a regular file of our own: never blocks on a pipe
// or a device, follows no link unless asked, and refuses what is too large.
#pragma once

#include <cstddef>
#include <string>

namespace cubi {

enum class FileRead {
  Ok,
  Missing,   // nothing at that path
  TooLarge,  // a regular file over the limit; `why` says so
  Refused,   // something else is there that cannot be read as a file of ours; `why` says what
};

// Save files are never read through a link; the game's own data files may be links (an
// installed or packaged tree), so their readers pass follow_link.
FileRead read_regular_file(const std::string& path, size_t max_bytes, std::string& out,
                           std::string& why, bool follow_link = false);

// Is there a regular file at path? Never opens it.
bool is_plain_file(const std::string& path, bool follow_link = false);

}  // namespace cubi
