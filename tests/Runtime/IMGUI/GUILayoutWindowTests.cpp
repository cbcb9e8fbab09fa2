// Automatic layout over real script components and the GUI module: a copy of the debug console's
// window (a GUILayout window with buttons, a toggle, a scroll view, a text field and DragWindow)
// driven through the queued events moves by a drag and edits its field, and its repaint draws the
// frame and each control's background where the layout put them; a behaviour whose controls
// differ between the layout event and the next one ends that call through the exception path, and
// its next frame is clean.
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/ScriptApi/GUILayoutTestSupport.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace layoutwindowtest
{
using namespace ReravUveruv;
using VZ = ReravUveruv::ViroZizuvadez;

Ref<GUISkin> s_Skin;
int s_ClearClicks = 0;
std::vector<std::string> s_Fields;
std::vector<std::string> s_Errors;

int DesktopPlatform() { return 13; }

const bool s_TextureClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = [] {
                                   RegisterClass_Texture();
                                   RegisterClass_Texture2D();
                               },
                               true);

// Each background the GUI draws, as "texture (x, y, w, h) in (clip)", the clip being the visible
// rect it was drawn under.
std::vector<std::string> s_Draws;
std::string Compact(const Rectf& r)
{
    std::ostringstream out;
    out << "(" << r.x + 0.0f << ", " << r.y + 0.0f << ", " << r.width << ", " << r.height << ")"; // no "-0"
    return out.str();
}
void RecordDraw(const Rectf& rect, ::Texture* texture, int, int, int, int, ColorRGBA32, Korvo::Material*)
{
    s_Draws.push_back(std::string(texture != nullptr ? texture->GetName() : "null") + " " + Compact(rect) + " in " +
                      Compact(::GUIStyle::GetGUIClipRect()));
}

class DebugConsoleWindow : public VZ
{
    KORVO_SCRIPT_CLASS(DebugConsoleWindow, VZ)
public:
    Rect windowRect = Rect(20, 20, 200, 150);
    bool verbose = false;
    Vector2 scroll;
    String command = String("help");

    void OnGUI()
    {
        GUI::set_skin(s_Skin);
        windowRect = GUILayout::Window(7, windowRect,
                                       GUI::WindowFunction::Bind<&DebugConsoleWindow::DoConsole>(Ref<DebugConsoleWindow>(this)),
                                       String("Console"));
    }
    void DoConsole(int32_t)
    {
        GUILayout::BeginHorizontal();
        if (GUILayout::Button(String("Clear")))
            ++s_ClearClicks;
        verbose = GUILayout::Toggle(verbose, String("Verbose"));
        GUILayout::EndHorizontal();
        scroll = GUILayout::BeginScrollView(scroll);
        GUILayout::Label(String("line one"));
        GUILayout::Label(String("line two"));
        GUILayout::EndScrollView();
        command = GUILayout::TextField(command);
        s_Fields.push_back(command.ToUTF8());
        GUI::DragWindow();
    }
};

// Issues one more control on repaint than on layout until told to stop.
class MismatchedGUI : public VZ
{
    KORVO_SCRIPT_CLASS(MismatchedGUI, VZ)
public:
    static inline bool mismatch = true;
    void OnGUI()
    {
        Ref<ReravUveruv::GUIStyle> style = ReravUveruv::GUIStyle::get_none();
        GUILayoutUtility::GetRect(10, 10, style);
        if (mismatch && Event::get_current()->get_type() == EventType::Repaint)
            GUILayoutUtility::GetRect(10, 10, style);
    }
};

void RegisterLayoutGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DebugConsoleWindow>("LayoutGame", "DebugConsoleWindow")
        .Messages()
        .Method<&DebugConsoleWindow::DoConsole>("DoConsole");
    image.Class<MismatchedGUI>("LayoutGame", "MismatchedGUI").Messages();
}

Ref<ReravUveruv::GUIStyle> Named(const char* name)
{
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    style->set_name(String(name));
    style->set_stretchWidth(false);
    return style;
}

class GUILayoutWindowTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("LayoutGame.dll"))
            ScriptRuntime::RegisterImage("LayoutGame.dll", &RegisterLayoutGameClasses);
        RegisterAllInternalCalls();
        using namespace guilayouttest;
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcHeight),
                                    (const void*)&FakeCalcHeight);
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth),
                                    (const void*)&FakeCalcMinMaxWidth);
        scripting_add_internal_call(
            KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
            (const void*)&FakeCalcSizeWithConstraints);
        scripting_add_internal_call("ReravUveruv.Application::get_platform()", (const void*)&DesktopPlatform);
        GetGUIEventManager().ClearEvents();
        screen.SetResolutionImmediate(320, 240, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device);
        InitializeIMGUIModule();
        skinScript = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<GUISkin>());
        s_ClearClicks = 0;
        s_Fields.clear();
        s_Draws.clear();
        SetGUITextureDrawFunction(&RecordDraw);
    }
    void TearDown() override
    {
        if (s_Skin)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(s_Skin.Get()));
        s_Skin = Ref<GUISkin>();
        GetGUIEventManager().ClearEvents();
        SetGUITextureDrawFunction(nullptr);
        for (int id : textures)
            if (::Object* texture = ::Object::IDToPointer(id))
                DestroySingleObject(texture);
        CleanupIMGUIModule();
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        GUILayoutUtility::ResetStatics();
        GUISkin::ResetStatics();
        if (skinScript != nullptr)
            DestroySingleObject(skinScript);
        ScriptComponentTest::TearDown();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
    }
    // The skin's window, button, toggle, field, label and scroll view draw a background named after them.
    Ref<GUISkin> MakeSkinWithBackgrounds()
    {
        Ref<GUISkin> skin = MakeSkin();
        for (Ref<ReravUveruv::GUIStyle> style :
             {skin->get_window(), skin->get_button(), skin->get_toggle(), skin->get_textField(), skin->get_label(),
              skin->m_ScrollView})
        {
            ::Texture2D* texture = ProduceObject<::Texture2D>();
            texture->SetName(style->get_name().ToUTF8().c_str());
            textures.push_back(texture->GetInstanceID());
            auto* native = static_cast<::GUIStyle*>(style->m_Ptr);
            for (int state : {::GUIStyle::kNormal, ::GUIStyle::kHover, ::GUIStyle::kActive, ::GUIStyle::kFocused,
                              ::GUIStyle::kOnNormal})
                native->m_States[state].background = PPtr<::Object>(texture);
        }
        return skin;
    }
    static Ref<GUISkin> MakeSkin()
    {
        Ref<GUISkin> skin = ScriptableObject::CreateInstance<GUISkin>();
        for (int i = 0; i < GUISkin::kBuiltinStyleCount; ++i)
            *skin->BuiltinSlot(i) = Named("plain");
        skin->set_button(Named("button"));
        skin->set_toggle(Named("toggle"));
        skin->set_label(Named("label"));
        skin->set_textField(Named("textfield"));
        skin->set_window(Named("window"));
        skin->m_horizontalScrollbar = Named("horizontalscrollbar");
        skin->m_verticalScrollbar = Named("verticalscrollbar");
        skin->m_ScrollView = Named("scrollview");
        Ref<Array<Ref<ReravUveruv::GUIStyle>>> parts = ScriptRuntime::NewArray<Ref<ReravUveruv::GUIStyle>>(6);
        const char* names[6] = {"horizontalscrollbarthumb", "horizontalscrollbarleftbutton",
                                "horizontalscrollbarrightbutton", "verticalscrollbarthumb",
                                "verticalscrollbarupbutton", "verticalscrollbardownbutton"};
        for (size_t i = 0; i < 6; ++i)
            (*parts)[i] = Named(names[i]);
        skin->set_customStyles(parts);
        skin->Apply();
        return skin;
    }
    static void Queue(int type, float x, float y, Vector2f delta = Vector2f(0, 0), unsigned short key = 0,
                      int modifiers = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        e.delta = delta;
        e.keycode = key;
        e.modifiers = modifiers;
        e.clickCount = 1;
        GetGUIEventManager().QueueEvent(e);
    }
    static void Frame()
    {
        gPlayerLoopCallbacks.IMGUISendQueuedEvents();
        gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    }

    TestScreenManager screen;
    RecordingGfxDevice device;
    ZamoScript* skinScript = nullptr;
    std::vector<int> textures;
};

