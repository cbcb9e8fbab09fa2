#include "Runtime/ScriptApi/Canvas.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace ReravUveruv
{
namespace
{
template <class R>
using SelfGet = InternalCall<R (*)(ScriptingObject*)>;
template <class V>
using SelfSet = InternalCall<void (*)(ScriptingObject*, V)>;
using SelfCall = InternalCall<void (*)(ScriptingObject*)>;
using ObjectIndexCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*, int32_t)>;
using ListObject = ScriptingObject*;

// [SECTION] Canvas cells
SelfGet<int32_t> s_CanvasGetRenderMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_renderMode));
SelfSet<int32_t> s_CanvasSetRenderMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_renderMode));
SelfGet<uint8_t> s_CanvasGetIsRoot(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_isRootCanvas));
SelfGet<ScriptingObject*> s_CanvasGetWorldCamera(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_worldCamera));
SelfGet<float> s_CanvasGetScaleFactor(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_scaleFactor));
SelfSet<float> s_CanvasSetScaleFactor(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_scaleFactor));
SelfGet<float> s_CanvasGetReferencePixels(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_referencePixelsPerUnit));
SelfSet<float> s_CanvasSetReferencePixels(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_referencePixelsPerUnit));
SelfGet<uint8_t> s_CanvasGetPixelPerfect(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_pixelPerfect));
SelfGet<int32_t> s_CanvasGetRenderOrder(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_renderOrder));
SelfGet<uint8_t> s_CanvasGetOverrideSorting(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_overrideSorting));
SelfSet<uint8_t> s_CanvasSetOverrideSorting(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_overrideSorting));
SelfGet<int32_t> s_CanvasGetSortingOrder(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_sortingOrder));
SelfSet<int32_t> s_CanvasSetSortingOrder(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_sortingOrder));
SelfGet<int32_t> s_CanvasGetSortingLayerID(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_sortingLayerID));
SelfSet<int32_t> s_CanvasSetSortingLayerID(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_set_sortingLayerID));
SelfGet<ScriptingObject*> s_CanvasGetRootCanvas(KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_get_rootCanvas));
InternalCall<ScriptingObject* (*)()> s_CanvasDefaultMaterial(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Canvas_GetDefaultCanvasMaterial));

// [SECTION] CanvasGroup cells
SelfGet<float> s_GroupGetAlpha(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_get_alpha));
SelfSet<float> s_GroupSetAlpha(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_set_alpha));
SelfGet<uint8_t> s_GroupGetInteractable(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_get_interactable));
SelfSet<uint8_t> s_GroupSetInteractable(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_set_interactable));
SelfGet<uint8_t> s_GroupGetBlocksRaycasts(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_get_blocksRaycasts));
SelfSet<uint8_t> s_GroupSetBlocksRaycasts(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_set_blocksRaycasts));
SelfGet<uint8_t> s_GroupGetIgnoreParents(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasGroup_get_ignoreParentGroups));

// [SECTION] CanvasRenderer cells
InternalCall<void (*)(ScriptingObject*, Color&)> s_RendererSetColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_INTERNAL_CALL_SetColor));
InternalCall<void (*)(ScriptingObject*, Color&)> s_RendererGetColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_INTERNAL_CALL_GetColor));
SelfGet<float> s_RendererGetAlpha(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_GetAlpha));
SelfSet<float> s_RendererSetAlpha(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SetAlpha));
InternalCall<void (*)(ScriptingObject*, Rect&)> s_RendererEnableClipping(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_INTERNAL_CALL_EnableRectClipping));
SelfCall s_RendererDisableClipping(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_DisableRectClipping));
SelfSet<uint8_t> s_RendererSetHasPop(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_set_hasPopInstruction));
SelfGet<int32_t> s_RendererGetMaterialCount(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_get_materialCount));
SelfSet<int32_t> s_RendererSetMaterialCount(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_set_materialCount));
ObjectIndexCall s_RendererSetMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SetMaterial));
InternalCall<ScriptingObject* (*)(ScriptingObject*, int32_t)> s_RendererGetMaterial(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_GetMaterial));
SelfSet<int32_t> s_RendererSetPopMaterialCount(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_set_popMaterialCount));
ObjectIndexCall s_RendererSetPopMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SetPopMaterial));
SelfSet<ScriptingObject*> s_RendererSetTexture(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SetTexture));
SelfSet<ScriptingObject*> s_RendererSetMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SetMesh));
SelfCall s_RendererClear(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_Clear));
SelfGet<uint8_t> s_RendererGetCull(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_get_cull));
SelfSet<uint8_t> s_RendererSetCull(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_set_cull));
SelfGet<int32_t> s_RendererGetAbsoluteDepth(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_get_absoluteDepth));
SelfGet<uint8_t> s_RendererGetHasMoved(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_get_hasMoved));
InternalCall<void (*)(ListObject, ListObject, ListObject, ListObject, ListObject, ListObject, ListObject)>
    s_RendererSplitStreams(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SplitUIVertexStreamsInternal));
