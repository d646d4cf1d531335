#pragma once
// Smooth noise for flickers and wobbles: the same input gives the same value on every run.

namespace hearth {

/// Two-dimensional Perlin noise in 0..1; 0.5 at every whole-number point, smooth in between.
float PerlinNoise(float x, float y);

}  // namespace hearth
