// Depth sorting and batch generation of canvas renderables: sort order for overlapping and
// separate elements, grid cells, batch and sub-batch breaks and the per-draw property sheets.
#include "Runtime/UI/BatchGenerator.h"
#include "Runtime/UI/BatchSorting.h"

#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A flat renderable covering [x0, x1] x [y0, y1] on the canvas, named by its index.
UI::RenderableUIInstruction BatchRenderable(float x0, float y0, float x1, float y1, int material, TextureID texture = 7,
                                            uint32_t vertices = 4)
{
    UI::RenderableUIInstruction r;
    r.material = material;
    r.texture = texture;
    r.canvasBounds = MinMaxAABB(Vector3f(x0, y0, 0), Vector3f(x1, y1, 0));
    r.rect = UI::VectorizedBox::FromBounds(r.canvasBounds);
    r.submesh.vertexCount = vertices;
    r.submesh.indexCount = vertices / 4 * 6;
    r.color = ColorRGBAf(1, 1, 1, 1);
    r.visible = true;
    return r;
}

std::vector<UI::RenderableUIInstruction> Numbered(std::vector<UI::RenderableUIInstruction> in)
{
    for (size_t k = 0; k < in.size(); ++k)
        in[k].index = int(k);
    return in;
}

// The input positions in sorted order.
std::vector<int> SortedOrder(const std::vector<UI::RenderableUIInstruction>& in, int cellSize = 100)
{
    std::vector<UI::RenderableUIInstruction> out(in.size());
    UI::SortForBatching(in.data(), int(in.size()), out.data(), cellSize);
    std::vector<int> order;
    for (const UI::RenderableUIInstruction& r : out)
        order.push_back(r.index);
    return order;
}

const int kM1 = 10, kM2 = 20;

struct SortCase
{
    const char* name;
    std::vector<UI::RenderableUIInstruction> in;
    std::vector<int> order;
};

UI::RenderableUIInstruction NonFlat(UI::RenderableUIInstruction r)
{
    r.flat = false;
    return r;
}

UI::RenderableUIInstruction Placeholder(UI::RenderableUIInstruction r)
{
    r.placeholder = true;
    return r;
}

TEST(BatchSorting, OrderTable)
{
    const std::vector<SortCase> cases = {
        {"separate elements group by material",
         {BatchRenderable(0, 0, 10, 10, kM1), BatchRenderable(20, 0, 30, 10, kM2), BatchRenderable(40, 0, 50, 10, kM1)},
         {0, 2, 1}},
        {"an element over another material stays after it",
         {BatchRenderable(0, 0, 10, 10, kM1), BatchRenderable(20, 0, 30, 10, kM2), BatchRenderable(25, 5, 35, 15, kM1)},
         {0, 1, 2}},
        {"an element over the same material and texture shares its depth",
         {BatchRenderable(0, 0, 10, 10, kM1), BatchRenderable(20, 0, 30, 10, kM2), BatchRenderable(5, 5, 15, 15, kM1)},
         {0, 2, 1}},
        {"rectangles touching at an edge do not overlap",
         {BatchRenderable(0, 0, 10, 10, kM2), BatchRenderable(10, 0, 20, 10, kM1)},
         {1, 0}},
        {"a non-flat element keeps its place",
         {BatchRenderable(0, 0, 10, 10, kM2), NonFlat(BatchRenderable(20, 0, 30, 10, kM1)),
          BatchRenderable(40, 0, 50, 10, kM1)},
         {0, 1, 2}},
        {"a placeholder keeps its place",
         {BatchRenderable(0, 0, 10, 10, kM2), Placeholder(BatchRenderable(20, 0, 30, 10, 0)),
          BatchRenderable(40, 0, 50, 10, kM1), BatchRenderable(60, 0, 70, 10, kM2), BatchRenderable(80, 0, 90, 10, kM1)},
         {0, 1, 2, 4, 3}},
        {"textures sort as unsigned within a material",
         {BatchRenderable(0, 0, 10, 10, kM1, -1), BatchRenderable(20, 0, 30, 10, kM1, 5)},
         {1, 0}},
        {"overlap across cells is found in every covered cell",
         {BatchRenderable(90, 90, 110, 110, kM2), BatchRenderable(0, 0, 10, 10, kM1),
          BatchRenderable(105, 105, 120, 120, kM1)},
         {1, 0, 2}},
    };
    for (const SortCase& c : cases)
        EXPECT_EQ(SortedOrder(Numbered(c.in)), c.order) << c.name;
}

