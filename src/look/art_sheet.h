// A contact sheet of every sprite's art, for reviewing the pictures.
#pragma once

#include <cstdio>

#include "look/canvas.h"
#include "look/text.h"
#include "runtime/registry.h"

namespace cubi {

// Every sprite of the registry with its name above it; each sprite listed on `listing`
// (name, size, frames, painter, label).
Canvas art_sheet(const Registry& reg, TextRasteriser& text, std::FILE* listing);

}  // namespace cubi
