// Script skins in the script-component world: the built-in styles' order and names, lookup in any
// case, custom styles replacing entries, the error style, strings as styles through the current skin,
// the skin-changed callback and the text cursor's blink on a virtual clock.
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Export/IMGUI/GUIStyleInternalCalls.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjectApiTests
{
namespace
{
// Styles keep textures and fonts: the world registers both classes.
const bool s_StyleAssetClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                      [] {
                                          RegisterClass_Texture();
                                          RegisterClass_Texture2D();
                                          TextRenderingPrivate::RegisterClass_Font();
                                      },
                                  true);
using ReravUveruv::Color;
using ReravUveruv::GUISkin;
using ReravUveruv::Rect;
std::vector<float> s_CursorAlpha;
void FakeDrawCursor(void*, Rect&, ScriptingObject*, int32_t, Color& color) { s_CursorAlpha.push_back(color.a); }
float FakeRealtime() { return float(GetClock().Now()); }

class GUISkinTest : public ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        // The cursor draw needs a device and the real time a time manager: stand-ins under the same
        // names (each cell resolves once, in the first test that asks).
        scripting_add_internal_call("ReravUveruv.GUIStyle::INTERNAL_CALL_Internal_DrawCursor",
                                    (const void*)&FakeDrawCursor);
        scripting_add_internal_call("ReravUveruv.Time::get_realtimeSinceStartup", (const void*)&FakeRealtime);
        CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<GUISkin>());
    }
    void TearDown() override
    {
        SetClock(nullptr);
        CleanupGlobalGUIState();
        ObjectApiTest::TearDown();
    }
    static Ref<GUISkin> MakeSkin() { return ReravUveruv::ScriptableObject::CreateInstance<GUISkin>(); }
    static Ref<ReravUveruv::GUIStyle> Named(const char* name)
    {
        Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        style->set_name(String(name));
        return style;
    }
};
} // namespace

// Skins saved before the field's rename store it as "customStyles"; the tolerant reader takes both
// names, and an unrelated name leaves the default single empty slot.
TEST_F(GUISkinTest, CustomStylesLoadUnderTheirOldAndCurrentStoredNames)
{
    // The serializer knows style fields through the GUI module's style class.
    struct StyleIMGUI : IIMGUI
    {
        ScriptingClass* GetGUIStyleScriptingClass() override { return ScriptRuntime::ClassOf<ReravUveruv::GUIStyle>(); }
        IIMGUI* previous = GetIIMGUI();
        StyleIMGUI() { SetIIMGUI(this); }
        ~StyleIMGUI() { SetIIMGUI(previous); }
    } gui;
    Ref<GUISkin> source = MakeSkin();
    Ref<ReravUveruv::GUIStyle> fancy = Named("Fancy");
    fancy->set_fixedWidth(40);
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::GUIStyle>>> custom = ScriptRuntime::NewArray<Ref<ReravUveruv::GUIStyle>>(2);
    (*custom)[1] = fancy;
    source->set_customStyles(custom);
    auto* stored = static_cast<::ViroZizuvadez*>(source->GetCachedPtr());
    ASSERT_NE(stored, nullptr);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*stored, &bytes));

    struct Case
    {
        const char* storedName;
        bool loads;
    };
    for (const Case& c : {Case{"m_CustomStyles", true}, Case{"customStyles", true}, Case{"otherStyles", false}})
    {
        SCOPED_TRACE(c.storedName);
        TypeTree tree;
        GenerateTypeTree(*stored, &tree);
        bool renamed = false;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            TypeTreeIterator node(&tree, i);
            if (node.GetNode().m_Level == 1 && std::string(node.Name()) == "m_CustomStyles")
            {
                tree.AssignNameString(node, c.storedName);
                renamed = true;
            }
        }
        ASSERT_TRUE(renamed);

        Ref<GUISkin> copy = MakeSkin();
        auto* target = static_cast<::ViroZizuvadez*>(copy->GetCachedPtr());
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        target->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();

        auto* read = static_cast<GUISkin*>(target->GetInstance());
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(read->m_CustomStyles);
        EXPECT_EQ(read->m_CustomStyles->GetLength(), c.loads ? 2u : 1u);
        read->Apply();
        Ref<ReravUveruv::GUIStyle> found = read->FindStyle(String("fancy"));
        EXPECT_EQ(found && found->get_fixedWidth() == 40, c.loads);
    }
}

