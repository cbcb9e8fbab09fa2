#include "Runtime/UI/BatchGenerator.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI
{
const Vistrel::FastPropertyName kUIMainTex("_MainTex");

namespace
{
const ShaderPropertySheet::FastPropertyName kUITextureSampleAdd("_TextureSampleAdd");
const ShaderPropertySheet::FastPropertyName kUIUseClipRect("_UseClipRect");
const ShaderPropertySheet::FastPropertyName kUIClipRect("_ClipRect");
const float kClipTolerance = 0.000001f;
const uint32_t kMaxSubBatchVertices = 65536;

bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= kClipTolerance && std::fabs(a.y - b.y) <= kClipTolerance &&
           std::fabs(a.width - b.width) <= kClipTolerance && std::fabs(a.height - b.height) <= kClipTolerance;
}

// t may join the sub-batch started by s.
bool JoinsSubBatch(const RenderableUIInstruction& s, const RenderableUIInstruction& t)
{
    if (&s == &t)
        return true;
    return !t.placeholder && t.material == s.material && t.clipEnabled == s.clipEnabled && t.texture == s.texture &&
           t.alphaOnly == s.alphaOnly && (!s.clipEnabled || SameClipRect(s.clipRect, t.clipRect));
}

void FillSubBatchSheet(ShaderPropertySheet& sheet, const RenderableUIInstruction& s)
{
    sheet.Clear(true);
    sheet.ReservePropertyCount(4);
    const UITextureParameters& p = s.textureParameters;
    sheet.SetTextureWithExplicitSize(kUIMainTex, s.texture, int(p.width), int(p.height), p.texelSizeX, p.texelSizeY);
    sheet.SetVector(kUITextureSampleAdd, s.alphaOnly ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0), false);
    sheet.SetFloat(kUIUseClipRect, s.clipEnabled ? 1.0f : 0.0f, false);
    const float inf = std::numeric_limits<float>::infinity();
    const Rectf& c = s.clipRect;
    sheet.SetVector(kUIClipRect,
                    s.clipEnabled ? Vector4f(c.x, c.y, c.x + c.width, c.y + c.height) : Vector4f(-inf, -inf, inf, inf),
                    false);
}

ColorRGBAf GeometryColor(const ColorRGBAf& tint, const RenderableUIInstruction& t, bool linear)
{
    const ColorRGBAf& c = t.color;
    const float a = tint.a * c.a * t.inheritedAlpha;
    if (linear)
        return ColorRGBAf(GammaToLinearSpace(tint.r) * GammaToLinearSpace(c.r),
                          GammaToLinearSpace(tint.g) * GammaToLinearSpace(c.g),
                          GammaToLinearSpace(tint.b) * GammaToLinearSpace(c.b), a);
    return ColorRGBAf(tint.r * c.r, tint.g * c.g, tint.b * c.b, a);
}
} // namespace

void PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry,
                     int n, const ColorRGBAf& tint, bool linear)
{
    uint32_t vertices = 0, indices = 0;
    int k = 0;
    MinMaxAABB bounds;
    int r = 0;
    while (r < n)
    {
        const RenderableUIInstruction& start = sorted[r];
        Batch batch;
        if (start.placeholder)
        {
            batch.nestedCanvas = true;
            batches.batches.push_back(batch);
            geometry[k++] = TransformGeometryInstruction();
            ++r;
            continue;
        }
        batch.material = start.material;
        batch.firstSubBatch = batches.subBatchesInUse;
        int s = r;
        while (s < n && !sorted[s].placeholder && sorted[s].material == start.material)
        {
            const RenderableUIInstruction& first = sorted[s];
            if (size_t(batches.subBatchesInUse) == batches.subBatches.size())
                batches.subBatches.emplace_back();
            SubBatch& sub = batches.subBatches[size_t(batches.subBatchesInUse++)];
            if (sub.properties == nullptr)
                sub.properties = new ShaderPropertySheet(kMemShader);
            FillSubBatchSheet(*sub.properties, first);
            sub.range = DrawBuffersRange();
            sub.range.firstIndexByte = indices * 2;
            sub.range.baseVertex = vertices;
            int t = s;
            while (t < n && JoinsSubBatch(first, sorted[t]) &&
                   (t == s || uint64_t(vertices - sub.range.baseVertex) + sorted[t].submesh.vertexCount <
                                  kMaxSubBatchVertices))
            {
                const RenderableUIInstruction& e = sorted[t];
                TransformGeometryInstruction& g = geometry[k++];
                g.hasGeometry = true;
                g.meshData = e.meshData;
                g.firstVertex = e.submesh.firstVertex;
                g.vertexCount = e.submesh.vertexCount;
                g.firstIndexByte = e.submesh.firstByte;
                g.indexCount = e.submesh.indexCount;
                g.matrix = e.matrix;
                g.color = GeometryColor(tint, e, linear);
                g.baseVertex = sub.range.baseVertex;
                vertices += e.submesh.vertexCount;
                indices += e.submesh.indexCount;
                if (e.canvasBounds.IsValid())
                {
                    bounds.Encapsulate(e.canvasBounds.m_Min);
                    bounds.Encapsulate(e.canvasBounds.m_Max);
                }
                ++t;
            }
            sub.range.vertexCount = vertices - sub.range.baseVertex;
            sub.range.indexCount = indices - sub.range.firstIndexByte / 2;
            ++batch.subBatchCount;
            s = t;
        }
        batches.batches.push_back(batch);
        r = s;
    }
    batches.bounds = bounds;
}

void Batches::Destroy()
{
    WaitForBatchJob();
    for (SubBatch& sub : subBatches)
        if (sub.properties != nullptr)
        {
            sub.properties->Release();
            sub.properties = nullptr;
        }
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (geometryJobFence != 0)
            device.PutGeometryJobFence(geometryJobFence);
        if (vertexBuffer != nullptr)
            device.DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device.DeleteBuffer(indexBuffer);
    }
    geometryJobFence = 0;
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    vertexDeclaration = nullptr;
    vertexStride = 0;
    batches.clear();
    subBatches.clear();
    subBatchesInUse = 0;
    bounds = MinMaxAABB();
}
} // namespace UI
