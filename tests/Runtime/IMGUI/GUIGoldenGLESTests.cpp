// Native GUI drawing on Mesa: a skin of textures made in code and the built-in font draws a box, a
// button in its normal and hover states, a toggle off and on, a label, a label cut by a scrolled clip
// and a text field with a selection and the cursor through the GUI layer's texture draw, the baked
// built-in GUI shaders and the real text layer; the frame is compared with a golden image.
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/GUIWindowPass.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace guistyletest;

void RegisterAllInternalCalls();

namespace
{
constexpr int kWidth = 128, kHeight = 88;

// The world starts with the script component class too, so script skins can be made.
class GUIGoldenWorld : public ::testing::Environment
{
public:
    void SetUp() override
    {
        renderertest::StartWorld([] {
            RegisterGUIStyleClasses();
            RegisterClass_ViroZizuvadez();
        });
    }
};
const auto* s_World = ::testing::AddGlobalTestEnvironment(new GUIGoldenWorld());

class GUIGoldenGLESTest : public GUIStyleDrawTest
{
protected:
    ~GUIGoldenGLESTest() override
    {
        // Everything holding device resources goes while the device that made it is current.
        for (Object* made : {static_cast<Object*>(GUIStyle::GetGUIBlendMaterial()),
                             static_cast<Object*>(GUIStyle::GetGUITextMaterial()),
                             static_cast<Object*>(GUIStyle::GetGUIBlitMaterial()),
                             static_cast<Object*>(GUIStyle::InitializeGUIClipTexture())})
            if (session && made != nullptr)
                DestroySingleObject(made);
        GUIStyle::ResetDrawingResources();
        textLayer.TMGenFlush(); // the cached text generators own meshes on this device
        for (int id : assets)
            if (Object* o = Object::IDToPointer(id))
                DestroySingleObject(o);
        assets.clear();
        builtintex::CleanupBuiltinTextures();
        TextRendering::SetITextRendering(nullptr);
        SetScreenManager(nullptr);
        session.reset();
        SetGfxDevice(device);
    }

