// A contact sheet of every sprite's generated art, for reviewing the pictures.
#pragma once

#include <string>

namespace cubi {

// Writes the sheet as a BMP and lists each sprite (name, size, frames, style) on stdout.
// Needs SDL2_ttf started. Returns the exit status.
int write_art_sheet(const std::string& path);

}  // namespace cubi
