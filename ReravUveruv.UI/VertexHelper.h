#pragma once
// VertexHelper: the buffer a graphic builds its geometry in before it becomes a mesh, six parallel
// vertex streams and a triangle list, all taken from the list pools. The mesh effects rewrite it:
// Shadow (one offset, recoloured copy under the graphic), Outline (four), PositionAsUV1.

#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <span>

namespace ReravUveruv::UI
{
class Graphic;

// The error FillMesh raises for too many vertices.
inline constexpr const char* kTooManyVerticesMessage = "Mesh can not have more than 65000 vertices";

class VertexHelper final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(VertexHelper, ScriptingObject)
public:
    static Ref<VertexHelper> New();
    // The mesh's vertices, 8-bit colours, uv, uv2, normals, tangents and the indices of sub-mesh 0.
    static Ref<VertexHelper> New(Ref<Mesh> mesh);
    void Init(); // takes the seven lists from their pools

    void Clear();
    int32_t get_currentVertCount() { return m_PositionStream ? m_PositionStream->Count() : 0; }
    int32_t get_currentIndexCount() { return m_IndexStream ? m_IndexStream->Count() : 0; }

    // An index outside the streams raises ArgumentOutOfRangeException before anything is read or written.
    void PopulateUIVertex(UIVertex& vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);

    // The streams into the mesh; 65,000 vertices or more raise ArgumentException and leave it cleared.
    void FillMesh(Ref<Mesh> mesh);
    // The lists back to their pools; the helper must not be used again.
    void Dispose();

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(const UIVertex& v) { AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent); }
    // Indices are not checked against the vertex count.
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    // Four vertices and triangles (s, s+1, s+2), (s+2, s+3, s); a shorter array raises after the
    // vertices it has were added.
    void AddUIVertexQuad(Ref<Array<UIVertex>> verts);
    // Quads of four vertices each (a last partial one is left out), with the same streams, triangles
    // and list growth as AddUIVertexQuad called per quad.
    void AddUIVertexQuads(std::span<const UIVertex> vertices);
    // The vertices replace the streams, the indices are appended; a null list is ignored.
    void AddUIVertexStream(Ref<List<UIVertex>> verts, Ref<List<int32_t>> indices);
    // The vertices replace the streams, the indices become 0..n-1.
    void AddUIVertexTriangleStream(Ref<List<UIVertex>> verts);
    // The triangle list the helper describes: one vertex per index.
    void GetUIVertexStream(Ref<List<UIVertex>> stream);

    static inline const Vector3 s_FallbackNormal = Vector3(0, 0, -1);
    static inline const Vector4 s_FallbackTangent = Vector4(1, 0, 0, -1);

    Ref<List<Vector3>> m_PositionStream;
    Ref<List<Color32>> m_ColorStream;
    Ref<List<Vector2>> m_Uv0Stream;
    Ref<List<Vector2>> m_Uv1Stream;
    Ref<List<Vector3>> m_NormalStream;
    Ref<List<Vector4>> m_TangentStream;
    Ref<List<int32_t>> m_IndexStream;

private:
    void CheckVertexIndex(int32_t i);
};

class IMeshModifier
{
public:
    virtual ~IMeshModifier() = default;
    [[deprecated("use IMeshModifier.ModifyMesh (VertexHelper verts) instead")]] virtual void ModifyMesh(Ref<Mesh> mesh) = 0;
    virtual void ModifyMesh(Ref<VertexHelper> verts) = 0;
};

// Obsolete, called by nothing in the library.
class [[deprecated("Use IMeshModifier instead")]] IVertexModifier
{
public:
    virtual ~IVertexModifier() = default;
    virtual void ModifyVertices(Ref<List<UIVertex>> verts) = 0;
};

// A component beside a graphic that rewrites its geometry; its coming and going rebuilds it.
class BaseMeshEffect : public EventSystems::UIBehaviour, public IMeshModifier
{
    KORVO_SCRIPT_CLASS(BaseMeshEffect, EventSystems::UIBehaviour)
public:
    Ref<Graphic> get_graphic();
    // Through a helper made from the mesh, filled back into it; the helper is disposed in every case.
    void ModifyMesh(Ref<Mesh> mesh) override;
    void ModifyMesh(Ref<VertexHelper> vh) override = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    Ref<Graphic> m_CachedGraphic;

protected:
    void MarkGraphicDirty();
};

class Shadow : public BaseMeshEffect
{
    KORVO_SCRIPT_CLASS(Shadow, BaseMeshEffect)
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    Color get_effectColor() const { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    // Each axis clamped to [-600, 600]; an equal value changes nothing.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // [begin, end) become the shadow copies; untouched copies are appended behind the list's end.
    void ApplyShadowZeroAlloc(Ref<List<UIVertex>> verts, Color32 color, int32_t begin, int32_t end, float x, float y);
    void ApplyShadow(Ref<List<UIVertex>> verts, Color32 color, int32_t begin, int32_t end, float x, float y)
    {
        ApplyShadowZeroAlloc(std::move(verts), color, begin, end, x, y);
    }
    void ModifyMesh(Ref<VertexHelper> vh) override;
    using BaseMeshEffect::ModifyMesh;

    Color m_EffectColor = Color(0, 0, 0, 0.5f);
    Vector2 m_EffectDistance = Vector2(1, -1);
    bool m_UseGraphicAlpha = true;
};

class Outline final : public Shadow
{
    KORVO_SCRIPT_CLASS(Outline, Shadow)
public:
    void ModifyMesh(Ref<VertexHelper> vh) override;
    using BaseMeshEffect::ModifyMesh;
};

class PositionAsUV1 final : public BaseMeshEffect
{
    KORVO_SCRIPT_CLASS(PositionAsUV1, BaseMeshEffect)
public:
    void ModifyMesh(Ref<VertexHelper> vh) override;
    using BaseMeshEffect::ModifyMesh;
};

// The image's registration of these classes.
void RegisterVertexHelperClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
