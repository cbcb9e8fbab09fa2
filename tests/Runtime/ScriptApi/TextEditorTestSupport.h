#pragma once
// The text editor's and text fields' world: the GUI style world (glyphs 10 x 16 on a grid, display
// 0's GUI state inside an OnGUI call) with the script API and the master event. The platform number
// (touch or desktop), the input method's composition and the selection draws are stand-ins under
// their call names that record what they are given; the selection draw then runs the real one.
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"

#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "Runtime/Export/IMGUI/GUIEventInternalCalls.h"
#include "Runtime/Export/IMGUI/GUIStyleInternalCalls.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TextEditor.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <vector>

void RegisterAllInternalCalls();

namespace texteditortest
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RU = ReravUveruv;

struct SelectionDraw
{
    std::string text;
    int first, last;
    bool composition;
    RU::Vector2 contentOffset, clipOffset;
};
inline std::vector<SelectionDraw> s_SelectionDraws;
inline int s_Platform = 8;
inline std::string s_Composition;
inline RU::Vector2 s_CompositionCursor;

inline std::vector<std::string> s_StyleDraws; // the content texts the control form drew
inline std::vector<bool> s_TextFieldInput;
inline ScriptingObject* s_FieldFont = nullptr;
inline char16_t s_MissingGlyph = 0x2603;

inline int FakePlatform() { return s_Platform; }
inline ScriptingString* FakeComposition() { return String(s_Composition).Get(); }
inline void FakeCompositionCursor(RU::Vector2& p) { s_CompositionCursor = p; }
inline void RecordSelectionDraw(ScriptingObject* content, RU::Internal_DrawWithTextSelectionArguments& arguments)
{
    auto* native = static_cast<::GUIStyle*>(arguments.target);
    s_SelectionDraws.push_back({static_cast<RU::GUIContent*>(content)->get_text().ToUTF8(), arguments.firstPos,
                                arguments.lastPos, arguments.drawSelectionAsComposition != 0,
                                RU::Vector2(native->m_ContentOffset.x, native->m_ContentOffset.y),
                                RU::Vector2(native->m_ClipOffset.x, native->m_ClipOffset.y)});
    RU::GUIStyle_CUSTOM_Internal_DrawWithTextSelection(content, arguments);
}

inline void RecordStyleDraw(void* style, RU::Rect& position, ScriptingObject* content, int32_t id, uint8_t on)
{
    s_StyleDraws.push_back(static_cast<RU::GUIContent*>(content)->get_text().ToUTF8());
    RU::GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(style, position, content, id, on);
}
inline void RecordTextFieldInput(uint8_t value) { s_TextFieldInput.push_back(value != 0); }
inline ScriptingObject* FakeStyleFont(ScriptingObject*) { return s_FieldFont; }
inline uint8_t FakeHasCharacter(ScriptingObject*, uint16_t c) { return c != s_MissingGlyph ? 1 : 0; }

class TextEditorWorld : public guistyletest::GUIStyleDrawTest
{
protected:
    TextEditorWorld()
    {
        RU::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        // Each cell resolves once per program, so the stand-ins are in place before the first use.
        scripting_add_internal_call("ReravUveruv.Application::get_platform()", (const void*)&FakePlatform);
        scripting_add_internal_call("ReravUveruv.Input::get_compositionString()", (const void*)&FakeComposition);
        scripting_add_internal_call("ReravUveruv.Input::INTERNAL_set_compositionCursorPos(ReravUveruv.Vector2&)",
                                    (const void*)&FakeCompositionCursor);
        scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_DrawWithTextSelection(ReravUveruv.GUIContent,"
                                    "ReravUveruv.Internal_DrawWithTextSelectionArguments&)",
                                    (const void*)&RecordSelectionDraw);
        scripting_add_internal_call("ReravUveruv.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,ReravUveruv.Rect&,"
                                    "ReravUveruv.GUIContent,System.Int32,System.Boolean)",
                                    (const void*)&RecordStyleDraw);
        scripting_add_internal_call("ReravUveruv.GUIUtility::set_textFieldInput(System.Boolean)",
                                    (const void*)&RecordTextFieldInput);
        scripting_add_internal_call("ReravUveruv.GUIStyle::GetFontInternal()", (const void*)&FakeStyleFont);
        scripting_add_internal_call("ReravUveruv.Font::HasCharacter(System.Char)", (const void*)&FakeHasCharacter);
        s_StyleDraws.clear();
        s_TextFieldInput.clear();
        s_FieldFont = nullptr;
        fieldStyle = ScriptRuntime::New<RU::GUIStyle>();
        s_SelectionDraws.clear();
        s_Platform = 8;
        s_Composition.clear();
        state->BeginOnGUI(objectState);
        Send(Event(InputEvent::kLayout));
    }
    ~TextEditorWorld() override
    {
        state->EndOnGUI();
        RU::GUIUtility::set_systemCopyBuffer(String(""));
        SetMakeMasterEventCurrentFunction(nullptr); // the next world starts before the calls are bound
        GetHeadlessKeyboardShell() = RecordingKeyboardShell();
        fieldStyle = Ref<RU::GUIStyle>(); // freed while its engine calls are bound
        ScriptRuntime::SafePoint();
        ScriptRuntime::ResetForTests();
    }

    static InputEvent Event(int type, float x = -1, float y = -1)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        return e;
    }
    static InputEvent Key(unsigned short keycode, unsigned short character, int modifiers = 0)
    {
        InputEvent e;
        e.type = InputEvent::kKeyDown;
        e.keycode = keycode;
        e.character = character;
        e.modifiers = modifiers;
        return e;
    }
    // Makes `e` the current event (through the master event) with the top clip open.
    void Send(const InputEvent& e)
    {
        RU::Event::Internal_MakeMasterEventCurrent(0);
        state->SetEvent(e);
        state->clipState.EndThroughException();
        state->clipState.BeginOnGUI(*state->currentEvent);
    }
    int32_t CurrentType() { return RU::Event::get_current() ? int32_t(RU::Event::get_current()->get_type()) : -1; }

    // An editor over `text` as its field would hold it, with the style the fixture measures with.
    Ref<RU::TextEditor> Editor(const char* text, int cursor, int select, bool multiline = false)
    {
        Ref<RU::TextEditor> editor = ScriptRuntime::New<RU::TextEditor>();
        editor->style = fieldStyle;
        editor->controlID = 77; // not the keyboard control: no focus change on the way
        editor->multiline = multiline;
        editor->set_position(RU::Rect(0, 0, multiline ? 50.0f : 400.0f, 100));
        editor->set_text(String(text));
        editor->m_CursorIndex = cursor; // as left by a text shortened elsewhere: not clamped
        editor->m_SelectIndex = select;
        return editor;
    }
    Ref<RU::GUIStyle> MultiLineStyle()
    {
        Ref<RU::GUIStyle> style = ScriptRuntime::New<RU::GUIStyle>();
        style->set_wordWrap(true);
        return style;
    }

    ObjectGUIState objectState;
    Ref<RU::GUIStyle> fieldStyle;
};
} // namespace texteditortest
