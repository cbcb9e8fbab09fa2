// GUI text fields: the cut to the maximum length, the on-screen keyboard strategy (tap, mirrored
// text, done, a second field, the password mask) and the in-place strategy (clicks, drags, keys,
// glyph checks, the composition), the text-field-input flag and a huge paste.
#include "tests/Runtime/ScriptApi/TextEditorTestSupport.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace texteditortest;

namespace
{
constexpr int kTouchPlatform = 8;
constexpr int kDesktopPlatform = 13;

class TextFieldTest : public TextEditorWorld
{
protected:
    const RU::Rect field{0, 0, 400, 20};

    Ref<RU::GUIContent> Content(const char* text) { return RU::GUIContent::Create(String(text)); }
    // One call of the field on the current event.
    void Field(const Ref<RU::GUIContent>& content, int id = 5, bool multiline = false, int maxLength = -1,
               String secure = String())
    {
        RU::GUI::DoTextField(field, id, content, multiline, maxLength, fieldStyle, secure, u'*');
    }
    void On(const InputEvent& e, const Ref<RU::GUIContent>& content, int id = 5, bool multiline = false,
            int maxLength = -1, String secure = String())
    {
        Send(e);
        Field(content, id, multiline, maxLength, secure);
    }
    static InputEvent Click(float x, int clicks = 1, int modifiers = 0)
    {
        InputEvent e = Event(InputEvent::kMouseDown, x, 10);
        e.clickCount = clicks;
        e.modifiers = modifiers;
        return e;
    }
    Ref<RU::TextEditor> EditorOf(int id)
    {
        Ref<ScriptingObject> held = RU::GUIStateObjects::GetStateObject(RU::SystemTypeOf<RU::TextEditor>(), id);
        return Ref<RU::TextEditor>(static_cast<RU::TextEditor*>(held.Get()));
    }
};
} // namespace

TEST_F(TextFieldTest, TheTextIsCutToTheMaximumLengthBeforeAnythingElse)
{
    Ref<RU::GUIContent> content = Content("abcdefghijkl");
    state->EndOnGUI();
    EXPECT_EQ(scripttest::Raised([&] { Field(content, 5, false, 10); }).first, "System.ArgumentException")
        << "outside OnGUI";
    EXPECT_EQ(content->get_text().ToUTF8(), "abcdefghij") << "cut before the OnGUI check";
    state->BeginOnGUI(objectState);

    Ref<RU::GUIContent> unlimited = Content("abcdefghijkl");
    Field(unlimited, 6, false, -1);
    EXPECT_EQ(unlimited->get_text().ToUTF8(), "abcdefghijkl");
    EXPECT_EQ(scripttest::Raised([&] { Field(Ref<RU::GUIContent>()); }).first, "System.NullReferenceException");
    EXPECT_EQ(EditorOf(6)->get_text().ToUTF8(), "abcdefghijkl") << "the editor holds the field's text";
}

TEST_F(TextFieldTest, ATapOpensTheKeyboardWhoseTextIsMirroredOnRepaintUntilItIsDone)
{
    s_Platform = kTouchPlatform;
    RecordingKeyboardShell& shell = GetHeadlessKeyboardShell();
    Ref<RU::GUIContent> content = Content("hi");
    On(Click(500), content, 5, true, 10);
    EXPECT_TRUE(shell.calls.empty()) << "a tap outside does nothing";

    On(Click(5), content, 5, true, 10);
    EXPECT_EQ(CurrentType(), InputEvent::kUsed);
    EXPECT_EQ(RU::GUIUtility::get_hotControl(), 5);
    EXPECT_EQ(RU::GUIUtility::get_keyboardControl(), 5);
    EXPECT_EQ(RU::GUI::GetHotTextField(), 5);
    ASSERT_FALSE(shell.calls.empty());
    EXPECT_EQ(shell.calls[0], "Create 0 1100 'hi' ''") << "type 0, autocorrection, multi-line, not secure";
    On(Event(InputEvent::kMouseUp, 5, 10), content, 5, true, 10);
    EXPECT_EQ(RU::GUIUtility::get_hotControl(), 5) << "the field never releases the hot control";

    shell.text = "hello world!";
    RU::GUI::set_changed(false);
    On(Event(InputEvent::kRepaint), content, 5, true, 10);
    EXPECT_EQ(content->get_text().ToUTF8(), "hello worl") << "mirrored and cut";
    EXPECT_FALSE(RU::GUI::get_changed()) << "changed only when done";
    EXPECT_EQ(s_StyleDraws.back(), "hello worl");
    shell.done = true;
    On(Event(InputEvent::kRepaint), content, 5, true, 10);
    EXPECT_TRUE(RU::GUI::get_changed());
    EXPECT_FALSE(EditorOf(5)->keyboardOnScreen) << "released when done";
}

