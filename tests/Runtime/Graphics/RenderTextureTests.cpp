// Render textures on the recording device: the stored description and its transfer, the setters'
// refusals, creation over the device's answers (sizes, formats, sample masks, surface failures),
// the surfaces' flags and backing textures, the memory statistic, binding targets and what is bound,
// releases, discards, resolves and grabs.

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Keeps the last target setup the device was given.
class SetupKeepingDevice : public RecordingGfxDevice
{
public:
    explicit SetupKeepingDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                TextureDimension dim, RenderTextureFormat format,
                                                unsigned flags) override
    {
        if (noResolveSurfaces && (flags & 512))
            return nullptr;
        return RecordingGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dim, format,
                                                            flags);
    }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        lastSetup = setup;
        ++setupCount;
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    GfxRenderTargetSetup lastSetup;
    int setupCount = 0;
    // Resolve surfaces (colour flag 512) come back null.
    bool noResolveSurfaces = false;
};

ColorSpace s_ColorSpace = kGammaColorSpace;
ColorSpace QueryColorSpace() { return s_ColorSpace; }

class RenderTextureTest : public GfxDeviceTestFixture
{
protected:
    RenderTextureTest()
    {
        texturetest::StartTextureObjectsOnce([] {});
        InitializeRepeatingLogMessages();
        ClearRepeatingLogMessageState();
        s_ColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&QueryColorSpace);
        GetActiveColorSpace();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        caps.supportsRenderTextureFormat[2] = true;
        m_Device = new SetupKeepingDevice(RecordingGfxDeviceOptions());
        SetGfxDevice(m_Device);
        screen.width = 320;
        screen.height = 480;
        SetScreenManager(&screen);
        SetCurrentCamera(nullptr);
        RenderTextureMap::Initialize();
        RenderTexture::SetActive(nullptr);
        Clean();
    }
    ~RenderTextureTest() override
    {
        RenderTexture::SetActive(nullptr);
        for (RenderTexture* t : m_Textures)
            DestroySingleObject(t);
        SetScreenManager(nullptr);
        SetCurrentCamera(nullptr);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }

    SetupKeepingDevice& Device() { return *m_Device; }
    void Clean()
    {
        m_Device->Log().Clear();
        Messages().clear();
    }

    // A render texture from code, woken as a script-made one is.
    RenderTexture* Make(int width = 256, int height = 256, DepthBufferFormat depth = kDepthFormat24,
                        RenderTextureFormat format = 0)
    {
        RenderTexture* t = Unwoken();
        t->SetWidth(width);
        t->SetHeight(height);
        t->SetDepthFormat(depth);
        t->SetColorFormat(format);
        t->AwakeFromLoad(AwakeFromLoadMode(4));
        return t;
    }
    RenderTexture* Unwoken()
    {
        m_Textures.push_back(ProduceObject<RenderTexture>());
        return m_Textures.back();
    }
    void Destroy(RenderTexture* t)
    {
        m_Textures.erase(std::find(m_Textures.begin(), m_Textures.end(), t));
        DestroySingleObject(t);
    }

    std::string Ref(RenderSurfaceHandle surface) const
    {
        if (!surface.IsValid())
            return "null";
        return "#" + std::to_string(m_Device->IdOf(surface.object));
    }
    std::vector<std::string> Calls(std::initializer_list<std::string> ops) const
    {
        return m_Device->Log().Filter(ops).Lines();
    }
    // Every surface the device made and did not destroy since the log was cleared.
    int LiveSurfaces() const
    {
        int live = 0;
        for (const GfxCall& call : m_Device->Log().Calls())
        {
            if ((call.op == "CreateRenderColorSurface" || call.op == "CreateRenderDepthSurface") &&
                call.args.find("-> null") == std::string::npos)
                ++live;
            if (call.op == "DestroyRenderSurface")
                --live;
        }
        return live;
    }

    TestScreenManager screen;

private:
    SetupKeepingDevice* m_Device;
    std::vector<RenderTexture*> m_Textures;
};

// The bytes of a render texture asset laid out by hand.
struct Asset
{
    bool swap = false;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    template <class T>
    Asset& Put(T v)
    {
        if (swap)
            SwapEndianBytes(v);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(p[i]);
        return *this;
    }
    Asset& Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
    Asset& Str(const std::string& s)
    {
        Put(int32_t(s.size()));
        for (char c : s)
            bytes.push_back(uint8_t(c));
        return Align();
    }
};

Asset TargetAsset(bool swap, int32_t width, int32_t height, int32_t antiAliasing, int32_t depth, int32_t format,
                  bool mipMap, int32_t wrap = 1)
{
    Asset a;
    a.swap = swap;
    a.Str("target").Put(width).Put(height).Put(antiAliasing).Put(depth).Put(format);
    a.Put<uint8_t>(mipMap).Put<uint8_t>(0).Put<uint8_t>(1).Align();
    a.Put<int32_t>(2).Put<int32_t>(3).Put<float>(0.25f).Put(wrap); // filter, aniso, bias, wrap
    return a;
}

template <bool kSwap>
bool Read(RenderTexture& t, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    t.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

template <bool kSwap>
dynamic_array<uint8_t> Write(RenderTexture& t)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    t.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

std::vector<uint8_t> Vec(const dynamic_array<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }
} // namespace

