// The script Mesh, MeshFilter and MeshRenderer as game code uses them: new meshes, channels through
// arrays and lists, indices, bounds, the readability rule, lists whose count does not fit their
// backing array, dead receivers, the components' mesh references, and a procedural quad built
// through lists and drawn on the recording device.

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Export/Graphics/MeshInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ReravUveruv::Color32;
using ReravUveruv::MeshTopology;
using ReravUveruv::Vector3;
using ScriptMesh = ReravUveruv::Mesh;
using ScriptMeshFilter = ReravUveruv::MeshFilter;
using ScriptMeshRenderer = ReravUveruv::MeshRenderer;
template <class T>
using ScriptList = ScriptRuntime::List<T>;
template <class T>
using ScriptArray = ScriptRuntime::Array<T>;

template <class T>
Ref<ScriptArray<T>> ArrayOf(const std::vector<T>& values)
{
    Ref<ScriptArray<T>> array = ScriptRuntime::NewArray<T>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[i] = values[i];
    return array;
}

template <class T>
Ref<ScriptList<T>> ListOf(const std::vector<T>& values)
{
    Ref<ScriptList<T>> list = ScriptRuntime::New<ScriptList<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

std::vector<float> Xyz(const Vector3& v) { return {v.x, v.y, v.z}; }

std::vector<int32_t> IntsOf(const Ref<ScriptArray<int32_t>>& array)
{
    return std::vector<int32_t>(array->begin(), array->end());
}

const char* const kArgument = "System.ArgumentException";
} // namespace

class MeshFrontTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        // Uploads declare their vertex formats, which draws need.
        InitializeMeshVertexFormatManager();
    }
    void TearDown() override
    {
        made.clear();
        RenderingApiTest::TearDown();
        CleanupMeshVertexFormatManager();
    }
    // A mesh made by game code; destroyed after the test.
    Ref<ScriptMesh> NewMesh()
    {
        Ref<ScriptMesh> mesh = ScriptMesh::New();
        assets.push_back(mesh->GetInstanceID());
        made.push_back(mesh);
        return mesh;
    }
    static ::Mesh& Native(const Ref<ScriptMesh>& mesh)
    {
        return *static_cast<::Mesh*>(static_cast<Object*>(mesh->GetCachedPtr()));
    }
    // Four corners of a unit quad in the xy plane.
    Ref<ScriptMesh> Quad()
    {
        Ref<ScriptMesh> mesh = NewMesh();
        mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 0, 2, 3}));
        return mesh;
    }
    std::vector<Ref<ScriptMesh>> made;
};

// [SECTION] Names