TEST_F(GUILayoutWindowTest, TheConsoleWindowMovesByADragDrawsItsControlsThereAndItsFieldEdits)
{
    s_Skin = MakeSkinWithBackgrounds();
    ::ViroZizuvadez* native = AddScript<DebugConsoleWindow>(*MakeGameObject("Console"));
    auto* console = static_cast<DebugConsoleWindow*>(native->GetInstance());
    Frame();
    ASSERT_FALSE(s_Fields.empty()) << "the window function ran";
    EXPECT_EQ(Rect(20, 20, 200, 150), console->windowRect);

    // The window's own tree: the row, the scroll view and the field, laid out from its corner.
    Ref<GUILayoutGroup> root = GUILayoutUtility::SelectIDList(7, true)->currentGroup;
    ASSERT_EQ(3u, root->entries.size());
    EXPECT_TRUE(root->isWindow);
    const Rect field = root->entries[2]->rect;
    EXPECT_EQ(40.0f, field.m_Width) << "four glyphs of \"help\"";
    EXPECT_NE(nullptr, dynamic_cast<GUIScrollGroup*>(root->entries[1].Get()));

    // Drag the window by a point no control covers.
    Queue(InputEvent::kMouseDown, 210, 30);
    Queue(InputEvent::kMouseDrag, 240, 40, Vector2f(30, 10));
    Queue(InputEvent::kMouseUp, 240, 40);
    Frame();
    Frame();
    EXPECT_EQ(Rect(50, 30, 200, 150), console->windowRect);

    // The repaint at the new place: the frame on the screen's clip, then the controls inside the
    // window's clip, the labels (no background) inside the scroll view's own.
    s_Draws.clear();
    Frame();
    EXPECT_EQ(s_Draws, (std::vector<std::string>{
                           "window (50, 30, 200, 150) in (-10000, -10000, 40000, 40000)",
                           "button (0, 0, 50, 16) in (0, 0, 200, 150)",
                           "toggle (50, 0, 70, 16) in (0, 0, 200, 150)",
                           "scrollview (0, 16, 200, 118) in (0, 0, 200, 150)",
                           "label (0, 0, 80, 16) in (0, 0, 200, 118)",
                           "label (0, 16, 80, 16) in (0, 0, 200, 118)",
                           "textfield (0, 134, 40, 16) in (0, 0, 200, 150)",
                       }));

    // Click into the field (without a font the cursor lands at 0), then a delete edits it.
    const float x = 50 + field.m_XMin + 1, y = 30 + field.m_YMin + field.m_Height / 2;
    Queue(InputEvent::kMouseDown, x, y);
    Queue(InputEvent::kMouseUp, x, y);
    Frame();
    Queue(InputEvent::kKeyDown, x, y, Vector2f(0, 0), 127, int(EventModifiers::FunctionKey));
    Frame();
    Frame();
    EXPECT_EQ("elp", console->command.ToUTF8());
    EXPECT_EQ("elp", s_Fields.back()) << "the next frame shows the edited text";
    EXPECT_EQ(0, s_ClearClicks);
}

TEST_F(GUILayoutWindowTest, ControlsThatDifferOnRepaintEndThroughTheExceptionPathAndTheNextFrameRecovers)
{
    AddScript<MismatchedGUI>(*MakeGameObject("M"));
    MismatchedGUI::mismatch = true;
    LogCapture log;
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_TRUE(log.Contains("control 1's position in a group with only 1 controls when doing event type 7"));
    EXPECT_EQ(0, GetGUIState().onGUIDepth);
    EXPECT_TRUE(GetGUIState().clipState.GetClips().empty());

    MismatchedGUI::mismatch = false;
    LogCapture clean;
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_FALSE(clean.Contains("position in a group"));
}
} // namespace layoutwindowtest
