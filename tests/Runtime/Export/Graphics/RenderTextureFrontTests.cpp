// The script RenderTexture as game code uses it: construction with the depth bits and the colour
// space, temporary textures from the pool, buffers that create the surfaces (and are zero for a dead
// texture), the active target, the texel offset, and the receiver checks.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace RenderingApiTests
{
namespace
{
using ReravUveruv::RenderBuffer;
using ScriptRTFormat = ReravUveruv::RenderTextureFormat;
using ScriptReadWrite = ReravUveruv::RenderTextureReadWrite;

ColorSpace s_FrontColorSpace = kGammaColorSpace;
ColorSpace FrontColorSpace() { return s_FrontColorSpace; }

class RenderTextureFrontTest : public RenderTargetApiTest
{
protected:
    void SetUp() override
    {
        RenderTargetApiTest::SetUp();
        UseColorSpace(kGammaColorSpace);
    }
    void TearDown() override
    {
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
        RenderTargetApiTest::TearDown();
    }
    static void UseColorSpace(ColorSpace space)
    {
        s_FrontColorSpace = space;
        SetValidatedColorSpaceQuery(&FrontColorSpace);
        GetActiveColorSpace();
    }
};

TEST_F(RenderTextureFrontTest, TheConstructorSetsTheDescriptionAndMapsTheDepthBits)
{
    struct Case
    {
        int bits;
        DepthBufferFormat format;
    };
    for (const Case& c : {Case{-5, kDepthFormatNone}, Case{0, kDepthFormatNone}, Case{1, kDepthFormat16},
                          Case{16, kDepthFormat16}, Case{17, kDepthFormat24}, Case{24, kDepthFormat24}})
    {
        Ref<ScriptRenderTexture> texture = ScriptRenderTexture::New(128, 64, c.bits, ScriptRTFormat::ARGBHalf);
        ::RenderTexture* native = NativeTexture(texture);
        ASSERT_NE(native, nullptr) << c.bits;
        EXPECT_EQ(native->GetDepthFormat(), c.format) << c.bits;
        EXPECT_EQ(texture->get_width(), 128);
        EXPECT_EQ(texture->get_height(), 64);
        EXPECT_EQ(texture->get_format(), ScriptRTFormat::ARGBHalf);
        EXPECT_FALSE(native->IsCreated()) << "surfaces come on first use";
        EXPECT_TRUE(native->GetDiscardable()) << "script-made surfaces carry surface flag 2";
        EXPECT_FALSE(native->GetSRGBReadWrite()) << "gamma colour space";
    }
    EXPECT_EQ(int(ScriptRenderTexture::New(32, 32, 0)->get_format()), device->GetDefaultRTFormat())
        << "format 7 is stored as the device's default";

    UseColorSpace(kLinearColorSpace);
    Ref<ScriptRenderTexture> linear = ScriptRenderTexture::New(32, 32, 0);
    EXPECT_TRUE(NativeTexture(linear)->GetSRGBReadWrite()) << "linear colour space: sRGB reads and writes";

    // Setters reach the engine's; the depth setter maps bits too.
    linear->set_width(48);
    linear->set_height(24);
    linear->set_depth(17);
    linear->set_isPowerOfTwo(true);
    EXPECT_EQ(NativeTexture(linear)->GetWidth(), 48);
    EXPECT_EQ(NativeTexture(linear)->GetHeight(), 24);
    EXPECT_EQ(NativeTexture(linear)->GetDepthFormat(), kDepthFormat24);
}

TEST_F(RenderTextureFrontTest, TemporariesComeFromThePoolWithoutSurfaces)
{
    Ref<ScriptRenderTexture> plain = ScriptRenderTexture::GetTemporary(256, 256);
    ASSERT_TRUE(plain);
    ::RenderTexture* native = NativeTexture(plain);
    EXPECT_EQ(native->GetDepthFormat(), kDepthFormatNone);
    EXPECT_EQ(native->GetColorFormat(), device->GetDefaultRTFormat()) << "the default format, resolved";
    EXPECT_FALSE(native->IsCreated()) << "creation flags 2: surfaces later";
    EXPECT_TRUE(native->GetDiscardable());
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1u);

    EXPECT_EQ(NativeTexture(ScriptRenderTexture::GetTemporary(64, 64, 24))->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(NativeTexture(ScriptRenderTexture::GetTemporary(64, 64, 8))->GetDepthFormat(), kDepthFormat16);
    EXPECT_FALSE(ScriptRenderTexture::GetTemporary(64, 64, 0, ScriptRTFormat::Default, ScriptReadWrite::Default, 3))
        << "anti-aliasing 3 is refused";

    ScriptRenderTexture::ReleaseTemporary(plain);
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1u);
    EXPECT_EQ(ScriptRenderTexture::GetTemporary(256, 256), plain) << "the same wrapper comes back with the texture";
    ScriptRenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 3u);
}