// [SECTION] The stored description
TEST_F(RenderTextureTest, ConstructionDefaults)
{
    RenderTexture* t = Unwoken();
    EXPECT_EQ(t->GetClassID(), 84);
    EXPECT_EQ(t->GetWidth(), 256);
    EXPECT_EQ(t->GetHeight(), 256);
    EXPECT_EQ(t->GetAntiAliasing(), 1);
    EXPECT_EQ(t->GetVolumeDepth(), 1);
    EXPECT_EQ(t->GetColorFormat(), 0);
    EXPECT_EQ(t->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(t->GetDimension(), kTexDim2D);
    EXPECT_EQ(t->GetShadowSamplingMode(), 2);
    EXPECT_FALSE(t->GetMipMap());
    EXPECT_TRUE(t->GetGenerateMips());
    EXPECT_FALSE(t->GetSRGBReadWrite());
    EXPECT_TRUE(t->GetInvertProjection());
    EXPECT_EQ(t->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_NE(t->GetSecondaryTextureID(), 0);
    EXPECT_NE(t->GetSecondaryTextureID(), t->GetTextureID());
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(RenderTexture::GetLiveCount(), 0u) << "only woken textures are listed";
}

TEST_F(RenderTextureTest, TransferReadsAndWritesTheFieldsInOrderInBothByteOrders)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        const Asset asset = TargetAsset(swap, 64, 32, 2, 1, 2, true);
        RenderTexture* t = Unwoken();
        ASSERT_TRUE(swap ? Read<true>(*t, asset.bytes) : Read<false>(*t, asset.bytes));
        EXPECT_STREQ(t->GetName(), "target");
        EXPECT_EQ(t->GetWidth(), 64);
        EXPECT_EQ(t->GetHeight(), 32);
        EXPECT_EQ(t->GetAntiAliasing(), 2);
        EXPECT_EQ(t->GetDepthFormat(), kDepthFormat16);
        EXPECT_EQ(t->GetColorFormat(), 2);
        EXPECT_TRUE(t->GetMipMap());
        EXPECT_FALSE(t->GetGenerateMips());
        EXPECT_TRUE(t->GetSRGBReadWrite());
        EXPECT_EQ(t->GetSettings().m_FilterMode, 2);
        EXPECT_EQ(t->GetSettings().m_Aniso, 3);
        EXPECT_FLOAT_EQ(t->GetSettings().m_MipBias, 0.25f);
        const dynamic_array<uint8_t> written = swap ? Write<true>(*t) : Write<false>(*t);
        EXPECT_EQ(Vec(written), Vec(asset.bytes));
    }
}

TEST_F(RenderTextureTest, TheTypeTreeNamesTheFieldsWithoutAVersion)
{
    RenderTexture* t = Unwoken();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, t, int(sizeof(RenderTexture)));
    t->VirtualRedirectTransfer(proxy);
    EXPECT_STREQ(tree.Root().Type().c_str(), "RenderTexture");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_Width", "m_Height", "m_AntiAliasing", "m_DepthFormat",
                                               "m_ColorFormat", "m_MipMap", "m_GenerateMips", "m_SRGB",
                                               "m_TextureSettings"}));
}

TEST_F(RenderTextureTest, AwakeFromLoadBringsTheDescriptionIntoRange)
{
    RenderTexture* t = Unwoken();
    ASSERT_TRUE(Read<false>(*t, TargetAsset(false, 0, -3, 16, 2, 0, false).bytes));
    t->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(t->GetWidth(), 1);
    EXPECT_EQ(t->GetHeight(), 1);
    EXPECT_EQ(t->GetAntiAliasing(), 8);
    EXPECT_EQ(RenderTexture::GetLiveCount(), 1u);
    t->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(RenderTexture::GetLiveCount(), 1u) << "a second wake moves the texture to the list's end";

    RenderTexture* noSamples = Unwoken();
    ASSERT_TRUE(Read<false>(*noSamples, TargetAsset(false, 8, 8, 0, 2, 0, false).bytes));
    noSamples->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(noSamples->GetAntiAliasing(), 1);

    // A depth format turns mipmaps off and forces clamp; a repeating non-power-of-two one clamps.
    RenderTexture* depth = Unwoken();
    ASSERT_TRUE(Read<false>(*depth, TargetAsset(false, 64, 64, 1, 2, kRTFormatDepth, true, 0).bytes));
    depth->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_FALSE(depth->GetMipMap());
    EXPECT_EQ(depth->GetSettings().m_WrapMode, kTexWrapClamp);
    RenderTexture* npot = Unwoken();
    ASSERT_TRUE(Read<false>(*npot, TargetAsset(false, 48, 64, 1, 2, 0, true, 0).bytes));
    npot->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(npot->GetSettings().m_WrapMode, kTexWrapClamp);
    RenderTexture* pot = Unwoken();
    ASSERT_TRUE(Read<false>(*pot, TargetAsset(false, 64, 64, 1, 2, 0, false, 0).bytes));
    pot->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(pot->GetSettings().m_WrapMode, kTexWrapRepeat);
    EXPECT_FLOAT_EQ(pot->GetTexelSizeX(), 1.0f / 64.0f);
    EXPECT_EQ(RenderTexture::GetLiveCount(), 5u);
}

TEST_F(RenderTextureTest, ACubeTakesItsWidthAsItsHeightWhenWoken)
{
    GetGraphicsCaps().hasRenderToCubemap = true;
    RenderTexture* cube = Unwoken();
    cube->SetHeight(128);
    cube->SetDimension(kTexDimCUBE);
    EXPECT_FALSE(cube->Create());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"RenderTexture.Create failed: cube maps must be power of two and "
                                                    "width must match height"}));
    cube->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_EQ(cube->GetHeight(), 256);
    EXPECT_TRUE(cube->Create());
    EXPECT_EQ(cube->GetMemorySize(), 256 * 256 * 4 * 6 + 256 * 256 * 4);
}

TEST_F(RenderTextureTest, SettersAfterCreationAreRefusedAndKeepTheValue)
{
    GetGraphicsCaps().hasMipMappedRenderTextures = true;
    RenderTexture* t = Make();
    ASSERT_TRUE(t->Create());
    Clean();
    t->SetWidth(8);
    t->SetHeight(8);
    t->SetAntiAliasing(4);
    t->SetDepthFormat(kDepthFormatNone);
    t->SetColorFormat(2);
    t->SetDimension(kTexDimCUBE);
    t->SetMipMap(true);
    t->SetGenerateMips(false);
    t->SetSRGBReadWrite(true);
    const char* what[] = {"width",        "height",       "anti-aliasing",     "depth format", "color format",
                          "dimension",    "mipmap mode",  "mipmap generation", "sRGB mode"};
    std::vector<std::string> expected;
    for (const char* w : what)
        expected.push_back(std::string("Setting ") + w + " of already created render texture is not supported!");
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(t->GetWidth(), 256);
    EXPECT_EQ(t->GetHeight(), 256);
    EXPECT_EQ(t->GetAntiAliasing(), 1);
    EXPECT_EQ(t->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(t->GetColorFormat(), 0);
    EXPECT_EQ(t->GetDimension(), kTexDim2D);
    EXPECT_FALSE(t->GetMipMap());
    EXPECT_TRUE(t->GetGenerateMips());
    EXPECT_FALSE(t->GetSRGBReadWrite());
    // Released, the description can change again.
    t->Release();
    Clean();
    t->SetWidth(8);
    EXPECT_EQ(t->GetWidth(), 8);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RenderTextureTest, SettersCheckTheirValues)
{
    RenderTexture* t = Make();
    t->SetAntiAliasing(3);
    t->SetDepthFormat(DepthBufferFormat(3));
    t->SetDepthFormat(DepthBufferFormat(-1));
    t->SetColorFormat(22);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid antiAliasing value (must be 1, 2, 4 or 8)",
                                                    "Invalid DepthBufferFormat!", "Invalid DepthBufferFormat!",
                                                    "Invalid RenderTextureFormat!"}));
    EXPECT_EQ(t->GetAntiAliasing(), 1);
    EXPECT_EQ(t->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(t->GetColorFormat(), 0);
    for (int n : {1, 2, 4, 8})
    {
        t->SetAntiAliasing(n);
        EXPECT_EQ(t->GetAntiAliasing(), n);
    }

    // 7 stands for the device's default colour format.
    Device().Options().defaultRTFormat = 4;
    t->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(t->GetColorFormat(), 4);
    // A depth colour format turns anisotropic filtering off.
    t->SetAnisoLevel(4);
    t->SetColorFormat(kRTFormatDepth);
    EXPECT_EQ(t->GetSettings().m_Aniso, 0);
}