InternalCall<void (*)(ListObject, ListObject)> s_RendererSplitIndices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_SplitIndiciesStreamsInternal));
InternalCall<void (*)(ListObject, ListObject, ListObject, ListObject, ListObject, ListObject, ListObject, ListObject)>
    s_RendererCreateStream(KORVO_ICALL_SIGNATURE(ReravUveruv_CanvasRenderer_CreateUIVertexStreamInternal));

// [SECTION] RectTransformUtility cells
InternalCall<uint8_t (*)(ScriptingObject*, Vector2&, ScriptingObject*)> s_UtilityContains(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint));
InternalCall<void (*)(Vector2&, ScriptingObject*, ScriptingObject*, Vector2&)> s_UtilityAdjustPoint(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, Rect&)> s_UtilityAdjustRect(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransformUtility_INTERNAL_CALL_PixelAdjustRect));

bool IsLive(const Ref<Object>& object) { return Object::op_Implicit(object); }

// The wrapper, or a null reference for a null result.
template <class T>
Ref<T> WrapperAs(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

Vector2 Component2(const Vector2& v, int axis, float value)
{
    Vector2 out = v;
    (axis == 0 ? out.x : out.y) = value;
    return out;
}
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace

// [SECTION] Canvas

Canvas::WillRenderCanvases Canvas::willRenderCanvases;

void Canvas::add_willRenderCanvases(WillRenderCanvases value) { willRenderCanvases += value; }
void Canvas::remove_willRenderCanvases(WillRenderCanvases value) { willRenderCanvases -= value; }

void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases)
        willRenderCanvases.Invoke();
}
void Canvas::ForceUpdateCanvases() { SendWillRenderCanvases(); }
Ref<Material> Canvas::GetDefaultCanvasMaterial() { return WrapperAs<Material>(s_CanvasDefaultMaterial()); }

RenderMode Canvas::get_renderMode() { return RenderMode(s_CanvasGetRenderMode(this)); }
void Canvas::set_renderMode(RenderMode mode) { s_CanvasSetRenderMode(this, int32_t(mode)); }
bool Canvas::get_isRootCanvas() { return s_CanvasGetIsRoot(this) != 0; }
Ref<Camera> Canvas::get_worldCamera() { return WrapperAs<Camera>(s_CanvasGetWorldCamera(this)); }
float Canvas::get_scaleFactor() { return s_CanvasGetScaleFactor(this); }
void Canvas::set_scaleFactor(float factor) { s_CanvasSetScaleFactor(this, factor); }
float Canvas::get_referencePixelsPerUnit() { return s_CanvasGetReferencePixels(this); }
void Canvas::set_referencePixelsPerUnit(float value) { s_CanvasSetReferencePixels(this, value); }
bool Canvas::get_pixelPerfect() { return s_CanvasGetPixelPerfect(this) != 0; }
int32_t Canvas::get_renderOrder() { return s_CanvasGetRenderOrder(this); }
bool Canvas::get_overrideSorting() { return s_CanvasGetOverrideSorting(this) != 0; }
void Canvas::set_overrideSorting(bool value) { s_CanvasSetOverrideSorting(this, value ? 1 : 0); }
int32_t Canvas::get_sortingOrder() { return s_CanvasGetSortingOrder(this); }
void Canvas::set_sortingOrder(int32_t order) { s_CanvasSetSortingOrder(this, order); }
int32_t Canvas::get_sortingLayerID() { return s_CanvasGetSortingLayerID(this); }
void Canvas::set_sortingLayerID(int32_t id) { s_CanvasSetSortingLayerID(this, id); }
Ref<Canvas> Canvas::get_rootCanvas() { return WrapperAs<Canvas>(s_CanvasGetRootCanvas(this)); }

// [SECTION] CanvasGroup

