/*
 * Registers an image's fields and enum names, and keeps the fill amount within range on both
 * writing and reading.
 */
#include "hearth/ui_image.h"

#include <algorithm>
#include <array>

namespace hearth {
namespace {
// The numbers follow the order of the enumerators in ImageType, so reordering that enum means
// changing this table too.
constexpr std::array<std::pair<const char*, int>, 4> kImageTypes{
    {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}};
constexpr std::array<std::pair<const char*, int>, 5> kFillMethods{
    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}};
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<ImageType>::Get() { return kImageTypes; }
std::span<const std::pair<const char*, int>> EnumNames<FillMethod>::Get() { return kFillMethods; }

HEARTH_REGISTER(Image) {
  fields.Add("m_Sprite", &Image::m_Sprite);
  fields.Add("m_Type", &Image::m_Type);
  fields.Add("m_FillMethod", &Image::m_FillMethod);
  fields.Add("m_FillOrigin", &Image::m_FillOrigin);
  fields.Add("m_FillAmount", &Image::m_FillAmount);
}

// NaN fails the comparison and so becomes 0 along with negatives; 1.7 becomes 1 and 0.4 stays.
float Image::Clamp01(float amount) { return amount >= 0 ? std::min(amount, 1.0f) : 0.0f; }

// Content writes the field directly, so reading clamps too.
float Image::FillAmount() const { return Clamp01(m_FillAmount); }
void Image::SetFillAmount(float amount) { m_FillAmount = Clamp01(amount); }

}  // namespace hearth
