// GUI text fields: the one text-field control and its two input strategies.
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/TextEditor.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace ReravUveruv
{
namespace TextFieldDetail
{
struct TextFieldStatics
{
    int32_t hotTextField = -1;
};
TextFieldStatics& FieldStatics()
{
    static TextFieldStatics* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUI.TextField", [] { FieldStatics() = TextFieldStatics(); });
        return new TextFieldStatics();
    }();
    return *s_Statics;
}

Ref<TextEditor> EditorOf(int32_t id)
{
    Ref<ScriptingObject> held = GUIStateObjects::GetStateObject(SystemTypeOf<TextEditor>(), id);
    return Ref<TextEditor>(static_cast<TextEditor*>(held.Get()));
}

// Cuts the content's text to maxLength when that is 0 or more.
void CutToMaxLength(GUIContent& content, int32_t maxLength)
{
    if (maxLength >= 0 && content.m_Text.Length() > maxLength)
        content.m_Text = String(content.m_Text.Units().substr(0, size_t(maxLength)));
}

Ref<GUISettings> SkinSettings()
{
    Ref<GUISkin> skin = GUISkin::get_current();
    return skin ? skin->get_settings() : Ref<GUISettings>();
}

constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';
}


int32_t GUI::GetHotTextField() { return TextFieldDetail::FieldStatics().hotTextField; }

void GUI::DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                      Ref<GUIStyle> style)
{
    DoTextField(position, id, std::move(content), multiline, maxLength, std::move(style), String(), 0);
}

void GUI::DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                      Ref<GUIStyle> style, String secureText)
{
    DoTextField(position, id, std::move(content), multiline, maxLength, std::move(style), std::move(secureText), 0);
}

void GUI::DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                      Ref<GUIStyle> style, String secureText, char16_t maskChar)
{
    if (!content || !style)
        Scripting::RaiseNullException("");
    TextFieldDetail::CutToMaxLength(*content, maxLength);
    GUIUtility::CheckOnGUI();
    Ref<TextEditor> editor = TextFieldDetail::EditorOf(id);
    editor->set_text(content->get_text());
    editor->style = style;
    editor->set_position(position);
    editor->multiline = multiline;
    editor->controlID = id;
    editor->DetectFocusChange();
    if (TouchScreenKeyboard::get_isSupported())
        HandleTextFieldEventForTouchscreen(position, id, content, multiline, maxLength, style, std::move(secureText),
                                           maskChar, editor);
    else
        HandleTextFieldEventForDesktop(position, id, content, multiline, maxLength, style, editor);
    editor->UpdateScrollOffsetIfNeeded();
}

String GUI::PasswordFieldGetStrToShow(String password, char16_t maskChar)
{
    Ref<Event> current = Event::get_current();
    const EventType type = current ? current->get_type() : EventType::Ignore;
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return password;
    return String(std::u16string_view(std::u16string(size_t(password.Length()), maskChar)));
}

