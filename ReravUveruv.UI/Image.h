#pragma once
// Image draws a sprite inside its rect: simple, nine-sliced, tiled or filled (cropped or cut
// radially); it reports preferred sizes to layout and can limit hits to opaque texels. RawImage
// draws any texture as one quad showing a normalized UV rectangle.

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/Masking.h"

#include "Runtime/ScriptApi/Sprite.h"

namespace ReravUveruv::UI
{
class Image : public MaskableGraphic, public ICanvasRaycastFilter, public ILayoutElement
{
    KORVO_SCRIPT_CLASS(Image, MaskableGraphic)
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The most vertices one tiled image emits; past it the tiles stop and a warning is logged once.
    static constexpr int32_t kMaxTiledVertices = 64996;

    Image();

    Ref<Sprite> get_sprite() { return m_Sprite; }
    void set_sprite(Ref<Sprite> value);
    Ref<Sprite> get_overrideSprite() { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
    void set_overrideSprite(Ref<Sprite> value);
    Type get_type() const { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() const { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() const { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() const { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() const { return m_EventAlphaThreshold; }
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

    Ref<Texture> get_mainTexture() override;
    bool get_hasBorder();
    float get_pixelsPerUnit();

    void OnPopulateMesh(Ref<VertexHelper> vh) override;
    using MaskableGraphic::OnPopulateMesh;
    void SetNativeSize() override;
    bool IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 0; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    Ref<Sprite> m_Sprite;
    Ref<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    float m_EventAlphaThreshold = 1.0f;

private:
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    void GenerateSimpleSprite(const Ref<VertexHelper>& vh, bool preserveAspect);
    void GenerateSlicedSprite(const Ref<VertexHelper>& vh);
    void GenerateTiledSprite(const Ref<VertexHelper>& vh);
    void GenerateFilledSprite(const Ref<VertexHelper>& vh, bool preserveAspect);
    Vector2 MapCoordinate(Vector2 local, Rect rect);
};

class RawImage : public MaskableGraphic
{
    KORVO_SCRIPT_CLASS(RawImage, MaskableGraphic)
public:
    RawImage() { set_useLegacyMeshGeneration(false); }

    Ref<Texture> get_mainTexture() override;
    Ref<Texture> get_texture() { return m_Texture; }
    void set_texture(Ref<Texture> value);
    Rect get_uvRect() const { return m_UVRect; }
    void set_uvRect(Rect value);
    void SetNativeSize() override;
    void OnPopulateMesh(Ref<VertexHelper> vh) override;
    using MaskableGraphic::OnPopulateMesh;

    Ref<Texture> m_Texture;
    Rect m_UVRect = Rect(0, 0, 1, 1);
};

// Borders (left, bottom, right, top) shrunk per axis in proportion where they do not fit the rect.
Vector4 GetAdjustedBorders(Vector4 border, Rect rect);
// The four-point radial cut of one quad; false drops the quad.
bool RadialCut(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner);

void RegisterImageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
