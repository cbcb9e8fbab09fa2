#include "ReravUveruv.UI/VertexHelper.h"

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/ObjectPool.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv::UI
{
namespace
{
// Room for n more elements at the list's end, grown as n calls of Add would grow it.
template <class T>
T* AppendRoom(List<T>& list, int32_t n)
{
    const int32_t needed = list.Count() + n;
    int32_t capacity = list.GetCapacity();
    if (capacity < needed)
    {
        int32_t grown = capacity == 0 ? 4 : capacity * 2;
        while (grown < needed)
            grown *= 2;
        list.SetCapacity(grown);
    }
    T* room = list._items->begin() + list.Count();
    list._size = needed;
    list._version += n;
    return room;
}
} // namespace

// [SECTION] VertexHelper

Ref<VertexHelper> VertexHelper::New() { return ScriptRuntime::New<VertexHelper>(); }

Ref<VertexHelper> VertexHelper::New(Ref<Mesh> mesh)
{
    Ref<VertexHelper> helper = New();
    if (!mesh)
        return helper;
    auto append = [](auto& list, const auto& array) {
        if (!array)
            return;
        for (size_t i = 0; i < array->GetLength(); ++i)
            list->Add((*array)[i]);
    };
    append(helper->m_PositionStream, mesh->get_vertices());
    append(helper->m_ColorStream, mesh->get_colors32());
    append(helper->m_Uv0Stream, mesh->get_uv());
    append(helper->m_Uv1Stream, mesh->get_uv2());
    append(helper->m_NormalStream, mesh->get_normals());
    append(helper->m_TangentStream, mesh->get_tangents());
    append(helper->m_IndexStream, mesh->GetIndices(0));
    return helper;
}

void VertexHelper::Init()
{
    m_PositionStream = ListPool<Vector3>::Get();
    m_ColorStream = ListPool<Color32>::Get();
    m_Uv0Stream = ListPool<Vector2>::Get();
    m_Uv1Stream = ListPool<Vector2>::Get();
    m_NormalStream = ListPool<Vector3>::Get();
    m_TangentStream = ListPool<Vector4>::Get();
    m_IndexStream = ListPool<int32_t>::Get();
}

void VertexHelper::Clear()
{
    m_PositionStream->Clear();
    m_ColorStream->Clear();
    m_Uv0Stream->Clear();
    m_Uv1Stream->Clear();
    m_NormalStream->Clear();
    m_TangentStream->Clear();
    m_IndexStream->Clear();
}

void VertexHelper::CheckVertexIndex(int32_t i)
{
    // Every stream is checked, so a short stream fails before anything is touched.
    const int32_t count = std::min({m_PositionStream->Count(), m_ColorStream->Count(), m_Uv0Stream->Count(),
                                    m_Uv1Stream->Count(), m_NormalStream->Count(), m_TangentStream->Count()});
    if (i < 0 || i >= count)
        ScriptRuntime::ThrowCorlibException(
            "ArgumentOutOfRangeException",
            "Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index");
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int32_t i)
{
    CheckVertexIndex(i);
    vertex.position = (*m_PositionStream)[i];
    vertex.color = (*m_ColorStream)[i];
    vertex.uv0 = (*m_Uv0Stream)[i];
    vertex.uv1 = (*m_Uv1Stream)[i];
    vertex.normal = (*m_NormalStream)[i];
    vertex.tangent = (*m_TangentStream)[i];
}

void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    CheckVertexIndex(i);
    (*m_PositionStream)[i] = vertex.position;
    (*m_ColorStream)[i] = vertex.color;
    (*m_Uv0Stream)[i] = vertex.uv0;
    (*m_Uv1Stream)[i] = vertex.uv1;
    (*m_NormalStream)[i] = vertex.normal;
    (*m_TangentStream)[i] = vertex.tangent;
}

