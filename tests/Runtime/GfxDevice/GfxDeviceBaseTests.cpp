#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

class GfxDeviceBase : public GfxDeviceTestFixture
{
protected:
    RecordingGfxDevice device;
};

TEST_F(GfxDeviceBase, ThreadableDeviceRefusesMainThreadShadersAndBaseSlotsDelegate)
{
    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"}));
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        EXPECT_FALSE(device.IsShaderActive(ShaderType(stage)));

    // Shared properties reach a device that keeps no shared sheets as copied ones.
    const ShaderPropertySheet* sheet = reinterpret_cast<const ShaderPropertySheet*>(&device);
    device.Log().Clear();
    device.SetShaderPropertiesShared(*sheet);
    EXPECT_EQ(device.Log().Lines(),
              (std::vector<std::string>{"SetShaderPropertiesShared()", "SetShaderPropertiesCopied()"}));

    device.DestroyGpuProgram(nullptr);
    EXPECT_EQ(device.Log().Count("DestroyGpuProgram"), 1u);

    Matrix4x4f m;
    m[12] = 5.0f;
    device.SetWorldMatrixAndType(m, kTransformOddNegativeScale | kTransformUniformScale);
    EXPECT_TRUE(device.GetBackfaceMode());
    EXPECT_EQ(device.GetWorldMatrix()[12], 5.0f);
    device.SetWorldMatrixAndType(m, kTransformNonUniformScale);
    EXPECT_FALSE(device.GetBackfaceMode());

    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(kCullBack);
    device.BeforePluginRender();
    EXPECT_FALSE(device.GetUserBackfaceMode());
    EXPECT_EQ(device.GetForceCullMode(), kCullUnknown);
}

TEST_F(GfxDeviceBase, BuiltinValuesStartWithLightPositionsAndEmptyTextureEnvironments)
{
    const BuiltinShaderParamValues& values = device.m_BuiltinParamValues;
    for (int i = 0; i < kBuiltinVectorParamCount; ++i)
        EXPECT_EQ(values.vectors[i], i >= 8 && i <= 15 ? Vector4f(1, 0, 0, 0) : Vector4f()) << i;
    for (const Matrix4x4f& m : values.matrices)
        EXPECT_TRUE(std::all_of(m.m_Data, m.m_Data + 16, [](float f) { return f == 0.0f; }));
    for (const Vistrel::TexEnv& t : values.texEnvs)
        EXPECT_EQ(std::vector<int>({t.textureID, t.dimension, t.declaredDimension, t.defaultTextureName.index}),
                  std::vector<int>({0, 0, 5, -1}));
}

TEST_F(GfxDeviceBase, InvertingTheProjectionTwiceFlipsOnce)
{
    Matrix4x4f& projection = device.m_BuiltinParamValues.matrices[kShaderMatProj];
    for (int i = 0; i < 16; ++i)
        projection[i] = float(i + 1);
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(device.m_BuiltinParamValues.vectors[kShaderVecProjectionParams].x, -1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], (i == 5 || i == 13) ? -float(i + 1) : float(i + 1)) << i;
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(device.m_BuiltinParamValues.vectors[kShaderVecProjectionParams].x, 1.0f);
    EXPECT_EQ(projection[5], 6.0f);
}

TEST_F(GfxDeviceBase, DeviceProjectionMapsDepthAndFlipsY)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    Matrix4x4f kept = m;
    device.CalculateDeviceProjectionMatrix(kept, true, true);
    EXPECT_EQ(0, memcmp(kept.m_Data, m.m_Data, sizeof(m.m_Data)));
    device.CalculateDeviceProjectionMatrix(m, false, true);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(m[4 * c + 1], -float(4 * c + 1));
        EXPECT_EQ(m[4 * c + 2], 0.5f * float(4 * c + 2) + 0.5f * float(4 * c + 3));
    }
}

