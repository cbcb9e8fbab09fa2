// Random small alpha images and parameters through the sprite outline builder: tracing,
// optimisation, simplification and triangulation must end without reading outside the pixels or
// the lattice, and every triangle index names a position.

#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};
    const int w = 1 + in.Take<uint8_t>() % 24;
    const int h = 1 + in.Take<uint8_t>() % 24;
    const float detail = in.Take<float>();
    const uint8_t tolerance = in.Take<uint8_t>();
    const uint8_t flags = in.Take<uint8_t>();
    const unsigned extrude = in.Take<uint8_t>() % 40;
    const float bias = float(in.Take<int8_t>()) / 32.0f;
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    for (ColorRGBA32& p : pixels)
        p.a = in.Take<uint8_t>();

    SpriteMeshGenerator generator;
    generator.MakeShape(pixels.data(), w, h, detail, tolerance, (flags & 1) != 0, extrude, bias, 1 + ((flags >> 1) & 1));
    for (size_t i = 0; i < generator.GetPaths().size(); ++i)
        (void)generator.GetOptimizedPath(int(i));
    Rectf bounds;
    (void)generator.FindBounds(bounds);
    std::vector<Vector2f> positions;
    std::vector<uint16_t> indices;
    generator.Decompose(positions, indices, (flags & 4) != 0);
    for (uint16_t i : indices)
        if (i >= positions.size())
            __builtin_trap();
    return 0;
}
