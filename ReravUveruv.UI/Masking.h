#pragma once
// Restricting where graphics draw. Mask writes a stencil bit with its own graphic and clears it
// again after its children; MaskableGraphic tests the bits of every mask above it through a
// stencil variant of its material and attaches itself to the nearest RectMask2D, which clips and
// culls by rectangle without the stencil. StencilMaterial is the shared, reference-counted cache of
// stencil variants; MaskUtilities holds the hierarchy searches.

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/InterfaceRef.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

#include <vector>

namespace ReravUveruv::UI
{
enum class StencilOp : int32_t
{
    Keep = 0,
    Zero = 1,
    Replace = 2,
};

enum class CompareFunction : int32_t
{
    Equal = 3,
    Always = 8,
};

enum class ColorWriteMask : int32_t
{
    None = 0,
    All = 15,
};

// The shader properties the variants set, as "UI/Default" names them.
inline constexpr const char* kStencilRefProperty = "_Stencil";
inline constexpr const char* kStencilOpProperty = "_StencilOp";
inline constexpr const char* kStencilCompProperty = "_StencilComp";
inline constexpr const char* kStencilReadMaskProperty = "_StencilReadMask";
inline constexpr const char* kStencilWriteMaskProperty = "_StencilWriteMask";
inline constexpr const char* kColorMaskProperty = "_ColorMask";
inline constexpr const char* kAlphaClipProperty = "_UseUIAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "KORVO_UI_ALPHACLIP";

class RectMask2D;

class IMaskable
{
public:
    virtual ~IMaskable() = default;
    virtual void RecalculateMasking() = 0;
};

class IClippable
{
public:
    virtual ~IClippable() = default;
    virtual void RecalculateClipping() = 0;
    virtual Ref<RectTransform> get_rectTransform() = 0;
    virtual void Cull(Rect clipRect, bool validRect) = 0;
    virtual void SetClipRect(Rect clipRect, bool validRect) = 0;
};

class StencilMaterial final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StencilMaterial, ScriptingObject)
public:
    struct MatEntry
    {
        Ref<Material> baseMaterial;
        Ref<Material> variantMaterial;
        int32_t referenceCount = 0;
        int32_t stencilId = 0;
        StencilOp operation = StencilOp::Keep;
        CompareFunction compareFunction = CompareFunction::Always;
        int32_t readMask = 0;
        int32_t writeMask = 0;
        bool useAlphaClip = false;
        ColorWriteMask colorMask = ColorWriteMask::None;
    };

    static Ref<Material> Add(Ref<Material> baseMat, int32_t stencilId, StencilOp operation,
                             CompareFunction compareFunction, ColorWriteMask colorMask, int32_t readMask,
                             int32_t writeMask);
    static Ref<Material> Add(Ref<Material> baseMat, int32_t stencilId, StencilOp operation,
                             CompareFunction compareFunction, ColorWriteMask colorMask)
    {
        return Add(baseMat, stencilId, operation, compareFunction, colorMask, 255, 255);
    }
    [[deprecated("Use Material.Add instead.")]] static Ref<Material> Add(Ref<Material>, int32_t) { return nullptr; }
    static void Remove(Ref<Material> customMat);
    static void ClearAll();
    static std::vector<MatEntry>& Entries();
};

class MaskUtilities final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MaskUtilities, ScriptingObject)
public:
    static void NotifyStencilStateChanged(Ref<Component> mask);
    static void Notify2DMaskStateChanged(Ref<Component> mask);
    static Ref<Transform> FindRootSortOverrideCanvas(Ref<Transform> start);
    static int32_t GetStencilDepth(Ref<Transform> transform, Ref<Transform> stopAfter);
    static Ref<RectMask2D> GetRectMaskForClippable(IClippable* clippable);
    static void GetRectMasksForClip(Ref<RectMask2D> clipper, Ref<List<Ref<RectMask2D>>> masks);
};

class CullStateChangedEvent final : public KorvoEvent<bool>
{
    KORVO_SCRIPT_CLASS(CullStateChangedEvent, KorvoEvent<bool>)
};