TEST_F(GfxDeviceBase, LODFadeQuantisesToSixteenthsBelowOne)
{
    struct Case
    {
        float in, x, y;
    } cases[] = {{1.0f, 1.0f, 0.9375f}, {0.5f, 0.5f, 0.5f}, {0.99f, 0.99f, 0.9375f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        device.SetLODFade(c.in);
        EXPECT_EQ(device.m_BuiltinParamValues.vectors[kShaderVecLODFade], Vector4f(c.x, c.y, 0, 0)) << c.in;
    }
}

TEST_F(GfxDeviceBase, FlipRectForViewportConvertsOriginAndClampsAtZero)
{
    struct Case
    {
        RectInt in;
        int height;
        RectInt out;
    } cases[] = {
        {{0, 10, 100, 20}, 100, {0, 70, 100, 20}},
        {{5, 90, 50, 20}, 100, {5, 0, 50, 10}}, // reaches above the target
        {{0, 120, 10, 10}, 100, {0, 0, 10, 0}},
    };
    for (const Case& c : cases)
    {
        RectInt r = c.in;
        GfxDevice::FlipRectForViewport(r, c.height);
        EXPECT_EQ(r, c.out) << c.in.y;
    }
    EXPECT_EQ(GfxDevice::GetMaxStaticBatchIndices(), 49152);
}

TEST_F(GfxDeviceBase, DefaultVertexBuffersGrowByPowersOfTwoAndNeverShrink)
{
    VertexStreamSource first = device.GetDefaultVertexBuffer(kDefaultVertexBufferBlackNoAlpha, 0);
    VertexStreamSource second = device.GetDefaultVertexBuffer(kDefaultVertexBufferBlackNoAlpha, 5);
    VertexStreamSource third = device.GetDefaultVertexBuffer(kDefaultVertexBufferBlackNoAlpha, 3);
    EXPECT_EQ(first.stride, 8u);
    EXPECT_EQ(first.buffer, second.buffer);
    EXPECT_EQ(second.buffer, third.buffer);
    const GfxCallLog updates = device.Log().Filter({"UpdateBuffer"});
    EXPECT_EQ(updates.Size(), 2u);
    std::vector<std::string> uploads;
    for (const GfxCall& c : updates.Calls())
        uploads.push_back(c.args.substr(c.args.find(", 0, 1, ") + 8, 3));
    EXPECT_EQ(uploads, (std::vector<std::string>{"8 b", "64 "}));
    const std::vector<uint8_t>& bytes = device.BufferBytes(first.buffer);
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t v = 0; v < 8; ++v)
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 * v, bytes.begin() + 8 * v + 8),
                  std::vector<uint8_t>({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));

    VertexStreamSource normals = device.GetDefaultVertexBuffer(kDefaultVertexBufferRedBlue, 1);
    EXPECT_NE(normals.buffer, first.buffer);
    EXPECT_EQ(device.BufferBytes(normals.buffer), std::vector<uint8_t>({0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetVertex).Count(), 2u);
    device.CleanupSharedBuffers();
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetVertex).Count(), 0u);
}

TEST_F(GfxDeviceBase, BufferListsFollowCreationAndDeletion)
{
    GfxBuffer* a = device.CreateVertexBuffer();
    GfxBuffer* b = device.CreateIndexBuffer();
    GfxBuffer* c = device.CreateVertexBuffer();
    const GfxBufferList& vertices = device.GetBufferList(kGfxBufferTargetVertex);
    EXPECT_EQ(vertices.First(), c); // newest first
    EXPECT_EQ(vertices.Next(c), a);
    device.OnCreateBuffer(a); // re-linking moves it to the head
    EXPECT_EQ(vertices.First(), a);
    EXPECT_EQ(vertices.Count(), 2u);
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetIndex).First(), b);
    device.DeleteBuffer(a);
    device.OnDeleteBuffer(nullptr);
    EXPECT_EQ(vertices.First(), c);
    EXPECT_EQ(vertices.Count(), 1u);
}

TEST_F(GfxDeviceBase, SurfacesReportPlatformFailuresAndBackBuffersAreNeverDestroyed)
{
    RecordingGfxDeviceOptions failing;
    failing.failColorSurfaces = true;
    RecordingGfxDevice broken(failing);
    RenderSurfaceHandle color(broken.CreateRenderColorSurface(7, 64, 32, 4, 1, kTexDim2D, 0, 0x3));
    ASSERT_TRUE(color.IsValid());
    EXPECT_EQ(color.object->flags, 0x43u);
    EXPECT_EQ(color.object->textureID, 7);
    EXPECT_EQ(color.object->samples, 4);
    EXPECT_TRUE(color.object->colorSurface);
    RenderSurfaceHandle depth(broken.CreateRenderDepthSurface(7, 64, 32, 1, kTexDim2D, kDepthFormat24, 0));
    EXPECT_EQ(depth.object->flags, 0u);
    EXPECT_EQ(depth.object->depth, 1);
    EXPECT_FALSE(depth.object->colorSurface);
    broken.DestroyRenderSurface(color);
    broken.DestroyRenderSurface(depth);
    EXPECT_FALSE(color.IsValid());
    EXPECT_FALSE(depth.IsValid());

    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    device.DestroyRenderSurface(back);
    EXPECT_EQ(back.object, device.BackBufferColorRecord());
    EXPECT_TRUE(back.object->backBuffer);
    EXPECT_TRUE(back.object->colorSurface);
    RenderSurfaceHandle none;
    device.DestroyRenderSurface(none);

    // Back-buffer descriptions are copied into the device's own records.
    RenderSurfaceBase shell = {};
    shell.width = 640;
    shell.height = 480;
    shell.colorSurface = true;
    device.SetBackBufferColorDepthSurface(&shell, nullptr);
    EXPECT_EQ(device.GetBackBufferColorSurface().object->width, 640);
    EXPECT_TRUE(device.GetBackBufferColorSurface().object->backBuffer);
    EXPECT_EQ(device.GetActiveRenderSurfaceWidth(), 640);
    EXPECT_EQ(device.GetActiveRenderSurfaceHeight(), 480);
}