TEST_F(RenderTextureTest, ANegativeColorFormatIsRefused)
{
    RenderTexture* t = Make();
    t->SetColorFormat(-1);
    t->SetColorFormat(INT_MIN);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid RenderTextureFormat!", "Invalid RenderTextureFormat!"}));
    EXPECT_EQ(t->GetColorFormat(), 0);
    EXPECT_EQ(t->GetRuntimeMemorySize(), 524288);
}

TEST_F(RenderTextureTest, MipmapsAndSRGBFollowTheDevice)
{
    RenderTexture* t = Make();
    t->SetMipMap(true);
    EXPECT_FALSE(t->GetMipMap()) << "no mipmapped render textures on this device";
    GetGraphicsCaps().hasMipMappedRenderTextures = true;
    t->SetMipMap(true);
    EXPECT_TRUE(t->GetMipMap());
    EXPECT_EQ(t->CountMipmaps(), 9);
    t->SetDimension(kTexDimCUBE);
    GetGraphicsCaps().noMipMappedCubeRenderTextures = true;
    t->SetMipMap(true);
    EXPECT_FALSE(t->GetMipMap());
    t->SetDimension(kTexDim2D);
    t->SetMipMap(true);

    // Manual mip generation and a depth buffer do not go together.
    t->SetGenerateMips(false);
    EXPECT_TRUE(t->GetGenerateMips());
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Mipmapped RenderTextures with manual mip generation can't have depth buffer"}));
    t->SetDepthFormat(kDepthFormatNone);
    t->SetGenerateMips(false);
    EXPECT_FALSE(t->GetGenerateMips());

    t->SetSRGBReadWrite(true);
    EXPECT_FALSE(t->GetSRGBReadWrite()) << "gamma colour space";
    s_ColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    t->SetSRGBReadWrite(true);
    EXPECT_TRUE(t->GetSRGBReadWrite());
    t->SetColorFormat(kRTFormatDefaultHDR);
    t->SetSRGBReadWrite(true);
    EXPECT_FALSE(t->GetSRGBReadWrite()) << "the default high-dynamic-range format";
}

TEST_F(RenderTextureTest, ShadowSamplingModeChangesOnlyForShadowMaps)
{
    RenderTexture* t = Make();
    t->SetShadowSamplingMode(0);
    EXPECT_EQ(t->GetShadowSamplingMode(), 2);
    t->SetColorFormat(kRTFormatShadowMap);
    Clean();
    t->SetShadowSamplingMode(1);
    EXPECT_EQ(t->GetShadowSamplingMode(), 1);
    EXPECT_EQ(Device().Log().Count("SetTextureParams"), 1u) << "the settings are applied again";
    t->SetShadowSamplingMode(1);
    EXPECT_EQ(Device().Log().Count("SetTextureParams"), 1u);
}