class MaskableGraphic : public Graphic, public IClippable, public IMaskable, public IMaterialModifier
{
    KORVO_SCRIPT_CLASS(MaskableGraphic, Graphic)
public:
    MaskableGraphic();

    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);
    Ref<CullStateChangedEvent> get_onCullStateChanged() { return m_OnCullStateChanged; }
    void set_onCullStateChanged(Ref<CullStateChangedEvent> value) { m_OnCullStateChanged = value; }

    Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) override;
    void Cull(Rect clipRect, bool validRect) override;
    void SetClipRect(Rect clipRect, bool validRect) override;
    void RecalculateClipping() override { UpdateClipParent(); }
    void RecalculateMasking() override;
    Ref<RectTransform> get_rectTransform() override { return Graphic::get_rectTransform(); }
    Rect get_rootCanvasRect();
    [[deprecated("Not used anymore.")]] virtual void ParentMaskStateChanged() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    bool m_StencilDirty = true;
    Ref<Material> m_MaskedMaterial;
    Ref<RectMask2D> m_ClippingMask;
    bool m_Maskable = true;
    bool m_IncludeForMasking = false;
    Ref<CullStateChangedEvent> m_OnCullStateChanged;
    bool m_ShouldRecalculate = true;
    int32_t m_StencilDepth = 0;
    Ref<Array<Vector3>> m_CornerBuffer;

private:
    void UpdateCull(bool cull);
    void UpdateClipParent();
    bool HasMaskOnObject();
};

class Mask : public EventSystems::UIBehaviour, public ICanvasRaycastFilter, public IMaterialModifier
{
    KORVO_SCRIPT_CLASS(Mask, EventSystems::UIBehaviour)
public:
    Ref<RectTransform> get_rectTransform();
    Ref<Graphic> get_graphic();
    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);
    bool IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera) override;
    Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) override;
    [[deprecated("use Mask.enabled instead")]] virtual bool MaskEnabled();
    [[deprecated("Not used anymore.")]] virtual void OnSiblingGraphicEnabledDisabled() {}

    void OnEnable() override;
    void OnDisable() override;

    Ref<RectTransform> m_CachedRectTransform;
    bool m_ShowMaskGraphic = true;
    Ref<Graphic> m_CachedGraphic;
    Ref<Material> m_StencilWriteMaterial;
    Ref<Material> m_StencilRestoreMaterial;
};

class RectangularVertexClipper final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RectangularVertexClipper, ScriptingObject)
public:
    RectangularVertexClipper();
    Rect GetCanvasRect(Ref<RectTransform> t, Ref<Canvas> c);

    Ref<Array<Vector3>> m_WorldCornerBuffer;
    Ref<Array<Vector3>> m_CanvasCornerBuffer;
};

class Clipping final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Clipping, ScriptingObject)
public:
    static Rect FindCullAndClipWorldRect(Ref<List<Ref<RectMask2D>>> rectMaskParents, bool& validRect);
    static Rect RectIntersect(Rect a, Rect b);
};

class RectMask2D : public EventSystems::UIBehaviour, public IClipper, public ICanvasRaycastFilter
{
    KORVO_SCRIPT_CLASS(RectMask2D, EventSystems::UIBehaviour)
public:
    RectMask2D();
    Rect get_canvasRect();
    Ref<RectTransform> get_rectTransform();
    void AddClippable(IClippable* clippable);
    void RemoveClippable(IClippable* clippable);
    void PerformClipping() override;
    bool IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    Ref<RectangularVertexClipper> m_CanvasRectHelper;
    Ref<RectTransform> m_CachedRectTransform;
    std::vector<InterfaceRef<IClippable>> m_ClippedElements;
    bool m_MaskChainDirty = true;
    Ref<List<Ref<RectMask2D>>> m_MaskChain;
    Rect m_LastClipRect;
    bool m_LastClipRectValid = false;
    bool m_TargetsChanged = false;
};

void RegisterMaskingClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