TEST_F(MeshFrontTest, TheFortyTwoCallNamesArePinned)
{
    const char* const kSignatures[] = {
        "ReravUveruv.Mesh::Internal_Create(ReravUveruv.Mesh)",
        "ReravUveruv.Mesh::Clear(System.Boolean)",
        "ReravUveruv.Mesh::get_canAccess()",
        "ReravUveruv.Mesh::get_vertexCount()",
        "ReravUveruv.Mesh::get_subMeshCount()",
        "ReravUveruv.Mesh::get_vertices()",
        "ReravUveruv.Mesh::set_vertices(ReravUveruv.Vector3[])",
        "ReravUveruv.Mesh::SetVerticesInternal(System.Object)",
        "ReravUveruv.Mesh::get_normals()",
        "ReravUveruv.Mesh::set_normals(ReravUveruv.Vector3[])",
        "ReravUveruv.Mesh::SetNormalsInternal(System.Object)",
        "ReravUveruv.Mesh::get_tangents()",
        "ReravUveruv.Mesh::set_tangents(ReravUveruv.Vector4[])",
        "ReravUveruv.Mesh::SetTangentsInternal(System.Object)",
        "ReravUveruv.Mesh::get_uv()",
        "ReravUveruv.Mesh::set_uv(ReravUveruv.Vector2[])",
        "ReravUveruv.Mesh::get_uv2()",
        "ReravUveruv.Mesh::set_uv2(ReravUveruv.Vector2[])",
        "ReravUveruv.Mesh::ExtractListData(System.Object)",
        "ReravUveruv.Mesh::SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)",
        "ReravUveruv.Mesh::GetUVsInternal(System.Array,System.Int32,System.Int32)",
        "ReravUveruv.Mesh::CheckCanAccessUVChannel(System.Int32)",
        "ReravUveruv.Mesh::ResizeList(System.Object,System.Int32)",
        "ReravUveruv.Mesh::INTERNAL_get_bounds(ReravUveruv.Bounds&)",
        "ReravUveruv.Mesh::INTERNAL_set_bounds(ReravUveruv.Bounds&)",
        "ReravUveruv.Mesh::set_colors(ReravUveruv.Color[])",
        "ReravUveruv.Mesh::get_colors32()",
        "ReravUveruv.Mesh::set_colors32(ReravUveruv.Color32[])",
        "ReravUveruv.Mesh::SetColors32Internal(System.Object)",
        "ReravUveruv.Mesh::RecalculateBounds()",
        "ReravUveruv.Mesh::Optimize()",
        "ReravUveruv.Mesh::get_triangles()",
        "ReravUveruv.Mesh::set_triangles(System.Int32[])",
        "ReravUveruv.Mesh::SetTrianglesInternal(System.Object,System.Int32)",
        "ReravUveruv.Mesh::GetIndices(System.Int32)",
        "ReravUveruv.Mesh::SetIndices(System.Int32[],ReravUveruv.MeshTopology,System.Int32)",
        "ReravUveruv.Mesh::MarkDynamic()",
        "ReravUveruv.MeshFilter::set_mesh(ReravUveruv.Mesh)",
        "ReravUveruv.MeshFilter::get_sharedMesh()",
        "ReravUveruv.MeshFilter::set_sharedMesh(ReravUveruv.Mesh)",
        "ReravUveruv.MeshRenderer::get_additionalVertexStreams()",
        "ReravUveruv.MeshRenderer::set_additionalVertexStreams(ReravUveruv.Mesh)",
    };
    std::set<std::string> rows;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        if (name.rfind("ReravUveruv.Mesh::", 0) == 0 || name.rfind("ReravUveruv.MeshFilter::", 0) == 0 ||
            name.rfind("ReravUveruv.MeshRenderer::", 0) == 0)
            rows.insert(kInternalCallRows[i].signature);
    }
    EXPECT_EQ(rows, std::set<std::string>(std::begin(kSignatures), std::end(kSignatures)));
    EXPECT_EQ(rows.size(), 42u);
    for (const char* signature : kSignatures)
        EXPECT_NE(scripting_resolve_internal_call(signature), nullptr) << signature;
}

// [SECTION] Creation and channels

TEST_F(MeshFrontTest, ANewMeshIsAnEmptyReadableEngineMesh)
{
    Ref<ScriptMesh> mesh = NewMesh();
    ASSERT_NE(mesh->GetCachedPtr(), nullptr);
    EXPECT_TRUE(static_cast<Object*>(mesh->GetCachedPtr())->Is<::Mesh>());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(&Native(mesh)), mesh.Get()) << "the wrapper is the mesh's own";
    EXPECT_NE(Native(mesh).GetMeshID(), 0u) << "awakened as made from code";
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_TRUE(mesh->get_canAccess());
    EXPECT_EQ(mesh->get_vertices()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_normals()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_uv()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_colors32()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_triangles()->GetLength(), 0u);
}

TEST_F(MeshFrontTest, ChannelsRoundTripThroughArraysAndLists)
{
    Ref<ScriptMesh> mesh = Quad();
    mesh->SetNormals(ListOf<Vector3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}}));
    mesh->set_tangents(ArrayOf<Vector4>({{1, 0, 0, -1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}));
    mesh->set_uv(ArrayOf<Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    mesh->set_uv2(ArrayOf<Vector2>({{5, 5}, {6, 6}, {7, 7}, {8, 8}}));
    mesh->SetColors(ListOf<Color32>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}));

    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(Xyz((*mesh->get_vertices())[2]), std::vector<float>({1, 1, 0}));
    EXPECT_EQ(Xyz((*mesh->get_normals())[3]), std::vector<float>({0, 1, 0}));
    EXPECT_EQ(Floats((*mesh->get_tangents())[0]), std::vector<float>({1, 0, 0, -1}));
    EXPECT_EQ((*mesh->get_uv())[2].x, 1.0f);
    EXPECT_EQ((*mesh->get_uv2())[3].y, 8.0f);
    EXPECT_EQ((*mesh->get_colors32())[2].g, 10);

    // Float colours convert to bytes on the way out.
    mesh->set_colors(ArrayOf<Color>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}}));
    EXPECT_EQ(Native(mesh).GetVertexData().GetChannel(kShaderChannelColor).format, kChannelFormatFloat);
    EXPECT_EQ((*mesh->get_colors32())[1].g, 255);

    // Null arrays and lists remove channels.
    mesh->set_uv(nullptr);
    mesh->SetNormals(nullptr);
    EXPECT_EQ(mesh->get_uv()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_normals()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_uv2()->GetLength(), 4u);

    const ReravUveruv::Bounds box(Vector3(1, 2, 3), Vector3(2, 2, 2));
    mesh->set_bounds(box);
    EXPECT_EQ(Xyz(mesh->get_bounds().m_Center), std::vector<float>({1, 2, 3}));
    mesh->RecalculateBounds();
    EXPECT_EQ(Xyz(mesh->get_bounds().m_Extents), std::vector<float>({0.5f, 0.5f, 0}));

    // Optimize changes nothing; MarkDynamic marks a readable mesh.
    const std::vector<int32_t> before = IntsOf(mesh->get_triangles());
    mesh->Optimize();
    EXPECT_EQ(IntsOf(mesh->get_triangles()), before);
    mesh->MarkDynamic();
    EXPECT_TRUE(Native(mesh).GetIsDynamic());
}

