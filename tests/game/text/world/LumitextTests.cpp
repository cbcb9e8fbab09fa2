// The world-space text component: its wake and defaults, when it regenerates (only before a camera
// draws it, or when forced), the scale-only rescale, and the material switches of its properties.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/text/services/EventManager.h"
#include "game/text/services/ShaderUtilities.h"
#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

namespace TextWorldTests
{
using namespace Game::Text;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

class LumitextTest : public TextLayoutTests::TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        font = MakeLayoutFont();
        font->material = MakeMaterial("World Font Material");
        font->material->set_mainTexture(Ref<ReravUveruv::Texture>(font->atlas.Get()));
        Lumi_EventManager::Events().TEXT_CHANGED_EVENT.Add(
            FastAction<Ref<ReravUveruv::Object>>::Listener::From([this](Ref<ReravUveruv::Object>) { ++textChanged; }));
    }
    void TearDown() override
    {
        text = nullptr;
        font = nullptr;
        TextLayoutTest::TearDown();
    }
    // A label of the layout font with the text, laid out once.
    Ref<Lumitext> MakeLabel(const char* name, const char16_t* value, GameObjectRef parent = nullptr)
    {
        GameObjectRef go = ReravUveruv::GameObject::New(String(name));
        if (parent)
            go->get_transform()->SetParent(parent->get_transform(), false);
        Ref<Lumitext> made = go->AddComponent<Lumitext>();
        log->TakeAll(LogType_Warning); // no font on wake
        made->set_font(font);
        made->set_text(String(value));
        made->OnWillRenderObject();
        return made;
    }
    int Passes() const { return text->m_layout.m_layoutPassCount; }

    Ref<LumitextFont> font;
    Ref<Lumitext> text;
    int textChanged = 0;
};

TEST_F(LumitextTest, WakeAddsItsComponentsAndSetsItsDefaults)
{
    GameObjectRef go = ReravUveruv::GameObject::New(String("Label"));
    text = go->AddComponent<Lumitext>();
    EXPECT_TRUE(log->Take(LogType_Warning, "has no font asset"));
    Ref<ReravUveruv::MeshFilter> filter = go->GetComponent<ReravUveruv::MeshFilter>();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(go->GetComponent<ReravUveruv::MeshRenderer>());
    EXPECT_TRUE(go->GetComponent<TextContainer>());
    ASSERT_TRUE(text->get_mesh());
    EXPECT_EQ(filter->get_sharedMesh().Get(), text->get_mesh().Get());
    EXPECT_EQ(int(text->get_mesh()->get_hideFlags()), 61);
    EXPECT_EQ(int(filter->get_hideFlags()), 2);
    EXPECT_EQ(text->m_defaultBounds.center().x, 0.0f);
    EXPECT_EQ(text->m_defaultBounds.size().x, 1000.0f);
    EXPECT_EQ(text->m_defaultBounds.size().y, 1000.0f);
    EXPECT_EQ(text->m_defaultBounds.size().z, 0.0f);
    EXPECT_EQ(text->get_maxVisibleCharacters(), 99999);
    EXPECT_EQ(text->get_maxVisibleLines(), 99999);
    EXPECT_EQ(text->get_fontSize(), 36.0f);
    EXPECT_EQ(text->get_fontSizeMin(), 0.0f) << "no font: the bounds stay";
    EXPECT_FALSE(text->get_havePropertiesChanged());
    EXPECT_EQ(text->get_lineLength(), 72.0f);
    text->set_lineLength(5);
    EXPECT_TRUE(log->Take(LogType_Warning,
                          "The length of the line is now controlled by the size of the text container and margins."));
    EXPECT_EQ(text->get_lineLength(), 72.0f);

    GameObjectRef old = ReravUveruv::GameObject::New(String("Old Label"));
    old->SetActive(false);
    Ref<Lumitext> migrated = old->AddComponent<Lumitext>();
    migrated->m_fontColor32 = Color32(255, 0, 0, 255);
    migrated->m_fontAsset = font;
    old->SetActive(true);
    EXPECT_TRUE(log->Take(LogType_Warning, "older form"));
    EXPECT_EQ(migrated->get_color().g, 0.0f);
    EXPECT_EQ(migrated->get_color().r, 1.0f);
    EXPECT_EQ(migrated->get_fontSizeMin(), 18.0f);
    EXPECT_EQ(migrated->get_fontSizeMax(), 72.0f);
    EXPECT_TRUE(migrated->get_havePropertiesChanged());
}

