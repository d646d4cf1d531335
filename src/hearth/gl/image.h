#pragma once
// Reading back what was drawn and writing it as a PNG.

#include <string>
#include <vector>

namespace hearth::gl {

/// An RGBA picture, 8 bits a channel, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

/// The bound framebuffer's colour, `width` by `height` pixels from its lower-left corner.
Image ReadFramebuffer(int width, int height);
/// Writes the image as a PNG file; false with `error` set when it cannot.
bool WritePng(const Image& image, const std::string& path, std::string& error);

}  // namespace hearth::gl
