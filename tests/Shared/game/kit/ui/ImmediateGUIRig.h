#pragma once
// Immediate-mode GUI on the game UI harness: display 0's GUI state, a skin of plain styles (button,
// label, toggle, text field told apart by their style), the glyph-grid measuring of the layout
// tests, and every control drawn in a repaint recorded with its kind, text, on state, absolute
// rectangle and the GUI colour it was drawn in. Pass(body) runs one layout event and one repaint;
// Click(draw, body) presses and releases the mouse over a recorded control.
#include "tests/Runtime/ScriptApi/GUILayoutTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/Graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameUITests
{
struct GUIDraw
{
    std::string kind; // "button", "label", "toggle", "textField" or "other"
    std::string text;
    bool on = false;
    ReravUveruv::Rect rect; // absolute GUI coordinates
    ReravUveruv::Color color;
};

// The GUI state, the skin and the stand-ins, for a test or a benchmark that has a screen and a device.
class ImmediateGUI
{
public:
    static inline std::vector<GUIDraw>* s_Draws = nullptr;
    static inline ImmediateGUI* s_Rig = nullptr;
    static inline int s_TextureDraws = 0;

    ImmediateGUI()
    {
        using namespace guilayouttest;
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcHeight), (const void*)&FakeCalcHeight);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth), (const void*)&FakeCalcMinMaxWidth);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
            (const void*)&FakeCalcSizeWithConstraints);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_Draw), (const void*)&RecordDraw);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_Draw2), (const void*)&RecordDraw2);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_DrawTexture), (const void*)&RecordTexture);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blendMaterial), (const void*)&NoMaterial);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blitMaterial), (const void*)&NoMaterial);
        Add(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_GetDefaultSkin), (const void*)&DefaultSkin);
        // The native controls, recorded on repaint and then run as they are.
        Wrap(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoLabel), s_NativeLabel, (const void*)&Label);
        Wrap(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoButton), s_NativeButton, (const void*)&Button);
        Wrap(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoToggle), s_NativeToggle, (const void*)&Toggle);
        InitGUIState(0);
        m_Skin = Ref<ReravUveruv::GUISkin>(
            static_cast<ReravUveruv::GUISkin*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ReravUveruv::GUISkin>())));
        m_Skin->m_Settings = ScriptRuntime::New<ReravUveruv::GUISettings>();
        m_Skin->m_CustomStyles = ScriptRuntime::NewArray<Ref<ReravUveruv::GUIStyle>>(1);
        for (int i = 0; Ref<ReravUveruv::GUIStyle>* slot = m_Skin->BuiltinSlot(i); ++i)
        {
            *slot = ScriptRuntime::New<ReravUveruv::GUIStyle>();
            (*slot)->set_stretchWidth(false);
        }
        m_Skin->m_CachedPtr = &m_FakeEngineObject;
        m_Skin->FindStyle(String("box"));
        s_Rig = this;
        s_TextureDraws = 0;
    }
    ~ImmediateGUI()
    {
        m_Skin->m_CachedPtr = nullptr;
        m_Skin = nullptr;
        s_Rig = nullptr;
        s_Draws = nullptr;
        m_Owner = ObjectGUIState();
        ReravUveruv::GUILayoutUtility::ResetStatics();
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        ReravUveruv::GUISkin::ResetStatics();
    }
    ImmediateGUI(const ImmediateGUI&) = delete;
    ImmediateGUI& operator=(const ImmediateGUI&) = delete;

    // One event through the body as a layout-using OnGUI of owner `owner`.
    void Send(int type, float x, float y, const std::function<void()>& body)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.button = 0;
        GUIState& state = GetGUIState();
        state.SetEvent(event);
        state.clipState.BeginOnGUI(*state.currentEvent);
        state.BeginOnGUI(m_Owner);
        ReravUveruv::GUIUtility::BeginGUI(0, kOwner, 1);
        body();
        ReravUveruv::GUIUtility::EndGUI(1);
        state.EndOnGUI();
        state.clipState.EndOnGUI(*state.currentEvent);
    }
    // A layout event and a repaint; the controls the repaint drew.
    std::vector<GUIDraw> Pass(const std::function<void()>& body)
    {
        std::vector<GUIDraw> draws;
        Send(InputEvent::kLayout, 0, 0, body);
        s_Draws = &draws;
        Send(InputEvent::kRepaint, 0, 0, body);
        s_Draws = nullptr;
        return draws;
    }
    // The mouse pressed and released over the control's centre, each after its layout event.
    void Click(const GUIDraw& control, const std::function<void()>& body)
    {
        const float x = control.rect.m_XMin + control.rect.m_Width / 2, y = control.rect.m_YMin + control.rect.m_Height / 2;
        for (int type : {int(InputEvent::kMouseDown), int(InputEvent::kMouseUp)})
        {
            Send(InputEvent::kLayout, x, y, body);
            Send(type, x, y, body);
        }
    }
    static constexpr int32_t kOwner = 4242;

