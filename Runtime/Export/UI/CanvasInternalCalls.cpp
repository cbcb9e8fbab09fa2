#include "Runtime/Export/UI/CanvasInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtil.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cstring>
#include <vector>

using ReravUveruv::Color;
using ReravUveruv::Color32;
using ReravUveruv::Rect;
using ReravUveruv::UIVertex;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;

namespace
{
UI::Canvas& CanvasOfSelf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<UI::Canvas>(self).GetReference(); }
UI::CanvasGroup& GroupOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<UI::CanvasGroup>(self).GetReference();
}
UI::CanvasRenderer& RendererOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<UI::CanvasRenderer>(self).GetReference();
}

// The native object of an argument read without a check: null for null, destroyed or another class.
template <class T>
T* ArgumentObject(ScriptingObject* wrapper)
{
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

ColorRGBAf ToNative(const Color& c) { return ColorRGBAf(c.r, c.g, c.b, c.a); }

// [SECTION] Script lists
struct ListView
{
    void* data = nullptr;
    size_t count = 0;
};

int32_t& ListCount(ScriptingObject* list)
{
    if (list == nullptr)
        Scripting::RaiseArgumentException("%s", "The list cannot be null");
    ScriptingField* field = Scripting::SizeFieldForListOfT(scripting_object_get_class(list));
    if (field == nullptr)
        Scripting::RaiseArgumentException("%s", "The list is not a generic list");
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + scripting_field_get_offset(field));
}

// The list's elements of elementSize bytes, refused when its count passes its backing array.
ListView ReadList(ScriptingObject* list, size_t elementSize)
{
    const int32_t count = ListCount(list);
    ScriptingArray* items = Scripting::GetScriptingListBackingArray(list);
    const size_t room = items != nullptr ? GetScriptingArraySize(items) : 0;
    if (count < 0 || size_t(count) > room)
        Scripting::RaiseArgumentException("The list count %d is outside its %zu elements", count, room);
    if (count == 0)
        return {};
    if (size_t(scripting_class_array_element_size(items->GetElementClass())) != elementSize)
        Scripting::RaiseArgumentException("The list's elements are not %zu bytes", elementSize);
    return {scripting_array_element_ptr(items, 0, elementSize), size_t(count)};
}

template <class T>
void WriteList(ScriptingObject* list, const std::vector<T>& values)
{
    ListCount(list);
    Scripting::FillScriptingListWithStructs(list, ScriptRuntime::ClassOf<T>(), values.data(), values.size());
}

template <class T, class Field>
std::vector<T> FieldOf(const UIVertex* vertices, size_t count, Field field)
{
    std::vector<T> out(count);
    for (size_t k = 0; k < count; ++k)
        out[k] = vertices[k].*field;
    return out;
}
} // namespace

// [SECTION] Canvas

int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObject* self) { return CanvasOfSelf(self).GetRenderMode(); }
void Canvas_Set_Custom_PropRenderMode(ScriptingObject* self, int32_t mode)
{
    CanvasOfSelf(self).SetRenderMode(UI::Canvas::RenderMode(mode));
}
uint8_t Canvas_Get_Custom_PropIsRootCanvas(ScriptingObject* self) { return CanvasOfSelf(self).IsRootCanvas() ? 1 : 0; }
ScriptingObject* Canvas_Get_Custom_PropWorldCamera(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(CanvasOfSelf(self).GetCamera());
}
float Canvas_Get_Custom_PropScaleFactor(ScriptingObject* self) { return CanvasOfSelf(self).GetScaleFactor(); }
void Canvas_Set_Custom_PropScaleFactor(ScriptingObject* self, float factor) { CanvasOfSelf(self).SetScaleFactor(factor); }
float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObject* self)
{
    return CanvasOfSelf(self).GetReferencePixelsPerUnit();
}
void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObject* self, float value)
{
    CanvasOfSelf(self).SetReferencePixelsPerUnit(value);
}
uint8_t Canvas_Get_Custom_PropPixelPerfect(ScriptingObject* self) { return CanvasOfSelf(self).GetPixelPerfect() ? 1 : 0; }
int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObject* self)
{
    UI::Canvas& canvas = CanvasOfSelf(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(&canvas) : 0;
}
uint8_t Canvas_Get_Custom_PropOverrideSorting(ScriptingObject* self)
{
    return CanvasOfSelf(self).GetOverrideSorting() ? 1 : 0;
}
void Canvas_Set_Custom_PropOverrideSorting(ScriptingObject* self, uint8_t value)
{
    CanvasOfSelf(self).SetOverrideSorting(value != 0);
}
int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObject* self) { return CanvasOfSelf(self).GetSortingOrder(); }
void Canvas_Set_Custom_PropSortingOrder(ScriptingObject* self, int32_t order) { CanvasOfSelf(self).SetSortingOrder(order); }
int32_t Canvas_Get_Custom_PropSortingLayerID(ScriptingObject* self) { return CanvasOfSelf(self).GetSortingLayerID(); }
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObject* self, int32_t id) { CanvasOfSelf(self).SetSortingLayerID(id); }
ScriptingObject* Canvas_Get_Custom_PropRootCanvas(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(&CanvasOfSelf(self).GetRootCanvas());
}
ScriptingObject* Canvas_CUSTOM_GetDefaultCanvasMaterial() { return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial()); }

