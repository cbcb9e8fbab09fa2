#include "Runtime/Graphics/SpriteUtility.h"

#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshRectPixelBounds.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Copies columns minX..maxX-1 of rows minY..maxY-1 of the texture's level 0 into a w x h buffer
// (row 0 at the bottom). False when the texture holds no readable pixels or the rows fall outside
// what it holds.
bool ReadSpritePixels(const Texture2D& texture, int minX, int minY, int maxX, int maxY,
                      dynamic_array<ColorRGBA32>& out)
{
    const SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || !data->HasData())
        return false;
    const int64_t width = data->GetWidth(), height = data->GetHeight();
    if (width <= 0 || height <= 0 || width * height > INT_MAX || maxX > width || maxY > height)
        return false;
    dynamic_array<ColorRGBA32> whole(kMemTempAlloc);
    whole.resize_uninitialized(size_t(width * height));
    if (!texture.GetPixels32(0, whole.data(), int(width * height)))
        return false;
    const int w = maxX - minX, h = maxY - minY;
    out.resize_uninitialized(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * w], &whole[size_t(minY + y) * size_t(width) + size_t(minX)],
                    size_t(w) * sizeof(ColorRGBA32));
    return true;
}
} // namespace

bool GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int simplifyMode,
                           bool isPolygon, SpriteOutlines* outlines, dynamic_array<SpriteVertex>* vertices,
                           dynamic_array<uint16_t>* indices, Rectf* meshRect, Vector4f* uvTransform)
{
    Texture2D* resolved = texture;
    if (resolved == nullptr)
        return false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (GetSpriteMeshRectPixelBounds(resolved->GetDataWidth(), resolved->GetDataHeight(), rect, &minX, &minY, &maxX,
                                     &maxY))
        return false;
    const int w = maxX - minX, h = maxY - minY;

    // The pivot in pixels of the bounds.
    const float px = float(w) * 0.5f + offset.x - (rect.x - float(minX));
    const float py = float(h) * 0.5f + offset.y - (rect.y - float(minY));

    SpriteMeshGenerator generator;
    const bool givenOutlines = isPolygon && outlines != nullptr && !outlines->empty();
    if (givenOutlines)
    {
        // Given outlines are relative to the centre of the bounds.
        const Vector2f centre(float(w) * 0.5f, float(h) * 0.5f);
        std::vector<Vector2f> shifted;
        for (const dynamic_array<Vector2f>& outline : *outlines)
        {
            shifted.clear();
            for (const Vector2f& p : outline)
                shifted.push_back(Vector2f(p.x + centre.x, p.y + centre.y));
            generator.AddUnOptimizedPath(shifted.data(), shifted.size(), w, h);
        }
    }
    else
    {
        dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
        if (!ReadSpritePixels(*resolved, minX, minY, maxX, maxY, pixels))
        {
            ErrorStringObjectID("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                                "to make the texture readable?",
                                resolved->GetInstanceID());
            return false;
        }
        const float shapeDetail = detail < 0.0f ? detail : 1.0f - std::min(1.0f, detail);
        const unsigned shapeExtrude = std::clamp(extrude, 1u, 32u);
        generator.MakeShape(pixels.data(), w, h, shapeDetail, alphaTolerance, holeDetection, shapeExtrude, 1.0f,
                            simplifyMode);

        if (outlines != nullptr)
        {
            const size_t count = generator.GetPaths().size();
            outlines->resize(count, dynamic_array<Vector2f>(kMemSprites));
            for (size_t i = 0; i < count; ++i)
            {
                dynamic_array<Vector2f>& outline = (*outlines)[i];
                outline.clear();
                for (const SpriteMeshGenerator::vertex& v : generator.GetOptimizedPath(int(i)))
                    outline.push_back(Vector2f(v.position.x - px, v.position.y - py));
            }
        }
    }
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsToUnits, rect.x + px, pixelsToUnits, rect.y + py);

    if (vertices != nullptr)
    {
        std::vector<Vector2f> positions;
        std::vector<uint16_t> triangles;
        generator.Decompose(positions, triangles, !isPolygon);
        if (!triangles.empty())
        {
            // Turns every triangle's winding around.
            std::reverse(triangles.begin(), triangles.end());
            if (indices != nullptr)
                indices->assign(triangles.data(), triangles.data() + triangles.size());
            vertices->clear();
            for (const Vector2f& p : positions)
                vertices->push_back(
                    SpriteVertex{Vector3f((p.x - px) / pixelsToUnits, (p.y - py) / pixelsToUnits, 0.0f), Vector2f(0, 0)});
        }
    }

    if (meshRect != nullptr && !generator.FindBounds(*meshRect))
        *meshRect = Rectf(0, 0, float(w), float(h));
    return !generator.GetPaths().empty();
}
