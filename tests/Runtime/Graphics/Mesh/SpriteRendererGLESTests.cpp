// Sprites on Mesa: twenty sprite renderers showing the four cells of one 64 x 64 atlas, some mirrored
// in x or y and some tinted, drawn in one batch (geometry jobs on two worker threads writing one
// chunk of the device's dynamic buffer) through the OpenGL ES device at feature levels 1 and 2 with
// a texture-times-vertex-colour shader; the frame is compared with a golden image and with colours
// computed here.

#include "tests/Runtime/Graphics/SpriteTestSupport.h"
#include "tests/Shared/GLESGoldenFixture.h"

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
constexpr const char kSpriteGoldenDir[] = "tests/Runtime/Graphics/Mesh/golden";
constexpr int kSpriteGoldenTolerance = 2;

std::string SpriteShaderText()
{
    return glestest::TexturedColorShaderText("Test/SpriteTexture", "Cull Off ZTest Always ZWrite Off");
}

// The atlas cells: red, green, blue, grey; each cell's left quarter and its top eighth are white,
// so a mirrored sprite shows it on the other side.
ColorRGBA32 AtlasPixel(int x, int y)
{
    static const ColorRGBA32 kCells[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                          ColorRGBA32(0, 0, 255, 255), ColorRGBA32(128, 128, 128, 255)};
    const int cell = (x / 32) + 2 * (y / 32);
    const int cx = x % 32, cy = y % 32;
    return cx < 8 || cy >= 28 ? ColorRGBA32(255, 255, 255, 255) : kCells[cell];
}
} // namespace

class SpriteRendererGLESTest : public glestest::GLESGoldenFixture<SpriteWorldFixture>
{
protected:
    SpriteRendererGLESTest() : GLESGoldenFixture(2) {}

    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        BeginBlackFrame();
        DynamicVBO::NextFrame();
        return true;
    }
    void EndSession() override
    {
        if (!m_Session)
            return;
        DestroySessionObjects();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        made.clear();
        CloseSession();
    }
    SpriteRenderer* MakeSpriteRenderer(Sprite* sprite, float x, float y)
    {
        Korvo::GameObject* go = CreateGameObject("Sprite", "Transform", nullptr);
        m_GameObjects.push_back(go);
        static_cast<Transform*>(go->QueryComponentTransform())->SetPosition(Vector3f(x, y, 0));
        std::string error;
        SpriteRenderer* renderer =
            static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(renderer, nullptr) << error;
        renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }
};

TEST_F(SpriteRendererGLESTest, TwentySpritesOfOneAtlasFlippedAndTintedInOneBatch)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = BakeAndLoadShader("Test/SpriteTexture", SpriteShaderText(), "sprites");
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());

        Texture2D* atlas = Make<Texture2D>();
        atlas->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, 1);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.push_back(AtlasPixel(x, y));
        ASSERT_TRUE(atlas->SetPixels32(0, pixels.data(), int(pixels.size())));
        atlas->SetFilterMode(kTexFilterNearest);
        atlas->Apply(false, false);
        Material* material = Material::CreateMaterial(*shader, 0);
        made.push_back(material->GetInstanceID());
        material->SetTexture(Vistrel::FastPropertyName("_MainTex"), atlas);

        Sprite* cells[4];
        for (int i = 0; i < 4; ++i)
            cells[i] = MakeSprite(atlas, Rectf(float(32 * (i % 2)), float(32 * (i / 2)), 32, 32), Vector2f(0.5f, 0.5f),
                                  40.0f);
        // Five columns, four rows; sprite i shows cell i % 4, every third is mirrored in x, every
        // fourth in y, every fifth tinted half yellow.
        std::vector<SpriteRenderer*> renderers;
        for (int i = 0; i < 20; ++i)
        {
            SpriteRenderer* r = MakeSpriteRenderer(cells[i % 4], -3.2f + 1.6f * float(i % 5), 1.5f - float(i / 5));
            r->SetMaterialCount(1);
            r->SetMaterial(PPtr<Material>(material), 0);
            r->SetFlipX(i % 3 == 1);
            r->SetFlipY(i % 4 == 3);
            if (i % 5 == 2)
                r->SetColor(ColorRGBAf(1, 1, 0.5f, 1));
            renderers.push_back(r);
        }

        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1));
        view.Translate(Vector3f(0, 0, 10));
        Matrix4x4f projection;
        projection.SetOrtho(-4, 4, -2, 2, 0.1f, 100);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);
        Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
        const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
        ASSERT_NE(channels, nullptr);
        std::vector<RenderMultipleMeshEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            renderers[i]->UpdateTransformInfoIfDirty();
            entries[i].worldMatrix = renderers[i]->GetTransformInfo().worldMatrix;
            entries[i].renderer = renderers[i];
        }
        const uint32_t batches = device->GetFrameStats().GetDrawStats().batches;
        renderers[0]->RenderMultiple(entries.data(), int(entries.size()), *channels);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().batches, batches + 1); // one chunk, one draw

        const RGBA8Image frame = Frame();
        // Sprite 0 (red, plain) at (-3.2, 1.5): white on its left, red on its right; sprite 1
        // (green, mirrored in x) at (-1.6, 1.5): white on its right.
        EXPECT_EQ(PixelAt(frame, -3.5f, 1.4f), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(PixelAt(frame, -2.95f, 1.4f), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(frame, -1.3f, 1.4f), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(PixelAt(frame, -1.85f, 1.4f), (std::vector<int>{0, 255, 0, 255}));
        // Sprite 2 (blue, tinted (1, 1, 0.5)): blue halved.
        const std::vector<int> tinted = PixelAt(frame, 0.25f, 1.4f);
        EXPECT_EQ(tinted[0], 0);
        EXPECT_NEAR(tinted[2], 128, 2);
        EXPECT_EQ(PixelAt(frame, 3.9f, -1.9f), (std::vector<int>{0, 0, 0, 255})); // clear
        EXPECT_TRUE(korvotest::MatchesGolden(frame, kSpriteGoldenDir, "twenty_sprites", kSpriteGoldenTolerance));
    }
}