TEST(BatchSorting, DepthsAndCells)
{
    const std::vector<UI::RenderableUIInstruction> all =
        Numbered({BatchRenderable(0, 0, 10, 10, kM1), BatchRenderable(20, 0, 30, 10, kM2),
                  BatchRenderable(25, 5, 35, 15, kM1), BatchRenderable(5, 5, 15, 15, kM1)});
    UI::DepthSortGrid grid;
    EXPECT_EQ(grid.AddAndGetDepthFor(all[0], all.data(), 100), 0);
    EXPECT_EQ(grid.AddAndGetDepthFor(all[1], all.data(), 100), 0);
    EXPECT_EQ(grid.AddAndGetDepthFor(all[2], all.data(), 100), 1) << "breaks with the element below";
    EXPECT_EQ(grid.AddAndGetDepthFor(all[3], all.data(), 100), 0) << "joins the compatible element below";

    // Cells run from floor(min / cell) to ceil(max / cell) - 1.
    UI::DepthSortGrid cells;
    cells.baseDepth = 3;
    const std::vector<UI::RenderableUIInstruction> one = Numbered({BatchRenderable(5, 10, 25, 20, kM1)});
    EXPECT_EQ(cells.AddAndGetDepthFor(one[0], one.data(), 10), 3);
    std::vector<std::pair<int, int>> keys;
    for (const auto& cell : cells.cells)
        keys.push_back(cell.first);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST(BatchSorting, BreaksBatchCriteria)
{
    const UI::RenderableUIInstruction a = BatchRenderable(0, 0, 10, 10, kM1);
    EXPECT_FALSE(UI::BreaksBatch(a, a));
    UI::RenderableUIInstruction b = a;
    EXPECT_FALSE(UI::BreaksBatch(a, b));
    b.alphaOnly = true;
    EXPECT_TRUE(UI::BreaksBatch(a, b));
    b = a;
    b.texture = 8;
    EXPECT_TRUE(UI::BreaksBatch(a, b));
    UI::RenderableUIInstruction c1 = a, c2 = a;
    c1.clipEnabled = c2.clipEnabled = true;
    c1.clipRect = Rectf(0.5f, 0.5f, 10.0f, 10.0f);
    c2.clipRect = Rectf(0.5000005f, 0.5f, 10.0f, 10.0f);
    EXPECT_FALSE(UI::BreaksBatch(c1, c2));
    c2.clipRect = Rectf(0.51f, 0.5f, 10.0f, 10.0f);
    EXPECT_TRUE(UI::BreaksBatch(c1, c2));
    EXPECT_TRUE(UI::BreaksBatch(c1, a));
}

class BatchGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override { Vistrel::CommonPropertyNames::StaticInitialize(); }
    void TearDown() override { batches.Destroy(); }
    void Generate(const std::vector<UI::RenderableUIInstruction>& sorted, float alpha = 1.0f, bool linear = false)
    {
        geometry.assign(sorted.size(), UI::TransformGeometryInstruction());
        batches.batches.clear();
        batches.subBatchesInUse = 0;
        UI::PrepareBatchess(batches, sorted.data(), geometry.data(), int(sorted.size()), ColorRGBAf(1, 1, 1, alpha),
                            linear);
    }
    // (sub-batch count) per batch, -1 for a nested-canvas batch.
    std::vector<int> Shape() const
    {
        std::vector<int> out;
        for (const UI::Batch& b : batches.batches)
            out.push_back(b.nestedCanvas ? -1 : b.subBatchCount);
        return out;
    }
    const ShaderPropertySheet& Sheet(int subBatch) const { return *batches.subBatches[size_t(subBatch)].properties; }
    Vector4f SheetVector(int subBatch, const char* name) const
    {
        const int offset = Sheet(subBatch).FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kVector);
        EXPECT_GE(offset, 0) << name;
        return offset >= 0 ? *Sheet(subBatch).GetVectorAt(offset) : Vector4f(-7, -7, -7, -7);
    }

    UI::Batches batches;
    std::vector<UI::TransformGeometryInstruction> geometry;
};