private:
    static void Add(const char* signature, const void* function)
    {
        // Under the full signature and the bare name: a lookup tries the full one first.
        const std::string name(signature);
        scripting_add_internal_call(name.c_str(), function);
        scripting_add_internal_call(name.substr(0, name.find('(')).c_str(), function);
    }
    using LabelFn = void (*)(ReravUveruv::Rect&, ScriptingObject*, void*);
    using ButtonFn = uint8_t (*)(ReravUveruv::Rect&, ScriptingObject*, void*);
    using ToggleFn = uint8_t (*)(ReravUveruv::Rect&, int32_t, uint8_t, ScriptingObject*, void*);
    static inline const void* s_NativeLabel = nullptr;
    static inline const void* s_NativeButton = nullptr;
    static inline const void* s_NativeToggle = nullptr;
    // The engine's function is taken once per process, before the stand-in replaces it.
    static void Wrap(const char* signature, const void*& native, const void* function)
    {
        if (native == nullptr)
            native = scripting_resolve_internal_call(signature);
        Add(signature, function);
    }
    static bool Repainting() { return GetGUIState().currentEvent->type == InputEvent::kRepaint; }
    static void Label(ReravUveruv::Rect& position, ScriptingObject* content, void* style)
    {
        if (Repainting())
            Record(style, position, content, false);
        reinterpret_cast<LabelFn>(const_cast<void*>(s_NativeLabel))(position, content, style);
    }
    static uint8_t Button(ReravUveruv::Rect& position, ScriptingObject* content, void* style)
    {
        if (Repainting())
            Record(style, position, content, false);
        return reinterpret_cast<ButtonFn>(const_cast<void*>(s_NativeButton))(position, content, style);
    }
    static uint8_t Toggle(ReravUveruv::Rect& position, int32_t id, uint8_t value, ScriptingObject* content, void* style)
    {
        if (Repainting())
            Record(style, position, content, value != 0);
        return reinterpret_cast<ToggleFn>(const_cast<void*>(s_NativeToggle))(position, id, value, content, style);
    }
    static ScriptingObject* NoMaterial() { return nullptr; }
    static ScriptingObject* DefaultSkin(int32_t) { return s_Rig != nullptr ? s_Rig->m_Skin.Get() : nullptr; }
    std::string KindOf(void* style) const
    {
        if (style == m_Skin->get_button()->m_Ptr)
            return "button";
        if (style == m_Skin->get_label()->m_Ptr)
            return "label";
        if (style == m_Skin->get_toggle()->m_Ptr)
            return "toggle";
        if (style == m_Skin->get_textField()->m_Ptr)
            return "textField";
        return "other";
    }
    static void Record(void* style, ReravUveruv::Rect rect, ScriptingObject* content, bool on)
    {
        if (s_Draws == nullptr || s_Rig == nullptr)
            return;
        const Vector2f origin = GetGUIState().clipState.Clip(Vector2f(0, 0));
        rect.m_XMin -= origin.x;
        rect.m_YMin -= origin.y;
        auto* c = static_cast<ReravUveruv::GUIContent*>(content);
        const std::string text = c != nullptr && !c->m_Text.IsNull() ? c->m_Text.ToUTF8() : std::string();
        s_Draws->push_back({s_Rig->KindOf(style), text, on, rect, ReravUveruv::GUI::get_color()});
    }
    static void RecordDraw(ScriptingObject* content, ReravUveruv::Internal_DrawArguments& a)
    {
        Record(a.target, a.position, content, a.on != 0);
    }
    static void RecordDraw2(void* style, ReravUveruv::Rect& position, ScriptingObject* content, int32_t, uint8_t on)
    {
        Record(style, position, content, on != 0);
    }
    static void RecordTexture(ReravUveruv::InternalDrawTextureArguments&) { ++s_TextureDraws; }

    Ref<ReravUveruv::GUISkin> m_Skin;
    ObjectGUIState m_Owner;
    int m_FakeEngineObject = 0;
};

class ImmediateGUIRig : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        gui = std::make_unique<ImmediateGUI>();
    }
    void TearDown() override
    {
        gui.reset();
        GameUITest::TearDown();
    }
    std::vector<GUIDraw> Pass(const std::function<void()>& body) { return gui->Pass(body); }
    void Click(const GUIDraw& control, const std::function<void()>& body) { gui->Click(control, body); }
    static std::vector<GUIDraw> OfKind(const std::vector<GUIDraw>& draws, const std::string& kind)
    {
        std::vector<GUIDraw> out;
        for (const GUIDraw& d : draws)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }
    static const GUIDraw* Find(const std::vector<GUIDraw>& draws, const std::string& kind, const std::string& text)
    {
        for (const GUIDraw& d : draws)
            if (d.kind == kind && d.text == text)
                return &d;
        return nullptr;
    }

    std::unique_ptr<ImmediateGUI> gui;
};
}
