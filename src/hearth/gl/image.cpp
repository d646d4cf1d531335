/*
 * Reads the bound framebuffer into an upright RGBA picture and writes such pictures as PNG files.
 * ReadFramebuffer returns an empty image for a size of zero or less, and WritePng refuses one.
 */
#include "hearth/gl/image.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace hearth::gl {

Image ReadFramebuffer(int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(height));
  // Row padding set earlier would break the `row` byte offsets used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's rows start at the bottom; pictures start at the top.
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  // Blending leaves varying alpha behind; the picture is made opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool WritePng(const Image& image, const std::string& path, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "nothing to write";
    return false;
  }
  // Cleared so that an older error is not reported as the cause of this one.
  errno = 0;
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    error = "cannot write '" + path + "'" + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace hearth::gl
