// The script Sprite, SpriteRenderer, Sprites.DataUtility and SortingLayer as game code uses them:
// creating sprites from textures (and the rectangle check), the texture rect of atlas-packed
// sprites, the UI's UV rectangles and minimum size, the renderer's sprite and colour, and layer
// values.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/ScriptApi/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace RenderingApiTests
{
namespace
{
using ScriptSprite = ReravUveruv::Sprite;
using ScriptSpriteRenderer = ReravUveruv::SpriteRenderer;
using ScriptTexture2D = ReravUveruv::Texture2D;
using ReravUveruv::Rect;
using ReravUveruv::SpriteMeshType;
using ReravUveruv::Sprites::DataUtility;

std::vector<float> RectFloats(const Rect& r) { return {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}; }
} // namespace

class SpriteFrontTest : public RenderingApiTest
{
protected:
    Texture2D* MakeSizedTexture(int width, int height, bool cpuPixels = true)
    {
        Texture2D* texture = MakeTexture("Atlas");
        texture->InitTexture(width, height, kTexFormatRGBA32, cpuPixels ? 0 : kTexInitNoCPUData, 1, 1);
        return texture;
    }
    static ::Sprite& NativeSprite(const Ref<ScriptSprite>& sprite)
    {
        return *static_cast<::Sprite*>(static_cast<Object*>(sprite->GetCachedPtr()));
    }
    Ref<ScriptSprite> Create(Texture2D* texture, Rect rect, SpriteMeshType type = SpriteMeshType::FullRect)
    {
        Ref<ScriptSprite> sprite = ScriptSprite::Create(WrapperOf<ScriptTexture2D>(texture), rect,
                                                        ReravUveruv::Vector2(0.5f, 0.5f), 100.0f, 0, type);
        if (sprite.Get() != nullptr)
            assets.push_back(NativeSprite(sprite).GetInstanceID());
        return sprite;
    }
};

TEST_F(SpriteFrontTest, CreateChecksTheRightAndTopEdgesAndMakesAnAwakenedSprite)
{
    Texture2D* texture = MakeSizedTexture(128, 128);
    ExpectScriptException("System.ArgumentException",
                          "Could not create sprite (120.000000, 0.000000, 16.000000, 16.000000) from a 128x128 texture.",
                          [&] { Create(texture, Rect(120, 0, 16, 16)); });
    ExpectScriptException("System.ArgumentException",
                          "Could not create sprite (0.000000, 120.500000, 8.000000, 8.000000) from a 128x128 texture.",
                          [&] { Create(texture, Rect(0, 120.5f, 8, 8)); });
    EXPECT_EQ(ScriptSprite::Create(Ref<ScriptTexture2D>(), Rect(0, 0, 8, 8), ReravUveruv::Vector2(0, 0)).Get(),
              nullptr);

    Ref<ScriptSprite> sprite = Create(texture, Rect(64, 0, 64, 32));
    ASSERT_NE(sprite.Get(), nullptr);
    EXPECT_EQ(RectFloats(sprite->get_rect()), (std::vector<float>{64, 0, 64, 32}));
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->get_texture().Get(), WrapperOf<ScriptTexture2D>(texture).Get());
    EXPECT_EQ(Floats(sprite->get_border()), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(NativeSprite(sprite).GetRenderDataForPlayMode().uvsDirty);
    EXPECT_EQ(Floats(DataUtility::GetOuterUV(sprite)), (std::vector<float>{0.5f, 0, 1, 0.25f}));

    // A tight request on a texture without CPU pixels gives a quad.
    Ref<ScriptSprite> tight = Create(MakeSizedTexture(128, 128, false), Rect(0, 0, 64, 64), SpriteMeshType::Tight);
    ASSERT_NE(tight.Get(), nullptr);
    EXPECT_EQ(NativeSprite(tight).GetRenderDataForPlayMode().GetSharedData()->vertices.size(), 4u);
}

TEST_F(SpriteFrontTest, TextureRectIsRefusedOnlyForTightlyPackedSprites)
{
    Ref<ScriptSprite> sprite = Create(MakeSizedTexture(128, 128), Rect(8, 16, 32, 32));
    SpriteRenderData& rd = NativeSprite(sprite).GetRenderDataForPlayMode();
    for (uint32_t low : {0u, 3u, 2u})
    {
        rd.settingsRaw = (rd.settingsRaw & ~3u) | low;
        EXPECT_EQ(RectFloats(sprite->get_textureRect()), (std::vector<float>{8, 16, 32, 32})) << low;
    }
    rd.settingsRaw = (rd.settingsRaw & ~3u) | 1u;
    ExpectScriptException("ReravUveruv.KorvoException", "Sprite is not rectangle-packed. TextureRect is invalid.",
                          [&] { sprite->get_textureRect(); });
}

TEST_F(SpriteFrontTest, DataUtilityGivesTheSlicingRectanglesAndMinimumSize)
{
    Texture2D* texture = MakeSizedTexture(64, 64);
    ::Sprite* native = ProduceObject<::Sprite>();
    assets.push_back(native->GetInstanceID());
    native->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                       Vector4f(4, 2, 6, 8), false, nullptr);
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    Ref<ScriptSprite> sprite = WrapperOf<ScriptSprite>(native);
    EXPECT_EQ(Floats(sprite->get_border()), (std::vector<float>{4, 2, 6, 8}));
    const ReravUveruv::Vector2 minSize = DataUtility::GetMinSize(sprite);
    EXPECT_EQ(minSize.x, 10.0f);
    EXPECT_EQ(minSize.y, 10.0f);
    EXPECT_EQ(Floats(DataUtility::GetInnerUV(sprite)), (std::vector<float>{4.0f / 64, 2.0f / 64, 26.0f / 64, 24.0f / 64}));
    EXPECT_EQ(Floats(DataUtility::GetOuterUV(sprite)), (std::vector<float>{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(Floats(DataUtility::GetPadding(sprite)), (std::vector<float>{0, 0, 0, 0}));
    ExpectScriptException(kNullReference, "", [] { DataUtility::GetMinSize(Ref<ScriptSprite>()); });
    ExpectScriptException(kNullReference, "", [] { DataUtility::GetInnerUV(Ref<ScriptSprite>()); });
}

TEST_F(SpriteFrontTest, RendererTakesTheSpriteAndColourAndNullClears)
{
    Ref<ReravUveruv::GameObject> gameObject = Make("Hero");
    auto* go = static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
    std::string error;
    auto* native = static_cast<::SpriteRenderer*>(AddComponent(*go, ::SpriteRenderer::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(native, nullptr) << error;
    Ref<ScriptSpriteRenderer> renderer = gameObject->GetComponent<ScriptSpriteRenderer>();
    ASSERT_NE(renderer.Get(), nullptr);

    Ref<ScriptSprite> sprite = Create(MakeSizedTexture(64, 64), Rect(0, 0, 32, 32));
    renderer->set_sprite(sprite);
    EXPECT_EQ(native->GetSprite().GetInstanceID(), NativeSprite(sprite).GetInstanceID());
    native->UpdateTransformInfoIfDirty();
    renderer->set_sprite(sprite);
    EXPECT_FALSE(native->m_BoundsDirty);
    renderer->set_color(Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(native->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f));
    renderer->set_sprite(Ref<ScriptSprite>());
    EXPECT_TRUE(native->GetSprite().IsNull());
    EXPECT_TRUE(native->m_BoundsDirty);
}

TEST_F(SpriteFrontTest, LayerValueOfIDZeroIsZero)
{
    EXPECT_EQ(ReravUveruv::SortingLayer::GetLayerValueFromID(0), 0);
}
} // namespace RenderingApiTests