TEST_F(GfxDeviceBase, RenderTargetConfigsAreLimitedByTheRenderTextureSize)
{
    EXPECT_TRUE(device.IsRenderTargetConfigValid(128, 128, 0, kDepthFormatNone));
    EXPECT_FALSE(device.IsRenderTargetConfigValid(129, 1, 0, kDepthFormatNone));
    EXPECT_FALSE(device.IsRenderTargetConfigValid(1, 129, 0, kDepthFormatNone));
}

TEST_F(GfxDeviceBase, TextureIdsStartAtOneAndNeverRepeatAcrossThreads)
{
    EXPECT_EQ(device.CreateTextureID(), 1);
    EXPECT_EQ(device.CreateComputeBufferID(), 1);
    std::vector<std::vector<TextureID>> ids(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i)
                ids[t].push_back(device.GfxDevice::CreateTextureID());
        });
    for (std::thread& t : threads)
        t.join();
    std::set<TextureID> unique;
    for (const std::vector<TextureID>& list : ids)
        unique.insert(list.begin(), list.end());
    EXPECT_EQ(unique.size(), 8000u);
    EXPECT_EQ(*unique.begin(), 2);
    EXPECT_EQ(*unique.rbegin(), 8001);
}

TEST_F(GfxDeviceBase, ReservedTextureIdsAreRefusedWithoutTouchingTheMap)
{
    device.RegisterNativeTexture(5, 0x500, kTexDim2D);
    device.RegisterNativeTexture(TextureIdMap::kEmptyKey, 0x1, kTexDim2D);
    device.RegisterNativeTexture(TextureIdMap::kDeletedKey, 0x2, kTexDim2D);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(TextureIdMap::Get().Size(), 1u);
    EXPECT_EQ(TextureIdMap::Get().Find(5), 0x500);
    EXPECT_EQ(TextureIdMap::Get().Find(TextureIdMap::kEmptyKey), 0);
    device.UnregisterNativeTexture(TextureIdMap::kDeletedKey);
    device.UnregisterNativeTexture(5);
    EXPECT_EQ(TextureIdMap::Get().Size(), 0u);
}

TEST_F(GfxDeviceBase, CommonReloadRunsTexturesShadersRenderTexturesInOrder)
{
    // The render textures' file installs their release; naming it also puts that file in a program
    // linked from the engine's archives, which otherwise leave it out.
    ASSERT_EQ(GetGfxDeviceResourceHooks().releaseRenderTextures, &RenderTexture::ReleaseAll);
    GlobalCallbacks::Get().logMessage.Unregister(&OnLogMessage);
    static std::vector<std::string>* s_Order = &GraphicsStandInTrace();
    auto onLog = [](const std::string& message, const std::string&, int, bool) { s_Order->push_back(message); };
    GlobalCallbacks::Get().logMessage.Register(onLog);
    // Releasing every render texture binds the back buffer first: the device, current, sees it last.
    SetGfxDevice(&device);
    device.Log().Clear();
    device.CommonReloadResources(7);
    GlobalCallbacks::Get().logMessage.Unregister(onLog);
    EXPECT_EQ(GraphicsStandInTrace(), (std::vector<std::string>{"Texture::ReloadAll(true, true, false)",
                                                                "Cannot reload shaders on this platform"}));
    ASSERT_GT(device.Log().Size(), 0u);
    EXPECT_EQ(device.Log().Calls().back().op, "SetInvertProjectionMatrix");
    EXPECT_EQ(device.Log().Filter({"SetRenderTargets"}).Lines(),
              (std::vector<std::string>{"SetRenderTargets([#1], #2, 0, -1, 0)"}));
    GraphicsStandInTrace().clear();
    device.Log().Clear();
    device.CommonReloadResources(0);
    EXPECT_TRUE(GraphicsStandInTrace().empty());
    EXPECT_EQ(device.Log().Size(), 0u);
    SetGfxDevice(nullptr);
    GlobalCallbacks::Get().logMessage.Register(&OnLogMessage);
}