    // The device, the baked built-in GUI shaders, the real text layer and DejaVu Sans at 11 points.
    bool Start(int width = kWidth, int height = kHeight)
    {
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, width / 2, height / 2));
        if (!session->Valid())
            return false;
        screen.SetResolutionImmediate(width, height, true, 60);
        SetScreenManager(&screen);
        builtintex::GenerateBuiltinTextures();
        shadertest::SelectGLES3ShaderTarget();
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        assets.push_back(mapper->GetInstanceID());
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const char* name : {"Internal-GUITextureClip", "Internal-GUITextureClipText", "Internal-GUITextureBlit"})
        {
            const std::string source = korvotest::ReadFileBytes(korvotest::SourceDir() +
                                                                "/Runtime/Shaders/BuiltinShaders/" + name + ".shader");
            const std::string shaderName = std::string("Hidden/") + name;
            Shader* shader = korvotest::MakeBakedShader(shaderName, source);
            EXPECT_NE(shader, nullptr) << name;
            if (shader == nullptr)
                return false;
            assets.push_back(shader->GetInstanceID());
            mapper->GetShaders().Add(shader, shaderName);
        }
        TextRendering::SetITextRendering(&textLayer);
        TextRenderingPrivate::Font* dejaVu = ProduceObject<TextRenderingPrivate::Font>();
        dejaVu->Reset();
        dejaVu->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
        dejaVu->SetFontSize(11);
        dejaVu->GetFontNames() = {"DejaVu Sans"};
        std::ifstream in(KORVO_BUILTIN_FONT_FILE, std::ios::binary);
        dejaVu->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Texture2D* atlas = ProduceObject<Texture2D>();
        assets.push_back(atlas->GetInstanceID());
        dejaVu->SetTexture(PPtr<Texture>(atlas));
        dejaVu->AwakeFromLoad(kDefaultAwakeFromLoad);
        assets.push_back(dejaVu->GetInstanceID());
        GUIStyle::SetDefaultFont(dejaVu);
        builtinFont = dejaVu;
        return true;
    }

    // An 8 x 8 background of `fill` with a one-texel `edge`, drawn nine-sliced with 2-pixel borders.
    Texture2D* Background(ColorRGBA32 fill, ColorRGBA32 edge)
    {
        Texture2D* texture = ProduceObject<Texture2D>();
        assets.push_back(texture->GetInstanceID());
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0);
        texture->UnshareTextureData();
        const SharedTextureData* data = texture->GetTextureData();
        ColorRGBA32* texel = reinterpret_cast<ColorRGBA32*>(const_cast<uint8_t*>(data->GetData()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                *texel++ = (x == 0 || y == 0 || x == 7 || y == 7) ? edge : fill;
        texture->UpdateImageDataDontTouchMipmap();
        texture->GetSettings().m_FilterMode = kTexFilterNearest;
        texture->ApplySettings();
        return texture;
    }
    GUIStyle Styled(Texture2D* normal, Texture2D* hover, Texture2D* onNormal, ColorRGBAf text, int alignment)
    {
        GUIStyle style;
        style.m_States[GUIStyle::kNormal].background = PPtr<Object>(normal);
        style.m_States[GUIStyle::kNormal].textColor = text;
        style.m_States[GUIStyle::kHover].background = PPtr<Object>(hover);
        style.m_States[GUIStyle::kHover].textColor = ColorRGBAf(1, 1, 0.4f, 1);
        style.m_States[GUIStyle::kOnNormal].background = PPtr<Object>(onNormal);
        style.m_States[GUIStyle::kOnNormal].textColor = text;
        for (RectOffset* offset : {&style.m_Offsets[GUIStyle::kBorder], &style.m_Offsets[GUIStyle::kPadding]})
            *offset = RectOffset{2, 2, 2, 2};
        style.m_Alignment = alignment;
        return style;
    }
    // One repaint pass of the screen's controls, read back top row first.
    RGBA8Image Repaint(Vector2f mouse)
    {
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        session->device->Clear(7, ColorRGBAf(0.15f, 0.2f, 0.3f, 1), 1, 0);
        SetEvent(InputEvent::kRepaint, mouse);
        const ColorRGBAf white(1, 1, 1, 1);
        Texture2D* grey = Background(ColorRGBA32(90, 90, 90, 255), ColorRGBA32(200, 200, 200, 255));
        Texture2D* light = Background(ColorRGBA32(120, 140, 170, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* green = Background(ColorRGBA32(40, 150, 60, 255), ColorRGBA32(230, 230, 230, 255));
        const GUIStyle box = Styled(grey, nullptr, nullptr, white, 1);
        const GUIStyle button = Styled(grey, light, nullptr, white, 4);
        const GUIStyle toggle = Styled(grey, light, green, white, 3);
        const GUIStyle label = Styled(nullptr, nullptr, nullptr, ColorRGBAf(1, 0.8f, 0.3f, 1), 3);
        box.Draw(*state, Rectf(2, 2, 124, 82), Text("Box"), false, false, false, false);
        IMGUI::GUIButton(*state, Rectf(6, 16, 56, 18), Text("Button"), button);
        IMGUI::GUIButton(*state, Rectf(66, 16, 56, 18), Text("Hover"), button);
        IMGUI::GUIToggle(*state, Rectf(6, 38, 36, 18), false, Text("Off"), toggle, 51);
        IMGUI::GUIToggle(*state, Rectf(46, 38, 36, 18), true, Text("On"), toggle, 52);
        IMGUI::GUILabel(*state, Rectf(86, 38, 40, 18), Text("Label"), label);
        // Scrolled 14 to the left in a 36-wide clip: the label is cut on both sides.
        state->clipState.Push(*state->currentEvent, Rectf(6, 60, 36, 18), Vector2f(-14, 0), Vector2f(0, 0), false);
        IMGUI::GUILabel(*state, Rectf(0, 0, 80, 18), Text("Scrolled label"), label);
        state->clipState.Pop(*state->currentEvent);
        // Characters 2 to 6 selected, the cursor at the selection's end.
        const GUIStyle field = Styled(grey, light, nullptr, white, 3);
        const Rectf fieldRect(46, 60, 76, 18);
        field.DrawWithTextSelection(*state, fieldRect, Text("Selected"), false, false, false, true, false, 2, 6, white,
                                    ColorRGBAf(0.5f, 0.5f, 1, 1));
        field.DrawCursor(*state, fieldRect, Text("Selected"), 6, white);
        return korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, kWidth, kHeight);
    }

    // A script style whose engine record looks like `native`.
    static ScriptRuntime::Ref<ReravUveruv::GUIStyle> ScriptStyle(const GUIStyle& native)
    {
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        *static_cast<GUIStyle*>(style->m_Ptr) = native;
        return style;
    }
    // After a window test: the window hook, the layout caches, the GUI state and the script objects
    // made are gone; then the frame is compared with its golden.
    void EndWindowTest(const RGBA8Image& image, const char* golden)
    {
        SetCallWindowFunction(nullptr);
        ReravUveruv::GUILayoutUtility::ResetStatics();
        CleanupGUIState(0);
        InitGUIState(0);
        state = &GetGUIState();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
        korvotest::GoldenTolerance tolerance;
        tolerance.channel = 2;
        tolerance.outlierShare = 0.002;
        EXPECT_TRUE(korvotest::MatchesGolden(image, "tests/Runtime/IMGUI/golden", golden, tolerance))
            << korvotest::GLESImplementationDescription();
    }
    void WindowPass(int type, Vector2f mouse, const std::function<void()>& declare)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        ObjectGUIState owner;
        guiwindowtest::WindowPass(*state, event, owner, declare);
    }

    std::unique_ptr<glestest::GLESDeviceSession> session;
    TestScreenManager screen;
    TextRenderingPrivate::TextRenderingModule textLayer;
    TextRenderingPrivate::Font* builtinFont = nullptr;
};
} // namespace