TEST_F(MeshFrontTest, TrianglesLeaveOneSubMeshAndIndicesKeepTheirTopology)
{
    Ref<ScriptMesh> mesh = Quad();
    ::Mesh& native = Native(mesh);
    native.SetSubMeshCount(3, false);
    mesh->SetTriangles(ListOf<int32_t>({1, 2, 3}), 1);
    mesh->SetIndices(ArrayOf<int32_t>({0, 1, 2, 3}), MeshTopology::Quads, 2);
    EXPECT_EQ(IntsOf(mesh->GetIndices(1)), std::vector<int32_t>({1, 2, 3}));
    EXPECT_EQ(IntsOf(mesh->GetIndices(2)), std::vector<int32_t>({0, 1, 2, 3}));
    EXPECT_EQ(native.GetSubMeshFast(2).topology, kPrimitiveQuads);
    // All sub-meshes' triangles, the quad as two.
    EXPECT_EQ(mesh->get_triangles()->GetLength(), 6u + 3u + 6u);

    mesh->set_triangles(ArrayOf<int32_t>({3, 2, 1}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(IntsOf(mesh->get_triangles()), std::vector<int32_t>({3, 2, 1}));

    BindingLogRecorder log;
    EXPECT_EQ(mesh->GetIndices(1)->GetLength(), 0u);
    EXPECT_EQ(log.CountContaining("Failed getting indices. Submesh index is out of bounds."), 1);
    mesh->SetIndices(ArrayOf<int32_t>({0, 1, 9}), MeshTopology::Triangles, 0);
    EXPECT_EQ(log.CountContaining("IndexCount: 3, VertexCount: 4"), 1);
    EXPECT_EQ(IntsOf(mesh->get_triangles()), std::vector<int32_t>({3, 2, 1}));
}

// [SECTION] Texture coordinates through lists

TEST_F(MeshFrontTest, GetUVsFillsTheListReusingItsStorageOrEmptiesIt)
{
    Ref<ScriptMesh> mesh = Quad();
    Ref<ScriptList<Vector2>> uvs = ListOf<Vector2>({{9, 9}, {9, 9}});
    mesh->GetUVs(0, uvs);
    EXPECT_EQ(uvs->Count(), 0) << "no texture coordinates: the list is emptied";

    mesh->SetUVs(1, ListOf<Vector2>({{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    uvs->SetCapacity(8);
    ScriptingArray* storage = uvs->_items.Get();
    mesh->GetUVs(1, uvs);
    ASSERT_EQ(uvs->Count(), 4);
    EXPECT_EQ(uvs->_items.Get(), storage) << "a large enough list keeps its storage";
    EXPECT_EQ((*uvs)[3].x, 7.0f);

    Ref<ScriptList<Vector2>> small = ScriptRuntime::New<ScriptList<Vector2>>();
    mesh->GetUVs(1, small);
    ASSERT_EQ(small->Count(), 4);
    EXPECT_EQ(small->GetCapacity(), 4);
    EXPECT_EQ((*small)[0].y, 2.0f);

    // Channels outside 0 to 3 are refused: the list is emptied, nothing else happens.
    for (int channel : {4, -1, 1000})
    {
        Ref<ScriptList<Vector2>> list = ListOf<Vector2>({{1, 1}});
        mesh->GetUVs(channel, list);
        EXPECT_EQ(list->Count(), 0) << channel;
        mesh->SetUVs(channel, ListOf<Vector2>({{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    }
    EXPECT_EQ(Native(mesh).GetAvailableChannels(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord1));

    ExpectScriptException(kArgument, "The list of uvs cannot be null", [&] { mesh->GetUVs(0, nullptr); }, "GetUVs");
    ExpectScriptException(kNullReference, "", [&] { mesh->SetUVs(1, nullptr); }, "SetUVs");
    EXPECT_EQ((*mesh->get_uv2())[0].x, 1.0f) << "a null list changed nothing";
}

// [SECTION] The readability rule

TEST_F(MeshFrontTest, AMeshScriptsMayNotReadLogsEachAccessAndGivesEmptyResults)
{
    Ref<ScriptMesh> mesh = Quad();
    mesh->set_uv(ArrayOf<Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    ::Mesh& native = Native(mesh);
    native.SetName("Hull");
    native.SetIsReadable(false);
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"access vertices", [&] { EXPECT_EQ(mesh->get_vertices()->GetLength(), 0u); }},
        {"access vertices", [&] { mesh->SetVertices(ListOf<Vector3>({{1, 1, 1}})); }},
        {"access normals", [&] { EXPECT_EQ(mesh->get_normals()->GetLength(), 0u); }},
        {"access tangents", [&] { mesh->set_tangents(nullptr); }},
        {"access uv", [&] { EXPECT_EQ(mesh->get_uv()->GetLength(), 0u); }},
        {"access uv", [&] { mesh->set_uv2(nullptr); }},
        {"access uv", [&] {
             Ref<ScriptList<Vector2>> list = ListOf<Vector2>({{1, 1}});
             mesh->GetUVs(0, list);
             EXPECT_EQ(list->Count(), 0);
         }},
        {"access colors", [&] { EXPECT_EQ(mesh->get_colors32()->GetLength(), 0u); }},
        {"access triangles", [&] { EXPECT_EQ(mesh->get_triangles()->GetLength(), 0u); }},
        {"access triangles", [&] { mesh->set_triangles(nullptr); }},
        {"call RecalculateBounds()", [&] { mesh->RecalculateBounds(); }},
        {"call SetTriangles()", [&] { mesh->SetTriangles(ListOf<int32_t>({0, 1, 2}), 0); }},
        {"call GetIndices()", [&] { EXPECT_EQ(mesh->GetIndices(0)->GetLength(), 0u); }},
        {"call SetIndices()", [&] { mesh->SetIndices(nullptr, MeshTopology::Lines, 0); }},
    };
    const std::vector<int32_t> indices = {0, 1, 2, 0, 2, 3};
    for (const auto& [what, call] : calls)
    {
        BindingLogRecorder log;
        call();
        EXPECT_EQ(log.CountContaining("Not allowed to " + what + " on mesh 'Hull'"), 1) << what;
        EXPECT_EQ(log.Entries().size(), 1u) << what;
    }
    BindingLogRecorder log;
    mesh->MarkDynamic();
    EXPECT_FALSE(native.GetIsDynamic());
    EXPECT_TRUE(log.Entries().empty()) << "MarkDynamic is silent";
    EXPECT_FALSE(mesh->get_canAccess());
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_TRUE(native.GetVertexData().HasChannel(kShaderChannelTexCoord1) == false);
    native.SetIsReadable(true);
    EXPECT_EQ(IntsOf(mesh->get_triangles()), indices) << "nothing changed";
    EXPECT_EQ(mesh->get_uv()->GetLength(), 4u);
}

// [SECTION] Bad input

TEST_F(MeshFrontTest, ListsAndArraysThatDoNotHoldWhatTheCallReadsAreRefusedBeforeAnythingIsRead)
{
    Ref<ScriptMesh> mesh = Quad();
    Ref<ScriptList<Vector3>> liar = ListOf<Vector3>({{5, 5, 5}});
    Ref<ScriptList<Vector2>> uvs = ListOf<Vector2>({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    Ref<ScriptArray<Vector2>> two = ArrayOf<Vector2>({{1, 1}, {2, 2}});
    Ref<ScriptArray<Vector2>> four = ArrayOf<Vector2>({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        // The count field no longer fits the backing array of 4.
        {"SetVertices", [&] { liar->_size = 1000; mesh->SetVertices(liar); }},
        {"SetNormals", [&] { liar->_size = 5; mesh->SetNormals(liar); }},
        {"negative count", [&] { liar->_size = -1; mesh->SetVertices(liar); }},
        {"SetUVs", [&] { uvs->_size = 5; mesh->SetUVs(0, uvs); }},
        {"ResizeList", [&] { Mesh_CUSTOM_ResizeList(uvs.Get(), 5); }},
        {"negative ResizeList", [&] { Mesh_CUSTOM_ResizeList(uvs.Get(), -1); }},
        // Two elements cannot take the uv of four vertices; eight-byte elements are not three floats.
        {"GetUVsInternal", [&] { Mesh_CUSTOM_GetUVsInternal(mesh.Get(), two.Get(), 0, 2); }},
        {"SetUVsInternal", [&] { Mesh_CUSTOM_SetUVsInternal(mesh.Get(), four.Get(), 0, 3, 4); }},
        {"SetUVsInternal count", [&] { Mesh_CUSTOM_SetUVsInternal(mesh.Get(), four.Get(), 0, 2, 5); }},
    };
    for (const auto& [what, call] : calls)
    {
        try
        {
            call();
            ADD_FAILURE() << what << ": nothing was raised";
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            EXPECT_EQ(std::string(e.GetTypeName()), kArgument) << what;
        }
    }
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(Xyz((*mesh->get_vertices())[0]), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(mesh->get_normals()->GetLength(), 0u);
    EXPECT_EQ(mesh->get_uv()->GetLength(), 0u);
    EXPECT_EQ(uvs->Count(), 5) << "ResizeList refused the larger count and left the field";

    // A dimension outside 2 to 4 does nothing at all; a fitting list resizes in place.
    Mesh_CUSTOM_SetUVsInternal(mesh.Get(), four.Get(), 0, 5, 4);
    EXPECT_EQ(mesh->get_uv()->GetLength(), 0u);
    uvs->_size = 0;
    Mesh_CUSTOM_ResizeList(uvs.Get(), 3);
    EXPECT_EQ(uvs->Count(), 3);
}

TEST_F(MeshFrontTest, DeadOrNullReceiversRaiseBeforeTheEngineIsTouched)
{
    Ref<ScriptMesh> mesh = Quad();
    ReravUveruv::Object::DestroyImmediate(mesh);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"vertexCount", [&] { mesh->get_vertexCount(); }},
        {"vertices", [&] { mesh->get_vertices(); }},
        {"uv", [&] { mesh->get_uv(); }},
        {"uv2", [&] { mesh->set_uv2(nullptr); }},
        {"GetUVs", [&] { mesh->GetUVs(0, ScriptRuntime::New<ScriptList<Vector2>>()); }},
        {"SetUVs", [&] { mesh->SetUVs(0, ScriptRuntime::New<ScriptList<Vector2>>()); }},
        {"bounds", [&] { mesh->get_bounds(); }},
        {"Clear", [&] { mesh->Clear(); }},
        {"MarkDynamic", [&] { mesh->MarkDynamic(); }},
    };
    for (const auto& [what, call] : calls)
        ExpectScriptException(kNullReference, "", call, what);
    mesh->Optimize(); // checks nothing
}

// [SECTION] MeshFilter and MeshRenderer

TEST_F(MeshFrontTest, FilterAndRendererMeshReferencesPassNullForNullAndDestroyedMeshes)
{
    Ref<ScriptRenderer> base = MakeRenderer("Panel", {});
    Ref<ScriptMeshRenderer> renderer = ReravUveruv::As<ScriptMeshRenderer>(base.Get());
    ASSERT_TRUE(renderer);
    Ref<ScriptMeshFilter> filter = renderer->get_gameObject()->AddComponent<ScriptMeshFilter>();
    ASSERT_TRUE(filter);
    auto* nativeFilter = static_cast<::MeshFilter*>(static_cast<Object*>(filter->GetCachedPtr()));
    auto& nativeRenderer = static_cast<::MeshRenderer&>(NativeOf(base));

    Ref<ScriptMesh> first = Quad(), second = Quad();
    filter->set_sharedMesh(first);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(filter->get_sharedMesh(), first));
    EXPECT_EQ(nativeRenderer.GetMeshUsedForRendering(), &Native(first));
    filter->set_mesh(second);
    EXPECT_EQ(nativeFilter->GetSharedMesh().GetInstanceID(), second->GetInstanceID()) << "no copy is made";
    filter->set_mesh(nullptr);
    EXPECT_FALSE(filter->get_sharedMesh());

    renderer->set_additionalVertexStreams(second);
    EXPECT_EQ(nativeRenderer.GetAdditionalVertexStreams(), &Native(second));
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(renderer->get_additionalVertexStreams(), second));

    filter->set_sharedMesh(first);
    ReravUveruv::Object::DestroyImmediate(first);
    EXPECT_FALSE(filter->get_sharedMesh()) << "a destroyed mesh reads back null";
    filter->set_mesh(first);
    EXPECT_EQ(nativeFilter->GetSharedMesh().GetInstanceID(), 0);
    ReravUveruv::Object::DestroyImmediate(second);
    EXPECT_FALSE(renderer->get_additionalVertexStreams());
    renderer->set_additionalVertexStreams(second);
    EXPECT_EQ(nativeRenderer.GetAdditionalVertexStreams(), nullptr);

    ReravUveruv::Object::DestroyImmediate(filter);
    ExpectScriptException(kNullReference, "", [&] { filter->get_sharedMesh(); }, "dead filter");
}

// [SECTION] Game code: a procedural quad

namespace
{
// What UI code does each frame: corners, texture coordinates and colours into reused lists, then
// triangles, bounds, and the mesh handed to the filter.
void BuildPanelQuad(const Ref<ScriptMesh>& mesh, const Ref<ScriptMeshFilter>& filter, float width, float height)
{
    Ref<ScriptList<Vector3>> corners = ScriptRuntime::New<ScriptList<Vector3>>();
    corners->Add(Vector3(0, 0, 0));
    corners->Add(Vector3(width, 0, 0));
    corners->Add(Vector3(width, height, 0));
    corners->Add(Vector3(0, height, 0));
    Ref<ScriptList<Vector2>> uvs = ScriptRuntime::New<ScriptList<Vector2>>();
    for (const Vector2& uv : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)})
        uvs->Add(uv);
    Ref<ScriptList<Color32>> tint = ScriptRuntime::New<ScriptList<Color32>>();
    for (int i = 0; i < 4; ++i)
        tint->Add(Color32(255, 200, 0, 255));
    Ref<ScriptList<int32_t>> triangles = ScriptRuntime::New<ScriptList<int32_t>>();
    for (int32_t index : {0, 1, 2, 0, 2, 3})
        triangles->Add(index);

    mesh->Clear();
    mesh->SetVertices(corners);
    mesh->SetUVs(0, uvs);
    mesh->SetColors(tint);
    mesh->SetTriangles(triangles, 0);
    mesh->RecalculateBounds();
    filter->set_sharedMesh(mesh);
}
} // namespace

TEST_F(MeshFrontTest, AQuadBuiltThroughListsDrawsThroughItsFilterAndRenderer)
{
    Ref<ScriptRenderer> base = MakeRenderer("Panel", {});
    Ref<ScriptMeshFilter> filter = base->get_gameObject()->AddComponent<ScriptMeshFilter>();
    Ref<ScriptMesh> mesh = NewMesh();
    BuildPanelQuad(mesh, filter, 4, 2);
    BuildPanelQuad(mesh, filter, 4, 2); // the next frame rebuilds the same mesh

    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(Xyz(mesh->get_bounds().m_Center), std::vector<float>({2, 1, 0}));
    EXPECT_EQ(Xyz(base->get_bounds().m_Extents), std::vector<float>({2, 1, 0}));
    auto& native = static_cast<::MeshRenderer&>(NativeOf(base));
    ASSERT_EQ(native.GetMeshUsedForRendering(), &Native(mesh));

    auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    device.SetLogging(true);
    device.Log().Clear();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    native.Render(0, channels);
    const GfxCallLog draws = device.Log().Filter({"UpdateBuffer", "DrawBuffers"});
    device.SetLogging(false);
    ASSERT_EQ(draws.Count("DrawBuffers"), 1u) << ::testing::PrintToString(draws.Lines());
    const std::string draw = draws.Calls().back().args;
    // One 24-byte stream (position, colour, uv); triangles from byte 0, 6 indices over vertices 0 to 3.
    EXPECT_NE(draw.find("/24], [0:0+6 v0/0+4]"), std::string::npos) << draw;
    EXPECT_FALSE(Native(mesh).GetVerticesDirty()) << "the draw uploaded the edited mesh";
}
}
