// The drawing utilities on the recording device: mesh and sub-mesh draws, procedural draws, the
// clear decision, the full-screen quad, render target binding, per-stage constant preparation and
// the script GL matrix stacks.

#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using serializetest::LogRecorder;
using Strings = std::vector<std::string>;

namespace
{
class DrawUtilTest : public RendererWorldFixture
{
protected:
    DrawUtilTest() { GetGraphicsCaps() = GraphicsCaps(); }
    ~DrawUtilTest() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        SetCurrentCamera(nullptr);
    }
    ChannelAssigns channels = renderertest::PositionChannels();
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}
} // namespace

// [SECTION] Mesh draws

TEST_F(DrawUtilTest, FilterAndRendererWithTwoSubMeshesGiveTwoDrawsOfTheirRangesAndOneDeclaration)
{
    Mesh* mesh = MakeCube({2, 4});
    MeshRenderer* renderer = MakeDrawn(mesh);
    ASSERT_EQ(renderer->GetMeshUsedForRendering(), mesh);
    device->Log().Clear();
    for (int subset = 0; subset < renderer->GetMaterialCount(); ++subset)
        renderer->Render(renderer->GetSubsetIndex(subset), channels);
    EXPECT_EQ(DrawnRanges(), (Strings{"0:0+12", "0:24+24"}));
    EXPECT_EQ(device->Log().Count("GetVertexDeclaration"), 1u);
    const GfxCallLog draws = device->Log().Filter({"DrawBuffers"});
    ASSERT_EQ(draws.Size(), 2u);
    // Both draws use the mesh's buffers and the same declaration.
    EXPECT_EQ(draws.Calls()[0].args.substr(0, draws.Calls()[0].args.find("], [")),
              draws.Calls()[1].args.substr(0, draws.Calls()[1].args.find("], [")));
    EXPECT_EQ(draws.Calls()[0].args.substr(draws.Calls()[0].args.rfind("], ")),
              draws.Calls()[1].args.substr(draws.Calls()[1].args.rfind("], ")));
}

TEST_F(DrawUtilTest, SubMeshIndicesPastTheLastDrawTheLastAndEmptyRangesDrawNothing)
{
    Mesh* mesh = MakeCube({1, 2, 3});
    device->Log().Clear();
    DrawUtil::DrawMeshRaw(channels, *mesh, 2);
    DrawUtil::DrawMeshRaw(channels, *mesh, 9);
    DrawUtil::DrawMeshRaw(channels, *mesh, -4); // below the first: the first
    EXPECT_EQ(DrawnRanges(), (Strings{"0:36+18", "0:36+18", "0:0+6"}));

    // A renderer read with subset indices beyond the mesh's sub-meshes draws the clamped one.
    MeshRenderer* renderer = MakeDrawn(mesh);
    renderer->SetSubsetIndex(0, 40);
    device->Log().Clear();
    renderer->Render(renderer->GetSubsetIndex(0), channels);
    EXPECT_EQ(DrawnRanges(), (Strings{"0:36+18"}));
    AABB local;
    renderer->GetLocalAABB(local); // bounded as well
    EXPECT_EQ(local.GetCenter(), mesh->GetSubMeshFast(2).localAABB.GetCenter());

    mesh->GetWritableSharedMeshData().m_SubMeshes[1].indexCount = 0;
    mesh->GetWritableSharedMeshData().m_SubMeshes[1].vertexCount = 0;
    device->Log().Clear();
    DrawUtil::DrawMeshRaw(channels, *mesh, 1);
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);
}

