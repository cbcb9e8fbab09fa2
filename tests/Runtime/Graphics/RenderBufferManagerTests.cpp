// The temporary render texture pool on the recording device: sizes from the current camera, refused
// requests, exact-match reuse with its sampler reset, the reuse key (sRGB, depth option), names,
// discardable requests, ageing out, clean-up, stray releases and targets that cannot be created.

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
ColorSpace s_PoolColorSpace = kGammaColorSpace;
ColorSpace PoolColorSpace() { return s_PoolColorSpace; }

class RenderBufferPoolTest : public GfxDeviceTestFixture
{
protected:
    RenderBufferPoolTest()
    {
        texturetest::StartTextureObjectsOnce([] {});
        InitializeRepeatingLogMessages();
        ClearRepeatingLogMessageState();
        s_PoolColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&PoolColorSpace);
        GetActiveColorSpace();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.hasRenderToCubemap = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        caps.supportsRenderTextureFormat[2] = true;
        device = new RecordingGfxDevice(RecordingGfxDeviceOptions());
        SetGfxDevice(device);
        RenderTextureMap::Initialize();
        screen.SetResolutionImmediate(640, 480, false, 60);
        SetScreenManager(&screen);
        camera = ProduceObject<Camera>();
        camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        SetCurrentCamera(camera);
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        Messages().clear();
    }
    ~RenderBufferPoolTest() override
    {
        RenderTexture::SetActive(nullptr);
        RenderBufferManager::CleanupRenderBufferManager();
        for (RenderTexture* t : AllRenderTextures())
            DestroySingleObject(t);
        SetCurrentCamera(nullptr);
        DestroySingleObject(camera);
        SetScreenManager(nullptr);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }

    static RenderBufferManager& Pool() { return GetRenderBufferManager(); }
    RenderTexture* Get(int width, int height, unsigned flags = 0, int readWrite = 0, int antiAliasing = 1,
                       RenderTextureFormat format = kRTFormatDefault)
    {
        return Pool().GetTempBuffer(width, height, kDepthFormat24, format, flags, readWrite, antiAliasing);
    }
    static std::vector<RenderTexture*> AllRenderTextures()
    {
        dynamic_array<Object*> found;
        Object::FindObjectsOfType(RenderTexture::GetClassIDStatic(), found, false);
        std::vector<RenderTexture*> out;
        for (Object* o : found)
            out.push_back(static_cast<RenderTexture*>(o));
        return out;
    }
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
    static size_t CountMessages(const std::string& text)
    {
        return size_t(std::count(Messages().begin(), Messages().end(), text));
    }
    void AdvanceTo(int frame)
    {
        while (Pool().GetFrameCounter() < frame)
            Pool().GarbageCollect(15);
    }

    RecordingGfxDevice* device = nullptr;
    TestScreenManager screen;
    Camera* camera = nullptr;
};

