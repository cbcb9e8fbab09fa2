// Sprite assets and the inline graphic manager: the vertex buffer's growth, sprite look-ups, the
// child graphic over its parent, and the default sprite asset through the settings.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/records/RichTextComponent.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/EventManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Vector2;

// A rich text component stand-in: records regeneration requests.
class FakeText : public ReravUveruv::ViroZizuvadez, public IRichTextComponent
{
    KORVO_SCRIPT_CLASS(FakeText, ReravUveruv::ViroZizuvadez)
public:
    bool changed;
    bool IsCanvasText() const override { return true; }
    bool get_havePropertiesChanged() const override { return changed; }
    void set_havePropertiesChanged(bool value) override { changed = value; }
};

class InlineGraphicsTest : public TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        if (!ScriptRuntime::FindImage("TextKitInlineTests.dll"))
            ScriptRuntime::RegisterImage("TextKitInlineTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<FakeText>("TextKitTests", "FakeText");
            });
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        canvas = nullptr;
        TextKitTest::TearDown();
    }
    static Ref<SpriteAsset> MakeSprites(std::initializer_list<std::pair<int32_t, const char*>> sprites)
    {
        Ref<SpriteAsset> asset = ReravUveruv::ScriptableObject::CreateInstance<SpriteAsset>();
        asset->spriteInfoList = NewScriptList<Ref<SpriteInfo>>();
        for (auto [id, name] : sprites)
        {
            Ref<SpriteInfo> sprite = ScriptRuntime::New<SpriteInfo>();
            sprite->id = id;
            sprite->name = String(name);
            sprite->hashCode = LMT_TextUtilities::GetSimpleHashCode(String(name));
            asset->spriteInfoList->Add(sprite);
        }
        return asset;
    }
    // A text object under the canvas carrying the stand-in text and a manager.
    Ref<InlineGraphicManager> MakeManager(Ref<FakeText>* text = nullptr)
    {
        GameObjectRef go = MakeRect("Text", canvas->get_gameObject());
        Ref<FakeText> fake = go->AddComponent<FakeText>();
        if (text)
            *text = fake;
        return go->AddComponent<InlineGraphicManager>();
    }
    Ref<ReravUveruv::Canvas> canvas;
};

TEST_F(InlineGraphicsTest, TheVertexBufferGrowsInPowersOfTwoAndAnEnableResetsIt)
{
    Ref<InlineGraphicManager> manager = MakeManager();
    ASSERT_TRUE(manager != nullptr);
    EXPECT_EQ(4u, manager->get_uiVertex()->GetLength());
    manager->AllocatedVertexBuffers(3);
    auto buffer = manager->get_uiVertex();
    EXPECT_EQ(16u, buffer->GetLength());
    manager->AllocatedVertexBuffers(4);
    EXPECT_EQ(buffer.Get(), manager->get_uiVertex().Get());
    manager->AllocatedVertexBuffers(5);
    EXPECT_EQ(32u, manager->get_uiVertex()->GetLength());
    manager->set_enabled(false);
    manager->set_enabled(true);
    EXPECT_EQ(4u, manager->get_uiVertex()->GetLength());
}

TEST_F(InlineGraphicsTest, SpriteLookUpsByIdAndNameHash)
{
    Ref<InlineGraphicManager> manager = MakeManager();
    EXPECT_EQ(-1, manager->GetSpriteIndexByIndex(0));
    EXPECT_TRUE(log->Take(2, "no sprite asset"));
    EXPECT_TRUE(manager->GetSprite(0) == nullptr);
    EXPECT_TRUE(log->Take(2, "no sprite asset"));

    manager->set_spriteAsset(MakeSprites({{0, "coin"}, {7, "gem"}, {7, "star"}}));
    EXPECT_EQ(1, manager->GetSpriteIndexByIndex(7));
    EXPECT_EQ(2, manager->GetSpriteIndexByHashCode(LMT_TextUtilities::GetSimpleHashCode(String("star"))));
    EXPECT_EQ(-1, manager->GetSpriteIndexByHashCode(LMT_TextUtilities::GetSimpleHashCode(String("moon"))));
    EXPECT_EQ("gem", manager->GetSprite(1)->name.ToUTF8());
    EXPECT_TRUE(manager->GetSprite(3) == nullptr);
    EXPECT_TRUE(log->Take(2, "index 3"));
}

