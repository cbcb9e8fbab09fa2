#include "Runtime/Graphics/SpriteFrame.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h" // the Vector2f, Vector3f and Vector4f traits
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RectTransferTraits.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <string>
#include <type_traits>

KORVO_IMPLEMENT_CLASS_INIT(Sprite, false, &Sprite::InitializeClass, nullptr, &Sprite::CleanupClass)

// A stored vertex (version 2) holds its position only; version 1 also held "uv", which only the
// tolerant reader can meet.
template <>
struct SerializeTraits<SpriteVertex>
{
    typedef SpriteVertex value_type;
    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false; // 12 stored bytes, 20 in memory
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(Vector3f);

    template <class TransferFunction>
    static void Transfer(SpriteVertex& vertex, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(vertex.pos, "pos", 0x200000);
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            if (transfer.IsOldVersion(1))
                transfer.Transfer(vertex.uv, "uv");
    }
};

// [SECTION] Shared geometry

SharedSpriteRenderData::SharedSpriteRenderData(const SharedSpriteRenderData& source)
{
    vertices.assign(source.vertices.begin(), source.vertices.end());
    indices.assign(source.indices.begin(), source.indices.end());
}

SpriteRenderData::SpriteRenderData() : m_Shared(KORVO_NEW(SharedSpriteRenderData, kMemSprites)()) {}

SpriteRenderData::~SpriteRenderData()
{
    if (m_Shared != nullptr)
        m_Shared->Release(kMemSprites);
}

SharedSpriteRenderData* SpriteRenderData::GetSharedData()
{
    if (m_Shared == nullptr)
        m_Shared = KORVO_NEW(SharedSpriteRenderData, kMemSprites)();
    return m_Shared;
}

void SpriteRenderData::UnshareData()
{
    SharedSpriteRenderData* shared = GetSharedData();
    if (shared->GetRefCount() == 1)
        return;
    m_Shared = KORVO_NEW(SharedSpriteRenderData, kMemSprites)(*shared);
    shared->Release(kMemSprites);
}

void SpriteRenderData::ClearGeometry()
{
    UnshareData();
    m_Shared->vertices.clear();
    m_Shared->indices.clear();
}

// [SECTION] Mesh building

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
{
    UnshareData();
    const float hw = rect.width * 0.5f;
    const float hh = rect.height * 0.5f;
    const float ox = offset.x;
    const float oy = offset.y;
    uvTransform = Vector4f(pixelsToUnits, rect.x + hw + ox, pixelsToUnits, rect.y + hh + oy);

    dynamic_array<SpriteVertex>& vertices = m_Shared->vertices;
    vertices.resize_uninitialized(4);
    const float left = (-hw - ox) / pixelsToUnits;
    const float right = (hw - ox) / pixelsToUnits;
    const float top = (hh - oy) / pixelsToUnits;
    const float bottom = (-hh - oy) / pixelsToUnits;
    vertices[0].pos = Vector3f(left, top, 0);
    vertices[1].pos = Vector3f(right, top, 0);
    vertices[2].pos = Vector3f(left, bottom, 0);
    vertices[3].pos = Vector3f(right, bottom, 0);
    for (SpriteVertex& v : vertices)
        v.uv = Vector2f(0, 0);

    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    m_Shared->indices.assign(kQuad, kQuad + 6);
}

bool SpriteRenderData::GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, unsigned extrude,
                                        Rectf* meshRect, bool isPolygon, SpriteOutlines* outlines)
{
    UnshareData();
    return GenerateSpriteOutline(texture, pixelsToUnits, rect, offset, -1.0f, 0, true, extrude, 1, isPolygon, outlines,
                                 &m_Shared->vertices, &m_Shared->indices, meshRect, &uvTransform);
}

// [SECTION] UVs

void SpriteRenderData::CalculateUVsIfNeeded(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvsDirty && !force)
        return;
    Texture2D* resolved = texture;
    if (resolved == nullptr)
        return;
    UnshareData();
    RecalculateUVs(m_Shared->vertices, *resolved, pivot, rect, uvTransform, textureRect, textureRectOffset, GetRotation());
    uvsDirty = false;
}