// [SECTION] Creation
TEST_F(RenderTextureTest, CreateRefusesWhatTheDeviceCannotMake)
{
    struct Case
    {
        const char* name;
        std::function<void(RenderTexture&, GraphicsCaps&, RecordingGfxDeviceOptions&)> arrange;
        std::string message;
    };
    const auto rejectAll = [](unsigned, unsigned, RenderTextureFormat, DepthBufferFormat) { return false; };
    const Case cases[] = {
        {"zero width", [](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions&) { t.SetWidth(0); },
         "RenderTexture.Create failed: width & height must be larger than 0"},
        {"negative height", [](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions&) { t.SetHeight(-1); },
         "RenderTexture.Create failed: width & height must be larger than 0"},
        {"non-square cube",
         [](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions&) {
             t.SetDimension(kTexDimCUBE);
             t.SetHeight(128);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"non-power-of-two cube",
         [](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions&) {
             t.SetDimension(kTexDimCUBE);
             t.SetWidth(200);
             t.SetHeight(200);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"rejected non-power-of-two",
         [&](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions& o) {
             t.SetWidth(300);
             o.configValid = rejectAll;
         },
         "RenderTexture.Create failed: requested size is too large."},
        {"tiny maximum",
         [&](RenderTexture&, GraphicsCaps& c, RecordingGfxDeviceOptions& o) {
             c.maxRenderTextureSize = 2;
             o.configValid = rejectAll;
         },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"format", [](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) { t.SetColorFormat(5); },
         "RenderTexture.Create failed: format unsupported."},
        {"non-power-of-two",
         [](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) {
             t.SetWidth(300);
             t.SetHeight(200);
             c.npotRenderTextures = 0;
         },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", [](RenderTexture& t, GraphicsCaps&, RecordingGfxDeviceOptions&) { t.SetDimension(kTexDimCUBE); },
         "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube",
         [](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) {
             c.hasRenderToCubemap = true;
             c.supportsRenderTextureFormat[kRTFormatDepth] = true;
             t.SetColorFormat(kRTFormatDepth);
             t.SetDimension(kTexDimCUBE);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume without 3D textures",
         [](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) {
             c.hasRenderTo3D = true;
             t.SetDimension(kTexDim3D);
         },
         "RenderTexture.Create failed: volume texture not supported."},
        {"volume without volume targets",
         [](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) {
             c.has3DTextures = true;
             t.SetDimension(kTexDim3D);
         },
         "RenderTexture.Create failed: volume texture not supported."},
        {"colour surface marked failed",
         [](RenderTexture&, GraphicsCaps&, RecordingGfxDeviceOptions& o) { o.failColorSurfaces = true; },
         "RenderTexture.Create failed"},
        {"depth surface marked failed",
         [](RenderTexture&, GraphicsCaps&, RecordingGfxDeviceOptions& o) { o.failDepthSurfaces = true; },
         "RenderTexture.Create failed"},
        {"no colour surface",
         [](RenderTexture&, GraphicsCaps&, RecordingGfxDeviceOptions& o) { o.nullColorSurfaces = true; },
         "RenderTexture.Create failed"},
        {"no depth surface",
         [](RenderTexture&, GraphicsCaps&, RecordingGfxDeviceOptions& o) { o.nullDepthSurfaces = true; },
         "RenderTexture.Create failed"},
        {"no resolve surface",
         [this](RenderTexture& t, GraphicsCaps& c, RecordingGfxDeviceOptions&) {
             c.hasMultiSample = true;
             t.SetAntiAliasing(4);
             Device().noResolveSurfaces = true;
         },
         "RenderTexture.Create failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GraphicsCaps saved = GetGraphicsCaps();
        RenderTexture* t = Make();
        c.arrange(*t, GetGraphicsCaps(), Device().Options());
        Clean();
        EXPECT_FALSE(t->Create());
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(t->IsCreated());
        EXPECT_FALSE(t->GetResolveSurfaceHandle().IsValid());
        EXPECT_EQ(LiveSurfaces(), 0) << "a failure leaves no surfaces";
        EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 0);
        EXPECT_EQ(Texture::FindTextureByID(t->GetTextureID()), nullptr);
        EXPECT_EQ(RenderTextureMap::Size(), 0u);
        Device().Options() = RecordingGfxDeviceOptions();
        Device().noResolveSurfaces = false;
        GetGraphicsCaps() = saved;
        Destroy(t);
    }

    // A failed surface may be retried once the device can make it.
    RenderTexture* t = Make();
    Device().Options().nullDepthSurfaces = true;
    EXPECT_FALSE(t->Create());
    Device().Options().nullDepthSurfaces = false;
    EXPECT_TRUE(t->Create());
    EXPECT_TRUE(t->IsCreated());
}

TEST_F(RenderTextureTest, CreateWithoutRenderToTextureDoesNothing)
{
    GetGraphicsCaps().hasRenderToTexture = false;
    RenderTexture* t = Make();
    EXPECT_FALSE(t->Create());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(LiveSurfaces(), 0);
    EXPECT_EQ(EnsureRenderTextureIsCreated(t), nullptr);
}

TEST_F(RenderTextureTest, AnOversizedRequestIsHalvedUntilTheDeviceTakesIt)
{
    std::vector<unsigned> asked;
    Device().Options().configValid = [&](unsigned w, unsigned h, RenderTextureFormat, DepthBufferFormat) {
        asked.push_back(w);
        return w <= 2048 && h <= 2048;
    };
    RenderTexture* t = Make(4096, 4096);
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(asked, (std::vector<unsigned>{4096, 2048}));
    EXPECT_EQ(t->GetWidth(), 2048);
    EXPECT_EQ(t->GetHeight(), 2048);
    EXPECT_EQ(t->GetColorSurfaceHandle().object->width, 2048);
    EXPECT_TRUE(Messages().empty());

    // Each side stops at 4: a wide target keeps halving its long side.
    Device().Options().configValid = [](unsigned w, unsigned h, RenderTextureFormat, DepthBufferFormat) {
        return w <= 64;
    };
    RenderTexture* wide = Make(1024, 8);
    ASSERT_TRUE(wide->Create());
    EXPECT_EQ(wide->GetWidth(), 64);
    EXPECT_EQ(wide->GetHeight(), 4);
}

TEST_F(RenderTextureTest, ADeviceRejectingEverySizeFailsAtTheFloorAndKeepsTheRequestedSize)
{
    int asked = 0;
    Device().Options().configValid = [&](unsigned, unsigned, RenderTextureFormat, DepthBufferFormat) {
        ++asked;
        return false;
    };
    RenderTexture* t = Make(256, 64);
    EXPECT_FALSE(t->Create());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"RenderTexture.Create failed"}));
    EXPECT_EQ(asked, 1 + 6) << "256 x 64 down to 4 x 4";
    EXPECT_EQ(t->GetWidth(), 256);
    EXPECT_EQ(t->GetHeight(), 64);
    EXPECT_EQ(LiveSurfaces(), 0);
    // Once the device accepts, the same texture is made at its requested size.
    Device().Options().configValid = nullptr;
    EXPECT_TRUE(t->Create());
    EXPECT_EQ(t->GetColorSurfaceHandle().object->width, 256);
}

TEST_F(RenderTextureTest, AShadowMapWithoutDepthGetsASixteenBitBufferAndTheWarning)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasNativeShadowMap = true;
    caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    RenderTexture* t = Make(512, 512, kDepthFormatNone, kRTFormatShadowMap);
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"RenderTexture.Create: Depth|ShadowMap RenderTexture requested "
                                                    "without a depth buffer. Changing to a 16 bit depth buffer."}));
    EXPECT_EQ(t->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(t->GetShadowSamplingMode(), 0);
    const std::string id = std::to_string(t->GetTextureID());
    EXPECT_EQ(Calls({"CreateRenderColorSurface", "CreateRenderDepthSurface"}),
              (std::vector<std::string>{
                  "CreateRenderColorSurface(0, 512, 512, 1, 1, 2, 3, 192, -> " + Ref(t->GetColorSurfaceHandle()) + ")",
                  "CreateRenderDepthSurface(" + id + ", 512, 512, 1, 2, 1, 8, -> " +
                      Ref(t->GetDepthSurfaceHandle()) + ")"}));
    EXPECT_FALSE(t->IsDepthTexture());
    EXPECT_EQ(t->GetMemorySize(), 512 * 512 * 2) << "a native depth target counts only its depth buffer";
}

