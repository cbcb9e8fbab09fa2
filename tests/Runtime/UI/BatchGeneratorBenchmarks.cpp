// Depth sorting and batch generation of 5,000 images on one canvas: four materials interleaved in
// hierarchy order against the same images with one material. The ratio is what regrouping by
// material (more batches, more sheets) costs over the single run.

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/BatchGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace batchbench
{
const int kImages = 5000;

// A 100 x 50 grid of 10 x 10 images, every other column overlapping its left neighbour.
std::vector<UI::RenderableUIInstruction> Images(int materials)
{
    std::vector<UI::RenderableUIInstruction> out(kImages);
    for (int i = 0; i < kImages; ++i)
    {
        UI::RenderableUIInstruction& r = out[size_t(i)];
        const float x = float(i % 100) * 8.0f, y = float(i / 100) * 12.0f;
        r.material = 100 + i % materials;
        r.texture = 7;
        r.canvasBounds = MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + 10, y + 10, 0));
        r.rect = UI::VectorizedBox::FromBounds(r.canvasBounds);
        r.submesh.vertexCount = 4;
        r.submesh.indexCount = 6;
        r.color = ColorRGBAf(1, 1, 1, 1);
        r.index = i;
        r.visible = true;
    }
    return out;
}

void GenerateBatches(benchmark::State& state, int materials)
{
    Vistrel::CommonPropertyNames::StaticInitialize();
    const std::vector<UI::RenderableUIInstruction> images = Images(materials);
    std::vector<UI::RenderableUIInstruction> sorted(images.size());
    std::vector<UI::TransformGeometryInstruction> geometry(images.size());
    UI::Batches batches;
    // The cell size the sort job takes: a tenth of the canvas extent.
    const int cell = 80;
    for (auto _ : state)
    {
        batches.batches.clear();
        batches.subBatchesInUse = 0;
        UI::SortForBatching(images.data(), kImages, sorted.data(), cell);
        UI::PrepareBatchess(batches, sorted.data(), geometry.data(), kImages, ColorRGBAf(1, 1, 1, 1), false);
        benchmark::DoNotOptimize(batches.batches.data());
    }
    state.counters["batches"] = double(batches.batches.size());
    state.counters["draws"] = double(batches.subBatchesInUse);
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
    batches.Destroy();
}

void BM_BatchGenerationFourMaterials(benchmark::State& state) { GenerateBatches(state, 4); }
BENCHMARK(BM_BatchGenerationFourMaterials)->Unit(benchmark::kMicrosecond);

void BM_BatchGenerationOneMaterial(benchmark::State& state) { GenerateBatches(state, 1); }
BENCHMARK(BM_BatchGenerationOneMaterial)->Unit(benchmark::kMicrosecond);
} // namespace batchbench