TEST_F(BatchGenerationTest, MaterialsMakeBatchesAndTexturesSubBatches)
{
    std::vector<UI::RenderableUIInstruction> sorted = {BatchRenderable(0, 0, 10, 10, kM1),
                                                       BatchRenderable(40, 0, 50, 10, kM1),
                                                       BatchRenderable(60, 0, 70, 10, kM1, 9),
                                                       BatchRenderable(20, 0, 30, 10, kM2)};
    sorted[0].color = ColorRGBAf(0.5f, 1, 1, 0.5f);
    sorted[0].inheritedAlpha = 0.5f;
    Generate(sorted, 0.8f);
    EXPECT_EQ(Shape(), (std::vector<int>{2, 1}));
    EXPECT_EQ(batches.batches[0].material, kM1);
    EXPECT_EQ(batches.batches[1].material, kM2);
    EXPECT_EQ(batches.batches[1].firstSubBatch, 2);
    const DrawBuffersRange& first = batches.subBatches[0].range;
    EXPECT_EQ(first.baseVertex, 0u);
    EXPECT_EQ(first.vertexCount, 8u);
    EXPECT_EQ(first.indexCount, 12u);
    const DrawBuffersRange& last = batches.subBatches[2].range;
    EXPECT_EQ(last.baseVertex, 12u);
    EXPECT_EQ(last.firstIndexByte, 18u * 2);
    EXPECT_EQ(geometry[1].baseVertex, 0u);
    EXPECT_EQ(geometry[2].baseVertex, 8u);
    EXPECT_FLOAT_EQ(geometry[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(geometry[0].color.a, 0.8f * 0.5f * 0.5f);
    EXPECT_EQ(batches.bounds.m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(batches.bounds.m_Max, Vector3f(70, 10, 0));
    // In linear space red, green and blue multiply as linear values; alpha stays.
    Generate(sorted, 0.8f, true);
    EXPECT_NEAR(geometry[0].color.r, GammaToLinearSpace(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(geometry[0].color.a, 0.8f * 0.5f * 0.5f);
}

TEST_F(BatchGenerationTest, PlaceholderFormsItsOwnBatchAndSlot)
{
    UI::RenderableUIInstruction p = Placeholder(BatchRenderable(0, 0, 10, 10, kM1));
    Generate({BatchRenderable(0, 0, 10, 10, kM1), p, BatchRenderable(0, 0, 10, 10, kM1)});
    EXPECT_EQ(Shape(), (std::vector<int>{1, -1, 1}));
    EXPECT_TRUE(geometry[0].hasGeometry);
    EXPECT_FALSE(geometry[1].hasGeometry);
    EXPECT_EQ(geometry[2].baseVertex, 4u);
}

TEST_F(BatchGenerationTest, SubBatchesStayBelow65536Vertices)
{
    Generate({BatchRenderable(0, 0, 1, 1, kM1, 7, 40000), BatchRenderable(0, 0, 1, 1, kM1, 7, 25535),
              BatchRenderable(0, 0, 1, 1, kM1, 7, 4), BatchRenderable(0, 0, 1, 1, kM1, 7, 70000)});
    EXPECT_EQ(Shape(), (std::vector<int>{3}));
    EXPECT_EQ(batches.subBatches[0].range.vertexCount, 65535u);
    EXPECT_EQ(batches.subBatches[1].range.vertexCount, 4u);
    EXPECT_EQ(batches.subBatches[2].range.vertexCount, 70000u) << "one element alone always forms a sub-batch";
    EXPECT_EQ(batches.subBatches[2].range.baseVertex, 65539u);
}

TEST_F(BatchGenerationTest, ClipRectsAndSheets)
{
    UI::RenderableUIInstruction a = BatchRenderable(0, 0, 10, 10, kM1), b = a, c = a;
    a.clipEnabled = b.clipEnabled = c.clipEnabled = true;
    a.clipRect = Rectf(0.5f, 1.0f, 10.0f, 20.0f);
    b.clipRect = Rectf(0.5000005f, 1.0f, 10.0f, 20.0f);
    c.clipRect = Rectf(0.51f, 1.0f, 10.0f, 20.0f);
    UI::RenderableUIInstruction alpha = BatchRenderable(0, 0, 10, 10, kM1, 9);
    alpha.alphaOnly = true;
    alpha.textureParameters = {0.25f, 0.125f, 4.0f, 8.0f};
    Generate({a, b, c, alpha});
    EXPECT_EQ(Shape(), (std::vector<int>{3}));
    EXPECT_EQ(batches.subBatches[0].range.vertexCount, 8u);
    EXPECT_EQ(SheetVector(0, "_ClipRect"), Vector4f(0.5f, 1.0f, 10.5f, 21.0f));
    EXPECT_EQ(SheetVector(0, "_TextureSampleAdd"), Vector4f(0, 0, 0, 0));
    const int use = Sheet(0).FindPropertyOffset(Vistrel::FastPropertyName("_UseClipRect"), ShaderPropertySheet::kFloat);
    ASSERT_GE(use, 0);
    EXPECT_EQ(*Sheet(0).GetFloatAt(use), 1.0f);

    EXPECT_EQ(SheetVector(2, "_TextureSampleAdd"), Vector4f(1, 1, 1, 0));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SheetVector(2, "_ClipRect"), Vector4f(-inf, -inf, inf, inf));
    EXPECT_EQ(SheetVector(2, "_MainTex_TexelSize"), Vector4f(0.25f, 0.125f, 4.0f, 8.0f));
    const int tex = Sheet(2).FindPropertyOffset(UI::kUIMainTex, ShaderPropertySheet::kTexture);
    ASSERT_GE(tex, 0);
    EXPECT_EQ(Sheet(2).GetTexturePropertyAt(tex)->texEnv.textureID, 9);

    // A second generation reuses the sheets.
    const ShaderPropertySheet* kept = batches.subBatches[0].properties;
    Generate({alpha});
    EXPECT_EQ(batches.subBatches[0].properties, kept);
    EXPECT_EQ(SheetVector(0, "_TextureSampleAdd"), Vector4f(1, 1, 1, 0));
}
} // namespace
