// Save files in a directory on disk. Every write replaces its file atomically.
#pragma once

#include <set>
#include <string>

#include "platform/platform.h"

namespace cubi {

class FsStorage : public Storage {
 public:
  // An empty dir, or one that cannot be created or written, saves nothing: the game plays on
  // and one line on standard error says so. A directory that is there but cannot be written
  // is still read.
  explicit FsStorage(std::string dir);
  // A file that is there but cannot be read (no permission, a directory, a pipe, a link,
  // too large) reads as false and is held from then on: not written, not removed, one line
  // on standard error, until a read of it succeeds.
  bool read(const std::string& name, std::string& out) override;
  bool write(const std::string& name, const std::string& data) override;
  bool exists(const std::string& name) override;
  bool remove(const std::string& name) override;
  bool keeps(const std::string& name) override;
  bool usable() const { return usable_; }  // files can be written
  bool readable() const { return readable_; }
  const std::string& dir() const { return dir_; }

  // Files larger than this are not save files of ours.
  static constexpr size_t kMaxFile = 1 << 20;
  // A write tries this many names for its temporary file before it gives up.
  static constexpr int kTempNames = 16;

 private:
  std::string path(const std::string& name) const;
  void warn_dir(const std::string& what);
  void warn_file(const std::string& name, const std::string& what);
  std::string dir_;
  bool readable_ = false;
  bool usable_ = false;
  std::set<std::string> held_;    // there but unreadable: left as it is
  std::set<std::string> failed_;  // the last write failed
  std::set<std::string> warned_;  // files already named on standard error
};

}  // namespace cubi
