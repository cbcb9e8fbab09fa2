// The canvas rich text component: defaults and setters, the pre-render step's decision, the
// registration with the pre-render event, the scale-only rescale, the layout element's sizes,
// the shader depth and the masking copy.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/text/services/EventManager.h"
#include "game/text/services/MaterialManager.h"
#include "game/text/services/ShaderUtilities.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"

#include <gtest/gtest.h>

namespace TextCanvasTests
{
using namespace Game::Text;
using TextKitTests::GameObjectRef;
namespace TextProtocol = Game::Protocol::Text;

class LumitextUITest : public TextLayoutTests::TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        font = MakeLayoutFont();
        font->material = MakeMaterial("Layout Font Material");
        canvas = MakeCanvas("Canvas");
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Lumi_EventManager::Events().TEXT_CHANGED_EVENT.Add(
            FastAction<Ref<ReravUveruv::Object>>::Listener::From([this](Ref<ReravUveruv::Object>) { ++textChanged; }));
    }
    void TearDown() override
    {
        text = nullptr;
        font = nullptr;
        canvas = nullptr;
        TextLayoutTest::TearDown();
    }
    // A text of the layout font under the parent (the canvas by default), 200 x 100.
    Ref<LumitextUI> MakeText(const char* name, GameObjectRef parent = nullptr)
    {
        GameObjectRef go = MakeRect(name, parent ? parent : canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(200, 100));
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        Ref<LumitextUI> made = go->AddComponent<LumitextUI>();
        made->set_font(font);
        return made;
    }
    // One frame's will-render event.
    void PreRender() { ReravUveruv::Canvas::SendWillRenderCanvases(); }
    int Passes() const { return text->m_layout.m_layoutPassCount; }

    Ref<LumitextFont> font;
    Ref<ReravUveruv::Canvas> canvas;
    Ref<LumitextUI> text;
    int textChanged = 0;
};

TEST_F(LumitextUITest, DefaultsAndTheAutoSizeBoundsOnWake)
{
    GameObjectRef go = MakeRect("Fresh", canvas->get_gameObject());
    Ref<LumitextUI> fresh = go->AddComponent<LumitextUI>(); // no font: its warnings
    EXPECT_EQ(fresh->get_fontSize(), 36);
    EXPECT_EQ(fresh->get_fontSizeMin(), 0) << "without a font the bounds stay";
    EXPECT_FLOAT_EQ(fresh->m_layout.m_wordWrappingRatios, 0.4f);
    EXPECT_TRUE(fresh->get_richText());
    EXPECT_TRUE(fresh->get_parseCtrlCharacters());
    EXPECT_GE(log->TakeAll(LogType_Warning), 1);

    text = MakeText("Label");
    EXPECT_EQ(text->get_fontSizeMin(), 0) << "set after wake";
    GameObjectRef other = MakeRect("Other", canvas->get_gameObject());
    other->SetActive(false);
    Ref<LumitextUI> woken = other->AddComponent<LumitextUI>();
    woken->m_fontAsset = font;
    other->SetActive(true); // wakes now, with a font
    EXPECT_EQ(woken->get_fontSizeMin(), 18);
    EXPECT_EQ(woken->get_fontSizeMax(), 72);
    log->TakeAll(LogType_Warning);
}

TEST_F(LumitextUITest, SettersRaiseFlagsAndThePreRenderStepRegeneratesOnce)
{
    text = MakeText("Label");
    PreRender();
    const int before = Passes();
    textChanged = 0;
    text->set_text(String("AB"));
    text->set_text(String("ABC"));
    EXPECT_EQ(Passes(), before) << "setters only raise flags";
    PreRender();
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(textChanged, 1);
    PreRender();
    EXPECT_EQ(Passes(), before + 1) << "nothing changed";

    text->set_alignment(text->get_alignment());
    PreRender();
    EXPECT_EQ(Passes(), before + 1) << "the same alignment regenerates nothing";
    text->set_alignment(1);
    PreRender();
    EXPECT_EQ(Passes(), before + 2);

    text->set_alpha(128);
    PreRender();
    EXPECT_EQ(text->get_alpha(), 128);
    EXPECT_EQ((*text->m_layout.m_characters)[0].vertex_BL.color.a, 128);
    EXPECT_EQ(text->get_mesh()->get_vertexCount(), 12);
}