TEST_F(RenderTextureTest, SamplesFallToWhatBothMasksAllowWithAResolveSurface)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultiSample = true;
    caps.msaaSampleCountsColor[0] = (1 << 1) | (1 << 2) | (1 << 4);
    caps.msaaSampleCountsDepth[kDepthFormat24] = (1 << 1) | (1 << 2) | (1 << 4) | (1 << 8);
    RenderTexture* t = Make();
    t->SetAntiAliasing(8);
    ASSERT_TRUE(t->Create());
    const std::string id = std::to_string(t->GetTextureID());
    ASSERT_TRUE(t->GetResolveSurfaceHandle().IsValid());
    EXPECT_EQ(Calls({"CreateRenderColorSurface", "CreateRenderDepthSurface"}),
              (std::vector<std::string>{
                  "CreateRenderColorSurface(0, 256, 256, 4, 1, 2, 0, 128, -> " + Ref(t->GetColorSurfaceHandle()) + ")",
                  "CreateRenderColorSurface(" + id + ", 256, 256, 1, 1, 2, 0, 640, -> " +
                      Ref(t->GetResolveSurfaceHandle()) + ")",
                  "CreateRenderDepthSurface(0, 256, 256, 4, 2, 2, 0, -> " + Ref(t->GetDepthSurfaceHandle()) + ")"}));
    EXPECT_EQ(t->GetMemorySize(), 524288 * 8) << "the estimate counts the requested samples";

    // A device that samples multisampled surfaces needs no resolve surface.
    caps.hasSampleableMultisampledSurfaces = true;
    RenderTexture* direct = Make();
    direct->SetAntiAliasing(8);
    Clean();
    ASSERT_TRUE(direct->Create());
    EXPECT_FALSE(direct->GetResolveSurfaceHandle().IsValid());
    EXPECT_EQ(Calls({"CreateRenderColorSurface"}),
              (std::vector<std::string>{"CreateRenderColorSurface(" + std::to_string(direct->GetTextureID()) +
                                        ", 256, 256, 4, 1, 2, 0, 128, -> " + Ref(direct->GetColorSurfaceHandle()) +
                                        ")"}));

    // The sRGB table decides for sRGB targets; without multisampling there is one sample.
    s_ColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    caps.msaaSampleCountsColorSRGB[0] = 1 << 2;
    RenderTexture* srgb = Make();
    srgb->SetSRGBReadWrite(true);
    srgb->SetAntiAliasing(8);
    ASSERT_TRUE(srgb->Create());
    EXPECT_EQ(srgb->GetColorSurfaceHandle().object->samples, 2);
    EXPECT_EQ(srgb->GetStoredColorSpace(), 1);
    caps.hasMultiSample = false;
    RenderTexture* single = Make();
    single->SetAntiAliasing(8);
    ASSERT_TRUE(single->Create());
    EXPECT_EQ(single->GetColorSurfaceHandle().object->samples, 1);
    EXPECT_FALSE(single->GetResolveSurfaceHandle().IsValid());
}

TEST_F(RenderTextureTest, SurfaceFlagsAndBackingTextures)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMipMappedRenderTextures = true;
    caps.hasRenderTextureDepthTexture = true;
    RenderTexture* t = Make();
    t->SetName("scene");
    t->SetMipMap(true);
    t->SetDiscardable(true);
    t->SetDepthOption(true);
    Clean();
    ASSERT_TRUE(t->Create());
    const std::string color = Ref(t->GetColorSurfaceHandle()), depth = Ref(t->GetDepthSurfaceHandle());
    const std::string id = std::to_string(t->GetTextureID()), second = std::to_string(t->GetSecondaryTextureID());
    EXPECT_EQ(Calls({"CreateRenderColorSurface", "CreateRenderDepthSurface", "SetSurfaceFlags",
                     "SetRenderSurfaceName"}),
              (std::vector<std::string>{
                  "CreateRenderColorSurface(" + id + ", 256, 256, 1, 1, 2, 0, 130, -> " + color + ")",
                  "CreateRenderDepthSurface(" + second + ", 256, 256, 1, 2, 2, 32, -> " + depth + ")",
                  "SetSurfaceFlags(" + color + ", 2, 4294967292)",
                  "SetSurfaceFlags(" + depth + ", 2, 4294967292)",
                  "SetRenderSurfaceName(" + color + ", \"scene\")",
                  "SetRenderSurfaceName(" + depth + ", \"scene\")",
              }));
    EXPECT_TRUE(t->IsDepthTexture());
    EXPECT_EQ(t->CountMipmaps(), 9);
    EXPECT_EQ(Texture::FindTextureByID(t->GetTextureID()), t);
    EXPECT_EQ(Texture::FindTextureByID(t->GetSecondaryTextureID()), t);
    EXPECT_EQ(RenderTextureMap::Query(t->GetColorSurfaceHandle().object), t);
    EXPECT_EQ(RenderTextureMap::Query(t->GetDepthSurfaceHandle().object), t);
    EXPECT_EQ(Device().Log().Count("SetTextureParams"), 2u) << "both textures get the sampler settings";

    // Released, neither texture ID nor surface leads to the texture any more.
    const RenderSurfaceBase* oldColor = t->GetColorSurfaceHandle().object;
    t->Release();
    EXPECT_EQ(Texture::FindTextureByID(t->GetSecondaryTextureID()), nullptr);
    EXPECT_FALSE(t->IsDepthTexture());
    EXPECT_EQ(RenderTextureMap::Query(oldColor), nullptr);

    // Without depth textures (or excluded), and without a depth buffer.
    caps.excludeRenderTextureDepthTexture = true;
    RenderTexture* plain = Make(256, 256, kDepthFormatNone);
    Clean();
    ASSERT_TRUE(plain->Create());
    EXPECT_EQ(Calls({"CreateRenderDepthSurface"}),
              (std::vector<std::string>{"CreateRenderDepthSurface(0, 256, 256, 1, 2, 0, 64, -> " +
                                        Ref(plain->GetDepthSurfaceHandle()) + ")"}));
    EXPECT_FALSE(plain->IsDepthTexture());

    // A non-power-of-two target has no mip chain even when asked for one.
    RenderTexture* npot = Make(300, 200);
    npot->SetMipMap(true);
    npot->SetGenerateMips(false);
    npot->SetDepthFormat(kDepthFormatNone);
    npot->SetGenerateMips(false);
    Clean();
    ASSERT_TRUE(npot->Create());
    EXPECT_EQ(npot->GetColorSurfaceHandle().object->flags, 0u);
    EXPECT_EQ(npot->CountMipmaps(), 1);
}

