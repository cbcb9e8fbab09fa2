// Render textures on the OpenGL ES device under Mesa: a multisampled target is created, bound,
// cleared, resolved and read back; a single-sampled one renders straight into its texture.

#include "PixelGLESTest.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"

#include <memory>

using namespace glestest;

namespace
{
class RenderTextureGLES : public PixelGLESTest
{
protected:
    void SetUp() override
    {
        PixelGLESTest::SetUp();
        if (!device)
            return;
        texturetest::StartTextureObjectsOnce([] {});
        RenderTextureMap::Initialize();
    }

    // A woken render texture destroyed (while the device lives) when the test ends.
    RenderTexture* Make(int width, int height, int samples)
    {
        RenderTexture* t = ProduceObject<RenderTexture>();
        m_Owned.emplace_back(t, [](RenderTexture* p) { DestroySingleObject(p); });
        t->SetWidth(width);
        t->SetHeight(height);
        t->SetAntiAliasing(samples);
        t->AwakeFromLoad(AwakeFromLoadMode(4));
        return t;
    }
    void TearDown() override
    {
        if (device)
            RenderTexture::SetActive(nullptr);
        m_Owned.clear();
        PixelGLESTest::TearDown();
    }
    // Every pixel of the surface's texture, bound alone as the target; the back buffer afterwards.
    std::vector<uint8_t> ReadSurface(RenderSurfaceBase* surface)
    {
        device->SetRenderTargets(SetupOf(surface, nullptr));
        std::vector<uint8_t> pixels = Read(0, 0, surface->width, surface->height);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    std::vector<std::unique_ptr<RenderTexture, void (*)(RenderTexture*)>> m_Owned;
};

std::vector<uint8_t> Filled(int pixels, std::vector<uint8_t> rgba)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < pixels; ++i)
        out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}
} // namespace

TEST_F(RenderTextureGLES, AFourSampleTargetIsClearedResolvedAndReadBackWithThatColour)
{
    if (GetGraphicsCaps().gles.maxSamples < 4)
        GTEST_SKIP() << "the context offers fewer than 4 samples";
    RenderTexture* t = Make(256, 256, 4);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    ASSERT_TRUE(t->IsCreated());
    EXPECT_EQ(t->GetColorSurfaceHandle().object->samples, 4);
    ASSERT_TRUE(t->GetResolveSurfaceHandle().IsValid()) << "the device samples no multisampled surfaces";
    EXPECT_EQ(t->GetResolveSurfaceHandle().object->textureID, t->GetTextureID());
    EXPECT_EQ(RenderTexture::GetActive(0), t);
    EXPECT_EQ(device->GetViewport(), RectInt(0, 0, 256, 256));

    device->Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Leaving the target resolves it into its texture.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(ReadSurface(t->GetResolveSurfaceHandle().object), Filled(256 * 256, {0, 255, 0, 255}));

    // Cleared again and resolved on request.
    ASSERT_TRUE(RenderTexture::SetActive(t));
    device->Clear(1, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    t->ResolveAntiAliasedSurface();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, kRTFlagDontSetViewport));
    EXPECT_EQ(ReadSurface(t->GetResolveSurfaceHandle().object), Filled(256 * 256, {255, 0, 255, 255}));
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);

    ConsoleCapture console;
    t->Release();
    EXPECT_TRUE(console.Lines().empty()) << ::testing::PrintToString(console.Lines());
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    EXPECT_EQ(device->GetFrameStats().GetRenderTextureBytes(), 0);
}

TEST_F(RenderTextureGLES, ASingleSampleTargetRendersIntoItsTexture)
{
    RenderTexture* t = Make(64, 32, 1);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_FALSE(t->GetResolveSurfaceHandle().IsValid());
    EXPECT_EQ(t->GetColorSurfaceHandle().object->textureID, t->GetTextureID());
    EXPECT_EQ(device->GetFrameStats().GetRenderTextureBytes(), 64 * 32 * 4 + 64 * 32 * 4);
    device->Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(Read(0, 0, 64, 32), Filled(64 * 32, {255, 0, 0, 255}));
    // The bottom-origin device inverts no projection and leaves texel sizes as they are.
    t->CorrectVerticalTexelSize(false);
    EXPECT_GT(t->GetTexelSizeY(), 0.0f);
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
}
