#pragma once
// Graphic: the base of every drawable UI element. It tracks three dirty paths (layout, vertices,
// material) and at the render stage of the update pass turns itself into a mesh, a material and a
// texture on its canvas renderer. It answers raycasts for its rectangle and cross-fades its
// renderer's colour. GraphicRegistry keeps, per canvas, the graphics raycasters consider.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/IndexedSet.h"
#include "ReravUveruv.UI/TweenRunner.h"
#include "ReravUveruv.UI/UIBehaviour.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Texture.h"

#include <unordered_map>

namespace ReravUveruv::UI
{
class IMaterialModifier
{
public:
    virtual ~IMaterialModifier() = default;
    virtual Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) = 0;
};

class ICanvasRaycastFilter
{
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) = 0;
};

// The name the shared worker mesh carries.
inline constexpr const char* kWorkerMeshName = "Shared UI Mesh";

class Graphic : public EventSystems::UIBehaviour, public ICanvasElement
{
    KORVO_SCRIPT_CLASS(Graphic, EventSystems::UIBehaviour)
public:
    static Ref<Material> get_defaultGraphicMaterial();
    static Ref<Mesh> get_workerMesh();
    static Ref<VertexHelper> SharedVertexHelper();

    Color get_color() const { return m_Color; }
    void set_color(Color value);
    bool get_raycastTarget() const { return m_RaycastTarget; }
    void set_raycastTarget(bool value) { m_RaycastTarget = value; }
    Ref<RectTransform> get_rectTransform();
    Ref<Canvas> get_canvas();
    Ref<CanvasRenderer> get_canvasRenderer();
    int32_t get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }
    bool get_useLegacyMeshGeneration() const { return m_UseLegacyMeshGeneration; }
    void set_useLegacyMeshGeneration(bool value) { m_UseLegacyMeshGeneration = value; }

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual Ref<Material> get_defaultMaterial() { return get_defaultGraphicMaterial(); }
    virtual Ref<Material> get_material();
    virtual void set_material(Ref<Material> value);
    // The material through this object's material modifiers, in component order.
    virtual Ref<Material> get_materialForRendering();
    virtual Ref<Texture> get_mainTexture() { return s_DefaultMainTexture; }
    // Only at BeforeRender, and not while the renderer is culled (the flags stay set then).
    void Rebuild(CanvasUpdate update) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    virtual void UpdateMaterial();
    virtual void UpdateGeometry();
    [[deprecated("Use OnPopulateMesh instead.")]] virtual void OnFillVBO(Ref<List<UIVertex>> vbo) {}
    [[deprecated("Use OnPopulateMesh(VertexHelper vh) instead.")]] virtual void OnPopulateMesh(Ref<Mesh> m);
    // One quad over the pixel-adjusted rect in the graphic's colour.
    virtual void OnPopulateMesh(Ref<VertexHelper> vh);
    virtual void SetNativeSize() {}
    // Whether a hit on the rectangle counts: every raycast filter up the hierarchy must pass.
    virtual bool Raycast(Vector2 sp, Ref<Camera> eventCamera);

    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() override { return Component::get_transform(); }

    void RegisterDirtyLayoutCallback(KorvoAction<> action) { m_LayoutDirtyCallback += action; }
    void UnregisterDirtyLayoutCallback(KorvoAction<> action) { m_LayoutDirtyCallback -= action; }
    void RegisterDirtyVerticesCallback(KorvoAction<> action) { m_VerticesDirtyCallback += action; }
    void UnregisterDirtyVerticesCallback(KorvoAction<> action) { m_VerticesDirtyCallback -= action; }
    void RegisterDirtyMaterialCallback(KorvoAction<> action) { m_MaterialDirtyCallback += action; }
    void UnregisterDirtyMaterialCallback(KorvoAction<> action) { m_MaterialDirtyCallback -= action; }

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);

    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }
    void OnCanvasHierarchyChanged() override;

    Ref<Material> m_Material;
    Color m_Color = Color::white();
    bool m_RaycastTarget = true;
    Ref<RectTransform> m_CachedRectTransform;
    Ref<CanvasRenderer> m_CachedCanvasRenderer;
    Ref<Canvas> m_CachedCanvas;
    bool m_VerticesNeedUpdate = false;
    bool m_MaterialNeedsUpdate = false;
    KorvoAction<> m_LayoutDirtyCallback;
    KorvoAction<> m_VerticesDirtyCallback;
    KorvoAction<> m_MaterialDirtyCallback;
    CoroutineTween::TweenRunner<CoroutineTween::ColorTween> m_CrossFadeRunner;
    bool m_UseLegacyMeshGeneration = true;

    static inline Ref<Material> s_DefaultGraphicMaterial;
    static inline Ref<Texture2D> s_DefaultMainTexture;
    static inline Ref<Mesh> s_WorkerMesh;
    static inline Ref<VertexHelper> s_SharedVertexHelper;

protected:
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();

private:
    bool CanMarkDirty();
    void CacheCanvas();
    bool m_CrossFadeRunnerBound = false;
    // The cross-fades' target event, made once for the canvas renderer its listener colours: a
    // fade starts and steps without a new event.
    Ref<CoroutineTween::ColorTweenCallback> m_CrossFadeTarget;
    const CanvasRenderer* m_CrossFadeTargetRenderer = nullptr;
};

class GraphicRegistry final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GraphicRegistry, ScriptingObject)
public:
    using GraphicSet = Collections::IndexedSet<Ref<Graphic>>;

    static Ref<GraphicRegistry> get_instance();
    static void RegisterGraphicForCanvas(Ref<Canvas> c, Ref<Graphic> graphic);
    static void UnregisterGraphicForCanvas(Ref<Canvas> c, Ref<Graphic> graphic);
    // The canvas's set (empty sets stay), or the shared empty list.
    static const GraphicSet& GetGraphicsForCanvas(Ref<Canvas> canvas);
    static const GraphicSet& EmptyGraphicList();

    // Keyed by the canvas object; the set holds a reference to it.
    struct Entry
    {
        Ref<Canvas> canvas;
        GraphicSet graphics;
    };
    std::unordered_map<const Canvas*, Entry> m_GraphicsByCanvas;
};

void RegisterGraphicClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