float CanvasGroup::get_alpha() { return s_GroupGetAlpha(this); }
void CanvasGroup::set_alpha(float alpha) { s_GroupSetAlpha(this, alpha); }
bool CanvasGroup::get_interactable() { return s_GroupGetInteractable(this) != 0; }
void CanvasGroup::set_interactable(bool value) { s_GroupSetInteractable(this, value ? 1 : 0); }
bool CanvasGroup::get_blocksRaycasts() { return s_GroupGetBlocksRaycasts(this) != 0; }
void CanvasGroup::set_blocksRaycasts(bool value) { s_GroupSetBlocksRaycasts(this, value ? 1 : 0); }
bool CanvasGroup::get_ignoreParentGroups() { return s_GroupGetIgnoreParents(this) != 0; }
bool CanvasGroup::IsRaycastLocationValid(Vector2, Ref<Camera>) { return get_blocksRaycasts(); }

// [SECTION] CanvasRenderer

void CanvasRenderer::SetColor(Color color) { s_RendererSetColor(this, color); }
Color CanvasRenderer::GetColor()
{
    Color color;
    s_RendererGetColor(this, color);
    return color;
}
float CanvasRenderer::GetAlpha() { return s_RendererGetAlpha(this); }
void CanvasRenderer::SetAlpha(float alpha) { s_RendererSetAlpha(this, alpha); }
void CanvasRenderer::EnableRectClipping(Rect rect) { s_RendererEnableClipping(this, rect); }
void CanvasRenderer::DisableRectClipping() { s_RendererDisableClipping(this); }
void CanvasRenderer::set_hasPopInstruction(bool value) { s_RendererSetHasPop(this, value ? 1 : 0); }
int32_t CanvasRenderer::get_materialCount() { return s_RendererGetMaterialCount(this); }
void CanvasRenderer::set_materialCount(int32_t count) { s_RendererSetMaterialCount(this, count); }
void CanvasRenderer::SetMaterial(Ref<Material> material, int32_t index) { s_RendererSetMaterial(this, material.Get(), index); }
void CanvasRenderer::SetMaterial(Ref<Material> material, Ref<Texture> texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}
Ref<Material> CanvasRenderer::GetMaterial(int32_t index) { return WrapperAs<Material>(s_RendererGetMaterial(this, index)); }
void CanvasRenderer::set_popMaterialCount(int32_t count) { s_RendererSetPopMaterialCount(this, count); }
void CanvasRenderer::SetPopMaterial(Ref<Material> material, int32_t index)
{
    s_RendererSetPopMaterial(this, material.Get(), index);
}
void CanvasRenderer::SetTexture(Ref<Texture> texture) { s_RendererSetTexture(this, texture.Get()); }
void CanvasRenderer::SetMesh(Ref<Mesh> mesh) { s_RendererSetMesh(this, mesh.Get()); }
void CanvasRenderer::Clear() { s_RendererClear(this); }
bool CanvasRenderer::get_cull() { return s_RendererGetCull(this) != 0; }
void CanvasRenderer::set_cull(bool value) { s_RendererSetCull(this, value ? 1 : 0); }
int32_t CanvasRenderer::get_absoluteDepth() { return s_RendererGetAbsoluteDepth(this); }
bool CanvasRenderer::get_hasMoved() { return s_RendererGetHasMoved(this) != 0; }

void CanvasRenderer::SetVertices(Ref<Array<UIVertex>> vertices, int32_t size)
{
    const size_t length = vertices ? vertices->GetLength() : 0;
    const size_t count = size > 0 ? size_t(size) : 0;
    std::vector<Vector3> positions, normals;
    std::vector<Color32> colors;
    std::vector<Vector2> uv0, uv1;
    std::vector<Vector4> tangents;
    std::vector<int32_t> triangles;
    for (size_t q = 0; q * 4 < count; ++q)
    {
        // The whole quad is read: a quad past the array's end is an index error.
        if (q * 4 + 3 >= length)
            ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        for (size_t k = q * 4; k < q * 4 + 4; ++k)
        {
            const UIVertex& v = (*vertices)[k];
            positions.push_back(v.position);
            normals.push_back(v.normal);
            colors.push_back(v.color);
            uv0.push_back(v.uv0);
            uv1.push_back(v.uv1);
            tangents.push_back(v.tangent);
        }
        const int32_t b = int32_t(q * 4);
        for (int32_t i : {b, b + 1, b + 2, b + 2, b + 3, b})
            triangles.push_back(i);
    }
    Ref<Mesh> mesh = Mesh::New();
    auto toArray = [](const auto& values) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        Ref<Array<T>> array = ScriptRuntime::NewArray<T>(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            (*array)[k] = values[k];
        return array;
    };
    mesh->set_vertices(toArray(positions));
    mesh->set_colors32(toArray(colors));
    mesh->set_normals(toArray(normals));
    mesh->set_tangents(toArray(tangents));
    mesh->set_uv(toArray(uv0));
    mesh->set_uv2(toArray(uv1));
    mesh->set_triangles(toArray(triangles));
    SetMesh(mesh);
    Object::DestroyImmediate(mesh);
}