TEST_F(DrawUtilTest, DrawMeshDrawsEverySubMeshForMinusOneAndRestoresTheViewAndWorldMatrices)
{
    Mesh* mesh = MakeCube({1, 2, 3});
    Camera* camera = ProduceObject<Camera>();
    camera->SetWorldToCameraMatrix(Translation(0, 0, -10));
    SetCurrentCamera(camera);
    const Matrix4x4f view = Translation(1, 2, 3);
    const Matrix4x4f world = Translation(-4, 5, 6);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->Log().Clear();

    DrawUtil::DrawMesh(channels, *mesh, Translation(7, 0, 0), -1);
    EXPECT_EQ(DrawnRanges(), (Strings{"0:0+6", "0:12+12", "0:36+18"}));
    const GfxCallLog matrices = device->Log().Filter({"SetViewMatrix", "SetWorldMatrixAndType"});
    ASSERT_GE(matrices.Size(), 2u);
    EXPECT_EQ(matrices.Calls()[0].op, "SetViewMatrix");
    EXPECT_EQ(matrices.Calls()[1].op, "SetWorldMatrixAndType");
    EXPECT_NE(matrices.Calls()[1].args.find(", 1"), std::string::npos) << matrices.Calls()[1].args; // type 1
    EXPECT_EQ(device->GetViewMatrix().GetPosition(), view.GetPosition());
    EXPECT_EQ(device->GetWorldMatrix().GetPosition(), world.GetPosition());

    device->Log().Clear();
    DrawUtil::DrawMesh(channels, *mesh, Translation(7, 0, 0), 1);
    EXPECT_EQ(DrawnRanges(), (Strings{"0:12+12"}));
    SetCurrentCamera(nullptr);
    DestroySingleObject(camera);
}

TEST_F(DrawUtilTest, QuadSubMeshesAreDrawnThroughTheirTriangleRange)
{
    Mesh* mesh = MakeCube({1});
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    const uint16_t quad[4] = {0, 1, 2, 3};
    const size_t at = data.m_IndexBuffer.size();
    data.m_IndexBuffer.resize_initialized(at + 8, 0);
    std::memcpy(&data.m_IndexBuffer[at], quad, 8);
    SubMesh sm;
    sm.topology = kPrimitiveQuads;
    sm.firstByte = uint32_t(at);
    sm.indexCount = 4;
    sm.vertexCount = 8;
    data.m_SubMeshes.push_back(sm);
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
    device->Log().Clear();
    DrawUtil::DrawMeshRaw(channels, *mesh, 1);
    // The upload appended the quad's two triangles after the stored indices (12 bytes in).
    ASSERT_EQ(mesh->GetSubMeshFast(1).triangleIndexCount, 6u);
    const std::string expected = "0:" + std::to_string(mesh->GetSubMeshFast(1).triangleFirstByte) + "+6";
    EXPECT_EQ(DrawnRanges(), (Strings{expected}));
}

// [SECTION] Procedural draws

TEST_F(DrawUtilTest, ProceduralDrawsNeedInstancingAndIndirectSupportAndABuffer)
{
    struct Case
    {
        bool instancing;
        bool indirect;
        int instances;
        int buffer; // 0 plain draw; else indirect with this buffer
        const char* error;
        const char* call;
    } cases[] = {
        {false, false, 1, 0, nullptr, "DrawNullGeometry(0, 6, 1)"},
        {false, false, 3, 0, "Can't do instanced Graphics.DrawProcedural", nullptr},
        {true, false, 3, 0, nullptr, "DrawNullGeometry(0, 6, 3)"},
        {true, false, 1, 5, "Can't do indirect Graphics.DrawProcedural", nullptr},
        {false, true, 1, 5, "Can't do indirect Graphics.DrawProcedural", nullptr},
        {true, true, 1, -1, "Graphics.DrawProcedural with invalid buffer", nullptr},
        {true, true, 1, 5, nullptr, "DrawNullGeometryIndirect(0, 5, 16)"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasInstancing = c.instancing;
        GetGraphicsCaps().hasIndirectDraw = c.indirect;
        device->Log().Clear();
        const uint32_t callsBefore = device->GetFrameStats().GetDrawStats().calls;
        const uint32_t verticesBefore = device->GetFrameStats().GetDrawStats().vertices;
        LogRecorder log;
        if (c.buffer == 0)
            DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        else
            DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, c.buffer < 0 ? 0 : c.buffer, 16);
        const std::string label = std::to_string(c.instances) + "/" + std::to_string(c.buffer);
        if (c.error)
        {
            EXPECT_EQ(log.Count(c.error), 1u) << label;
            EXPECT_EQ(device->Log().Size(), 0u) << label;
            EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, callsBefore) << label;
        }
        else
        {
            EXPECT_EQ(device->Log().Lines(), (Strings{c.call})) << label;
            EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, callsBefore + 1) << label;
            if (c.buffer == 0)
            {
                EXPECT_EQ(device->GetFrameStats().GetDrawStats().vertices, verticesBefore + 6u * c.instances);
            }
        }
    }
}

// [SECTION] Clears, quads and render targets