// Backgrounds and fonts are stored by instance ID (0 for none, and for an object already gone), and
// one destroyed after it was set reads back null.
TEST_F(GUISkinTest, StylesStoreBackgroundsAndFontsAsInstanceIDsAndADestroyedOneReadsNull)
{
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    ::GUIStyle& native = *static_cast<::GUIStyle*>(style->m_Ptr);
    Ref<ReravUveruv::GUIStyleState> hover = style->get_hover();
    Texture2D* texture = ProduceObject<Texture2D>();
    auto* font = ProduceObject<TextRenderingPrivate::Font>();
    const int textureID = texture->GetInstanceID(), fontID = font->GetInstanceID();
    Ref<ReravUveruv::Texture2D> textureWrapper = Ref<ReravUveruv::Texture2D>(static_cast<ReravUveruv::Texture2D*>(::Scripting::ScriptingWrapperFor(texture)));
    Ref<ReravUveruv::Font> fontWrapper = Ref<ReravUveruv::Font>(static_cast<ReravUveruv::Font*>(::Scripting::ScriptingWrapperFor(font)));
    ASSERT_TRUE(textureWrapper && fontWrapper);

    hover->set_background(textureWrapper);
    style->set_font(fontWrapper);
    EXPECT_EQ(native.m_States[::GUIStyle::kHover].background.GetInstanceID(), textureID);
    EXPECT_EQ(native.m_Font.GetInstanceID(), fontID);
    EXPECT_EQ(ReravUveruv::GUIStyleState_CUSTOM_GetBackgroundInternal(hover.Get()), textureWrapper.Get());
    EXPECT_EQ(style->get_font().Get(), fontWrapper.Get());

    // None stores 0.
    style->get_normal()->set_background(nullptr);
    style->set_font(nullptr);
    EXPECT_EQ(native.m_States[::GUIStyle::kNormal].background.GetInstanceID(), 0);
    EXPECT_EQ(native.m_Font.GetInstanceID(), 0);
    style->set_font(fontWrapper);

    // Gone after it was set: the stored ID stays, and reads come back null.
    DestroySingleObject(texture);
    DestroySingleObject(font);
    EXPECT_EQ(native.m_States[::GUIStyle::kHover].background.GetInstanceID(), textureID);
    EXPECT_EQ(ReravUveruv::GUIStyleState_CUSTOM_GetBackgroundInternal(hover.Get()), nullptr);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(hover->get_background(), nullptr)) << "the cached wrapper is dead";
    EXPECT_TRUE(style->get_font().IsNull());

    // Gone before it is set: stored as none.
    Ref<ReravUveruv::GUIStyleState> active = style->get_active();
    active->set_background(textureWrapper);
    style->set_font(fontWrapper);
    EXPECT_EQ(native.m_States[::GUIStyle::kActive].background.GetInstanceID(), 0);
    EXPECT_EQ(native.m_Font.GetInstanceID(), 0);
    EXPECT_EQ(ReravUveruv::GUIStyleState_CUSTOM_GetBackgroundInternal(active.Get()), nullptr);
}