TEST_F(TextFieldTest, TappingASecondFieldReleasesTheFirstFieldsKeyboard)
{
    s_Platform = kTouchPlatform;
    Ref<RU::GUIContent> first = Content("one"), second = Content("two");
    On(Click(5), first, 5);
    ASSERT_TRUE(EditorOf(5)->keyboardOnScreen);
    On(Click(5), second, 6);
    EXPECT_FALSE(EditorOf(5)->keyboardOnScreen);
    EXPECT_TRUE(EditorOf(6)->keyboardOnScreen);
    EXPECT_EQ(RU::GUI::GetHotTextField(), 6);
    EXPECT_EQ(RU::GUIUtility::get_keyboardControl(), 6);
}

TEST_F(TextFieldTest, ASecureTextIsMaskedOnRepaintAndMouseDownOnly)
{
    struct Row
    {
        int type;
        const char* shown;
    };
    for (const Row& row : {Row{InputEvent::kRepaint, "****"}, Row{InputEvent::kMouseDown, "****"},
                           Row{InputEvent::kKeyDown, "pass"}, Row{InputEvent::kLayout, "pass"}})
    {
        Send(Event(row.type));
        EXPECT_EQ(RU::GUI::PasswordFieldGetStrToShow(String("pass"), u'*').ToUTF8(), row.shown) << row.type;
    }

    s_Platform = kTouchPlatform;
    Ref<RU::GUIContent> content = Content("pass");
    On(Click(5), content, 5, false, -1, String("pass"));
    EXPECT_EQ(GetHeadlessKeyboardShell().calls[0], "Create 0 1010 'pass' ''") << "secure";
    On(Event(InputEvent::kRepaint), content, 5, false, -1, String("pass"));
    EXPECT_EQ(s_StyleDraws.back(), "****");
    EXPECT_EQ(content->get_text().ToUTF8(), "pass") << "the real text again afterwards";
}

TEST_F(TextFieldTest, ClicksAndDragsSelectInPlace)
{
    s_Platform = kDesktopPlatform;
    Ref<RU::GUIContent> content = Content("ab cd ef");
    On(Click(20), content);
    EXPECT_EQ(CurrentType(), InputEvent::kUsed);
    EXPECT_EQ(RU::GUIUtility::get_hotControl(), 5);
    EXPECT_EQ(RU::GUIUtility::get_keyboardControl(), 5);
    Ref<RU::TextEditor> editor = EditorOf(5);
    EXPECT_TRUE(editor->hasFocus);
    EXPECT_EQ(editor->get_cursorIndex(), 2);
    EXPECT_FALSE(editor->get_hasSelection()) << "a click is no focus gain that selects all";

    On(Event(InputEvent::kMouseDrag, 60, 10), content);
    EXPECT_EQ(editor->get_SelectedText().ToUTF8(), " cd ");
    On(Event(InputEvent::kMouseUp, 60, 10), content);
    EXPECT_EQ(RU::GUIUtility::get_hotControl(), 0);

    On(Click(40, 2), content);
    EXPECT_EQ(editor->get_SelectedText().ToUTF8(), "cd") << "a double click selects the word";
    On(Event(InputEvent::kMouseDrag, 70, 10), content);
    EXPECT_EQ(editor->get_SelectedText().ToUTF8(), "cd ef") << "and drags by words";
    On(Event(InputEvent::kMouseUp, 70, 10), content);

    Ref<RU::GUIContent> lines = Content("ab\ncd\nef");
    On(Click(40, 3), lines, 7, true);
    EXPECT_EQ(EditorOf(7)->get_SelectedText().ToUTF8(), "cd\n") << "a triple click selects the line";
    On(Event(InputEvent::kMouseUp, 40, 10), lines, 7, true);

    // Dragging with shift moves only the anchor.
    On(Click(10), content);
    InputEvent drag = Event(InputEvent::kMouseDrag, 50, 10);
    drag.modifiers = int(RU::EventModifiers::Shift);
    On(drag, content);
    EXPECT_EQ(editor->get_cursorIndex(), 1);
    EXPECT_EQ(editor->get_selectIndex(), 5);
}