TEST_F(DrawUtilTest, ClearUsesTheDeviceClearUnlessAViewportClearMustBeDrawn)
{
    ShaderPassContext context;
    const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
    struct Case
    {
        bool honoursViewport;
        bool drawAll;
        RectInt viewport;
        bool deviceClear;
    } cases[] = {
        {true, false, RectInt(10, 10, 50, 50), true},
        {false, false, RectInt(0, 0, 0, 0), true}, // the whole (default) surface
        {false, false, RectInt(10, 10, 50, 50), false},
        {false, false, RectInt(0, 0, 8, 0), false},
        {true, true, RectInt(0, 0, 0, 0), false},
    };
    // No screen clear shader in this world: the quad path draws nothing.
    ASSERT_EQ(Shader::GetScreenClearShader(), nullptr);
    for (const Case& c : cases)
    {
        GetGraphicsCaps().clearHonoursViewport = c.honoursViewport;
        GetGraphicsCaps().drawClearsAsQuads = c.drawAll;
        device->SetViewport(c.viewport);
        RectInt full(0, 0, device->GetActiveRenderSurfaceWidth(), device->GetActiveRenderSurfaceHeight());
        if (c.viewport.width == 0 && !c.honoursViewport && !c.drawAll)
            device->SetViewport(full);
        device->Log().Clear();
        GraphicsHelper::Clear(7, color, 1.0f, 3, context);
        EXPECT_EQ(device->Log().Count("Clear"), c.deviceClear ? 1u : 0u) << c.viewport.x << " " << c.drawAll;
        EXPECT_EQ(device->Log().Count("ImmediateBegin"), 0u);
        if (c.deviceClear)
        {
            EXPECT_EQ(device->Log().Filter({"Clear"}).Lines()[0], "Clear(7, (0.25, 0.5, 0.75, 1), 1, 3)");
        }
    }
}

TEST_F(DrawUtilTest, DrawQuadIsOneWhiteQuadWithItsTextureCoordinatesMirroredByFlipV)
{
    for (bool flip : {false, true})
    {
        device->Log().Clear();
        GraphicsHelper::DrawQuad(*device, &channels, flip, 0.5f, 2.0f);
        const Strings expected = {
            "ImmediateBegin(2, {targets 00000001 sources 00000001})",
            "ImmediateColor(1, 1, 1, 1)",
            flip ? "ImmediateTexCoordAll(0, 2, 0)" : "ImmediateTexCoordAll(0, 0, 0)",
            "ImmediateVertex(0, 0, 0.1)",
            flip ? "ImmediateTexCoordAll(0, 0, 0)" : "ImmediateTexCoordAll(0, 2, 0)",
            "ImmediateVertex(0, 1, 0.1)",
            flip ? "ImmediateTexCoordAll(0.5, 0, 0)" : "ImmediateTexCoordAll(0.5, 2, 0)",
            "ImmediateVertex(1, 1, 0.1)",
            flip ? "ImmediateTexCoordAll(0.5, 2, 0)" : "ImmediateTexCoordAll(0.5, 0, 0)",
            "ImmediateVertex(1, 0, 0.1)",
            "ImmediateEnd()",
        };
        // (The collector's own buffer and draw calls follow the immediate calls in the log.)
        EXPECT_EQ(device->Log()
                      .Filter({"ImmediateBegin", "ImmediateColor", "ImmediateTexCoordAll", "ImmediateVertex",
                               "ImmediateEnd"})
                      .Lines(),
                  expected)
            << flip;
    }
}