TEST_F(LumitextUITest, ATextChangedListenerThatDestroysTheTextEndsThePreRenderStep)
{
    text = MakeText("Label");
    PreRender();
    Ref<LumitextUI> doomed = text;
    Lumi_EventManager::Events().TEXT_CHANGED_EVENT.Add(
        FastAction<Ref<ReravUveruv::Object>>::Listener::From([doomed](Ref<ReravUveruv::Object> changed) {
            if (changed.Get() == doomed.Get())
                ReravUveruv::Object::DestroyImmediate(doomed->get_gameObject().Get());
        }));
    text->set_text(String("Gone"));
    PreRender();
    EXPECT_TRUE(doomed->IsScriptNull());
    text = nullptr;
    PreRender(); // nothing left registered under the canvas
}

TEST_F(LumitextUITest, AScaleChangeAloneRescalesOnlyTheSecondCoordinates)
{
    GameObjectRef holder = MakeRect("Holder", canvas->get_gameObject());
    text = MakeText("Label", holder);
    text->set_text(String("AB"));
    PreRender();
    const int passes = Passes();
    Ref<ScriptRuntime::List<Vector2>> before = NewScriptList<Vector2>();
    text->get_mesh()->GetUVs(1, before);
    Ref<ScriptRuntime::Array<Vector3>> positions = text->get_mesh()->get_vertices();
    ASSERT_GT(before->Count(), 0);

    holder->get_transform()->set_localScale(Vector3(1, 1, 2));
    PreRender();
    EXPECT_EQ(Passes(), passes) << "no layout pass";
    EXPECT_EQ(text->m_rescaleCount, 1);
    Ref<ScriptRuntime::List<Vector2>> after = NewScriptList<Vector2>();
    text->get_mesh()->GetUVs(1, after);
    ASSERT_EQ(after->Count(), before->Count());
    for (int32_t i = 0; i < after->Count(); ++i)
    {
        EXPECT_FLOAT_EQ((*after)[i].x, (*before)[i].x);
        EXPECT_FLOAT_EQ((*after)[i].y, 2 * (*before)[i].y);
    }
    Ref<ScriptRuntime::Array<Vector3>> moved = text->get_mesh()->get_vertices();
    ASSERT_EQ(moved->GetLength(), positions->GetLength());
    for (size_t i = 0; i < moved->GetLength(); ++i)
        EXPECT_EQ((*moved)[i], (*positions)[i]);
}

TEST_F(LumitextUITest, RegistrationFollowsActiveEnabledAndAnEnabledCanvas)
{
    text = MakeText("Label");
    GameObjectRef go = text->get_gameObject();
    GameObjectRef canvasObject = canvas->get_gameObject();
    const auto expectRegistered = [&](const char* step) {
        Ref<ReravUveruv::Canvas> parent = go->GetComponentInParent<ReravUveruv::Canvas>();
        const bool should = go->get_activeInHierarchy() && text->get_enabled() && parent && parent->get_isActiveAndEnabled();
        EXPECT_EQ(text->m_isPreRenderRegistered, should) << step;
        // Registered or not, the event runs the step only while registered.
        const int passes = Passes();
        text->set_text(String("A"));
        PreRender();
        EXPECT_EQ(Passes() - passes, should ? 1 : 0) << step;
    };
    expectRegistered("start");
    go->SetActive(false);
    expectRegistered("object inactive");
    go->SetActive(true);
    expectRegistered("object active");
    text->set_enabled(false);
    expectRegistered("component disabled");
    text->set_enabled(true);
    expectRegistered("component enabled");
    canvas->set_enabled(false);
    expectRegistered("canvas disabled");
    canvas->set_enabled(true);
    expectRegistered("canvas enabled");
    canvasObject->SetActive(false);
    expectRegistered("canvas object inactive");
    canvasObject->SetActive(true);
    expectRegistered("canvas object active");
    GameObjectRef away = MakeRect("Away");
    go->get_transform()->SetParent(away->get_transform());
    expectRegistered("away from the canvas");
    go->get_transform()->SetParent(canvasObject->get_transform());
    expectRegistered("under the canvas again");
}

