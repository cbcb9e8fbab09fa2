// The text entry control's model: content presets, per-character validation, the character limit,
// the selection ends under a composition and the editing primitives.

#include "ReravUveruv.UI/InputFieldModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::UI::InputFieldModel;
using ScriptRuntime::String;
using ContentType = InputFieldModel::ContentType;
using Validation = InputFieldModel::CharacterValidation;
using LineType = InputFieldModel::LineType;
using InputType = InputFieldModel::InputType;
using KeyboardType = InputFieldModel::KeyboardType;

class RecordingTextModel : public InputFieldModel
{
public:
    std::vector<std::string> changes;
    int labelUpdates = 0;
    int32_t composition = 0;
    std::function<char16_t(std::u16string_view, int32_t, char16_t)> hook;
    int32_t platform = 8;
    std::string clipboard = "unset";
    bool fontHasEverything = true;

    void Type(std::u16string_view keys)
    {
        for (char16_t c : keys)
            Append(c);
    }
    std::string Text() const { return get_text().ToUTF8(); }

protected:
    int32_t CompositionLength() override { return composition; }
    bool HasValidateHook() override { return bool(hook); }
    char16_t InvokeValidateHook(std::u16string_view text, int32_t pos, char16_t ch) override { return hook(text, pos, ch); }
    void SendOnValueChanged() override { changes.push_back(Text()); }
    void UpdateLabel() override { ++labelUpdates; }
    int32_t PlatformCode() override { return platform; }
    String GetClipboard() override { return String(clipboard); }
    void SetClipboard(String value) override { clipboard = value.ToUTF8(); }
    bool FontHasCharacter(char16_t) override { return fontHasEverything; }
};

using Key = InputFieldModel::KeyEvent;
using EditState = InputFieldModel::EditState;
constexpr int32_t kShift = InputFieldModel::kModifierShift;
constexpr int32_t kCtrl = InputFieldModel::kModifierControl;
constexpr int32_t kCommand = InputFieldModel::kModifierCommand;

TEST(InputFieldModel, DefaultsMatchTheControlsLook)
{
    RecordingTextModel model;
    EXPECT_EQ(model.Text(), "");
    EXPECT_FLOAT_EQ(model.m_CaretColor.r, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(model.m_CaretColor.a, 1.0f);
    EXPECT_FLOAT_EQ(model.get_selectionColor().r, 168.0f / 255.0f);
    EXPECT_FLOAT_EQ(model.get_selectionColor().g, 206.0f / 255.0f);
    EXPECT_FLOAT_EQ(model.get_selectionColor().b, 1.0f);
    EXPECT_FLOAT_EQ(model.get_selectionColor().a, 192.0f / 255.0f);
    EXPECT_FLOAT_EQ(model.get_caretBlinkRate(), 0.85f);
    EXPECT_EQ(model.get_caretWidth(), 1);
    EXPECT_EQ(model.get_asteriskChar(), u'*');
    EXPECT_EQ(model.get_characterLimit(), 0);
}

TEST(InputFieldModel, ContentTypesApplyTheirPresets)
{
    struct Row
    {
        ContentType type;
        LineType line;
        InputType input;
        KeyboardType keyboard;
        Validation validation;
    };
    // Each field starts custom and multi-line, so "unchanged" settings show their start values.
    const Row rows[] = {
        {ContentType::Standard, LineType::MultiLineNewline, InputType::Standard, KeyboardType::Default, Validation::None},
        {ContentType::Autocorrected, LineType::MultiLineNewline, InputType::AutoCorrect, KeyboardType::Default,
         Validation::None},
        {ContentType::IntegerNumber, LineType::SingleLine, InputType::Standard, KeyboardType::NumberPad,
         Validation::Integer},
        {ContentType::DecimalNumber, LineType::SingleLine, InputType::Standard, KeyboardType::NumbersAndPunctuation,
         Validation::Decimal},
        {ContentType::Alphanumeric, LineType::SingleLine, InputType::Standard, KeyboardType::ASCIICapable,
         Validation::Alphanumeric},
        {ContentType::Name, LineType::SingleLine, InputType::Standard, KeyboardType::Default, Validation::Name},
        {ContentType::EmailAddress, LineType::SingleLine, InputType::Standard, KeyboardType::EmailAddress,
         Validation::EmailAddress},
        {ContentType::Password, LineType::SingleLine, InputType::Password, KeyboardType::Default, Validation::None},
        {ContentType::Pin, LineType::SingleLine, InputType::Password, KeyboardType::NumberPad, Validation::Integer},
        {ContentType::Custom, LineType::MultiLineNewline, InputType::AutoCorrect, KeyboardType::URL,
         Validation::Decimal},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.type));
        RecordingTextModel model;
        model.m_ContentType = ContentType::Custom;
        model.m_LineType = LineType::MultiLineNewline;
        model.m_InputType = InputType::AutoCorrect;
        model.m_KeyboardType = KeyboardType::URL;
        model.m_CharacterValidation = Validation::Decimal;
        model.set_contentType(row.type);
        EXPECT_EQ(model.get_contentType(), row.type);
        EXPECT_EQ(model.get_lineType(), row.line);
        EXPECT_EQ(model.get_inputType(), row.input);
        EXPECT_EQ(model.get_keyboardType(), row.keyboard);
        EXPECT_EQ(model.get_characterValidation(), row.validation);
    }
}