TEST_F(GUISkinTest, SkinsFindStylesByNameInAnyCaseAndFallBackToTheErrorStyle)
{
    Ref<GUISkin> skin = MakeSkin();
    ASSERT_TRUE(skin->m_CustomStyles);
    EXPECT_EQ(skin->m_CustomStyles->GetLength(), 1u);
    EXPECT_TRUE(skin->m_CustomStyles->operator[](0).IsNull()) << "one empty slot";

    Ref<ReravUveruv::GUIStyle> first = Named("Fancy"), second = Named("fancy"), box = Named("Box");
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::GUIStyle>>> custom = ScriptRuntime::NewArray<Ref<ReravUveruv::GUIStyle>>(4);
    (*custom)[0] = first;
    (*custom)[2] = second;
    (*custom)[3] = box;
    skin->set_customStyles(custom);
    skin->Apply();

    // The twenty built-in styles in field order, named.
    Ref<ScriptRuntime::Dictionary<String, Ref<ReravUveruv::GUIStyle>>> cache = skin->GetStyleCache();
    EXPECT_EQ(cache->Count(), 21) << "twenty built-in styles and one custom name";
    std::vector<std::string> order;
    for (const auto& entry : *cache)
        order.push_back(entry.key.ToUTF8());
    ASSERT_GE(order.size(), 20u);
    EXPECT_EQ(order[0], "box");
    EXPECT_EQ(order[4], "textfield");
    EXPECT_EQ(order[6], "window");
    EXPECT_EQ(order[19], "scrollview");

    EXPECT_EQ(skin->FindStyle(String("BUTTON")).Get(), skin->get_button().Get()) << "case ignored";
    EXPECT_EQ(skin->FindStyle(String("FANCY")).Get(), second.Get()) << "the later custom style wins";
    EXPECT_EQ(skin->FindStyle(String("box")).Get(), box.Get()) << "a custom style replaces the cache entry";
    EXPECT_NE(skin->get_box().Get(), box.Get()) << "but not the field";

    LogCapture log;
    Ref<ReravUveruv::GUIStyle> missing = skin->GetStyle(String("nothing"));
    EXPECT_EQ(missing.Get(), GUISkin::get_error().Get());
    EXPECT_TRUE(missing->get_stretchHeight());
    EXPECT_EQ(static_cast<::GUIStyleState*>(missing->get_normal()->m_Ptr)->textColor, ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(log.Contains("nothing"));

    // Strings convert through the current skin; without one the error style comes back, logged.
    LogCapture noSkin;
    EXPECT_EQ(ReravUveruv::GUIStyle::op_Implicit(String("button")).Get(), GUISkin::get_error().Get());
    EXPECT_FALSE(noSkin.Entries().empty());
    int changed = 0;
    GUISkin::set_skinChanged(GUISkin::SkinChangedDelegate::From([&changed] { ++changed; }));
    skin->MakeCurrent();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ReravUveruv::GUIStyle::op_Implicit(String("Label")).Get(), skin->get_label().Get());
}

TEST_F(GUISkinTest, TheCursorBlinksWithTheSkinsFlashSpeed)
{
    Ref<GUISkin> skin = MakeSkin();
    skin->MakeCurrent();
    InitGUIState(0);
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GetGUIState().SetEvent(repaint);
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();

    struct Case
    {
        float speed;
        double t;
        bool drawn;
    };
    const Case cases[] = {{1, 0.25, true}, {1, 0.75, false}, {1, 1.25, true}, {0, 0.75, true}, {2, 1.5, false}};
    for (const Case& c : cases)
    {
        skin->m_Settings->m_CursorFlashSpeed = c.speed;
        VirtualClock at(c.t);
        SetClock(&at);
        s_CursorAlpha.clear();
        style->DrawCursor(Rect(0, 0, 10, 10), ReravUveruv::GUIContent::get_none(), 1, 0);
        ASSERT_EQ(s_CursorAlpha.size(), 1u);
        EXPECT_EQ(s_CursorAlpha[0] > 0, c.drawn) << c.speed << " at " << c.t;
        SetClock(nullptr);
    }
    InputEvent layout;
    layout.type = InputEvent::kLayout;
    GetGUIState().SetEvent(layout);
    s_CursorAlpha.clear();
    style->DrawCursor(Rect(0, 0, 10, 10), ReravUveruv::GUIContent::get_none(), 1, 0);
    EXPECT_TRUE(s_CursorAlpha.empty()) << "repaint only";
    CleanupGUIState(0);
}
} // namespace ObjectApiTests
