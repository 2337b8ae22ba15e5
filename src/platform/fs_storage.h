// Save files in a directory on disk. Every write replaces its file atomically.
#pragma once

#include <string>

#include "platform/platform.h"

namespace cubi {

class FsStorage : public Storage {
 public:
  // An empty dir, or one that cannot be created or written, saves nothing: the game plays on
  // and one line on standard error says so. A directory that is there but cannot be written
  // is still read.
  explicit FsStorage(std::string dir);
  bool read(const std::string& name, std::string& out) override;
  bool write(const std::string& name, const std::string& data) override;
  bool exists(const std::string& name) override;
  bool remove(const std::string& name) override;
  bool usable() const { return usable_; }  // files can be written
  bool readable() const { return readable_; }
  const std::string& dir() const { return dir_; }

  // Files larger than this are not save files of ours; they read as missing.
  static constexpr size_t kMaxFile = 1 << 20;

 private:
  std::string path(const std::string& name) const;
  void warn_once(const std::string& what);
  std::string dir_;
  bool readable_ = false;
  bool usable_ = false;
  bool warned_ = false;
};

}  // namespace cubi