TEST_F(DrawUtilTest, SetRenderTargetsTakesAndResetsTheSurfacesPendingActions)
{
    RenderSurfaceBase* colors[2] = {device->CreateRenderColorSurface(TextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0),
                                    device->CreateRenderColorSurface(TextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0)};
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, kTexDim2D, kDepthFormat16, 0);
    ASSERT_TRUE(colors[0] && colors[1] && depth);
    colors[0]->loadAction = 1;
    colors[0]->storeAction = 1;
    colors[1]->loadAction = 2;
    depth->loadAction = 2;
    depth->storeAction = 1;
    RenderSurfaceHandle handles[2] = {RenderSurfaceHandle(colors[0]), RenderSurfaceHandle(colors[1])};
    GraphicsHelper::SetRenderTargets(*device, 2, handles, RenderSurfaceHandle(depth), 3, CubemapFace(2), 5);

    const GfxRenderTargetSetup& setup = device->LastRenderTargetSetup();
    EXPECT_EQ(setup.colorCount, 2);
    EXPECT_EQ(setup.color[1].object, colors[1]);
    EXPECT_EQ(setup.depth.object, depth);
    EXPECT_EQ(setup.mipLevel, 3);
    EXPECT_EQ(int(setup.cubemapFace), 2);
    EXPECT_EQ(setup.flags, 5u);
    EXPECT_EQ((std::vector<int>{setup.colorLoadAction[0], setup.colorStoreAction[0], setup.colorLoadAction[1],
                                setup.colorStoreAction[1], setup.depthLoadAction, setup.depthStoreAction}),
              (std::vector<int>{1, 1, 2, 0, 2, 1}));
    for (RenderSurfaceBase* s : {colors[0], colors[1], depth})
        EXPECT_EQ(s->loadAction + s->storeAction, 0);

    for (RenderSurfaceBase* s : {colors[0], colors[1], depth})
    {
        RenderSurfaceHandle h(s);
        device->DestroyRenderSurface(h);
    }
}

TEST_F(DrawUtilTest, ParameterBufferPointersPointIntoTheFinalBufferAfterItGrew)
{
    // Stages 0, 1 and 4 have a variant whose many values make the buffer reallocate as it fills.
    std::unique_ptr<Vistrel::SubProgram> programs[6];
    Vistrel::SubProgram* variants[6] = {};
    for (int stage : {0, 1, 4})
    {
        programs[stage] = std::make_unique<Vistrel::SubProgram>(ShaderGpuProgramType(0), dynamic_array<unsigned char>(),
                                                                 nullptr);
        for (int i = 0; i < 40; ++i)
            programs[stage]->GetParameters().AddVectorParam(i, kShaderParamFloat, 4,
                                                           ("_V" + std::to_string(stage) + "_" + std::to_string(i)).c_str(),
                                                           -1, nullptr);
        variants[stage] = programs[stage].get();
    }
    dynamic_array<unsigned char> buffer(kMemTempAlloc);
    buffer.reserve(1);
    GpuProgram* outPrograms[6];
    const GpuProgramParameters* outParams[6];
    const unsigned char* values[6];
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    GraphicsHelper::PrepareShaderParameterBuffer(buffer, outPrograms, outParams, values, variants, &local, &global);

    ASSERT_GT(buffer.size(), 0u);
    const unsigned char* begin = buffer.data();
    const unsigned char* end = begin + buffer.size();
    for (int stage = 0; stage < 6; ++stage)
    {
        if (variants[stage] == nullptr)
        {
            EXPECT_EQ(values[stage], nullptr) << stage;
            EXPECT_EQ(outParams[stage], nullptr) << stage;
            continue;
        }
        EXPECT_EQ(outParams[stage], &variants[stage]->GetParameters()) << stage;
        EXPECT_EQ(outParams[stage]->GetStatus(), 2) << stage; // made ready
        EXPECT_TRUE(values[stage] >= begin && values[stage] < end) << stage;
    }
    EXPECT_EQ(values[0], begin);
    EXPECT_LT(values[0], values[1]);
    EXPECT_LT(values[1], values[4]);
}

// [SECTION] Matrix stacks

TEST(MatrixStack, PushPopAndTheirLimits)
{
    MatrixStack stack;
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_EQ(stack.GetMatrix().GetPosition(), Vector3f(0, 0, 0));

    LogRecorder log;
    stack.Pop();
    EXPECT_EQ(log.Count("Matrix stack empty"), 1u);
    EXPECT_EQ(stack.GetDepth(), 1);

    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(float(i), 0, 0));
    EXPECT_EQ(log.Count("Matrix stack full depth reached"), 0u);
    stack.Push(Translation(99, 0, 0)); // the 16th
    EXPECT_EQ(log.Count("Matrix stack full depth reached"), 1u);
    EXPECT_EQ(stack.GetDepth(), 16);

    // Each pop gives back the matrix of its matching push.
    for (int i = 15; i >= 1; --i)
    {
        stack.Pop();
        EXPECT_EQ(stack.GetMatrix().GetPosition(), Vector3f(float(i), 0, 0)) << i;
    }
    stack.Reset();
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_EQ(stack.GetMatrix().GetPosition(), Vector3f(0, 0, 0));
}