// [SECTION] CanvasGroup

float CanvasGroup_Get_Custom_PropAlpha(ScriptingObject* self) { return GroupOfSelf(self).GetAlpha(); }
void CanvasGroup_Set_Custom_PropAlpha(ScriptingObject* self, float alpha) { GroupOfSelf(self).SetAlpha(alpha); }
uint8_t CanvasGroup_Get_Custom_PropInteractable(ScriptingObject* self) { return GroupOfSelf(self).GetInteractable() ? 1 : 0; }
void CanvasGroup_Set_Custom_PropInteractable(ScriptingObject* self, uint8_t value)
{
    GroupOfSelf(self).SetInteractable(value != 0);
}
uint8_t CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObject* self)
{
    return GroupOfSelf(self).GetBlocksRaycasts() ? 1 : 0;
}
void CanvasGroup_Set_Custom_PropBlocksRaycasts(ScriptingObject* self, uint8_t value)
{
    GroupOfSelf(self).SetBlocksRaycasts(value != 0);
}
uint8_t CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObject* self)
{
    return GroupOfSelf(self).GetIgnoreParentGroups() ? 1 : 0;
}

// [SECTION] CanvasRenderer

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObject* self, Color& color)
{
    RendererOfSelf(self).SetColor(ToNative(color));
}
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObject* self, Color& color)
{
    const ColorRGBAf& c = RendererOfSelf(self).GetColor();
    color = Color(c.r, c.g, c.b, c.a);
}
float CanvasRenderer_CUSTOM_GetAlpha(ScriptingObject* self) { return RendererOfSelf(self).GetColor().a; }
void CanvasRenderer_CUSTOM_SetAlpha(ScriptingObject* self, float alpha)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    ColorRGBAf c = renderer.GetColor();
    c.a = alpha;
    renderer.SetColor(c);
}
void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObject* self, Rect& rect)
{
    RendererOfSelf(self).EnableRectClipping(Rectf(rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height));
}
void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObject* self) { RendererOfSelf(self).DisableRectClipping(); }
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObject* self, uint8_t value)
{
    RendererOfSelf(self).SetHasPopInstruction(value != 0);
}
int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObject* self) { return RendererOfSelf(self).GetMaterialCount(); }
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObject* self, int32_t count)
{
    RendererOfSelf(self).SetMaterialCount(count);
}
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObject* self, ScriptingObject* material, int32_t index)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    renderer.SetMaterial(ArgumentObject<Korvo::Material>(material), index);
}
ScriptingObject* CanvasRenderer_CUSTOM_GetMaterial(ScriptingObject* self, int32_t index)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    if (index < 0 || index >= renderer.GetMaterialCount())
        return nullptr;
    return Scripting::ScriptingWrapperFor(renderer.GetMaterial(index));
}
void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObject* self, int32_t count)
{
    RendererOfSelf(self).SetPopMaterialCount(count);
}
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObject* self, ScriptingObject* material, int32_t index)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    renderer.SetPopMaterial(ArgumentObject<Korvo::Material>(material), index);
}
void CanvasRenderer_CUSTOM_SetTexture(ScriptingObject* self, ScriptingObject* texture)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    renderer.SetTexture(ArgumentObject<Texture>(texture));
}
void CanvasRenderer_CUSTOM_SetMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    UI::CanvasRenderer& renderer = RendererOfSelf(self);
    renderer.SetMesh(ArgumentObject<Mesh>(mesh));
}
void CanvasRenderer_CUSTOM_Clear(ScriptingObject* self) { RendererOfSelf(self).Clear(); }
uint8_t CanvasRenderer_Get_Custom_PropCull(ScriptingObject* self) { return RendererOfSelf(self).GetShouldCull() ? 1 : 0; }
void CanvasRenderer_Set_Custom_PropCull(ScriptingObject* self, uint8_t value) { RendererOfSelf(self).SetShouldCull(value != 0); }
int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObject* self)
{
    const UI::CanvasHandle& handle = RendererOfSelf(self).GetHandle(UI::CanvasRenderer::kMainInstruction);
    return handle.IsAttached() ? handle.eventIndex : -1;
}
uint8_t CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObject* self) { return RendererOfSelf(self).HasMoved() ? 1 : 0; }

