#pragma once
// Signed distance fields of binary images, by an exact Euclidean distance transform (the lower
// envelope of parabolas, one pass per column then per row), and their reduction to atlas texels.

#include <cstdint>
#include <vector>

namespace FontAssetGenerator
{
// Squared distances to the nearest feature pixel (feature[i] true) of a width x height image;
// every value is infinite when there is no feature.
std::vector<double> SquaredDistanceTransform(const std::vector<uint8_t>& feature, int width, int height);

// The distance from each pixel's centre to the shape's edge, in pixels: positive inside (inside[i]
// non-zero), negative outside; pixels next to the edge are half a pixel from it.
std::vector<double> SignedDistanceField(const std::vector<uint8_t>& inside, int width, int height);

// Each factor x factor block of the field averaged and turned into texels, then into a byte:
// 128 on the edge, 255 at spread texels inside, 0 at spread texels outside. The field's size is a
// multiple of the factor.
std::vector<uint8_t> ReduceToTexels(const std::vector<double>& field, int width, int height, int factor, double spread);
}