TEST_F(RenderTextureTest, TheMemoryEstimateFeedsTheStatistic)
{
    RenderTexture* t = Make();
    EXPECT_EQ(t->GetRuntimeMemorySize(), 524288);
    EXPECT_EQ(t->GetMemorySize(), 0);
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(t->GetMemorySize(), 524288);
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 524288);
    RenderTexture* other = Make(128, 128, kDepthFormat16, 2);
    ASSERT_TRUE(other->Create());
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 524288 + 128 * 128 * 8 + 128 * 128 * 2);
    t->Release();
    EXPECT_EQ(t->GetMemorySize(), 0);
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 128 * 128 * 10);
    Destroy(other);
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 0);

    EXPECT_EQ(EstimateRenderTextureSize(256, 256, 1, 0, kDepthFormat24, kTexDim2D, true), 524288)
        << "no mip share on a device without mipmapped render textures";
    GetGraphicsCaps().hasMipMappedRenderTextures = true;
    EXPECT_EQ(EstimateRenderTextureSize(256, 256, 1, 0, kDepthFormat24, kTexDim2D, true),
              262144 + 262144 / 3 + 262144);
    EXPECT_EQ(EstimateRenderTextureSize(16, 16, 4, 11, kDepthFormatNone, kTexDim3D, false), 16 * 16 * 16 * 4);
    EXPECT_EQ(EstimateRenderTextureSize(16, 16, 1, 22, kDepthFormatNone, kTexDim2D, false), 0);
    EXPECT_EQ(EstimateRenderTextureSize(65536, 65536, 1, 11, kDepthFormat24, kTexDim2D, false), INT_MAX)
        << "sizes beyond the int range stop at its top";
}

// [SECTION] Binding targets
TEST_F(RenderTextureTest, SetActiveCreatesAReleasedTextureAgainAndBindsItsSurfaces)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(t->Create());
    t->Release();
    Clean();
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_TRUE(t->IsCreated());
    EXPECT_EQ(Device().Log().Count("CreateRenderColorSurface"), 1u);
    EXPECT_EQ(Calls({"SetRenderTargets", "SetViewport", "SetInvertProjectionMatrix"}),
              (std::vector<std::string>{"SetRenderTargets([" + Ref(t->GetColorSurfaceHandle()) + "], " +
                                            Ref(t->GetDepthSurfaceHandle()) + ", 0, -1, 0)",
                                        "SetViewport((0, 0, 256, 256))", "SetInvertProjectionMatrix(true)"}));
    EXPECT_EQ(RenderTexture::GetActive(0), t);
    EXPECT_EQ(RenderTexture::GetActive(1), t) << "no colour surface at index 1: the bound depth surface's owner";

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 320, 480)) << "the screen's size without a camera";
    EXPECT_EQ(RenderTextureMap::Query(Device().BackBufferColorRecord()), nullptr);
    EXPECT_EQ(RenderTextureMap::Query(Device().BackBufferDepthRecord()), nullptr);

    Camera* camera = ProduceObject<Camera>();
    camera->SetNormalizedViewportRect(Rectf(10.0f / 320.0f, 20.4f / 480.0f, 100.0f / 320.0f, 50.6f / 480.0f));
    SetCurrentCamera(camera);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(Device().GetViewport(), RectInt(10, 20, 100, 51)) << "the rendering camera's rectangle";
    Device().SetViewport(RectInt(1, 2, 3, 4));
    ASSERT_TRUE(RenderTexture::SetActive(t, 0, kCubeFaceUnknown, kRTFlagDontSetViewport));
    EXPECT_EQ(Device().GetViewport(), RectInt(1, 2, 3, 4));
    SetCurrentCamera(nullptr);
    DestroySingleObject(camera);
}

TEST_F(RenderTextureTest, TheSetupTakesTheFlagsAndThePendingActionsOnce)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(t->Create());
    RenderSurfaceBase* color = t->GetColorSurfaceHandle().object;
    RenderSurfaceBase* depth = t->GetDepthSurfaceHandle().object;
    color->loadAction = 1;
    color->storeAction = 1;
    depth->loadAction = 1;
    depth->storeAction = 1;
    ASSERT_TRUE(RenderTexture::SetActive(t, 0, CubemapFace(1), kRTFlagForceSetRT | kRTFlagDontRestoreColor));
    const GfxRenderTargetSetup& setup = Device().lastSetup;
    EXPECT_EQ(setup.colorCount, 1);
    EXPECT_EQ(setup.cubemapFace, CubemapFace(1));
    EXPECT_EQ(setup.flags, 16u | 1u);
    EXPECT_EQ(setup.colorLoadAction[0], 2) << "contents need not be kept";
    EXPECT_EQ(setup.colorStoreAction[0], 1);
    EXPECT_EQ(setup.depthLoadAction, 1);
    EXPECT_EQ(setup.depthStoreAction, 1);
    EXPECT_EQ(color->loadAction + color->storeAction + depth->loadAction + depth->storeAction, 0)
        << "taken once";
    ASSERT_TRUE(RenderTexture::SetActive(t, 0, kCubeFaceUnknown, kRTFlagDontRestoreDepth | kRTFlagForceResolve));
    EXPECT_EQ(Device().lastSetup.flags, 2u | 8u);
    EXPECT_EQ(Device().lastSetup.colorLoadAction[0], 0);
    EXPECT_EQ(Device().lastSetup.depthLoadAction, 2);
    EXPECT_EQ(Device().lastSetup.depthStoreAction, 0);
}

TEST_F(RenderTextureTest, TheViewportFollowsTheMipLevelWithinTheChain)
{
    GetGraphicsCaps().hasMipMappedRenderTextures = true;
    RenderTexture* t = Make();
    t->SetMipMap(true);
    ASSERT_TRUE(RenderTexture::SetActive(t, 2));
    EXPECT_EQ(Device().lastSetup.mipLevel, 2);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 64, 64));
    ASSERT_TRUE(RenderTexture::SetActive(t, 20));
    EXPECT_EQ(Device().lastSetup.mipLevel, 8);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 1, 1));
    RenderTexture* flat = Make(128, 64);
    ASSERT_TRUE(RenderTexture::SetActive(flat, 3));
    EXPECT_EQ(Device().lastSetup.mipLevel, 0);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 128, 64));
}

