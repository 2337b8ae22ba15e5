// The game's own read-only files (levels) from a folder on disk: the one beside the program
// in the installed layout, else the data folder of the tree it was built from.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace cubi {

class FsAssets : public Assets {
 public:
  // The first of `candidates` that is a directory holds the files; none: every read misses.
  // Later candidates are not tried file by file: one folder is the game's data.
  explicit FsAssets(const std::vector<std::string>& candidates);
  AssetRead read(const std::string& name, size_t limit, std::string& out) override;
  std::string where(const std::string& name) const override;
  const std::string& dir() const { return dir_; }

  // Where this program looks, in order: <program's folder>/../share/cubimora (as installed,
  // from /usr/games or /usr/bin alike), then the data folder of the tree it was built from.
  static std::vector<std::string> program_dirs();
  // The folder of the running program ("" when the system cannot tell).
  static std::string program_folder();

 private:
  std::string dir_;
  std::string named_;  // the first candidate: messages name it when no candidate is there
};

// The data beside this program (program_dirs), made once.
Assets& program_assets();

}  // namespace cubi