TEST_F(TextFieldTest, KeysEditInPlace)
{
    s_Platform = kDesktopPlatform;
    const int kReturn = 13, kTab = 9;
    struct Row
    {
        const char* name;
        bool multiline;
        InputEvent key;
        const char* expected;
        bool used;
    };
    const Row rows[] = {
        {"a character", false, Key('x', 'x'), "abxc", true},
        {"return in a single line", false, Key(kReturn, '\n'), "abc", false},
        {"alt-return in a single line", false, Key(kReturn, '\n', int(RU::EventModifiers::Alt)), "ab\nc", true},
        {"return in a multi-line field", true, Key(kReturn, '\n'), "ab\nc", true},
        {"tab key", true, Key(kTab, 0), "abc", false},
        {"tab character", true, Key('i', '\t'), "abc", false},
        {"no glyph", false, Key(0, 0x2603), "abc", false},
        {"no character and no composition", false, Key(0, 0), "abc", true},
        {"a mapped chord", false, Key(8, 0, int(RU::EventModifiers::FunctionKey)), "ac", true},
    };
    // The style's font: a wrapper of the fixture's font, its glyphs answered by the stand-in.
    s_FieldFont = ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<RU::Font>());
    Ref<ScriptingObject> fontWrapper(s_FieldFont);
    static_cast<RU::Font*>(s_FieldFont)->m_CachedPtr = font;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Ref<RU::GUIContent> content = Content("abc");
        const int id = row.multiline ? 8 : 9;
        On(Click(20), content, id, row.multiline);
        RU::GUI::set_changed(false);
        s_TextFieldInput.clear();
        On(row.key, content, id, row.multiline);
        EXPECT_EQ(content->get_text().ToUTF8(), row.expected);
        EXPECT_EQ(CurrentType() == InputEvent::kUsed, row.used);
        EXPECT_EQ(RU::GUI::get_changed(), std::string(row.expected) != "abc");
        const bool returnsAtOnce = std::string(row.name).find("tab") == 0 || std::string(row.name) ==
                                                                                  "return in a single line";
        EXPECT_EQ(!s_TextFieldInput.empty(), !returnsAtOnce) << "the focused field flags text input";
    }
    s_FieldFont = nullptr;

    // A key for another field, and the flag through the real call.
    Ref<RU::GUIContent> content = Content("abc");
    On(Key('x', 'x'), content, 10);
    EXPECT_EQ(content->get_text().ToUTF8(), "abc") << "not the keyboard control";
}

TEST_F(TextFieldTest, TheCompositionReplacesTheSelectionAndIsDrawnAtTheCursor)
{
    s_Platform = kDesktopPlatform;
    Ref<RU::GUIContent> content = Content("abcd");
    On(Click(10), content);
    On(Event(InputEvent::kMouseDrag, 30, 10), content);
    s_Composition = "ka";
    On(Key(0, 0), content);
    EXPECT_EQ(content->get_text().ToUTF8(), "ad") << "the selection gives way to the composition";
    EXPECT_TRUE(RU::GUI::get_changed());
    On(Event(InputEvent::kRepaint), content);
    ASSERT_FALSE(s_SelectionDraws.empty());
    EXPECT_EQ(s_SelectionDraws.back().text, "akad");
    EXPECT_TRUE(s_SelectionDraws.back().composition);
    EXPECT_EQ(s_SelectionDraws.back().first, 1);
    EXPECT_EQ(s_SelectionDraws.back().last, 3);

    // An unfocused field draws plainly.
    s_StyleDraws.clear();
    Ref<RU::GUIContent> other = Content("zz");
    On(Event(InputEvent::kRepaint), other, 11);
    EXPECT_EQ(s_StyleDraws, std::vector<std::string>{"zz"});
}

TEST_F(TextFieldTest, AMegabytePasteIntoTenCharactersKeepsTen)
{
    s_Platform = kDesktopPlatform;
    std::string huge(1 << 20, 'q');
    for (size_t i = 4096; i < huge.size(); i += 4096)
        huge[i] = '\n';
    RU::GUIUtility::set_systemCopyBuffer(String(huge));
    Ref<RU::GUIContent> content = Content("ab");
    On(Click(20), content, 5, false, 10);
    On(Key('v', 0, int(RU::EventModifiers::Control)), content, 5, false, 10);
    EXPECT_EQ(content->get_text().ToUTF8(), "abqqqqqqqq");
    EXPECT_EQ(EditorOf(5)->get_text().Length(), 10) << "the editor keeps only what the field keeps";
    EXPECT_LE(EditorOf(5)->get_cursorIndex(), 10);
}