void CanvasRenderer::SplitUIVertexStreams(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions,
                                          Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S,
                                          Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents,
                                          Ref<List<int32_t>> indices)
{
    AddUIVertexStream(verts, positions, colors, uv0S, uv1S, normals, tangents);
    s_RendererSplitIndices(verts.Get(), indices.Get());
}

void CanvasRenderer::CreateUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions,
                                          Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S,
                                          Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents,
                                          Ref<List<int32_t>> indices)
{
    s_RendererCreateStream(verts.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(), normals.Get(),
                           tangents.Get(), indices.Get());
}

void CanvasRenderer::AddUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<Vector3>> positions,
                                       Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S,
                                       Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents)
{
    s_RendererSplitStreams(verts.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(), normals.Get(),
                           tangents.Get());
}

// [SECTION] RectTransformUtility

bool RectTransformUtility::RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam)
{
    return s_UtilityContains(rect.Get(), screenPoint, cam.Get()) != 0;
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas)
{
    Vector2 result;
    s_UtilityAdjustPoint(point, elementTransform.Get(), canvas.Get(), result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas)
{
    Rect result;
    s_UtilityAdjustRect(rectTransform.Get(), canvas.Get(), result);
    return result;
}

Ray RectTransformUtility::ScreenPointToRay(Ref<Camera> cam, Vector2 screenPos)
{
    if (IsLive(cam))
        return cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector3& worldPoint)
{
    worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    const Plane plane(rect->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector2& localPoint)
{
    localPoint = Vector2(0.0f, 0.0f);
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world))
        return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(Ref<Camera> cam, Vector3 worldPoint)
{
    if (!IsLive(cam))
        return Vector2(worldPoint.x, worldPoint.y);
    const Vector3 screen = cam->WorldToScreenPoint(worldPoint);
    return Vector2(screen.x, screen.y);
}

namespace
{
// Each live child that is exactly a RectTransform.
template <class F>
void ForEachRectChild(Ref<RectTransform> rect, F f)
{
    const int32_t count = rect->get_childCount();
    for (int32_t k = 0; k < count; ++k)
    {
        Ref<Transform> child = rect->GetChild(k);
        if (IsLive(child) && scripting_object_get_class(child.Get()) == ClassOf<RectTransform>())
            f(Ref<RectTransform>(static_cast<RectTransform*>(child.Get())));
    }
}
} // namespace

void RectTransformUtility::FlipLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!IsLive(rect) || (axis != 0 && axis != 1))
        return;
    if (recursive)
        ForEachRectChild(rect, [axis](Ref<RectTransform> child) { FlipLayoutOnAxis(child, axis, false, true); });
    const Vector2 pivot = rect->get_pivot();
    rect->set_pivot(Component2(pivot, axis, 1.0f - At(pivot, axis)));
    if (keepPositioning)
        return;
    const Vector2 position = rect->get_anchoredPosition();
    rect->set_anchoredPosition(Component2(position, axis, -At(position, axis)));
    const Vector2 min = rect->get_anchorMin(), max = rect->get_anchorMax();
    rect->set_anchorMin(Component2(min, axis, 1.0f - At(max, axis)));
    rect->set_anchorMax(Component2(max, axis, 1.0f - At(min, axis)));
}

void RectTransformUtility::FlipLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!IsLive(rect))
        return;
    if (recursive)
        ForEachRectChild(rect, [](Ref<RectTransform> child) { FlipLayoutAxes(child, false, true); });
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}

void RegisterCanvasClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<UIVertex>(kEngineNameSpace, "UIVertex")
        .Field("position", &UIVertex::position)
        .Field("normal", &UIVertex::normal)
        .Field("color", &UIVertex::color)
        .Field("uv0", &UIVertex::uv0)
        .Field("uv1", &UIVertex::uv1)
        .Field("tangent", &UIVertex::tangent);
    image.Enum<RenderMode>(kEngineNameSpace, "RenderMode");
    image.Class<Canvas>(kEngineNameSpace, "Canvas")
        .Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases")
        .Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
    image.Class<CanvasGroup>(kEngineNameSpace, "CanvasGroup");
    image.Class<CanvasRenderer>(kEngineNameSpace, "CanvasRenderer");
    image.Class<RectTransformUtility>(kEngineNameSpace, "RectTransformUtility");
}
} // namespace ReravUveruv
