#pragma once
// Sprite (class 213): a rectangle of a Texture2D with its pivot, nine-slice border and pixels-per-unit
// scale, and the small mesh that draws it. The mesh lives in a reference-counted block that draw jobs
// hold while they read it; every change makes the block private first (copy on write). Vertex UVs
// are not stored: they are computed from the texture's uploaded size when the sprite is awakened.
// Main thread only, but for the jobs' reads of a held block.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h" // SpriteVertex
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class Texture2D;

enum SpriteMeshType : int32_t
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

// How an atlas stored the sprite's pixels; RecalculateUVs applies it.
enum SpritePackingRotation : uint32_t
{
    kSPRNone = 0,
    kSPRFlipHorizontal = 1,
    kSPRFlipVertical = 2,
    kSPRRotate180 = 3,
    kSPRRotate90 = 4,
};

// Outline polygons in pixels: given for a polygon sprite, or filled with the generated ones.
typedef std::vector<dynamic_array<Vector2f>> SpriteOutlines;

// Vertices and 16-bit triangle-list indices, shared between a sprite and the draws reading it.
struct SharedSpriteRenderData : public ThreadSharedObject
{
    SharedSpriteRenderData() = default;
    // A deep copy (reference count 1).
    explicit SharedSpriteRenderData(const SharedSpriteRenderData& source);
    ~SharedSpriteRenderData() override = default;

    dynamic_array<SpriteVertex> vertices = dynamic_array<SpriteVertex>(kMemSprites);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemSprites);
};

struct SpriteRenderData
{
    // Settings word: bit 0 packed, bit 1 packing mode (1 rectangle), bits 2-5 the rotation, bit 6 the
    // requested mesh type. Other bits are kept as read.
    enum : uint32_t
    {
        kSettingPacked = 1u << 0,
        kSettingRectanglePacking = 1u << 1,
        kSettingRotationShift = 2,
        kSettingRotationMask = 0xFu << kSettingRotationShift,
        kSettingMeshTypeBit = 1u << 6,
    };

    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // The block; an empty one is made when there is none.
    SharedSpriteRenderData* GetSharedData();
    const SharedSpriteRenderData* GetSharedData() const { return m_Shared; }
    // A block with other holders is replaced by a private copy.
    void UnshareData();
    // Clears vertices and indices (in a private block).
    void ClearGeometry();

    // The quad over rect around the pivot offset, in units of ppu; sets the UV transform.
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
    // The tight mesh through the outline generator; meshRect receives the outline's bounds. False
    // when no outline could be made: the mesh is then left as it was.
    bool GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, unsigned extrude,
                          Rectf* meshRect, bool isPolygon, SpriteOutlines* outlines);
    // Computes the UVs when dirty (or forced) and the texture resolves; the flag stays set otherwise.
    void CalculateUVsIfNeeded(bool force, const Vector2f& pivot, const Rectf& rect);
    static void RecalculateUVs(dynamic_array<SpriteVertex>& vertices, const Texture2D& texture, const Vector2f& pivot,
                               const Rectf& rect, const Vector4f& uvTransform, const Rectf& textureRect,
                               const Vector2f& textureRectOffset, uint32_t rotation);

    uint32_t GetRotation() const { return (settingsRaw & kSettingRotationMask) >> kSettingRotationShift; }
    SpriteMeshType GetMeshType() const
    {
        return (settingsRaw & kSettingMeshTypeBit) != 0 ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SpriteRenderData"; }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect = Rectf(0, 0, 0, 0);
    Vector2f textureRectOffset = Vector2f(0, 0);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    bool uvsDirty = true;

private:
    SharedSpriteRenderData* m_Shared;
};

class Sprite : public NamedObject
{
    KORVO_DECLARE_OBJECT(Sprite, NamedObject, 213)
    KORVO_DECLARE_SERIALIZE
public:
    Sprite(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Sprite() override;

    // Computes the UVs when they are dirty.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Builds the sprite: pivot normalised over rect, outlines optional. A tight mesh needs a rectangle
    // of at least 32 x 32 pixels on a texture with CPU pixels (or a polygon sprite); otherwise a quad.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
                    SpriteMeshType meshType, const Vector4f& border, bool isPolygon, SpriteOutlines* outlines);

    const SpriteRenderData& GetRenderDataForPlayMode() const { return m_RD; }
    SpriteRenderData& GetRenderDataForPlayMode() { return m_RD; }
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    unsigned GetExtrude() const { return m_Extrude; }
    bool GetIsPolygon() const { return m_IsPolygon; }

    // Texture UV rectangles (xMin, yMin, xMax, yMax) and the trimmed margins in pixels (left, bottom,
    // right, top). Without a texture the UVs are (0, 0, 1, 1). The flag is not used.
    Vector4f GetOuterUVs(bool) const;
    Vector4f GetInnerUVs(bool) const;
    Vector4f GetPadding(bool) const;
    // The box around the whole rectangle in sprite space, moved by offset and mirrored by the flips.
    AABB GetBounds(const Vector2f& offset, bool flipX, bool flipY) const;

    // Marks the UVs of every loaded sprite dirty (textures were uploaded again at another size).
    static void ReloadAll();
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // The pivot normalised over the texture rect (0 on an empty axis).
    Vector2f TextureRectPivot() const;
    // Loaded geometry must index its own vertices in whole triangles; else it is emptied.
    void ValidateLoadedGeometry();

    Rectf m_Rect = Rectf(0, 0, 0, 0);
    Vector2f m_Offset = Vector2f(0, 0);
    Vector4f m_Border = Vector4f(0, 0, 0, 0);
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
};

void RegisterClass_Sprite();