TEST(InputFieldModel, ChangingOneSettingTurnsThePresetCustom)
{
    RecordingTextModel name;
    name.set_contentType(ContentType::Name);
    name.set_keyboardType(KeyboardType::URL);
    EXPECT_EQ(name.get_contentType(), ContentType::Custom);
    EXPECT_EQ(name.get_characterValidation(), Validation::Name);

    RecordingTextModel standard;
    standard.set_lineType(LineType::MultiLineSubmit);
    EXPECT_EQ(standard.get_contentType(), ContentType::Standard) << "multi-line stays standard";
    standard.set_contentType(ContentType::Autocorrected);
    standard.set_lineType(LineType::MultiLineNewline);
    EXPECT_EQ(standard.get_contentType(), ContentType::Autocorrected);

    RecordingTextModel email;
    email.set_contentType(ContentType::EmailAddress);
    email.set_lineType(LineType::SingleLine);
    EXPECT_EQ(email.get_contentType(), ContentType::EmailAddress) << "an unchanged value is no change";
    email.set_lineType(LineType::MultiLineSubmit);
    EXPECT_EQ(email.get_contentType(), ContentType::Custom);

    RecordingTextModel pin;
    pin.set_contentType(ContentType::Pin);
    pin.set_inputType(InputType::Standard);
    EXPECT_EQ(pin.get_contentType(), ContentType::Custom);
    RecordingTextModel number;
    number.set_contentType(ContentType::IntegerNumber);
    number.set_characterValidation(Validation::Decimal);
    EXPECT_EQ(number.get_contentType(), ContentType::Custom);
}