TEST_F(LumitextTest, RegeneratesOnlyBeforeACameraDrawsItOrWhenForced)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    EXPECT_GE(first, 1);
    EXPECT_EQ(textChanged, 1);
    EXPECT_GT(text->get_mesh()->get_vertices()->GetLength(), 0u);

    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first) << "nothing changed";

    text->set_text(String(u"Hello")); // the same text
    EXPECT_EQ(Passes(), first) << "the setter only flags";
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1) << "re-parsed and regenerated";

    text->set_fontSize(36); // the current size
    EXPECT_FALSE(text->get_havePropertiesChanged());
    text->set_fontSize(20);
    text->ForceMeshUpdate();
    EXPECT_EQ(Passes(), first + 2);
    EXPECT_EQ(text->m_fontSizeBase, 36.0f);

    text->set_enabled(false);
    text->ForceMeshUpdate();
    EXPECT_EQ(Passes(), first + 2) << "disabled: nothing";
    text->set_enabled(true);
}

TEST_F(LumitextTest, AutoSizeSettingsWaitForAnotherTrigger)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    text->set_enableAutoSizing(true);
    text->set_fontSizeMin(40);
    text->set_fontSizeMax(50);
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first);
    EXPECT_EQ(text->get_fontSize(), 36.0f);
    text->set_text(String(u"Hello"));
    text->OnWillRenderObject();
    EXPECT_EQ(text->get_fontSize(), 40.0f) << "clamped into the range at the triggered pass";
}

TEST_F(LumitextTest, AParentsScaleRescalesOnlyTheSecondUVChannel)
{
    GameObjectRef parent = ReravUveruv::GameObject::New(String("Parent"));
    text = MakeLabel("Label", u"Hi", parent);
    const int first = Passes();
    ASSERT_GT(text->m_uv2s->Count(), 0);
    const float before = (*text->m_uv2s)[0].y;
    ASSERT_NE(before, 0.0f);

    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first) << "no layout";
    EXPECT_EQ(text->m_rescaleCount, 1);
    EXPECT_FLOAT_EQ((*text->m_uv2s)[0].y, before * 2);

    // A flagged component lays out instead of rescaling.
    text->set_color(ReravUveruv::Color(1, 0, 0, 1));
    parent->get_transform()->set_localScale(Vector3(3, 3, 3));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1);
    EXPECT_EQ(text->m_rescaleCount, 1);

    // A previous z scale of 0 lays out too.
    parent->get_transform()->set_localScale(Vector3(3, 3, 0));
    text->OnWillRenderObject();
    parent->get_transform()->set_localScale(Vector3(3, 3, 1));
    text->OnWillRenderObject();
    EXPECT_EQ(text->m_rescaleCount, 2) << "the 3 -> 0 step rescaled";
    EXPECT_EQ(Passes(), first + 2) << "the 0 -> 1 step laid out";

    // An empty text lays out.
    text->set_text(String(u""));
    text->OnWillRenderObject();
    const int empty = Passes();
    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), empty + 1);
    EXPECT_EQ(text->m_rescaleCount, 2);
}

TEST_F(LumitextTest, AnEditedContainerRegeneratesAtTheNextRender)
{
    text = MakeLabel("Label", u"Hello");
    const int first = Passes();
    Ref<TextContainer> container = text->get_textContainer();
    ASSERT_TRUE(container);
    container->set_margins(ReravUveruv::Vector4(1, 0, 0, 0));
    EXPECT_TRUE(text->get_transform()->get_hasChanged());
    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), first + 1);
    EXPECT_FALSE(container->get_hasChanged());
    EXPECT_FALSE(text->get_transform()->get_hasChanged());
}

TEST_F(LumitextTest, FontLoadAndMaterialProperties)
{
    text = MakeLabel("Label", u"Hello");
    Ref<ReravUveruv::Material> shared = text->get_renderer()->get_sharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.Get(), font->material.Get()) << "its atlas is the font's: kept";
    EXPECT_EQ(shared->GetFloat(ShaderUtilities::shaderDepthProperty()), 4.0f);
    EXPECT_EQ(shared->GetFloat(ShaderUtilities::cullModeProperty()), 0.0f);

    text->set_outlineWidth(1.5f);
    EXPECT_EQ(text->get_outlineWidth(), 1.5f);
    Ref<ReravUveruv::Material> instance = text->get_renderer()->get_material();
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::ID(ShaderUtilities::kOutlineWidth)), 1.0f);
    EXPECT_EQ(text->m_fontMaterial.Get(), instance.Get());
    EXPECT_TRUE(text->get_havePropertiesChanged());

    text->set_isOverlay(true);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::shaderDepthProperty()), 8.0f);
    text->set_isOverlay(false);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::shaderDepthProperty()), 4.0f);
    text->set_enableCulling(true);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::cullModeProperty()), 2.0f);
    text->set_enableCulling(false);
    EXPECT_EQ(instance->GetFloat(ShaderUtilities::cullModeProperty()), 0.0f);
}
} // namespace TextWorldTests