TEST_F(GfxDeviceBase, ByteEqualDescriptionsShareOneStateObject)
{
    GfxBlendState blend = {};
    blend.colorWriteMask = 15;
    blend.sourceBlend = 1;
    GfxBlendState same = {};
    same.colorWriteMask = 15;
    same.sourceBlend = 1;
    GfxBlendState other = same;
    other.alphaToMask = true;
    EXPECT_EQ(device.CreateBlendState(blend), device.CreateBlendState(same));
    EXPECT_NE(device.CreateBlendState(blend), device.CreateBlendState(other));
    GfxRasterState raster = {kCullBack, 1, 0.5f};
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(raster));
    GfxDepthState depth = {true, 4};
    GfxStencilState stencil = {};
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(depth));
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(stencil));
    EXPECT_EQ(device.StateObjectCount(), 5u);
}

TEST_F(GfxDeviceBase, DynamicBufferChunksDrawThroughTheDevicesBuffers)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    EXPECT_EQ(&vbo, &device.GetDynamicVBO());
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &handle));
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    const uint32_t id = handle.id;
    ASSERT_NE(handle.vbPtr, nullptr);
    memset(handle.vbPtr, 0xAB, 36);
    uint16_t* indices = static_cast<uint16_t*>(handle.ibPtr);
    indices[0] = 0, indices[1] = 1, indices[2] = 2;
    vbo.ReleaseChunk(handle, 3, 3);
    ChannelAssigns channels;
    vbo.DrawChunk(handle, channels, 1, nullptr, nullptr, 0);
    const GfxCallLog draws = device.Log().Filter({"DrawBuffers"});
    ASSERT_EQ(draws.Size(), 1u);
    EXPECT_NE(draws.Calls()[0].args.find("0:0+3 v0/0+3"), std::string::npos) << draws.ToString();

    // A handle of the current frame is kept; a new frame makes it stale.
    ASSERT_TRUE(vbo.GetChunk(12, 1, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(handle.id, id);
    const unsigned frame = DynamicVBO::NextFrame();
    device.SwapDynamicVBOBuffers(frame);
    EXPECT_EQ(DynamicVBO::GetFrame(), frame);
    EXPECT_FALSE(vbo.IsHandleValid(handle));
}

TEST(GfxDeviceDynamicBuffers, SwapPassesTheLowSixteenBitsOfTheFrame)
{
    class FrameRecordingVBO : public GenericDynamicVBO
    {
    public:
        using GenericDynamicVBO::GenericDynamicVBO;
        void SwapBuffers(unsigned short frame) override
        {
            frames.push_back(frame);
            GenericDynamicVBO::SwapBuffers(frame);
        }
        std::vector<unsigned> frames;
    };
    class Device : public RecordingGfxDevice
    {
    public:
        DynamicVBO* CreateDynamicVBO() override
        {
            vbo = new FrameRecordingVBO(*this, kGfxBufferModeDynamic, 0, 0);
            return vbo;
        }
        FrameRecordingVBO* vbo = nullptr;
    };
    const struct
    {
        unsigned frame, passed;
    } cases[] = {{7, 7}, {65535, 65535}, {65536, 0}, {70000, 4464}, {unsigned(-1), 65535}};
    Device device;
    std::vector<unsigned> expected;
    for (const auto& c : cases)
    {
        device.SwapDynamicVBOBuffers(c.frame);
        expected.push_back(c.passed);
    }
    ASSERT_NE(device.vbo, nullptr);
    EXPECT_EQ(device.vbo->frames, expected);
}

// A description made on the stack carries whatever its memory held before; the state caches key on
// the bytes, so equal descriptions share an object only if no byte of them is left unset.
TEST_F(GfxDeviceBase, EqualBlendDescriptionsShareAStateObjectWhateverTheirMemoryHeld)
{
    alignas(GfxBlendState) unsigned char dirty[sizeof(GfxBlendState)];
    std::memset(dirty, 0xAA, sizeof dirty);
    GfxBlendState* fromStack = new (dirty) GfxBlendState; // default-initialised, as on the stack
    fromStack->colorWriteMask = 15;
    fromStack->sourceBlend = fromStack->sourceBlendAlpha = 1;
    fromStack->destinationBlend = fromStack->destinationBlendAlpha = 0;
    fromStack->blendOperation = fromStack->blendOperationAlpha = 0;
    fromStack->alphaToMask = false;

    GfxBlendState zeroed{};
    zeroed.colorWriteMask = 15;
    zeroed.sourceBlend = zeroed.sourceBlendAlpha = 1;

    EXPECT_EQ(device.CreateBlendState(*fromStack), device.CreateBlendState(zeroed));
}