TEST(InputFieldModel, TypedCharactersPassTheirValidator)
{
    struct Row
    {
        ContentType type;
        std::u16string keys;
        std::string expected;
    };
    const Row rows[] = {
        {ContentType::IntegerNumber, u"12a-3", "123"},
        {ContentType::IntegerNumber, u"-12", "-12"},
        {ContentType::IntegerNumber, u"1.5", "15"},
        {ContentType::DecimalNumber, u"1.2.3", "1.23"},
        {ContentType::DecimalNumber, u"-0.5-", "-0.5"},
        {ContentType::Alphanumeric, u"a b_C9!\u00e9", "abC9"},
        {ContentType::Name, u"john o'neil", "John O'neil"},
        {ContentType::Name, u"ann  lee", "Ann Lee"},
        {ContentType::Name, u"o'ne'il", "O'neil"},
        {ContentType::Name, u"JOHN 3x", "John X"},
        {ContentType::Name, u" 'bo", "Bo"},
        {ContentType::Name, u"\u00e9lise", "\u00c9lise"},
        {ContentType::EmailAddress, u"a@b@c.d", "a@bc.d"},
        {ContentType::EmailAddress, u"a..b", "a.b"},
        {ContentType::EmailAddress, u"x+y_z@q.io", "x+y_z@q.io"},
        {ContentType::EmailAddress, u"a b,c", "abc"},
        {ContentType::Standard, u"any \u00e9!", "any \u00e9!"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        RecordingTextModel model;
        model.set_contentType(row.type);
        model.Type(row.keys);
        EXPECT_EQ(model.Text(), row.expected);
        EXPECT_EQ(model.get_caretPosition(), model.TextLength());
    }
}

TEST(InputFieldModel, NothingGoesBeforeALeadingSign)
{
    RecordingTextModel model;
    model.set_contentType(ContentType::IntegerNumber);
    model.set_text(String("25"));
    model.set_caretPosition(0);
    model.Append(u'-');
    EXPECT_EQ(model.Text(), "-25") << "a sign at caret 0";
    model.set_caretPosition(0);
    model.Append(u'7');
    model.Append(u'-');
    EXPECT_EQ(model.Text(), "-25");
    model.set_caretPosition(1);
    model.Append(u'-');
    EXPECT_EQ(model.Text(), "-25") << "not inside the number";
}

TEST(InputFieldModel, InsertionsInsideTheTextSeeBothNeighbours)
{
    struct Row
    {
        ContentType type;
        const char* text;
        int32_t caret;
        char16_t key;
        std::string expected;
    };
    const Row rows[] = {
        {ContentType::EmailAddress, "a.b", 2, u'.', "a.b"},
        {ContentType::EmailAddress, "a.b", 1, u'.', "a.b"},
        {ContentType::EmailAddress, "ab", 1, u'.', "a.b"},
        {ContentType::Name, "Al Bo", 3, u' ', "Al Bo"},
        {ContentType::Name, "Al Bo", 2, u' ', "Al Bo"},
        {ContentType::Name, "Al Bo", 3, u'x', "Al XBo"},
        {ContentType::Name, "Al", 0, u'b', "BAl"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        RecordingTextModel model;
        model.set_contentType(row.type);
        model.set_text(String(row.text));
        model.set_caretPosition(row.caret);
        model.Append(row.key);
        EXPECT_EQ(model.Text(), row.expected);
    }
}

TEST(InputFieldModel, TheCharacterLimitHolds)
{
    for (ContentType type : {ContentType::Standard, ContentType::Alphanumeric})
    {
        RecordingTextModel model;
        model.set_contentType(type);
        model.set_characterLimit(5);
        model.Type(u"abcdef");
        EXPECT_EQ(model.Text(), "abcde");
        model.set_text(String("abcdefgh"));
        EXPECT_EQ(model.Text(), "abcde");
        model.set_text(String("xyz"));
        model.set_text(String("abcdefgh"));
        EXPECT_EQ(model.Text(), "abcde");
        EXPECT_LE(model.get_caretPosition(), 5);
    }
    RecordingTextModel negative;
    negative.set_characterLimit(-3);
    EXPECT_EQ(negative.get_characterLimit(), 0);
    EXPECT_EQ(negative.labelUpdates, 0) << "0 was stored already";
    negative.set_characterLimit(2);
    EXPECT_EQ(negative.labelUpdates, 1);
}

TEST(InputFieldModel, SettingTheTextRaisesOneChangeAndClampsTheCaret)
{
    RecordingTextModel model;
    model.set_text(String("hello"));
    model.set_caretPosition(5);
    model.set_text(String("hello"));
    EXPECT_EQ(model.changes, (std::vector<std::string>{"hello"})) << "the same string is no change";
    model.set_text(String("hi"));
    EXPECT_EQ(model.get_caretPosition(), 2);
    EXPECT_EQ(model.get_selectionAnchorPosition(), 2);
    model.set_text(String());
    EXPECT_EQ(model.Text(), "") << "a null text is the empty text";
    EXPECT_EQ(model.changes.size(), 3u);
}

TEST(InputFieldModel, AHookDecidesEachCharacter)
{
    RecordingTextModel model;
    model.hook = [](std::u16string_view, int32_t, char16_t c) -> char16_t {
        return c == u'x' ? 0 : (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    };
    model.Type(u"axb");
    EXPECT_EQ(model.Text(), "AB");
    model.set_text(String("xyz"));
    EXPECT_EQ(model.Text(), "YZ") << "the setter asks it too";
}

TEST(InputFieldModel, EditingPrimitivesMoveTheSelectionEnds)
{
    RecordingTextModel model;
    model.set_text(String("abcdef"));
    model.set_selectionAnchorPosition(4);
    model.set_selectionFocusPosition(1);
    EXPECT_EQ(model.GetSelectedString().ToUTF8(), "bcd");
    model.Backspace();
    EXPECT_EQ(model.Text(), "aef");
    EXPECT_EQ(model.get_selectionAnchorPosition(), 1);
    EXPECT_EQ(model.get_caretPosition(), 1);

    model.ForwardSpace();
    EXPECT_EQ(model.Text(), "af");
    EXPECT_EQ(model.get_caretPosition(), 1) << "the caret stays";
    model.Backspace();
    model.Backspace();
    EXPECT_EQ(model.Text(), "f");
    const size_t events = model.changes.size();
    model.Backspace();
    EXPECT_EQ(model.changes.size(), events) << "nothing before the caret: no event";
    model.MoveTextEnd(false);
    model.ForwardSpace();
    EXPECT_EQ(model.changes.size(), events);

    model.set_text(String("hello"));
    model.SelectAll();
    EXPECT_EQ(model.GetSelectedString().ToUTF8(), "hello");
    model.Append(std::u16string_view(u"a\x01\tb"));
    EXPECT_EQ(model.Text(), "a\tb") << "control characters other than tab and line ends are dropped";
    model.MoveTextStart(true);
    EXPECT_EQ(model.get_selectionAnchorPosition(), 3);
    EXPECT_EQ(model.get_selectionFocusPosition(), 0);
    model.Delete();
    EXPECT_EQ(model.Text(), "");
}

TEST(InputFieldModel, AReadOnlyFieldKeepsItsTextButNotItsSelection)
{
    RecordingTextModel model;
    model.set_text(String("abc"));
    model.set_readOnly(true);
    model.changes.clear();
    model.set_caretPosition(2);
    model.Backspace();
    model.ForwardSpace();
    model.Insert(u'x');
    model.Append(u'y');
    model.Append(std::u16string_view(u"pasted"));
    model.SelectAll();
    model.Delete();
    EXPECT_EQ(model.Text(), "abc");
    EXPECT_TRUE(model.changes.empty());
    EXPECT_EQ(model.GetSelectedString().ToUTF8(), "abc") << "selection still works";
    model.MoveTextEnd(false);
    EXPECT_EQ(model.get_caretPosition(), 3);
}

TEST(InputFieldModel, ACompositionOffsetsTheCaretAndFreezesTheSelection)
{
    RecordingTextModel model;
    model.set_text(String("abcdef"));
    model.set_caretPosition(2);
    model.composition = 3;
    EXPECT_EQ(model.get_caretPosition(), 5);
    EXPECT_EQ(model.get_caretPositionInternal(), 5);
    model.set_selectionAnchorPosition(0);
    model.set_caretPosition(4);
    EXPECT_EQ(model.m_AnchorPosition, 2);
    EXPECT_EQ(model.m_FocusPosition, 2);
    model.composition = 0;
    model.set_caretPositionInternal(-4);
    model.set_caretSelectPositionInternal(99);
    EXPECT_EQ(model.m_AnchorPosition, 0);
    EXPECT_EQ(model.m_FocusPosition, 6);
}

TEST(InputFieldModel, TheKeyTableEditsNavigatesAndFinishes)
{
    struct Row
    {
        const char* what;
        LineType line;
        int32_t platform;
        Key key;
        int32_t anchor, focus; // before the key
        std::string text;      // after
        int32_t anchorAfter, focusAfter;
        EditState result;
    };
    const Row rows[] = {
        {"backspace", LineType::SingleLine, 8, {8, 0, 0}, 2, 2, "acd", 1, 1, EditState::Continue},
        {"delete", LineType::SingleLine, 8, {127, 0, 0}, 2, 2, "abd", 2, 2, EditState::Continue},
        {"home", LineType::SingleLine, 8, {278, 0, 0}, 2, 2, "abcd", 0, 0, EditState::Continue},
        {"shift+end", LineType::SingleLine, 8, {279, kShift, 0}, 1, 1, "abcd", 1, 4, EditState::Continue},
        {"ctrl+a", LineType::SingleLine, 8, {97, kCtrl, u'a'}, 1, 1, "abcd", 4, 0, EditState::Continue},
        {"ctrl+shift+a types", LineType::SingleLine, 8, {97, kCtrl | kShift, u'A'}, 1, 1, "aAbcd", 2, 2,
         EditState::Continue},
        {"command+a on platform 0", LineType::SingleLine, 0, {97, kCommand, u'a'}, 1, 1, "abcd", 4, 0,
         EditState::Continue},
        {"control+a on platform 3 types", LineType::SingleLine, 3, {97, kCtrl, u'a'}, 1, 1, "aabcd", 2, 2,
         EditState::Continue},
        {"command+a on platform 8 types", LineType::SingleLine, 8, {97, kCommand, u'a'}, 4, 4, "abcda", 5, 5,
         EditState::Continue},
        {"left collapses", LineType::SingleLine, 8, {276, 0, 0}, 3, 1, "abcd", 1, 1, EditState::Continue},
        {"right collapses", LineType::SingleLine, 8, {275, 0, 0}, 3, 1, "abcd", 3, 3, EditState::Continue},
        {"shift+left extends", LineType::SingleLine, 8, {276, kShift, 0}, 3, 1, "abcd", 3, 0,
         EditState::Continue},
        {"up in one line", LineType::SingleLine, 8, {273, 0, 0}, 2, 2, "abcd", 0, 0, EditState::Continue},
        {"down in one line", LineType::SingleLine, 8, {274, 0, 0}, 2, 2, "abcd", 4, 4, EditState::Continue},
        {"return ends one line", LineType::SingleLine, 8, {13, 0, u'\r'}, 4, 4, "abcd", 4, 4, EditState::Finish},
        {"keypad enter ends submit", LineType::MultiLineSubmit, 8, {271, 0, u'\r'}, 4, 4, "abcd", 4, 4,
         EditState::Finish},
        {"return in newline adds one", LineType::MultiLineNewline, 8, {13, 0, u'\r'}, 4, 4, "abcd\n", 5, 5,
         EditState::Continue},
        {"tab in one line is ignored", LineType::SingleLine, 8, {9, 0, u'\t'}, 4, 4, "abcd", 4, 4,
         EditState::Continue},
        {"tab in many lines is typed", LineType::MultiLineNewline, 8, {9, 0, u'\t'}, 4, 4, "abcd\t", 5, 5,
         EditState::Continue},
        {"a delete character is never typed", LineType::SingleLine, 8, {0, 0, 127}, 4, 4, "abcd", 4, 4,
         EditState::Continue},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        RecordingTextModel model;
        model.platform = row.platform;
        model.set_lineType(row.line);
        model.set_text(String("abcd"));
        model.set_selectionAnchorPosition(row.anchor);
        model.set_selectionFocusPosition(row.focus);
        EXPECT_EQ(model.KeyPressed(row.key), row.result);
        EXPECT_EQ(model.Text(), row.text);
        EXPECT_EQ(model.get_selectionAnchorPosition(), row.anchorAfter);
        EXPECT_EQ(model.get_selectionFocusPosition(), row.focusAfter);
    }
}

TEST(InputFieldModel, EscapeCancelsAndCharactersTheFontLacksAreNotTyped)
{
    RecordingTextModel model;
    EXPECT_EQ(model.KeyPressed({27, 0, 0}), EditState::Finish);
    EXPECT_TRUE(model.wasCanceled);
    model.fontHasEverything = false;
    model.KeyPressed({0, 0, u'q'});
    EXPECT_EQ(model.Text(), "");
}

TEST(InputFieldModel, TheCopyBufferKeysRespectPasswordsAndValidation)
{
    RecordingTextModel model;
    model.set_text(String("secret"));
    model.SelectAll();
    model.KeyPressed({99, kCtrl, u'c'});
    EXPECT_EQ(model.clipboard, "secret");
    model.KeyPressed({120, kCtrl, u'x'});
    EXPECT_EQ(model.clipboard, "secret");
    EXPECT_EQ(model.Text(), "");
    EXPECT_EQ(model.changes.back(), "");

    RecordingTextModel password;
    password.set_contentType(ContentType::Password);
    password.set_text(String("hunter2"));
    password.SelectAll();
    password.KeyPressed({99, kCtrl, u'c'});
    EXPECT_EQ(password.clipboard, "") << "a password is never copied";
    password.clipboard = "unset";
    password.KeyPressed({120, kCtrl, u'x'});
    EXPECT_EQ(password.clipboard, "");
    EXPECT_EQ(password.Text(), "");

    RecordingTextModel number;
    number.set_contentType(ContentType::IntegerNumber);
    number.clipboard = "4x2\x01-1";
    number.KeyPressed({118, kCtrl, u'v'});
    EXPECT_EQ(number.Text(), "421") << "pasted text is validated character by character";

    RecordingTextModel readOnly;
    readOnly.set_text(String("keep"));
    readOnly.set_readOnly(true);
    readOnly.SelectAll();
    readOnly.clipboard = "other";
    readOnly.KeyPressed({118, kCtrl, u'v'});
    readOnly.KeyPressed({120, kCtrl, u'x'});
    EXPECT_EQ(readOnly.Text(), "keep");
    EXPECT_EQ(readOnly.clipboard, "keep") << "cutting from a read-only field only copies";
}

TEST(InputFieldModel, WordAndShiftNavigation)
{
    RecordingTextModel model;
    model.set_text(String("one two, three"));
    struct Row
    {
        int32_t from;
        int32_t key;
        int32_t to;
    };
    const Row rows[] = {
        {6, 276, 4},   // middle of "two" to its start
        {4, 276, 0},   // start of "two" to the start of "one"
        {9, 276, 8},   // from "three": one past the comma
        {4, 275, 8},   // after the next separator
        {13, 275, 14}, // no separator left: the end
        {0, 276, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.from);
        model.set_caretPosition(row.from);
        model.KeyPressed({row.key, kCtrl, 0});
        EXPECT_EQ(model.get_caretPosition(), row.to);
        EXPECT_FALSE(model.get_hasSelection());
    }
    model.set_caretPosition(2);
    for (int i = 0; i < 3; ++i)
        model.KeyPressed({275, kShift, 0});
    EXPECT_EQ(model.get_selectionAnchorPosition(), 2);
    EXPECT_EQ(model.get_selectionFocusPosition(), 5);
    EXPECT_EQ(model.GetSelectedString().ToUTF8(), "e t");
}
} // namespace
} // namespace UILibraryTests
