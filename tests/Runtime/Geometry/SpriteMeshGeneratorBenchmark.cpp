// The tight mesh of a 256 x 256 sprite with one hole (trace, optimise, simplify, triangulate)
// against the bare mask and distance-fill pass over the same pixels.

#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// An opaque disc of radius 120 with a transparent disc of radius 50 in its middle.
std::vector<ColorRGBA32> RingSpritePixels()
{
    std::vector<ColorRGBA32> pixels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const float dx = x - 127.5f, dy = y - 127.5f, d2 = dx * dx + dy * dy;
            pixels[x + y * 256].a = (d2 <= 120.0f * 120.0f && d2 > 50.0f * 50.0f) ? 255 : 0;
        }
    return pixels;
}

void TightMeshOfRingSprite(benchmark::State& state)
{
    const std::vector<ColorRGBA32> pixels = RingSpritePixels();
    std::vector<Vector2f> positions;
    std::vector<uint16_t> indices;
    size_t outlinePoints = 0;
    for (auto _ : state)
    {
        SpriteMeshGenerator generator;
        generator.MakeShape(pixels.data(), 256, 256, -1.0f, 0, true, 1, 1.0f, 1);
        generator.Decompose(positions, indices, true);
        benchmark::DoNotOptimize(indices.data());
        outlinePoints = 0;
        for (const SpriteMeshPath& p : generator.GetPaths())
            outlinePoints += p.GetPoints().size();
    }
    state.counters["vertices"] = double(positions.size());
    state.counters["outline_points"] = double(outlinePoints);
}
BENCHMARK(TightMeshOfRingSprite)->Unit(benchmark::kMillisecond);

void MaskAndDistanceFillOfRingSprite(benchmark::State& state)
{
    const std::vector<ColorRGBA32> pixels = RingSpritePixels();
    for (auto _ : state)
    {
        SpriteMeshMask mask(pixels.data(), 256, 256, 0, 1);
        benchmark::DoNotOptimize(mask.tst(128, 128));
    }
}
BENCHMARK(MaskAndDistanceFillOfRingSprite)->Unit(benchmark::kMillisecond);
}