TEST_F(RenderTextureTest, ProjectionInversionFollowsTheTextureOrigin)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(Device().Log().Filter({"SetInvertProjectionMatrix"}).Lines().back(), "SetInvertProjectionMatrix(true)");
    RenderTexture* upright = Make();
    upright->SetInvertProjection(false);
    ASSERT_TRUE(RenderTexture::SetActive(upright));
    EXPECT_EQ(Device().Log().Filter({"SetInvertProjectionMatrix"}).Lines().back(), "SetInvertProjectionMatrix(false)");
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(Device().Log().Filter({"SetInvertProjectionMatrix"}).Lines().back(), "SetInvertProjectionMatrix(false)");
    GetGraphicsCaps().textureOriginAtBottom = true;
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(Device().Log().Filter({"SetInvertProjectionMatrix"}).Lines().back(), "SetInvertProjectionMatrix(false)");
}

TEST_F(RenderTextureTest, AVolumeTargetCannotBeBound)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.has3DTextures = true;
    caps.hasRenderTo3D = true;
    RenderTexture* volume = Make(32, 32);
    volume->SetDimension(kTexDim3D);
    volume->SetVolumeDepth(4);
    ASSERT_TRUE(volume->Create());
    const int before = Device().setupCount;
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    EXPECT_EQ(Device().setupCount, before);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"3D RenderTexture cannot be set as active render target"}))
        << "logged once";
}

TEST_F(RenderTextureTest, LeavingAMultisampledTargetResolvesIt)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultiSample = true;
    RenderTexture* t = Make();
    t->SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    const std::string resolve = "ResolveColorSurface(" + Ref(t->GetColorSurfaceHandle()) + ", " +
                                Ref(t->GetResolveSurfaceHandle()) + ")";
    Clean();
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(Device().Log().Count("ResolveColorSurface"), 0u) << "still bound";
    ASSERT_TRUE(RenderTexture::SetActive(t, 0, kCubeFaceUnknown, kRTFlagForceResolve));
    EXPECT_EQ(Calls({"ResolveColorSurface"}), std::vector<std::string>{resolve});
    Clean();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(Calls({"ResolveColorSurface"}), std::vector<std::string>{resolve});
    Clean();
    t->ResolveAntiAliasedSurface();
    EXPECT_EQ(Calls({"ResolveColorSurface"}), std::vector<std::string>{resolve});
    Clean();
    RenderTexture* single = Make();
    single->ResolveAntiAliasedSurface();
    ASSERT_TRUE(RenderTexture::SetActive(single));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(Device().Log().Count("ResolveColorSurface"), 0u);
}

TEST_F(RenderTextureTest, GetActiveFallsBackToTheBoundDepthSurface)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(t->Create());
    GfxRenderTargetSetup setup;
    setup.colorCount = 1;
    setup.depth = t->GetDepthSurfaceHandle();
    Device().SetRenderTargets(setup);
    EXPECT_EQ(RenderTexture::GetActive(0), t);
    RenderTexture* textures[2] = {t, nullptr};
    RenderSurfaceHandle colors[2] = {t->GetColorSurfaceHandle(), RenderSurfaceHandle()};
    ASSERT_TRUE(RenderTexture::SetActive(2, colors, t->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(Device().lastSetup.colorCount, 2);
    EXPECT_EQ(Device().lastSetup.color[1].object, Device().BackBufferColorRecord())
        << "a missing colour surface is the back buffer's";
    EXPECT_EQ(RenderTexture::GetActive(0), t);
    EXPECT_EQ(RenderTexture::GetActive(1), nullptr) << "the back buffer is bound there";
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureBindsTheBackBuffer)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(RenderTexture::SetActive(t));
    Clean();
    t->Release();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Releasing render texture that is set to be RenderTexture.active!"}));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(Device().lastSetup.color[0].object, Device().BackBufferColorRecord());
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(Device().Log().Count("DestroyRenderSurface"), 2u);
    Clean();
    t->Release();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Device().Log().Size(), 0u) << "nothing to release";
}

TEST_F(RenderTextureTest, ReleaseAllBindsTheBackBufferAndReleasesEveryTexture)
{
    RenderTexture* a = Make();
    RenderTexture* b = Make(64, 64);
    RenderTexture* never = Make(32, 32);
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(RenderTexture::SetActive(b));
    const RenderSurfaceBase* aColor = a->GetColorSurfaceHandle().object;
    const RenderSurfaceBase* bDepth = b->GetDepthSurfaceHandle().object;
    Clean();
    RenderTexture::ReleaseAll();
    EXPECT_TRUE(Messages().empty()) << "the back buffer is bound first";
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_FALSE(never->IsCreated());
    EXPECT_EQ(Device().Log().Count("DestroyRenderSurface"), 4u);
    EXPECT_EQ(RenderTextureMap::Query(aColor), nullptr);
    EXPECT_EQ(RenderTextureMap::Query(bDepth), nullptr);
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    EXPECT_EQ(RenderTexture::GetLiveCount(), 3u) << "released textures stay listed";
}

TEST_F(RenderTextureTest, DestroyingATextureReleasesItAndForgetsIt)
{
    RenderTexture* t = Make();
    ASSERT_TRUE(t->Create());
    const TextureID id = t->GetTextureID();
    const RenderSurfaceBase* color = t->GetColorSurfaceHandle().object;
    EXPECT_EQ(RenderTexture::GetLiveCount(), 1u);
    Destroy(t);
    EXPECT_EQ(RenderTexture::GetLiveCount(), 0u);
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(RenderTextureMap::Query(color), nullptr);
    EXPECT_EQ(LiveSurfaces(), 0);
}

TEST_F(RenderTextureTest, AReusedSurfaceAddressMapsToTheNewerTexture)
{
    RenderTexture* a = Make();
    ASSERT_TRUE(a->Create());
    const RenderSurfaceBase* old = a->GetColorSurfaceHandle().object;
    a->Release();
    RenderTexture* b = Make();
    ASSERT_TRUE(b->Create());
    EXPECT_EQ(RenderTextureMap::Query(b->GetColorSurfaceHandle().object), b);
    EXPECT_EQ(RenderTextureMap::Query(b->GetDepthSurfaceHandle().object), b);
    if (b->GetColorSurfaceHandle().object != old && b->GetDepthSurfaceHandle().object != old)
    {
        EXPECT_EQ(RenderTextureMap::Query(old), nullptr);
    }
    ASSERT_TRUE(a->Create());
    EXPECT_EQ(RenderTextureMap::Query(a->GetColorSurfaceHandle().object), a);
    EXPECT_EQ(RenderTextureMap::Query(b->GetColorSurfaceHandle().object), b);
}

