#pragma once
// SpriteRenderer (class 212): draws one Sprite tinted and mirrored. It has no mesh of its own: a
// draw writes the sprite's vertices, transformed and coloured on the CPU, into the device's dynamic
// geometry buffer. Sprites drawn together are batched: up to 64 sprites make one geometry job on
// the job system, up to 128 jobs and fewer than 32768 vertices one draw call. The sprite's texture
// (and its separate alpha texture) reach the shader as the renderer's own properties.
//
// Main thread, but for RenderGeometryJob, which runs on job workers and reads only the data its
// job owns and the sprite geometry it holds a reference to.

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

class ChannelAssigns;
class ShaderPropertySheet;
struct GeometryJobData;
namespace Korvo
{
class Material;
}

// The channels a sprite draw writes for a pass reading the given source channels: position, colour
// and UV 0 always, the normal when read, the tangent only together with the normal.
uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels);
// The tint as vertex bytes; linear converts red, green and blue from gamma first.
ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linear);

class SpriteRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(SpriteRenderer, Renderer, 212)
    KORVO_DECLARE_SERIALIZE
public:
    enum : uint32_t
    {
        kSpritesPerJob = 64,
        kMaxJobsPerBatch = 128,
        kMaxBatchVertices = 32768, // a batch stays below this many vertices
    };

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // One material slot holding the built-in default sprite material (null before graphics start).
    void SmartReset() override;

    // [SECTION] Renderer operations
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    // [SECTION] The render interface
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    // Sprites always share one geometry batch; mayBatch is not read.
    void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                        bool mayBatch = true) override;
    static void RenderGeometryJob(GeometryJobData* job);

    // [SECTION] Sprite and tint
    // A different sprite changes the bounds and the shader properties; the same one does nothing.
    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    // The sprite's geometry with one more reference (the caller releases it under kMemSprites), or
    // null without a sprite or without vertices or indices.
    SharedSpriteRenderData* GetGeometry() const;
    // Sets "_MainTex", "_MainTex_TexelSize" and "_AlphaTex" in the renderer's own sheet and switches
    // the external-alpha keyword of its materials.
    void SetupProperties();
    static void SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData);

    // [SECTION] Class callbacks
    static void InitializeClass();
    static void CleanupClass();
    // The built-in default sprite material, loaded once graphics are initialised.
    static Korvo::Material* GetDefaultSpriteMaterial();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void LoadDefaultSpriteMaterial();
    // The material of the slot, with the external-alpha keyword as this renderer needs it. A shared
    // material in the other state is replaced by this renderer's own instance.
    void ApplyAlphaKeyword(int slot, bool externalAlpha);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    bool m_FlipX = false;
    bool m_FlipY = false;
};

void RegisterClass_SpriteRenderer();