TEST_F(LumitextUITest, NoFontAnywhereWarnsNamingTheObjectAndDrawsNothing)
{
    GameObjectRef go = MakeRect("Nameless Label", canvas->get_gameObject());
    go->AddComponent<ReravUveruv::CanvasRenderer>();
    Ref<LumitextUI> orphan = go->AddComponent<LumitextUI>();
    orphan->set_text(String("AB"));
    PreRender();
    EXPECT_EQ(orphan->m_layout.m_layoutPassCount, 0);
    EXPECT_TRUE(log->Take(LogType_Warning, "Nameless Label"));
    EXPECT_TRUE(log->Take(LogType_Warning, "Nameless Label"));
}

TEST_F(LumitextUITest, ATextWithoutAFontTakesTheSettingsFontThenTheFixedPathsAndAGoneOneFallsBack)
{
    const auto made = [this](const char* name) {
        Ref<LumitextFont> made = MakeFont({{'A', 10, 20, 12}, {'_', 10, 2, 10}}, name);
        made->material = MakeMaterial();
        return made;
    };
    const auto wake = [this](const char* name) {
        GameObjectRef go = MakeRect(name, canvas->get_gameObject());
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        Ref<LumitextUI> woken = go->AddComponent<LumitextUI>();
        woken->set_text(String("AA"));
        PreRender();
        PreRender();
        return woken;
    };
    Ref<LMT_Settings> settings = ReravUveruv::ScriptableObject::CreateInstance<LMT_Settings>();
    AddResource(TextProtocol::Resource::kSettings, settings);
    Ref<LumitextFont> gone = made("Gone Font");
    settings->m_defaultFontAsset = gone;
    ReravUveruv::Object::DestroyImmediate(gone);

    // The settings name a font that no longer exists and the fixed path has none: one warning of each.
    Ref<LumitextUI> orphan = wake("Orphan Label");
    EXPECT_FALSE(orphan->get_font());
    EXPECT_TRUE(log->Take(LogType_Warning, "\"Orphan Label\" has no font asset, and neither the settings nor the resources"));
    EXPECT_TRUE(log->Take(LogType_Warning, "\"Orphan Label\" has no font asset; it draws nothing"));
    EXPECT_EQ(log->TakeAll(LogType_Warning), 0) << "nothing more while it has none";

    Ref<LumitextFont> fixed = made("Fixed Font");
    AddResource(TextProtocol::Resource::kDefaultFont, fixed);
    Ref<LumitextFont> named = made("Named Font");
    struct Case
    {
        const char* label;
        Ref<LumitextFont> settingsFont;
        const LumitextFont* expected;
    } cases[] = {{"Gone Named Label", gone, fixed.Get()}, {"Unnamed Label", nullptr, fixed.Get()}, {"Named Label", named, named.Get()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        settings->m_defaultFontAsset = c.settingsFont;
        Ref<LumitextUI> woken = wake(c.label);
        EXPECT_EQ(woken->get_font().Get(), c.expected);
        EXPECT_EQ(woken->m_layout.m_layoutPassCount, 1) << "it lays its text out";
        EXPECT_EQ(log->TakeAll(LogType_Warning), 0);
    }
}

TEST_F(LumitextUITest, AFontWithoutTheUnderlineGlyphWarnsOnceAndDrawsNoBars)
{
    Ref<LumitextFont> plain = MakeFont({{'A', 10, 20, 12}}, "Plain Font");
    plain->material = MakeMaterial();
    plain->ReadFontDefinition();
    text = MakeText("Label");
    log->TakeAll(LogType_Warning);
    text->set_font(plain);
    EXPECT_EQ(log->TakeAll(LogType_Warning), 1);
    text->set_text(String("<u>AA</u>"));
    PreRender();
    EXPECT_EQ(text->get_mesh()->get_vertexCount(), 8) << "two glyphs, no bar";
    EXPECT_EQ(log->TakeAll(LogType_Warning), 0);
}

TEST_F(LumitextUITest, AFontWithoutDictionariesIsBuiltWhenSwappedIn)
{
    text = MakeText("Label");
    Ref<LumitextFont> bare = MakeFont({{'A', 10, 20, 12}, {'_', 10, 2, 10}}, "Bare Font");
    bare->material = MakeMaterial();
    ASSERT_FALSE(bare->get_characterDictionary());
    text->set_font(bare);
    ASSERT_TRUE(bare->get_characterDictionary()) << "built, not refused";
    text->set_text(String("AA"));
    PreRender();
    EXPECT_EQ(text->get_mesh()->get_vertexCount(), 8);
    log->TakeAll(LogType_Log);
}

TEST_F(LumitextUITest, ThePreferredWidthIsTheLongestLineAtTheMaximumSize)
{
    text = MakeText("Label");
    text->set_text(String("AB\nABCD"));
    PreRender();
    // Before any measurement: the width last drawn.
    EXPECT_FLOAT_EQ(text->m_layout.m_preferredWidth, 4 * 12 * 0.9f) << "set by the drawing pass (size 36)";
    text->m_layout.m_preferredWidth = 9999;
    EXPECT_EQ(text->get_preferredWidth(), text->m_layout.m_renderedWidth);

    text->set_enableAutoSizing(true);
    text->set_fontSizeMin(10);
    text->set_fontSizeMax(80); // scale 2: "ABCD" is 96
    text->m_isLayoutDirty = true;
    text->CalculateLayoutInputHorizontal();
    EXPECT_FLOAT_EQ(text->get_preferredWidth(), 96);
    text->m_isLayoutDirty = true;
    text->CalculateLayoutInputVertical();
    EXPECT_TRUE(text->get_enableAutoSizing()) << "restored after the vertical measurement";
    EXPECT_GT(text->get_preferredHeight(), 0);

    text->set_OverflowMode(3);
    text->GetPreferredWidth();
    EXPECT_EQ(text->get_OverflowMode(), 3);
    log->TakeAll(LogType_Log);
}

TEST_F(LumitextUITest, TheShaderDepthIsZeroOnlyOnAnOverlayCanvas)
{
    text = MakeText("Label");
    const String depth = ShaderUtilities::shaderDepthProperty();
    text->SetShaderDepth();
    EXPECT_EQ(text->m_sharedMaterial->GetFloat(depth), 0);
    canvas->set_renderMode(ReravUveruv::RenderMode::WorldSpace);
    text->SetShaderDepth();
    EXPECT_EQ(text->m_sharedMaterial->GetFloat(depth), 4);
}

TEST_F(LumitextUITest, UnderAMaskTheTextUsesAStencilCopyAndOutOfItTheBase)
{
    GameObjectRef maskObject = MakeRect("Mask", canvas->get_gameObject());
    maskObject->AddComponent<ReravUveruv::CanvasRenderer>();
    maskObject->AddComponent<ReravUveruv::UI::Image>();
    maskObject->AddComponent<ReravUveruv::UI::Mask>();
    text = MakeText("Label");
    const Ref<ReravUveruv::Material> base = text->m_baseMaterial;
    ASSERT_TRUE(base);
    EXPECT_EQ(text->m_sharedMaterial, base);

    text->get_transform()->SetParent(maskObject->get_transform());
    EXPECT_EQ(text->m_stencilID, 1);
    ASSERT_TRUE(text->m_maskingMaterial);
    EXPECT_EQ(text->m_sharedMaterial, text->m_maskingMaterial);
    EXPECT_EQ(text->m_maskingMaterial->GetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilRef)), 1);
    EXPECT_EQ(text->get_canvasRenderer()->GetMaterial(), text->m_maskingMaterial);
    EXPECT_EQ(MaterialManager::Materials().size(), 1u);

    text->get_transform()->SetParent(canvas->get_transform());
    EXPECT_EQ(text->m_stencilID, 0);
    EXPECT_FALSE(text->m_maskingMaterial);
    EXPECT_EQ(text->m_sharedMaterial, base);
    EXPECT_EQ(text->get_canvasRenderer()->GetMaterial(), base);
    EXPECT_TRUE(MaterialManager::Materials().empty()) << "the copy is released";
}
} // namespace TextCanvasTests