void SpriteRenderData::RecalculateUVs(dynamic_array<SpriteVertex>& vertices, const Texture2D& texture,
                                      const Vector2f& pivot, const Rectf& rect, const Vector4f& uvTransform,
                                      const Rectf& textureRect, const Vector2f& textureRectOffset, uint32_t rotation)
{
    const float W = float(texture.GetGLWidth());
    const float H = float(texture.GetGLHeight());
    const float sx = uvTransform.x, cx = uvTransform.y, sy = uvTransform.z, cy = uvTransform.w;
    const float right = textureRectOffset.x + (textureRect.width + (cx - rect.width * pivot.x));
    const float left = right - textureRect.width;
    const float top = textureRectOffset.y + (textureRect.height + (cy - rect.height * pivot.y));
    const float bottom = top - textureRect.height;
    const float uMin = left / W, uMax = right / W, vMin = bottom / H, vMax = top / H;

    for (SpriteVertex& vertex : vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        float u = (cx + sx * x) / W;
        float v = (cy + sy * y) / H;
        switch (rotation)
        {
        case kSPRNone:
            break;
        case kSPRFlipHorizontal:
            u = uMin + (uMax - u);
            break;
        case kSPRFlipVertical:
            v = vMin + (vMax - v);
            break;
        case kSPRRotate180:
            u = uMin + (uMax - u);
            v = vMin + (vMax - v);
            break;
        case kSPRRotate90:
            u = (cx + sx * y) / W;
            v = (cy + sy * x) / H;
            break;
        default:
            continue; // other rotations leave the UVs as they are
        }
        vertex.uv = Vector2f(u, v);
    }
}

// [SECTION] Sprite

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite() {}

void Sprite::InitializeClass() { Texture::s_ReloadSprites = &Sprite::ReloadAll; }

void Sprite::CleanupClass()
{
    if (Texture::s_ReloadSprites == &Sprite::ReloadAll)
        Texture::s_ReloadSprites = nullptr;
}

void Sprite::ReloadAll()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvsDirty = true;
}

Vector2f Sprite::TextureRectPivot() const
{
    const Rectf& t = m_RD.textureRect;
    const float px = t.width != 0.0f ? ((t.x + t.width * 0.5f + m_Offset.x) - t.x) / t.width : 0.0f;
    const float py = t.height != 0.0f ? ((t.y + t.height * 0.5f + m_Offset.y) - t.y) / t.height : 0.0f;
    return Vector2f(px, py);
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_RD.CalculateUVsIfNeeded(false, TextureRectPivot(), m_Rect);
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits,
                        unsigned extrude, SpriteMeshType meshType, const Vector4f& border, bool isPolygon,
                        SpriteOutlines* outlines)
{
    const SharedTextureData* pixels = texture != nullptr ? texture->GetTextureData() : nullptr;
    const bool hasCPUPixels = pixels != nullptr && pixels->HasData();
    const bool tight =
        (meshType == kSpriteMeshTypeTight && rect.width >= 32.0f && rect.height >= 32.0f && hasCPUPixels) || isPolygon;

    m_Rect = rect;
    const float pivotX = rect.x + rect.width * pivot.x;
    const float pivotY = rect.y + rect.height * pivot.y;
    const float centreX = rect.x + rect.width * 0.5f;
    const float centreY = rect.y + rect.height * 0.5f;
    m_Offset = Vector2f(pivotX - centreX, pivotY - centreY);
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = PPtr<Texture2D>(texture);

    if (!tight)
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~SpriteRenderData::kSettingMeshTypeBit) |
                           ((uint32_t(meshType) & 1u) != 0 ? SpriteRenderData::kSettingMeshTypeBit : 0u);
    }
    else
    {
        Rectf meshRect(0, 0, 0, 0);
        m_RD.GenerateFullMesh(m_Rect, m_Offset, pixelsToUnits, extrude, &meshRect, isPolygon, outlines);
        m_RD.textureRect = Rectf(m_Rect.x + meshRect.x, m_Rect.y + meshRect.y, meshRect.width, meshRect.height);
        m_RD.settingsRaw |= SpriteRenderData::kSettingMeshTypeBit;
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);
    m_RD.uvsDirty = true;
}