void GUI::HandleTextFieldEventForTouchscreen(Rect position, int32_t id, Ref<GUIContent> content, bool multiline,
                                             int32_t maxLength, Ref<GUIStyle> style, String secureText,
                                             char16_t maskChar, Ref<TextEditor> editor)
{
    Ref<Event> current = Event::get_current();
    if (!current)
        return;
    switch (current->get_type())
    {
    case EventType::MouseDown:
    {
        if (!position.Contains(current->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        int32_t& hot = TextFieldDetail::FieldStatics().hotTextField;
        if (hot != -1 && hot != id)
            TextFieldDetail::EditorOf(hot)->keyboardOnScreen = Ref<TouchScreenKeyboard>();
        hot = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        const bool secure = !secureText.IsNull();
        editor->keyboardOnScreen = TouchScreenKeyboard::Open(secure ? secureText : content->get_text(),
                                                             TouchScreenKeyboardType::Default, true, multiline,
                                                             secure);
        current->Use();
        break;
    }
    case EventType::Repaint:
    {
        if (Ref<TouchScreenKeyboard> keyboard = editor->keyboardOnScreen)
        {
            content->set_text(keyboard->get_text());
            TextFieldDetail::CutToMaxLength(*content, maxLength);
            if (keyboard->get_done())
            {
                editor->keyboardOnScreen = Ref<TouchScreenKeyboard>();
                set_changed(true);
            }
        }
        const String text = content->get_text();
        if (!secureText.IsNull())
            content->set_text(PasswordFieldGetStrToShow(text, maskChar));
        style->Draw(position, content, id, false);
        content->set_text(text);
        break;
    }
    default: break;
    }
}

void GUI::HandleTextFieldEventForDesktop(Rect position, int32_t id, Ref<GUIContent> content, bool multiline,
                                         int32_t maxLength, Ref<GUIStyle> style, Ref<TextEditor> editor)
{
    Ref<Event> current = Event::get_current();
    if (!current)
        return;
    bool changed = false;
    switch (current->get_type())
    {
    case EventType::MouseDown:
    {
        if (!position.Contains(current->get_mousePosition()))
            break;
        GUIUtility::set_hotControl(id);
        GUIUtility::set_keyboardControl(id);
        editor->hasFocus = true;
        editor->MoveCursorToPosition(current->get_mousePosition());
        // Without a skin the settings' defaults hold: both selections on.
        Ref<GUISettings> settings = TextFieldDetail::SkinSettings();
        const int32_t clicks = current->get_clickCount();
        if (clicks == 2 && (!settings || settings->get_doubleClickSelectsWord()))
        {
            editor->SelectCurrentWord();
            editor->DblClickSnap(DblClickSnapping::Words);
            editor->MouseDragSelectsWholeWords(true);
        }
        if (clicks == 3 && (!settings || settings->get_tripleClickSelectsLine()))
        {
            editor->SelectCurrentParagraph();
            editor->MouseDragSelectsWholeWords(true);
            editor->DblClickSnap(DblClickSnapping::Paragraphs);
        }
        current->Use();
        break;
    }
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            editor->MouseDragSelectsWholeWords(false);
            GUIUtility::set_hotControl(0);
            current->Use();
        }
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
        {
            if (current->get_shift())
                editor->MoveCursorToPosition(current->get_mousePosition());
            else
                editor->SelectToPosition(current->get_mousePosition());
            current->Use();
        }
        break;
    case EventType::KeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        if (editor->HandleKeyEvent(current))
        {
            current->Use();
            changed = true;
            content->set_text(editor->get_text());
            break;
        }
        const char16_t c = current->get_character();
        if (current->get_keyCode() == KeyCode(TextFieldDetail::kTab) || c == TextFieldDetail::kTab)
            return;
        if (c == TextFieldDetail::kLineFeed && !multiline && !current->get_alt())
            return;
        Ref<Font> font = style->get_font();
        if (!font)
        {
            Ref<GUISkin> skin = GUISkin::get_current();
            font = skin ? skin->get_font() : Ref<Font>();
        }
        // Without any font the text draws in the default font, which is taken to have the glyph.
        if (c == TextFieldDetail::kLineFeed || (c != 0 && (!font || font->HasCharacter(c))))
        {
            editor->Insert(c);
            changed = true;
            break;
        }
        if (c == 0)
        {
            if (!Input::compositionString().IsEmpty())
            {
                editor->ReplaceSelection(String(""));
                changed = true;
            }
            current->Use();
        }
        break;
    }
    case EventType::Repaint:
        if (GUIUtility::get_keyboardControl() == id)
            editor->DrawCursor(content->get_text());
        else
            style->Draw(position, content, id, false);
        break;
    default: break;
    }

    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (changed)
    {
        set_changed(true);
        content->set_text(editor->get_text());
        TextFieldDetail::CutToMaxLength(*content, maxLength);
        // The editor keeps the kept text too, so a huge paste is not measured again.
        editor->set_text(content->get_text());
        current->Use();
    }
}
}
