// Reading the game's shipped files from the data folder found beside the program.
#include "platform/fs_assets.h"

#include <filesystem>

#include "platform/regular_file.h"

#ifndef CUBIMORA_DATA_FROM_BIN
#define CUBIMORA_DATA_FROM_BIN "../share/cubimora"
#endif
#ifndef CUBIMORA_TREE_DATA_DIR
#define CUBIMORA_TREE_DATA_DIR ""
#endif

namespace cubi {

namespace fs = std::filesystem;

FsAssets::FsAssets(const std::vector<std::string>& candidates) {
  if (!candidates.empty()) named_ = candidates.front();
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (!c.empty() && fs::is_directory(c, ec)) {
      dir_ = c;
      return;
    }
  }
}

std::string FsAssets::where(const std::string& name) const {
  const std::string& dir = dir_.empty() ? named_ : dir_;
  return dir.empty() ? name : dir + "/" + name;
}

AssetRead FsAssets::read(const std::string& name, size_t limit, std::string& out) {
  out.clear();
  // Names are paths inside the data folder; nothing may reach out of it.
  if (dir_.empty() || name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
    return AssetRead::Missing;
  // A pipe or device in a file's place must not stall the game: it is refused at once.
  std::string why;
  switch (read_regular_file(where(name), limit, out, why, true)) {
    case FileRead::Ok: return AssetRead::Ok;
    case FileRead::Missing: return AssetRead::Missing;
    case FileRead::TooLarge: return AssetRead::TooLarge;
    case FileRead::Refused: return AssetRead::Missing;
  }
  return AssetRead::Missing;
}

std::string FsAssets::program_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

std::vector<std::string> FsAssets::program_dirs() {
  std::vector<std::string> dirs;
  std::string here = program_folder();
  if (!here.empty())
    dirs.push_back((fs::path(here) / CUBIMORA_DATA_FROM_BIN).lexically_normal().string());
  if (*CUBIMORA_TREE_DATA_DIR) dirs.push_back(CUBIMORA_TREE_DATA_DIR);
  return dirs;
}

Assets& program_assets() {
  // Read-only once made: the same folders for the whole run.
  static FsAssets assets(FsAssets::program_dirs());
  return assets;
}

}  // namespace cubi