TEST_F(RenderBufferPoolTest, SizesOfZeroOrBelowComeFromTheCurrentCamerasViewport)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{0, 0, 640, 480}, Case{-2, -2, 320, 240}, Case{-4, 0, 160, 480}, Case{100, 0, 640, 480}})
    {
        RenderTexture* t = Get(c.width, c.height);
        ASSERT_NE(t, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(t->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(t->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
    SetCurrentCamera(nullptr);
    EXPECT_EQ(Get(0, 0), nullptr) << "no camera to take the size from";
    EXPECT_EQ(Get(-2, 64), nullptr);
    EXPECT_NE(Get(64, 64), nullptr) << "an explicit size needs no camera";
}

TEST_F(RenderBufferPoolTest, InvalidRequestsGiveNullWithoutMessagesOrTextures)
{
    const size_t before = AllRenderTextures().size();
    for (int aa : {0, 3, 5, 16, -1})
        EXPECT_EQ(Pool().GetTempBuffer(256, 256, kDepthFormatNone, kRTFormatDefault, 0, 0, aa), nullptr) << aa;
    EXPECT_EQ(Get(256, 128, kRBCubemap), nullptr) << "a cube must be square";
    EXPECT_EQ(Get(96, 96, kRBCubemap), nullptr) << "a cube must have a power-of-two size";
    EXPECT_EQ(Get(0, 0, kRBCubemap), nullptr) << "a cube never takes the camera's size";
    EXPECT_EQ(AllRenderTextures().size(), before);
    EXPECT_EQ(Pool().GetCreatedCount(), 0);
    EXPECT_TRUE(Messages().empty());
    RenderTexture* cube = Get(128, 128, kRBCubemap);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
}

TEST_F(RenderBufferPoolTest, AReturnedTextureIsReusedWithItsSamplerReset)
{
    RenderTexture* t = Get(256, 256);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pool().GetTakenCount(), 1u);
    t->GetSettings().m_WrapMode = kTexWrapRepeat;
    t->GetSettings().m_Aniso = 9;
    t->GetSettings().m_FilterMode = 2;
    Pool().ReleaseTempBuffer(t);
    EXPECT_EQ(Pool().GetTakenCount(), 0u);
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
    EXPECT_TRUE(t->IsCreated()) << "a released texture keeps its surfaces";

    RenderTexture* again = Get(256, 256);
    EXPECT_EQ(again, t);
    EXPECT_EQ(t->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_EQ(t->GetSettings().m_Aniso, 0);
    EXPECT_EQ(t->GetSettings().m_FilterMode, TextureSettings().m_FilterMode);
    EXPECT_EQ(Pool().GetCreatedCount(), 1);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);

    // The oldest matching entry is taken first.
    RenderTexture* second = Get(256, 256);
    ASSERT_NE(second, t);
    Pool().ReleaseTempBuffer(second);
    Pool().ReleaseTempBuffer(t);
    EXPECT_EQ(Get(256, 256), second);
}

TEST_F(RenderBufferPoolTest, TheReuseKeyCoversEveryParameter)
{
    s_PoolColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    RenderTexture* linear = Get(128, 64, 0, kRTReadWriteLinear);
    ASSERT_NE(linear, nullptr);
    EXPECT_FALSE(linear->GetSRGBReadWrite());
    Pool().ReleaseTempBuffer(linear);
    RenderTexture* srgb = Get(128, 64, 0, kRTReadWriteDefault);
    ASSERT_NE(srgb, nullptr);
    EXPECT_NE(srgb, linear) << "only sRGB differs, and it is part of the key";
    EXPECT_TRUE(srgb->GetSRGBReadWrite());
    RenderTexture* hdr = Get(128, 64, 0, kRTReadWriteDefault, 1, kRTFormatDefaultHDR);
    ASSERT_NE(hdr, nullptr);
    EXPECT_FALSE(hdr->GetSRGBReadWrite()) << "the default HDR format is never sRGB";
    EXPECT_EQ(hdr->GetColorFormat(), device->GetDefaultHDRRTFormat());
    Pool().ReleaseTempBuffer(srgb);
    Pool().ReleaseTempBuffer(hdr);

    RenderTexture* option = Get(32, 32, kRBDepthOption);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->GetDepthOption());
    Pool().ReleaseTempBuffer(option);
    RenderTexture* plain = Get(32, 32);
    EXPECT_NE(plain, option) << "the depth option is part of the key";
    EXPECT_FALSE(plain->GetDepthOption());
    EXPECT_EQ(Get(32, 32, kRBDepthOption), option);

    RenderTexture* aa = Get(32, 32, 0, 0, 2);
    EXPECT_NE(aa, option);
    Pool().ReleaseTempBuffer(aa);
    EXPECT_NE(Pool().GetTempBuffer(32, 32, kDepthFormat16, kRTFormatDefault, 0, 0, 2), aa) << "depth format";
}

TEST_F(RenderBufferPoolTest, PooledTexturesAreNamedByCountAndSizeAndHidden)
{
    RenderTexture* first = Get(512, 512);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName()), "TempBuffer 1 512x512");
    EXPECT_EQ(first->GetHideFlags(), 61);
    RenderTexture* second = Get(-2, -2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->GetName()), "TempBuffer 2 320x240");
}

TEST_F(RenderBufferPoolTest, DiscardableRequestsLeaveSurfacesUncreatedAndDiscardOnReuse)
{
    RenderTexture* t = Get(64, 64, kRBCreateDiscardableLater);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsCreated());
    EXPECT_TRUE(t->GetDiscardable());
    ASSERT_TRUE(t->Create());
    Pool().ReleaseTempBuffer(t);
    device->Log().Clear();
    EXPECT_EQ(Get(64, 64, kRBCreateDiscardableLater), t) << "flags bit 1 is not part of the key";
    EXPECT_EQ(device->Log().Count("DiscardContents"), 3u) << "colour, resolve and depth surfaces";
    Pool().ReleaseTempBuffer(t);
    device->Log().Clear();
    EXPECT_EQ(Get(64, 64), t);
    EXPECT_FALSE(t->GetDiscardable());
    EXPECT_EQ(device->Log().Count("DiscardContents"), 0u);
}