TEST_F(GUIGoldenGLESTest, BoxButtonsTogglesAndLabelDrawTheirBackgroundsAndText)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(Start());
    SetGUITextureDrawFunction(static_cast<GUITextureDrawFunction>(&DrawGUITexture));
    // The mouse over the second button only.
    const RGBA8Image frame = Repaint(Vector2f(90, 24));
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 2;
    tolerance.outlierShare = 0.002;
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/Runtime/IMGUI/golden", "gui_controls", tolerance))
        << korvotest::GLESImplementationDescription();
}

namespace
{
bool RunWindowFunction(GUIWindow& window)
{
    ReravUveruv::GUI::CallWindowDelegate(
        ScriptRuntime::Ref<ScriptRuntime::MulticastDelegate>(
            static_cast<ScriptRuntime::MulticastDelegate*>(window.function.Get())),
        window.id, ScriptRuntime::Ref<ReravUveruv::GUISkin>(static_cast<ReravUveruv::GUISkin*>(window.skin.Get())),
        window.forceRect, window.position.width, window.position.height, ScriptRuntime::Ref<ReravUveruv::GUIStyle>());
    return false;
}
} // namespace

// The same looks through the script calls: a window (frame and title from its style) holding a label,
// a button and a toggle, declared by GUI.Window and drawn by the window passes.
TEST_F(GUIGoldenGLESTest, AWindowDrawsItsFrameTitleAndControlsThroughTheScriptCalls)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(Start());
    SetGUITextureDrawFunction(static_cast<GUITextureDrawFunction>(&DrawGUITexture));
    ReravUveruv::RegisterScriptApiClasses();
    RegisterAllInternalCalls();
    SetCallWindowFunction(&RunWindowFunction);
    {
        using ReravUveruv::GUI;
        using ScriptRuntime::String;
        Texture2D* grey = Background(ColorRGBA32(90, 90, 90, 255), ColorRGBA32(200, 200, 200, 255));
        Texture2D* light = Background(ColorRGBA32(120, 140, 170, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* green = Background(ColorRGBA32(40, 150, 60, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* blue = Background(ColorRGBA32(50, 70, 120, 255), ColorRGBA32(230, 230, 230, 255));
        const ColorRGBAf white(1, 1, 1, 1);
        ::GUIStyle windowLook = Styled(blue, nullptr, blue, white, 1);
        windowLook.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 3, 4};
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> frame = ScriptStyle(windowLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> button = ScriptStyle(Styled(grey, light, nullptr, white, 4));
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> toggle = ScriptStyle(Styled(grey, light, green, white, 3));
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> label =
            ScriptStyle(Styled(nullptr, nullptr, nullptr, ColorRGBAf(1, 0.8f, 0.3f, 1), 3));
        const GUI::WindowFunction contents = GUI::WindowFunction::From([&](int32_t) {
            GUI::Label(ReravUveruv::Rect(6, 18, 60, 18), ReravUveruv::GUIContent::Temp(String("Label")), label);
            GUI::Button(ReravUveruv::Rect(6, 38, 56, 18), ReravUveruv::GUIContent::Temp(String("Button")), button);
            GUI::Toggle(ReravUveruv::Rect(66, 38, 40, 18), true, ReravUveruv::GUIContent::Temp(String("On")), toggle);
            GUI::DragWindow();
        });
        ScriptRuntime::Ref<ReravUveruv::GUIContent> title = ReravUveruv::GUIContent::Create(String("Window"));
        const auto declare = [&] {
            GUI::DoWindow(1, ReravUveruv::Rect(8, 12, 112, 64), contents, title, frame,
                          ScriptRuntime::Ref<ReravUveruv::GUISkin>(), false);
        };
        WindowPass(InputEvent::kLayout, Vector2f(-1, -1), declare);
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        session->device->Clear(7, ColorRGBAf(0.15f, 0.2f, 0.3f, 1), 1, 0);
        WindowPass(InputEvent::kRepaint, Vector2f(-1, -1), declare);
    }
    const RGBA8Image image = korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, kWidth, kHeight);
    EndWindowTest(image, "gui_window");
}

// The same window with its contents laid out by GUILayout: a space below the title, a label, then a
// row of a button, a flexible space and a toggle, placed from the window's padding, the controls'
// margins and their sizes.
TEST_F(GUIGoldenGLESTest, ALaidOutWindowPlacesItsControlsFromTheirSizes)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(Start());
    SetGUITextureDrawFunction(static_cast<GUITextureDrawFunction>(&DrawGUITexture));
    ReravUveruv::RegisterScriptApiClasses();
    RegisterAllInternalCalls();
    SetCallWindowFunction(&RunWindowFunction);
    {
        using ReravUveruv::GUILayout;
        using ScriptRuntime::String;
        Texture2D* grey = Background(ColorRGBA32(90, 90, 90, 255), ColorRGBA32(200, 200, 200, 255));
        Texture2D* light = Background(ColorRGBA32(120, 140, 170, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* green = Background(ColorRGBA32(40, 150, 60, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* blue = Background(ColorRGBA32(50, 70, 120, 255), ColorRGBA32(230, 230, 230, 255));
        const ColorRGBAf white(1, 1, 1, 1);
        ::GUIStyle windowLook = Styled(blue, nullptr, blue, white, 1);
        windowLook.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 3, 4};
        ::GUIStyle buttonLook = Styled(grey, light, nullptr, white, 4);
        buttonLook.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 2, 2};
        buttonLook.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 2, 2};
        ::GUIStyle toggleLook = Styled(grey, light, green, white, 3);
        toggleLook.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 2, 2};
        toggleLook.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 2, 2};
        ::GUIStyle labelLook = Styled(nullptr, nullptr, nullptr, ColorRGBAf(1, 0.8f, 0.3f, 1), 3);
        labelLook.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 2, 2};
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> frame = ScriptStyle(windowLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> button = ScriptStyle(buttonLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> toggle = ScriptStyle(toggleLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> label = ScriptStyle(labelLook);
        for (auto* style : {&button, &toggle, &label})
            (*style)->set_stretchWidth(false);
        const ReravUveruv::GUI::WindowFunction contents = ReravUveruv::GUI::WindowFunction::From([&](int32_t) {
            GUILayout::Space(14); // below the title
            GUILayout::DoLabel(ReravUveruv::GUIContent::Temp(String("Laid out")), label, {});
            GUILayout::BeginHorizontal();
            GUILayout::DoButton(ReravUveruv::GUIContent::Temp(String("Button")), button, {});
            GUILayout::FlexibleSpace();
            GUILayout::DoToggle(true, ReravUveruv::GUIContent::Temp(String("On")), toggle, {});
            GUILayout::EndHorizontal();
            ReravUveruv::GUI::DragWindow();
        });
        ScriptRuntime::Ref<ReravUveruv::GUIContent> title = ReravUveruv::GUIContent::Create(String("Layout"));
        const auto declare = [&] {
            GUILayout::DoWindow(1, ReravUveruv::Rect(8, 12, 112, 64), contents, title, frame, {});
        };
        WindowPass(InputEvent::kLayout, Vector2f(-1, -1), declare);
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        session->device->Clear(7, ColorRGBAf(0.15f, 0.2f, 0.3f, 1), 1, 0);
        WindowPass(InputEvent::kRepaint, Vector2f(-1, -1), declare);
    }
    const RGBA8Image image = korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, kWidth, kHeight);
    EndWindowTest(image, "gui_layout_window");
}

// The debug console's window on Mesa: a laid-out window with a row of a button and a toggle, a
// scroll view of two lines on its own background, a text field and DragWindow, where a drag left
// it. Its skin carries the built-in font and the parts of the scroll view's bars.
TEST_F(GUIGoldenGLESTest, TheDebugConsoleWindowDrawsItsRowScrollViewAndField)
{
    KORVO_REQUIRE_GLES();
    constexpr int width = 160, height = 120;
    ASSERT_TRUE(Start(width, height));
    SetGUITextureDrawFunction(static_cast<GUITextureDrawFunction>(&DrawGUITexture));
    ReravUveruv::RegisterScriptApiClasses();
    RegisterAllInternalCalls();
    SetCallWindowFunction(&RunWindowFunction);
    {
        using ReravUveruv::GUILayout;
        using ScriptRuntime::String;
        Texture2D* grey = Background(ColorRGBA32(90, 90, 90, 255), ColorRGBA32(200, 200, 200, 255));
        Texture2D* light = Background(ColorRGBA32(120, 140, 170, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* green = Background(ColorRGBA32(40, 150, 60, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* blue = Background(ColorRGBA32(50, 70, 120, 255), ColorRGBA32(230, 230, 230, 255));
        Texture2D* dark = Background(ColorRGBA32(30, 30, 40, 255), ColorRGBA32(110, 110, 120, 255));
        const ColorRGBAf white(1, 1, 1, 1);
        const auto spaced = [](::GUIStyle look) {
            look.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 2, 2};
            look.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 2, 2};
            return look;
        };
        ::GUIStyle windowLook = Styled(blue, nullptr, blue, white, 1);
        windowLook.m_Offsets[::GUIStyle::kPadding] = ::RectOffset{4, 4, 3, 4};
        ::GUIStyle viewLook = Styled(dark, nullptr, nullptr, white, 0);
        viewLook.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 2, 2};
        ::GUIStyle labelLook = Styled(nullptr, nullptr, nullptr, ColorRGBAf(1, 0.8f, 0.3f, 1), 3);
        labelLook.m_Offsets[::GUIStyle::kMargin] = ::RectOffset{2, 2, 0, 0};
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> frame = ScriptStyle(windowLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> button = ScriptStyle(spaced(Styled(grey, light, nullptr, white, 4)));
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> toggle = ScriptStyle(spaced(Styled(grey, light, green, white, 3)));
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> field = ScriptStyle(spaced(Styled(grey, light, nullptr, white, 3)));
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> view = ScriptStyle(viewLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> label = ScriptStyle(labelLook);
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> bar = ScriptStyle(Styled(dark, nullptr, nullptr, white, 0));
        bar->set_name(String("bar"));
        // The scroll view finds its bars' parts in the skin by the bar style's name.
        ScriptRuntime::Ref<ReravUveruv::GUISkin> skin =
            ReravUveruv::ScriptableObject::CreateInstance<ReravUveruv::GUISkin>();
        const char* parts[] = {"barthumb", "barleftbutton", "barrightbutton", "barupbutton", "bardownbutton"};
        auto custom = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GUIStyle>>(5);
        for (size_t i = 0; i < 5; ++i)
        {
            (*custom)[i] = ScriptRuntime::New<ReravUveruv::GUIStyle>();
            (*custom)[i]->set_name(String(parts[i]));
        }
        skin->set_customStyles(custom);
        ScriptingObject* fontWrapper = Scripting::ConnectScriptingWrapperToObject(
            scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::Font>()), builtinFont);
        ASSERT_NE(fontWrapper, nullptr);
        skin->set_font(ScriptRuntime::Ref<ReravUveruv::Font>(static_cast<ReravUveruv::Font*>(fontWrapper)));
        skin->Apply();
        for (auto* style : {&button, &toggle, &label})
            (*style)->set_stretchWidth(false);
        ReravUveruv::Vector2 scroll;
        const ReravUveruv::GUI::WindowFunction contents = ReravUveruv::GUI::WindowFunction::From([&](int32_t) {
            GUILayout::Space(14); // below the title
            GUILayout::BeginHorizontal();
            GUILayout::DoButton(ReravUveruv::GUIContent::Temp(String("Clear")), button, {});
            GUILayout::DoToggle(true, ReravUveruv::GUIContent::Temp(String("Verbose")), toggle, {});
            GUILayout::EndHorizontal();
            scroll = GUILayout::BeginScrollView(scroll, false, false, bar, bar, view); // the lines fit: no bars
            GUILayout::DoLabel(ReravUveruv::GUIContent::Temp(String("line one")), label, {});
            GUILayout::DoLabel(ReravUveruv::GUIContent::Temp(String("line two")), label, {});
            GUILayout::EndScrollView();
            GUILayout::TextField(String("help"), field);
            ReravUveruv::GUI::DragWindow();
        });
        ScriptRuntime::Ref<ReravUveruv::GUIContent> title = ReravUveruv::GUIContent::Create(String("Console"));
        // Where the console stands after a drag of (30, 10) from (8, 8).
        const auto declare = [&] {
            ReravUveruv::GUI::set_skin(skin);
            GUILayout::DoWindow(7, ReravUveruv::Rect(38, 18, 116, 96), contents, title, frame, {});
        };
        WindowPass(InputEvent::kLayout, Vector2f(-1, -1), declare);
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, width, height));
        session->device->Clear(7, ColorRGBAf(0.15f, 0.2f, 0.3f, 1), 1, 0);
        WindowPass(InputEvent::kRepaint, Vector2f(-1, -1), declare);
        ReravUveruv::Object::DestroyImmediate(ScriptRuntime::Ref<ReravUveruv::Object>(skin.Get()));
        builtinFont->SetCachedScriptingObject(nullptr); // the runtime's reset below frees the wrapper
    }
    const RGBA8Image image = korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, width, height);
    EndWindowTest(image, "gui_debug_console");
}