void VertexHelper::FillMesh(Ref<Mesh> mesh)
{
    mesh->Clear();
    if (m_PositionStream->Count() >= 65000)
        ScriptRuntime::ThrowCorlibException("ArgumentException", kTooManyVerticesMessage);
    mesh->SetVertices(m_PositionStream);
    mesh->SetColors(m_ColorStream);
    mesh->SetUVs(0, m_Uv0Stream);
    mesh->SetUVs(1, m_Uv1Stream);
    mesh->SetNormals(m_NormalStream);
    mesh->SetTangents(m_TangentStream);
    mesh->SetTriangles(m_IndexStream, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::Dispose()
{
    if (m_PositionStream)
    {
        ListPool<Vector3>::Release(std::move(m_PositionStream));
        ListPool<Color32>::Release(std::move(m_ColorStream));
        ListPool<Vector2>::Release(std::move(m_Uv0Stream));
        ListPool<Vector2>::Release(std::move(m_Uv1Stream));
        ListPool<Vector3>::Release(std::move(m_NormalStream));
        ListPool<Vector4>::Release(std::move(m_TangentStream));
        ListPool<int32_t>::Release(std::move(m_IndexStream));
    }
    m_PositionStream = nullptr;
    m_ColorStream = nullptr;
    m_Uv0Stream = nullptr;
    m_Uv1Stream = nullptr;
    m_NormalStream = nullptr;
    m_TangentStream = nullptr;
    m_IndexStream = nullptr;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    m_PositionStream->Add(position);
    m_ColorStream->Add(color);
    m_Uv0Stream->Add(uv0);
    m_Uv1Stream->Add(uv1);
    m_NormalStream->Add(normal);
    m_TangentStream->Add(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2(0, 0), s_FallbackNormal, s_FallbackTangent);
}

void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    m_IndexStream->Add(idx0);
    m_IndexStream->Add(idx1);
    m_IndexStream->Add(idx2);
}

void VertexHelper::AddUIVertexQuad(Ref<Array<UIVertex>> verts)
{
    const int32_t start = get_currentVertCount();
    const size_t length = verts ? verts->GetLength() : 0;
    for (size_t i = 0; i < 4; ++i)
    {
        if (i >= length)
            ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        AddVert((*verts)[i]);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexQuads(std::span<const UIVertex> vertices)
{
    const int32_t quads = int32_t(vertices.size() / 4);
    if (quads == 0)
        return;
    const int32_t count = quads * 4;
    const int32_t start = get_currentVertCount();
    Vector3* positions = AppendRoom(*m_PositionStream, count);
    Color32* colors = AppendRoom(*m_ColorStream, count);
    Vector2* uv0 = AppendRoom(*m_Uv0Stream, count);
    Vector2* uv1 = AppendRoom(*m_Uv1Stream, count);
    Vector3* normals = AppendRoom(*m_NormalStream, count);
    Vector4* tangents = AppendRoom(*m_TangentStream, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIVertex& v = vertices[size_t(i)];
        positions[i] = v.position;
        colors[i] = v.color;
        uv0[i] = v.uv0;
        uv1[i] = v.uv1;
        normals[i] = v.normal;
        tangents[i] = v.tangent;
    }
    int32_t* indices = AppendRoom(*m_IndexStream, quads * 6);
    for (int32_t q = 0; q < quads; ++q)
    {
        const int32_t s = start + q * 4;
        int32_t* out = indices + q * 6;
        out[0] = s;
        out[1] = s + 1;
        out[2] = s + 2;
        out[3] = s + 2;
        out[4] = s + 3;
        out[5] = s;
    }
}

void VertexHelper::AddUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<int32_t>> indices)
{
    if (verts)
        CanvasRenderer::AddUIVertexStream(verts, m_PositionStream, m_ColorStream, m_Uv0Stream, m_Uv1Stream,
                                          m_NormalStream, m_TangentStream);
    if (indices)
    {
        const int32_t count = indices->Count();
        for (int32_t i = 0; i < count; ++i)
            m_IndexStream->Add((*indices)[i]);
    }
}

void VertexHelper::AddUIVertexTriangleStream(Ref<List<UIVertex>> verts)
{
    if (!verts)
        return;
    CanvasRenderer::SplitUIVertexStreams(verts, m_PositionStream, m_ColorStream, m_Uv0Stream, m_Uv1Stream,
                                         m_NormalStream, m_TangentStream, m_IndexStream);
}

void VertexHelper::GetUIVertexStream(Ref<List<UIVertex>> stream)
{
    if (!stream)
        return;
    CanvasRenderer::CreateUIVertexStream(stream, m_PositionStream, m_ColorStream, m_Uv0Stream, m_Uv1Stream,
                                         m_NormalStream, m_TangentStream, m_IndexStream);
}

// [SECTION] Mesh effects

Ref<Graphic> BaseMeshEffect::get_graphic()
{
    if (!ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(m_CachedGraphic.Get())))
        m_CachedGraphic = GetComponent<Graphic>();
    return m_CachedGraphic;
}

void BaseMeshEffect::MarkGraphicDirty()
{
    Ref<Graphic> target = get_graphic();
    if (ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(target.Get())))
        target->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() { MarkGraphicDirty(); }
void BaseMeshEffect::OnDisable() { MarkGraphicDirty(); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { MarkGraphicDirty(); }

void BaseMeshEffect::ModifyMesh(Ref<Mesh> mesh)
{
    Ref<VertexHelper> vh = VertexHelper::New(mesh);
    try
    {
        ModifyMesh(vh);
        vh->FillMesh(mesh);
    }
    catch (...)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    MarkGraphicDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicDirty();
}

void Shadow::ApplyShadowZeroAlloc(Ref<List<UIVertex>> verts, Color32 color, int32_t begin, int32_t end, float x, float y)
{
    const int32_t needed = verts->Count() + end - begin;
    if (verts->GetCapacity() < needed)
        verts->SetCapacity(needed);
    for (int32_t i = begin; i < end; ++i)
    {
        UIVertex vt = (*verts)[i];
        verts->Add(vt);
        const uint8_t ownAlpha = vt.color.a;
        vt.position.x += x;
        vt.position.y += y;
        vt.color = color;
        if (m_UseGraphicAlpha)
            vt.color.a = uint8_t((int32_t(color.a) * int32_t(ownAlpha)) / 255);
        (*verts)[i] = vt;
    }
}

void Shadow::ModifyMesh(Ref<VertexHelper> vh)
{
    if (!IsActive())
        return;
    Ref<List<UIVertex>> output = ListPool<UIVertex>::Get();
    vh->GetUIVertexStream(output);
    ApplyShadow(output, Color32(get_effectColor()), 0, output->Count(), m_EffectDistance.x, m_EffectDistance.y);
    vh->Clear();
    vh->AddUIVertexTriangleStream(output);
    ListPool<UIVertex>::Release(output);
}

void Outline::ModifyMesh(Ref<VertexHelper> vh)
{
    if (!IsActive())
        return;
    Ref<List<UIVertex>> verts = ListPool<UIVertex>::Get();
    vh->GetUIVertexStream(verts);
    const int32_t n = verts->Count();
    if (verts->GetCapacity() < 5 * n)
        verts->SetCapacity(5 * n);
    const Color32 color(get_effectColor());
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    ApplyShadowZeroAlloc(verts, color, 0, n, x, y);
    ApplyShadowZeroAlloc(verts, color, n, 2 * n, x, -y);
    ApplyShadowZeroAlloc(verts, color, 2 * n, 3 * n, -x, y);
    ApplyShadowZeroAlloc(verts, color, 3 * n, 4 * n, -x, -y);
    vh->Clear();
    vh->AddUIVertexTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}

void PositionAsUV1::ModifyMesh(Ref<VertexHelper> vh)
{
    UIVertex vert{};
    for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(vert, i);
        vert.uv1 = Vector2(vert.position.x, vert.position.y);
        vh->SetUIVertex(vert, i);
    }
}

void RegisterVertexHelperClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    image.Class<VertexHelper>(ui, "VertexHelper").Constructor<&VertexHelper::Init>();
    image.Interface<IMeshModifier>(ui, "IMeshModifier");
    image.Class<BaseMeshEffect>(ui, "BaseMeshEffect").TypeAttributes(kTypeAttributeAbstract).Implements<IMeshModifier>();
    image.Class<Shadow>(ui, "Shadow")
        .Field("m_EffectColor", &Shadow::m_EffectColor, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_EffectDistance", &Shadow::m_EffectDistance, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>();
    image.Class<Outline>(ui, "Outline");
    image.Class<PositionAsUV1>(ui, "PositionAsUV1");
}
} // namespace ReravUveruv::UI
