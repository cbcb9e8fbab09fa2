#pragma once
// The script GUI's world on the recording device: the script classes with every internal call, display
// 0's GUI state, events sent through it as one OnGUI call each, and the style and texture draws
// recorded by stand-ins under the draw calls' names (a process's call cells bind once, so every test
// of a program sees the stand-ins). The process clock is a virtual one the tests move.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/RenderingInternalCallTable.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

void RegisterAllInternalCalls();

namespace scriptgui
{
using ReravUveruv::Rect;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct StyleDraw
{
    void* style;
    Rect rect;
    std::string text;
    int32_t controlID; // -1 for the explicit-state form
    bool hover, active, on;
};
inline std::vector<StyleDraw> s_StyleDraws;
inline std::vector<ReravUveruv::InternalDrawTextureArguments> s_TextureDraws;

inline std::string TextOf(ScriptingObject* content)
{
    auto* c = static_cast<ReravUveruv::GUIContent*>(content);
    return c != nullptr && !c->m_Text.IsNull() ? c->m_Text.ToUTF8() : std::string();
}
inline void RecordDraw(ScriptingObject* content, ReravUveruv::Internal_DrawArguments& a)
{
    s_StyleDraws.push_back({a.target, a.position, TextOf(content), -1, a.isHover != 0, a.isActive != 0, a.on != 0});
}
inline void RecordDraw2(void* style, Rect& position, ScriptingObject* content, int32_t id, uint8_t on)
{
    s_StyleDraws.push_back({style, position, TextOf(content), id, false, false, on != 0});
}
inline void RecordTexture(ReravUveruv::InternalDrawTextureArguments& a) { s_TextureDraws.push_back(a); }

inline void AddCall(const char* signature, const void* function)
{
    const std::string name(signature);
    scripting_add_internal_call(name.substr(0, name.find('(')).c_str(), function);
}

inline ScriptingObject* NoMaterial() { return nullptr; }

class ScriptGUIWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        AddCall(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_Draw), (const void*)&RecordDraw);
        AddCall(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_Draw2), (const void*)&RecordDraw2);
        AddCall(KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_DrawTexture), (const void*)&RecordTexture);
        AddCall(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blendMaterial), (const void*)&NoMaterial);
        AddCall(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blitMaterial), (const void*)&NoMaterial);
        s_StyleDraws.clear();
        s_TextureDraws.clear();
        SetClock(&clock);
        screen.SetResolutionImmediate(320, 240, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device);
        InitGUIState(0);
        state = &GetGUIState();
    }
    void TearDown() override
    {
        for (Ref<ReravUveruv::GUISkin>& skin : m_Skins)
            skin->m_CachedPtr = nullptr;
        m_Skins.clear();
        objectState = ObjectGUIState();
        SetClock(nullptr);
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
        ReravUveruv::GUISkin::ResetStatics();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }

    static InputEvent Mouse(int type, float x, float y)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        return e;
    }
    // One OnGUI call of `body` for `event`; returns the event's type afterwards (12 when used).
    int Send(const InputEvent& event, const std::function<void()>& body)
    {
        state->SetEvent(event);
        state->clipState.BeginOnGUI(*state->currentEvent);
        state->BeginOnGUI(objectState);
        body();
        state->EndOnGUI();
        state->clipState.EndOnGUI(*state->currentEvent);
        return state->currentEvent->type;
    }
    int Send(int type, float x, float y, const std::function<void()>& body) { return Send(Mouse(type, x, y), body); }
    static Ref<ReravUveruv::GUIStyle> NewStyle() { return ScriptRuntime::New<ReravUveruv::GUIStyle>(); }
    // A skin without an engine object (the tests pretend it has one; nothing reads through it), its
    // built-in styles named and cached. Made current by GUI.skin's setter.
    Ref<ReravUveruv::GUISkin> MakeSkin()
    {
        Ref<ReravUveruv::GUISkin> skin(static_cast<ReravUveruv::GUISkin*>(
            ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ReravUveruv::GUISkin>())));
        skin->m_Settings = ScriptRuntime::New<ReravUveruv::GUISettings>();
        skin->m_CustomStyles = ScriptRuntime::NewArray<Ref<ReravUveruv::GUIStyle>>(1);
        skin->m_CachedPtr = &m_FakeEngineObject;
        skin->FindStyle(String("box"));
        m_Skins.push_back(skin);
        return skin;
    }
    static std::vector<StyleDraw> DrawsOf(const Ref<ReravUveruv::GUIStyle>& style)
    {
        std::vector<StyleDraw> out;
        for (const StyleDraw& d : s_StyleDraws)
            if (d.style == style->m_Ptr)
                out.push_back(d);
        return out;
    }

    VirtualClock clock{100.0};
    TestScreenManager screen;
    RecordingGfxDevice device;
    GUIState* state = nullptr;
    ObjectGUIState objectState;

private:
    int m_FakeEngineObject = 0;
    std::vector<Ref<ReravUveruv::GUISkin>> m_Skins;
};
}