TEST_F(InlineGraphicsTest, TheChildIsStretchedOverItsParentAndFollowsItsPivot)
{
    Ref<FakeText> text;
    Ref<InlineGraphicManager> manager = MakeManager(&text);
    Ref<InlineGraphic> child = manager->get_inlineGraphic();
    ASSERT_TRUE(child != nullptr);
    EXPECT_EQ(TextProtocol::kInlineGraphicObjectName, child->get_gameObject()->get_name().ToUTF8());
    Ref<ReravUveruv::RectTransform> rect = RectOf(child->get_gameObject());
    EXPECT_EQ(manager->get_transform().Get(), rect->get_parent().Get());
    EXPECT_EQ(Vector2(0, 0), rect->get_anchorMin());
    EXPECT_EQ(Vector2(1, 1), rect->get_anchorMax());
    EXPECT_EQ(Vector2(0, 0), rect->get_sizeDelta());

    RectOf(manager->get_gameObject())->set_pivot(Vector2(0.25f, 0.75f));
    child->OnRectTransformDimensionsChange();
    EXPECT_EQ(Vector2(0.25f, 0.75f), rect->get_pivot());
    manager->UpdatePivot(Vector2(0.25f, 0.75f));
    EXPECT_EQ(Vector2(0.25f, 0.75f), rect->get_pivot());

    // Loading a sprite asset gives the child its sheet and asks the text to regenerate.
    text->changed = false;
    Ref<SpriteAsset> sprites = MakeSprites({{0, "coin"}});
    sprites->spriteSheet = ReravUveruv::Texture2D::New(4, 4);
    manager->set_spriteAsset(sprites);
    EXPECT_TRUE(text->changed);
    EXPECT_EQ(sprites->spriteSheet.Get(), child->get_mainTexture().Get());

    GameObjectRef childObject = child->get_gameObject();
    ReravUveruv::Object::DestroyImmediate(manager);
    EXPECT_TRUE(childObject == nullptr) << "the child goes with the manager";
}

TEST_F(InlineGraphicsTest, AManagerWithoutATextWarnsAndTheDefaultAssetComesFromTheSettings)
{
    Ref<LMT_Settings> settings = ReravUveruv::ScriptableObject::CreateInstance<LMT_Settings>();
    settings->m_defaultSpriteAsset = MakeSprites({{4, "default"}});
    AddResource(TextProtocol::Resource::kSettings, settings);
    GameObjectRef go = MakeRect("Lonely", canvas->get_gameObject());
    Ref<InlineGraphicManager> manager = go->AddComponent<InlineGraphicManager>();
    EXPECT_TRUE(log->Take(2, "needs a rich text component"));
    EXPECT_EQ(settings->m_defaultSpriteAsset.Get(), manager->get_spriteAsset().Get());
    EXPECT_EQ(0, manager->GetSpriteIndexByIndex(4));
    EXPECT_EQ(ReravUveruv::Texture2D::get_whiteTexture().Get(), manager->get_inlineGraphic()->get_mainTexture().Get())
        << "the white texture without a sheet";
}

TEST_F(InlineGraphicsTest, ClearingZeroesTheVerticesAndASpriteAssetEditRaisesItsEvent)
{
    Ref<InlineGraphicManager> manager = MakeManager();
    (*manager->get_uiVertex())[2].position = ReravUveruv::Vector3(1, 2, 3);
    manager->ClearUIVertex();
    EXPECT_EQ(0.0f, (*manager->get_uiVertex())[2].position.y);

    Ref<SpriteAsset> sprites = MakeSprites({});
    int raised = 0;
    Lumi_EventManager::Events().SPRITE_ASSET_PROPERTY_EVENT.Add(
        FastAction<bool, Ref<ReravUveruv::Object>>::Listener::From([&](bool changed, Ref<ReravUveruv::Object> asset) {
            raised += changed && asset.Get() == sprites.Get();
        }));
    sprites->OnValidate();
    EXPECT_EQ(1, raised);
}
}
}