TEST_F(RenderTextureFrontTest, BuffersCreateTheSurfacesAndAreZeroForADeadTexture)
{
    Ref<ScriptRenderTexture> texture = ScriptRenderTexture::New(64, 32, 24);
    ::RenderTexture* native = NativeTexture(texture);
    const RenderBuffer color = texture->get_colorBuffer();
    EXPECT_TRUE(native->IsCreated()) << "reading a buffer creates the surfaces";
    EXPECT_EQ(color.m_RenderTextureInstanceID, native->GetInstanceID());
    EXPECT_EQ(color.m_BufferPtr, native->GetColorSurfaceHandle().object);
    const RenderBuffer depth = texture->get_depthBuffer();
    EXPECT_EQ(depth.m_RenderTextureInstanceID, native->GetInstanceID());
    EXPECT_EQ(depth.m_BufferPtr, native->GetDepthSurfaceHandle().object);
    EXPECT_NE(depth.m_BufferPtr, nullptr);
    EXPECT_TRUE(texture->Create());

    DestroySingleObject(native);
    for (const RenderBuffer& dead : {texture->get_colorBuffer(), texture->get_depthBuffer()})
    {
        EXPECT_EQ(dead.m_RenderTextureInstanceID, 0);
        EXPECT_EQ(dead.m_BufferPtr, nullptr);
    }
    ExpectScriptException(kNullReference, "", [&] { texture->get_width(); }, "a dead receiver");
    ExpectScriptException(kNullReference, "", [&] { texture->Create(); }, "a dead receiver");
    texture->set_isPowerOfTwo(false); // does nothing, checks nothing
}

TEST_F(RenderTextureFrontTest, TheActiveTargetAndTheTexelOffset)
{
    Ref<ScriptRenderTexture> texture = ScriptRenderTexture::New(64, 32, 0);
    EXPECT_FALSE(ScriptRenderTexture::get_active()) << "the screen";
    ScriptRenderTexture::set_active(texture);
    EXPECT_EQ(::RenderTexture::GetActive(0), NativeTexture(texture));
    EXPECT_EQ(ScriptRenderTexture::get_active(), texture);
    ScriptRenderTexture::set_active(nullptr);
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr);

    ScriptRenderTexture::set_active(texture);
    Ref<ScriptRenderTexture> dead = ScriptRenderTexture::New(16, 16, 0);
    DestroySingleObject(NativeTexture(dead));
    ScriptRenderTexture::set_active(dead);
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr) << "a destroyed texture selects the screen";

    const ReravUveruv::Vector2 none = texture->GetTexelOffset();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    GetGraphicsCaps().needsTexelOffset = true;
    const ReravUveruv::Vector2 half = texture->GetTexelOffset();
    GetGraphicsCaps().needsTexelOffset = false;
    EXPECT_FLOAT_EQ(half.x, NativeTexture(texture)->GetTexelSizeX() * 0.5f);
    EXPECT_FLOAT_EQ(half.y, NativeTexture(texture)->GetTexelSizeY() * 0.5f);
    EXPECT_NE(half.x, 0.0f);
}
} // namespace
}