void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObject* verts, ScriptingObject* positions,
                                                        ScriptingObject* colors, ScriptingObject* uv0S,
                                                        ScriptingObject* uv1S, ScriptingObject* normals,
                                                        ScriptingObject* tangents)
{
    const ListView in = ReadList(verts, sizeof(UIVertex));
    const UIVertex* v = static_cast<const UIVertex*>(in.data);
    WriteList(positions, FieldOf<Vector3>(v, in.count, &UIVertex::position));
    WriteList(normals, FieldOf<Vector3>(v, in.count, &UIVertex::normal));
    WriteList(colors, FieldOf<Color32>(v, in.count, &UIVertex::color));
    WriteList(uv0S, FieldOf<Vector2>(v, in.count, &UIVertex::uv0));
    WriteList(uv1S, FieldOf<Vector2>(v, in.count, &UIVertex::uv1));
    WriteList(tangents, FieldOf<Vector4>(v, in.count, &UIVertex::tangent));
}

void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(ScriptingObject* verts, ScriptingObject* indicies)
{
    const int32_t count = std::max(ListCount(verts), 0);
    std::vector<int32_t> indices(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        indices[size_t(k)] = k;
    WriteList(indicies, indices);
}

void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObject* verts, ScriptingObject* positions,
                                                        ScriptingObject* colors, ScriptingObject* uv0S,
                                                        ScriptingObject* uv1S, ScriptingObject* normals,
                                                        ScriptingObject* tangents, ScriptingObject* indicies)
{
    const ListView index = ReadList(indicies, sizeof(int32_t));
    const ListView p = ReadList(positions, sizeof(Vector3)), n = ReadList(normals, sizeof(Vector3));
    const ListView c = ReadList(colors, sizeof(Color32)), t = ReadList(tangents, sizeof(Vector4));
    const ListView u0 = ReadList(uv0S, sizeof(Vector2)), u1 = ReadList(uv1S, sizeof(Vector2));
    std::vector<UIVertex> out(index.count);
    for (size_t j = 0; j < index.count; ++j)
    {
        const int32_t k = static_cast<const int32_t*>(index.data)[j];
        if (k < 0 || size_t(k) >= p.count || size_t(k) >= n.count || size_t(k) >= c.count || size_t(k) >= t.count ||
            size_t(k) >= u0.count || size_t(k) >= u1.count)
            Scripting::RaiseArgumentException("The index %d is outside the vertex lists", k);
        UIVertex& v = out[j];
        v.position = static_cast<const Vector3*>(p.data)[k];
        v.normal = static_cast<const Vector3*>(n.data)[k];
        v.color = static_cast<const Color32*>(c.data)[k];
        v.uv0 = static_cast<const Vector2*>(u0.data)[k];
        v.uv1 = static_cast<const Vector2*>(u1.data)[k];
        v.tangent = static_cast<const Vector4*>(t.data)[k];
    }
    WriteList(verts, out);
}

// [SECTION] RectTransformUtility

uint8_t RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObject* rect,
                                                                               Vector2& screenPoint,
                                                                               ScriptingObject* camera)
{
    return UI::PointInRectangle(Vector2f(screenPoint.x, screenPoint.y), ArgumentObject<UI::RectTransform>(rect),
                                ArgumentObject<Camera>(camera))
               ? 1
               : 0;
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(Vector2& point, ScriptingObject* elementTransform,
                                                                ScriptingObject* canvas, Vector2& result)
{
    const Vector2f r = UI::PixelAdjustPoint(Vector2f(point.x, point.y), ArgumentObject<Transform>(elementTransform),
                                            ArgumentObject<UI::Canvas>(canvas));
    result = Vector2(r.x, r.y);
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObject* rectTransform, ScriptingObject* canvas,
                                                               Rect& result)
{
    const Rectf r = UI::PixelAdjustRect(ArgumentObject<UI::RectTransform>(rectTransform), ArgumentObject<UI::Canvas>(canvas));
    result = Rect(r.x, r.y, r.width, r.height);
}