// [SECTION] Contents
TEST_F(RenderTextureTest, DiscardsAndRestoreMarksGoToTheSurfaces)
{
    GetGraphicsCaps().hasMultiSample = true;
    RenderTexture* t = Make();
    t->SetAntiAliasing(2);
    Clean();
    t->DiscardContents();
    t->DiscardContents(true, true);
    EXPECT_EQ(Device().Log().Size(), 0u) << "nothing before creation";
    ASSERT_TRUE(t->Create());
    const std::string c = Ref(t->GetColorSurfaceHandle()), r = Ref(t->GetResolveSurfaceHandle()),
                      d = Ref(t->GetDepthSurfaceHandle());
    Clean();
    t->DiscardContents();
    t->DiscardContents(true, false);
    t->DiscardContents(false, true);
    t->MarkRestoreExpected();
    EXPECT_EQ(Calls({"DiscardContents", "IgnoreNextUnresolveOnRS"}),
              (std::vector<std::string>{"DiscardContents(" + c + ")", "DiscardContents(" + r + ")",
                                        "DiscardContents(" + d + ")", "DiscardContents(" + c + ")",
                                        "DiscardContents(" + r + ")", "DiscardContents(" + d + ")",
                                        "IgnoreNextUnresolveOnRS(" + c + ")", "IgnoreNextUnresolveOnRS(" + d + ")",
                                        "IgnoreNextUnresolveOnRS(" + r + ")"}));
    Clean();
    RenderTextureDiscardContents(t, false, true);
    RenderTextureDiscardContents(nullptr, true, true);
    EXPECT_EQ(Calls({"DiscardContents"}),
              (std::vector<std::string>{"DiscardContents(" + d + ")", "DiscardContents(#1)", "DiscardContents(#2)"}))
        << "no texture: the back buffer's surfaces";
}

TEST_F(RenderTextureTest, GrabPixelsCreatesClipsAndCounts)
{
    RenderTexture* t = Make(256, 128);
    t->GrabPixels(-10, -5, 300, 200);
    ASSERT_TRUE(t->IsCreated());
    EXPECT_EQ(Calls({"GrabIntoRenderTexture"}),
              (std::vector<std::string>{"GrabIntoRenderTexture(" + Ref(t->GetColorSurfaceHandle()) + ", " +
                                        Ref(t->GetDepthSurfaceHandle()) + ", 0, 0, 256, 128)"}));
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureGrabs(), 1u);
    Clean();
    t->GrabPixels(5, 6, 7, 8);
    EXPECT_EQ(Calls({"GrabIntoRenderTexture"}),
              (std::vector<std::string>{"GrabIntoRenderTexture(" + Ref(t->GetColorSurfaceHandle()) + ", " +
                                        Ref(t->GetDepthSurfaceHandle()) + ", 5, 6, 7, 8)"}));

    // A multisampled target grabs into its resolve surface.
    GetGraphicsCaps().hasMultiSample = true;
    RenderTexture* msaa = Make();
    msaa->SetAntiAliasing(4);
    Clean();
    msaa->GrabPixels(0, 0, 16, 16);
    EXPECT_EQ(Calls({"GrabIntoRenderTexture"}),
              (std::vector<std::string>{"GrabIntoRenderTexture(" + Ref(msaa->GetResolveSurfaceHandle()) + ", " +
                                        Ref(msaa->GetDepthSurfaceHandle()) + ", 0, 0, 16, 16)"}));
    // A multisampled one the device samples directly has no resolve surface: its colour surface.
    GetGraphicsCaps().hasSampleableMultisampledSurfaces = true;
    RenderTexture* direct = Make();
    direct->SetAntiAliasing(4);
    Clean();
    direct->GrabPixels(0, 0, 16, 16);
    EXPECT_EQ(Calls({"GrabIntoRenderTexture"}),
              (std::vector<std::string>{"GrabIntoRenderTexture(" + Ref(direct->GetColorSurfaceHandle()) + ", " +
                                        Ref(direct->GetDepthSurfaceHandle()) + ", 0, 0, 16, 16)"}));

    // A texture that cannot be created grabs nothing.
    RenderTexture* broken = Make(16, 16);
    broken->SetWidth(0);
    Clean();
    broken->GrabPixels(0, 0, 16, 16);
    EXPECT_EQ(Device().Log().Count("GrabIntoRenderTexture"), 0u);
}

TEST_F(RenderTextureTest, CorrectVerticalTexelSizeOnlyOnTopOriginDevices)
{
    RenderTexture* t = Make(64, 32);
    t->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(t->GetTexelSizeY(), -1.0f / 32.0f);
    t->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(t->GetTexelSizeY(), -1.0f / 32.0f);
    t->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(t->GetTexelSizeY(), 1.0f / 32.0f);
    GetGraphicsCaps().textureOriginAtBottom = true;
    t->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(t->GetTexelSizeY(), 1.0f / 32.0f);
}

TEST_F(RenderTextureTest, FilteringFallsBackToPointWhereTheDeviceCannotFilter)
{
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    SetupKeepingDevice* gles = new SetupKeepingDevice(options);
    RecordingGfxDevice* previous = &Device();
    SetGfxDevice(gles);
    GetGraphicsCaps().supportsRenderTextureFormat[11] = true;
    RenderTexture* half = Make(16, 16, kDepthFormatNone, 2);
    RenderTexture* full = Make(16, 16, kDepthFormatNone, 11);
    RenderTexture* plain = Make(16, 16, kDepthFormatNone, 0);
    for (RenderTexture* t : {half, full, plain})
        ASSERT_TRUE(t->Create());
    EXPECT_EQ(half->GetSettings().m_FilterMode, kTexFilterNearest);
    EXPECT_EQ(full->GetSettings().m_FilterMode, kTexFilterNearest);
    EXPECT_EQ(plain->GetSettings().m_FilterMode, kTexFilterBilinear);
    GetGraphicsCaps().hasHalfFloatFilter = true;
    RenderTexture* filtered = Make(16, 16, kDepthFormatNone, 2);
    ASSERT_TRUE(filtered->Create());
    EXPECT_EQ(filtered->GetSettings().m_FilterMode, kTexFilterBilinear);
    for (RenderTexture* t : {half, full, plain, filtered})
        Destroy(t);
    SetGfxDevice(previous);
    delete gles;
}
