#include "tools/font-asset-generator/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FontAssetGenerator
{
namespace
{
const double kInfinity = std::numeric_limits<double>::infinity();

// One line: out[q] = min over p of (q - p)^2 + f[p].
void Transform1D(const double* f, int n, double* out, std::vector<int>& v, std::vector<double>& z)
{
    v.assign(size_t(n), 0);
    z.assign(size_t(n) + 1, 0);
    int first = 0;
    while (first < n && f[first] == kInfinity)
        ++first;
    if (first == n)
    {
        std::fill(out, out + n, kInfinity);
        return;
    }
    auto intersection = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * double(q - p));
    };
    int k = 0;
    v[0] = first;
    z[0] = -kInfinity;
    z[1] = kInfinity;
    for (int q = first + 1; q < n; ++q)
    {
        if (f[q] == kInfinity)
            continue;
        double s = intersection(q, v[size_t(k)]);
        while (s <= z[size_t(k)]) // z[0] is -infinity, so k stays at 0 or above
        {
            --k;
            s = intersection(q, v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = kInfinity;
    }
    int j = 0;
    for (int q = 0; q < n; ++q)
    {
        while (z[size_t(j) + 1] < double(q))
            ++j;
        const int p = v[size_t(j)];
        out[q] = double(q - p) * double(q - p) + f[p];
    }
}
}

std::vector<double> SquaredDistanceTransform(const std::vector<uint8_t>& feature, int width, int height)
{
    std::vector<double> grid(size_t(width) * size_t(height));
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = feature[i] ? 0.0 : kInfinity;
    std::vector<int> v;
    std::vector<double> z;
    std::vector<double> line(size_t(std::max(width, height))), out(line.size());
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
            line[size_t(y)] = grid[size_t(y) * size_t(width) + size_t(x)];
        Transform1D(line.data(), height, out.data(), v, z);
        for (int y = 0; y < height; ++y)
            grid[size_t(y) * size_t(width) + size_t(x)] = out[size_t(y)];
    }
    for (int y = 0; y < height; ++y)
    {
        double* row = grid.data() + size_t(y) * size_t(width);
        Transform1D(row, width, out.data(), v, z);
        std::copy(out.begin(), out.begin() + width, row);
    }
    return grid;
}

std::vector<double> SignedDistanceField(const std::vector<uint8_t>& inside, int width, int height)
{
    std::vector<uint8_t> outside(inside.size());
    for (size_t i = 0; i < inside.size(); ++i)
        outside[i] = inside[i] ? 0 : 1;
    const std::vector<double> toInside = SquaredDistanceTransform(inside, width, height);
    const std::vector<double> toOutside = SquaredDistanceTransform(outside, width, height);
    std::vector<double> field(inside.size());
    const double far = double(width + height);
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = inside[i] ? std::min(std::sqrt(toOutside[i]), far) - 0.5 : 0.5 - std::min(std::sqrt(toInside[i]), far);
    return field;
}

std::vector<uint8_t> ReduceToTexels(const std::vector<double>& field, int width, int height, int factor, double spread)
{
    const int texelsX = width / factor, texelsY = height / factor;
    std::vector<uint8_t> texels(size_t(texelsX) * size_t(texelsY));
    for (int ty = 0; ty < texelsY; ++ty)
        for (int tx = 0; tx < texelsX; ++tx)
        {
            double sum = 0;
            for (int y = ty * factor; y < (ty + 1) * factor; ++y)
                for (int x = tx * factor; x < (tx + 1) * factor; ++x)
                    sum += field[size_t(y) * size_t(width) + size_t(x)];
            const double distance = sum / double(factor * factor) / double(factor);
            const double value = std::clamp(0.5 + distance / (2.0 * spread), 0.0, 1.0);
            texels[size_t(ty) * size_t(texelsX) + size_t(tx)] = uint8_t(std::lround(value * 255.0));
        }
    return texels;
}
}