namespace
{
// The reciprocal of the texture's size; false without a texture.
bool GetTexelScale(const Texture2D* texture, float& rW, float& rH)
{
    if (texture == nullptr)
        return false;
    rW = 1.0f / float(texture->GetGLWidth());
    rH = 1.0f / float(texture->GetGLHeight());
    return true;
}
} // namespace

Vector4f Sprite::GetOuterUVs(bool) const
{
    float rW = 0.0f, rH = 0.0f;
    if (!GetTexelScale(m_RD.texture, rW, rH))
        return Vector4f(0, 0, 1, 1);
    const Rectf& t = m_RD.textureRect;
    return Vector4f(t.x * rW, t.y * rH, (t.x + t.width) * rW, (t.y + t.height) * rH);
}

Vector4f Sprite::GetInnerUVs(bool) const
{
    float rW = 0.0f, rH = 0.0f;
    if (!GetTexelScale(m_RD.texture, rW, rH))
        return Vector4f(0, 0, 1, 1);
    const Rectf& t = m_RD.textureRect;
    const float ox = m_RD.textureRectOffset.x, oy = m_RD.textureRectOffset.y;
    const float rw = m_Rect.width, rh = m_Rect.height;
    return Vector4f((t.x + m_Border.x - ox) * rW, (t.y + m_Border.y - oy) * rH,
                    (t.x + t.width - (m_Border.z - (rw - (ox + t.width)))) * rW,
                    (t.y + t.height - (m_Border.w - (rh - (oy + t.height)))) * rH);
}

Vector4f Sprite::GetPadding(bool) const
{
    const Rectf& t = m_RD.textureRect;
    const float ox = m_RD.textureRectOffset.x, oy = m_RD.textureRectOffset.y;
    return Vector4f(ox, oy, m_Rect.width - (ox + t.width), m_Rect.height - (oy + t.height));
}

AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    const float ppu = m_PixelsToUnits;
    const float hw = (m_Rect.width / ppu) * 0.5f;
    const float hh = (m_Rect.height / ppu) * 0.5f;
    const float ox = m_Offset.x / ppu, oy = m_Offset.y / ppu;
    float left = -hw - ox + offset.x, right = hw - ox + offset.x;
    float bottom = -hh - oy + offset.y, top = hh - oy + offset.y;
    if (flipX)
    {
        const float l = left;
        left = -right;
        right = -l;
    }
    if (flipY)
    {
        const float b = bottom;
        bottom = -top;
        top = -b;
    }
    return AABB(MinMaxAABB(Vector3f(left, bottom, -0.1f), Vector3f(right, top, 0.1f)));
}

void Sprite::ValidateLoadedGeometry()
{
    const SharedSpriteRenderData& shared = *m_RD.GetSharedData();
    const size_t vertexCount = shared.vertices.size();
    bool valid = shared.indices.size() % 3 == 0;
    for (size_t i = 0; valid && i < shared.indices.size(); ++i)
        valid = shared.indices[i] < vertexCount;
    if (valid)
        return;
    ErrorStringObjectID(std::string("Sprite '") + GetName() + "' has " + std::to_string(shared.indices.size()) +
                            " indices that do not form triangles of its " + std::to_string(vertexCount) +
                            " vertices; it is drawn without geometry.",
                        GetInstanceID());
    m_RD.ClearGeometry();
}

// [SECTION] Serialization

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;
    else
    {
        if constexpr (TransferFunction::IsReading())
            UnshareData(); // never change a block a draw still reads
        SharedSpriteRenderData& shared = *GetSharedData();
        transfer.Transfer(shared.vertices, "vertices");
        transfer.Transfer(shared.indices, "indices");
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset", 0x200000);
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform", 0x200000);
    }
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset", 0x200000);
        transfer.Transfer(m_Border, "m_Border", 0x200000);
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_IsPolygon, "m_IsPolygon");
        transfer.Align();
    }
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_RD.uvsDirty = true;
        ValidateLoadedGeometry();
    }
}

template void Sprite::Transfer(StreamedBinaryWrite<false>&);
template void Sprite::Transfer(StreamedBinaryRead<false>&);
template void Sprite::Transfer(StreamedBinaryRead<true>&);
template void Sprite::Transfer(RemapPPtrTransfer&);
template void Sprite::Transfer(ProxyTransfer&);
template void Sprite::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(Sprite)
