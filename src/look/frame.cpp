// The images of a composed frame: fresh ids, and word to the front end when one goes.
#include "look/frame.h"

namespace cubi {

std::unique_ptr<Image> Images::make(Canvas pixels) {
  auto img = std::make_unique<Image>();
  img->id = next_++;
  img->pixels = std::move(pixels);
  return img;
}

void Images::drop(std::unique_ptr<Image>& img) {
  if (!img) return;
  if (img->handle && release_) release_(*img);
  img.reset();
}

}  // namespace cubi
