#pragma once
// The script fronts of the canvas UI: Canvas (with the before-render event the engine raises once
// per frame, before the canvases rebuild their batches), CanvasGroup, CanvasRenderer with the
// vertex stream helpers, RectTransformUtility and DrivenRectTransformTracker. Members reach the
// native objects through internal calls; a call on a destroyed object raises
// NullReferenceException.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ReravUveruv
{
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour
{
    KORVO_SCRIPT_CLASS(Canvas, Behaviour)
public:
    using WillRenderCanvases = ScriptRuntime::Delegate<void()>;
    // Null until a listener is added.
    static WillRenderCanvases willRenderCanvases;
    static void add_willRenderCanvases(WillRenderCanvases value);
    static void remove_willRenderCanvases(WillRenderCanvases value);
    // Called by the engine: invokes the listeners when there are any.
    static void SendWillRenderCanvases();
    // Runs the before-render listeners once more.
    static void ForceUpdateCanvases();
    static Ref<Material> GetDefaultCanvasMaterial();

    RenderMode get_renderMode();
    void set_renderMode(RenderMode mode);
    bool get_isRootCanvas();
    Ref<Camera> get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float factor);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t order);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t id);
    Ref<Canvas> get_rootCanvas();
};

class CanvasGroup : public Behaviour
{
    KORVO_SCRIPT_CLASS(CanvasGroup, Behaviour)
public:
    float get_alpha();
    void set_alpha(float alpha);
    bool get_interactable();
    void set_interactable(bool value);
    bool get_blocksRaycasts();
    void set_blocksRaycasts(bool value);
    bool get_ignoreParentGroups();
    // The raycast filter: blocksRaycasts, whatever the point and camera.
    bool IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera);
};

class CanvasRenderer : public Component
{
    KORVO_SCRIPT_CLASS(CanvasRenderer, Component)
public:
    void SetColor(Color color);
    Color GetColor();
    float GetAlpha();
    void SetAlpha(float alpha);
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t count);
    void SetMaterial(Ref<Material> material, int32_t index);
    // At least one material; slot 0 becomes material, the texture is set.
    void SetMaterial(Ref<Material> material, Ref<Texture> texture);
    Ref<Material> GetMaterial(int32_t index);
    Ref<Material> GetMaterial() { return GetMaterial(0); }
    void set_popMaterialCount(int32_t count);
    void SetPopMaterial(Ref<Material> material, int32_t index);
    void SetTexture(Ref<Texture> texture);
    void SetMesh(Ref<Mesh> mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();
    // The first size vertices as quads, through a temporary mesh; reading past the array raises
    // IndexOutOfRangeException before the quad that needs the missing vertex is built.
    void SetVertices(Ref<Array<UIVertex>> vertices, int32_t size);

    static void SplitUIVertexStreams(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions,
                                     Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S,
                                     Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents,
                                     Ref<List<int32_t>> indices);
    static void CreateUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions,
                                     Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S,
                                     Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents,
                                     Ref<List<int32_t>> indices);
    static void AddUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions, Ref<List<Color32>> colors,
                                  Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S, Ref<List<Vector3>> normals,
                                  Ref<List<Vector4>> tangents);
};

// Which rect transform properties a layout component drives (recording has no effect).
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
};

struct DrivenRectTransformTracker
{
    void Add(Ref<Object> driver, Ref<RectTransform> rectTransform, DrivenTransformProperties drivenProperties) {}
    void Clear() {}
};

class RectTransformUtility : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RectTransformUtility, ScriptingObject)
public:
    static bool RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam);
    static bool RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint)
    {
        return RectangleContainsScreenPoint(rect, screenPoint, nullptr);
    }
    static Vector2 PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas);
    static Rect PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas);
    // With a live camera its ray; otherwise from (x, y, -100) along +z.
    static Ray ScreenPointToRay(Ref<Camera> cam, Vector2 screenPos);
    static bool ScreenPointToWorldPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
                                                   Vector2& localPoint);
    static Vector2 WorldToScreenPoint(Ref<Camera> cam, Vector3 worldPoint);
    static void FlipLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 GetTransposed(Vector2 input) { return Vector2(input.y, input.x); }
};

void RegisterCanvasClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