TEST_F(RenderBufferPoolTest, FreeTexturesAgeOutAfterFifteenCollections)
{
    RenderTexture* t = Get(64, 64);
    ASSERT_NE(t, nullptr);
    const int id = t->GetInstanceID();
    AdvanceTo(100);
    Pool().ReleaseTempBuffer(t);
    for (int frame = 101; frame <= 115; ++frame)
    {
        Pool().GarbageCollect(15);
        ASSERT_TRUE(Alive(id)) << "destroyed at " << frame;
    }
    Pool().GarbageCollect(15);
    EXPECT_EQ(Pool().GetFrameCounter(), 116);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Pool().GetFreeCount(), 0u);

    // The frame's service slot collects with the same age.
    RenderTexture* u = Get(64, 64);
    Pool().ReleaseTempBuffer(u);
    const int uid = u->GetInstanceID();
    for (int i = 0; i < 16; ++i)
        GetEnginePlayerLoopServices().RenderBufferGarbageCollect(15);
    EXPECT_FALSE(Alive(uid));
    EXPECT_EQ(Pool().GetFrameCounter(), 132);
}

TEST_F(RenderBufferPoolTest, ACollectionOfZeroDestroysEveryFreeTextureAndCleanupEverything)
{
    RenderTexture* taken = Get(64, 64);
    RenderTexture* a = Get(64, 64);
    RenderTexture* b = Get(32, 32);
    const int takenID = taken->GetInstanceID(), aID = a->GetInstanceID(), bID = b->GetInstanceID();
    Pool().ReleaseTempBuffer(a);
    Pool().ReleaseTempBuffer(b);
    Pool().GarbageCollect(0);
    EXPECT_FALSE(Alive(aID));
    EXPECT_FALSE(Alive(bID));
    EXPECT_TRUE(Alive(takenID)) << "taken textures stay";

    RenderTexture* c = Get(16, 16);
    Pool().ReleaseTempBuffer(c);
    const int cID = c->GetInstanceID();
    Pool().Cleanup();
    EXPECT_FALSE(Alive(takenID));
    EXPECT_FALSE(Alive(cID));
    EXPECT_EQ(Pool().GetTakenCount() + Pool().GetFreeCount(), 0u);
}

TEST_F(RenderBufferPoolTest, ReleasingATextureThePoolDoesNotHoldLogsAndChangesNothing)
{
    const std::string error = "Attempting to release RenderTexture that were not gotten as a temp buffer";
    RenderTexture* t = Get(64, 64);
    Pool().ReleaseTempBuffer(t);
    EXPECT_EQ(CountMessages(error), 0u);
    Pool().ReleaseTempBuffer(t);
    EXPECT_EQ(CountMessages(error), 1u);
    EXPECT_EQ(Pool().GetFreeCount(), 1u) << "still one free entry";
    Pool().ReleaseTempBuffer(nullptr);
    EXPECT_EQ(CountMessages(error), 1u);
}

TEST_F(RenderBufferPoolTest, AFreeTextureDestroyedElsewhereIsNotHandedOut)
{
    RenderTexture* t = Get(64, 64);
    Pool().ReleaseTempBuffer(t);
    DestroySingleObject(t);
    RenderTexture* fresh = Get(64, 64);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Pool().GetCreatedCount(), 2);
    EXPECT_EQ(Pool().GetFreeCount(), 1u) << "the dead entry waits for the collection";
    Pool().GarbageCollect(0);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

TEST_F(RenderBufferPoolTest, ATargetThatCannotBeCreatedIsDestroyedAndNotHandedOut)
{
    GetGraphicsCaps().supportsRenderTextureFormat[0] = false;
    const size_t before = AllRenderTextures().size();
    EXPECT_EQ(Get(64, 64), nullptr);
    EXPECT_EQ(Get(64, 64), nullptr);
    EXPECT_EQ(AllRenderTextures().size(), before) << "the failed textures were destroyed";
    EXPECT_EQ(Pool().GetTakenCount(), 0u);
    const std::string pooled = "Temporary render texture 64x64 (format 0, depth 2) could not be created";
    EXPECT_EQ(CountMessages(pooled), 1u) << "logged once for the repeated request";
    EXPECT_EQ(CountMessages("RenderTexture.Create failed: format unsupported."), 2u);

    // Surfaces not asked for now: the texture is handed out and fails later, when it is created.
    RenderTexture* later = Get(64, 64, kRBCreateDiscardableLater);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->IsCreated());
    EXPECT_EQ(Pool().GetTakenCount(), 1u);
}
} // namespace
