// The text editor: the editing operations as a table of edge cases, the word rules as their own
// table, the key map, whole-unit drags, focus, the scroll offset and the composition draw.
#include "tests/Runtime/ScriptApi/TextEditorTestSupport.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace texteditortest;
using RU::TextEditOp;

namespace
{
class TextEditorTest : public TextEditorWorld
{
};

std::string Utf8(const Ref<RU::TextEditor>& editor) { return editor->get_text().ToUTF8(); }
} // namespace

TEST_F(TextEditorTest, OperationsOnTheEdgeCases)
{
    struct Row
    {
        const char* name;
        const char* text;
        int cursor, select;
        TextEditOp op;
        const char* expectedText;
        int expectedCursor, expectedSelect;
        bool result;
        const char* copyBuffer = nullptr; // before a paste; after a cut or copy ("kept": before and after)
        bool multiline = false;
    };
    const Row rows[] = {
        {"backspace at 0", "abc", 0, 0, TextEditOp::Backspace, "abc", 0, 0, false},
        {"delete at the end", "abc", 3, 3, TextEditOp::Delete, "abc", 3, 3, false},
        {"backspace deletes a selection", "abcd", 3, 1, TextEditOp::Backspace, "ad", 1, 1, true},
        {"word left from 5", "ab cd", 5, 5, TextEditOp::MoveWordLeft, "ab cd", 3, 3, false},
        {"word left from 3", "ab cd", 3, 3, TextEditOp::MoveWordLeft, "ab cd", 0, 0, false},
        {"word left after hyphens", "--a", 2, 2, TextEditOp::MoveWordLeft, "--a", 1, 1, false},
        {"word right from a selection's end", "ab cd ef", 1, 4, TextEditOp::MoveWordRight, "ab cd ef", 5, 5, false},
        {"delete word back at the end", "ab cd", 5, 5, TextEditOp::DeleteWordBack, "ab ", 3, 3, true},
        {"delete word forward keeps the index", "ab cd", 0, 0, TextEditOp::DeleteWordForward, "cd", 0, 0, true},
        {"delete line back", "ab\ncd", 5, 5, TextEditOp::DeleteLineBack, "ab\n", 3, 3, true},
        {"delete line back at a line start", "ab\ncd", 3, 3, TextEditOp::DeleteLineBack, "ab\ncd", 3, 3, false},
        {"paragraph forward at the end keeps the anchor", "ab\ncd", 5, 2, TextEditOp::MoveParagraphForward, "ab\ncd",
         5, 2, false},
        {"paragraph forward", "ab\ncd\nef", 0, 0, TextEditOp::MoveParagraphForward, "ab\ncd\nef", 2, 2, false},
        {"paragraph forward from a line end", "ab\ncd\nef", 2, 2, TextEditOp::MoveParagraphForward, "ab\ncd\nef", 5,
         5, false},
        {"paragraph backward", "ab\ncd\nef", 7, 7, TextEditOp::MoveParagraphBackward, "ab\ncd\nef", 6, 6, false},
        {"paragraph backward from 1", "ab", 1, 1, TextEditOp::MoveParagraphBackward, "ab", 0, 0, false},
        {"line start and end", "ab\ncd", 4, 4, TextEditOp::MoveLineStart, "ab\ncd", 3, 3, false},
        {"line end", "ab\ncd\n", 3, 3, TextEditOp::MoveLineEnd, "ab\ncd\n", 5, 5, false},
        {"left collapses a selection", "abcd", 3, 1, TextEditOp::MoveLeft, "abcd", 1, 1, false},
        {"right collapses a selection", "abcd", 3, 1, TextEditOp::MoveRight, "abcd", 3, 3, false},
        {"select word left stops at the anchor", "ab cd", 5, 4, TextEditOp::SelectWordLeft, "ab cd", 4, 4, false},
        {"select word right stops at the anchor", "ab cd", 0, 1, TextEditOp::SelectWordRight, "ab cd", 1, 1, false},
        {"select paragraph backward", "ab\ncd", 5, 5, TextEditOp::SelectParagraphBackward, "ab\ncd", 3, 5, false},
        {"select paragraph backward stops at the anchor", "ab\ncd", 5, 4, TextEditOp::SelectParagraphBackward,
         "ab\ncd", 4, 4, false},
        {"select paragraph forward stops at the anchor", "ab\ncd\nef", 0, 1, TextEditOp::SelectParagraphForward,
         "ab\ncd\nef", 1, 1, false},
        {"select to start of next word", "ab cd", 0, 0, TextEditOp::SelectToStartOfNextWord, "ab cd", 3, 0, false},
        {"select all", "abc", 1, 1, TextEditOp::SelectAll, "abc", 0, 3, false},
        {"select none", "abc", 0, 3, TextEditOp::SelectNone, "abc", 0, 0, false},
        {"cursor beyond a shortened text", "ab", 9, 9, TextEditOp::MoveRight, "ab", 2, 2, false},
        {"delete beyond a shortened text", "ab", 7, 7, TextEditOp::Delete, "ab", 2, 2, false},
        {"anchor beyond a shortened text", "ab", 1, 8, TextEditOp::Backspace, "a", 1, 1, true},
        {"backspace inside a surrogate pair", "a\xF0\x9F\x98\x80z", 3, 3, TextEditOp::Backspace,
         "a\xEF\xBF\xBDz", 2, 2, true},
        {"paste a line feed into a single line", "xy", 1, 1, TextEditOp::Paste, "xa by", 4, 4, true, "a\nb"},
        {"paste line breaks into a single line", "", 0, 0, TextEditOp::Paste, "a b c d", 7, 7, true,
         "a\r\nb\rc\nd"},
        {"paste keeps line breaks in a multi-line field", "", 0, 0, TextEditOp::Paste, "a\nb", 3, 3, true, "a\nb",
         true},
        {"paste replaces the selection", "abcd", 1, 3, TextEditOp::Paste, "aXd", 2, 2, true, "X"},
        {"an empty buffer pastes nothing", "abcd", 1, 3, TextEditOp::Paste, "abcd", 1, 3, false, ""},
        {"cut", "abcd", 1, 3, TextEditOp::Cut, "ad", 1, 1, true, "bc"},
        {"copy", "abcd", 3, 1, TextEditOp::Copy, "abcd", 3, 1, false, "bc"},
        {"copy without a selection leaves the buffer", "abcd", 2, 2, TextEditOp::Copy, "abcd", 2, 2, false, "kept"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const bool copies = row.op == TextEditOp::Cut || row.op == TextEditOp::Copy;
        const bool keeps = row.copyBuffer != nullptr && std::string(row.copyBuffer) == "kept";
        RU::GUIUtility::set_systemCopyBuffer(String(row.copyBuffer != nullptr && (!copies || keeps) ? row.copyBuffer : ""));
        Ref<RU::TextEditor> editor = Editor(row.text, row.cursor, row.select, row.multiline);
        EXPECT_EQ(editor->PerformOperation(row.op), row.result);
        EXPECT_EQ(Utf8(editor), row.expectedText);
        EXPECT_EQ(editor->get_cursorIndex(), row.expectedCursor);
        EXPECT_EQ(editor->get_selectIndex(), row.expectedSelect);
        if (copies)
            EXPECT_EQ(RU::GUIUtility::get_systemCopyBuffer().ToUTF8(), row.copyBuffer) << "the engine's copy buffer";
    }
}

TEST_F(TextEditorTest, WordRules)
{
    enum Rule
    {
        NextSeparator,
        PrevSeparator,
        StartOfNextWord,
        EndOfPreviousWord,
        EndOfClassForwards,
        EndOfClassBackwards,
    };
    struct Row
    {
        Rule rule;
        const char* text;
        int from, expected;
    };
    const Row rows[] = {
        {NextSeparator, "ab cd", 0, 2},       {NextSeparator, "ab cd", 2, 5},
        {NextSeparator, "--a", 0, 3},         {NextSeparator, "", 0, 0},
        {NextSeparator, "ab", 9, 2},          {PrevSeparator, "ab cd", 5, 3},
        {PrevSeparator, "ab cd", 3, 0},       {PrevSeparator, "--a", 2, 1},
        {PrevSeparator, "abc", 0, 0},         {PrevSeparator, "it's", 4, 0},
        {PrevSeparator, "ab", 40, 0},         {StartOfNextWord, "abc  d", 0, 5},
        {StartOfNextWord, "a\tb", 1, 2},      {StartOfNextWord, "a\nb", 1, 2},
        {StartOfNextWord, "a\rb", 1, 1},      {StartOfNextWord, "abc", 3, 3},
        {StartOfNextWord, "a.b", 0, 1},       {StartOfNextWord, "a \t b", 1, 4},
        {StartOfNextWord, "ab", -4, 2},       {EndOfPreviousWord, "ab cd", 5, 3},
        {EndOfPreviousWord, "ab  ", 4, 0},    {EndOfPreviousWord, "a..", 3, 1},
        {EndOfPreviousWord, "abc", 0, 0},     {EndOfPreviousWord, "a\t", 2, 1},
        {EndOfPreviousWord, "ab", 99, 0},     {EndOfClassForwards, "ab cd", 1, 2},
        {EndOfClassForwards, "abc", 1, 3},    {EndOfClassForwards, "ab", 5, 5},
        {EndOfClassForwards, "ab", -1, -1},   {EndOfClassBackwards, "ab cd", 4, 3},
        {EndOfClassBackwards, "ab cd", 1, 0}, {EndOfClassBackwards, "a  b", 2, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.text) + " from " + std::to_string(row.from) + " rule " + std::to_string(row.rule));
        Ref<RU::TextEditor> editor = Editor(row.text, 0, 0);
        int got = 0;
        switch (row.rule)
        {
        case NextSeparator: got = editor->FindNextSeperator(row.from); break;
        case PrevSeparator: got = editor->FindPrevSeperator(row.from); break;
        case StartOfNextWord: got = editor->FindStartOfNextWord(row.from); break;
        case EndOfPreviousWord: got = editor->FindEndOfPreviousWord(row.from); break;
        case EndOfClassForwards: got = editor->FindEndOfClassification(row.from, 1); break;
        case EndOfClassBackwards: got = editor->FindEndOfClassification(row.from, -1); break;
        }
        EXPECT_EQ(got, row.expected);
    }

    struct Class
    {
        char16_t c;
        RU::CharacterType type;
    };
    const Class classes[] = {
        {u'a', RU::CharacterType::LetterLike}, {u'7', RU::CharacterType::LetterLike},
        {u'\'', RU::CharacterType::LetterLike}, {u'\u00e9', RU::CharacterType::LetterLike},
        {u'\u4e2d', RU::CharacterType::LetterLike}, {u'-', RU::CharacterType::Symbol},
        {u'"', RU::CharacterType::Symbol},       {0xD83D, RU::CharacterType::Symbol},
        {u' ', RU::CharacterType::WhiteSpace},   {u'\t', RU::CharacterType::WhiteSpace},
        {u'\r', RU::CharacterType::WhiteSpace},  {0x00A0, RU::CharacterType::WhiteSpace},
        {0x3000, RU::CharacterType::WhiteSpace},
    };
    for (const Class& c : classes)
        EXPECT_EQ(RU::TextEditor::ClassifyChar(c.c), c.type) << int(c.c);
    EXPECT_TRUE(RU::TextEditor::IsLetterLikeChar(u'\''));
    EXPECT_FALSE(RU::TextEditor::IsLetterLikeChar(u'_'));
}

TEST_F(TextEditorTest, WholeWordAndWholeLineDrags)
{
    // Single line: index i sits at x = 10 i.
    struct Row
    {
        const char* text;
        RU::DblClickSnapping snap;
        int initial;
        float x;
        int expectedCursor, expectedSelect;
    };
    const Row rows[] = {
        {"ab cd ef", RU::DblClickSnapping::Words, 5, 70, 8, 3},
        {"ab cd ef", RU::DblClickSnapping::Words, 5, 10, 0, 6},
        {"ab cd ef", RU::DblClickSnapping::Words, 5, 900, 8, 3},
        {"ab\ncd\nef", RU::DblClickSnapping::Paragraphs, 4, 70, 8, 3},
        {"ab\ncd\nef", RU::DblClickSnapping::Paragraphs, 4, 10, 0, 2},
        {"", RU::DblClickSnapping::Words, 0, 30, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.text) + " to x " + std::to_string(row.x));
        Ref<RU::TextEditor> editor = Editor(row.text, row.initial, row.initial);
        editor->MouseDragSelectsWholeWords(true);
        editor->DblClickSnap(row.snap);
        editor->SelectToPosition(RU::Vector2(row.x, 5));
        EXPECT_EQ(editor->get_cursorIndex(), row.expectedCursor);
        EXPECT_EQ(editor->get_selectIndex(), row.expectedSelect);
    }

    // Without whole units only the cursor follows.
    Ref<RU::TextEditor> editor = Editor("ab cd", 1, 1);
    editor->SelectToPosition(RU::Vector2(40, 5));
    EXPECT_EQ(editor->get_cursorIndex(), 4);
    EXPECT_EQ(editor->get_selectIndex(), 1);

    // The current word and paragraph.
    Ref<RU::TextEditor> empty = Editor("", 0, 3);
    empty->SelectCurrentWord();
    EXPECT_EQ(empty->get_cursorIndex(), 0);
    EXPECT_EQ(empty->get_selectIndex(), 0) << "an empty text only collapses the selection";
    EXPECT_FALSE(empty->m_JustSelected);
    Ref<RU::TextEditor> atEnd = Editor("ab cd", 5, 5);
    atEnd->SelectCurrentWord();
    EXPECT_EQ(atEnd->get_SelectedText().ToUTF8(), "cd") << "at the end the last word";
    EXPECT_TRUE(atEnd->m_JustSelected);
    EXPECT_TRUE(atEnd->PerformOperation(TextEditOp::SelectLeft) == false);
    EXPECT_EQ(atEnd->get_cursorIndex(), 2) << "just selected: the ends swap before the move";
    Ref<RU::TextEditor> paragraph = Editor("ab\ncd\nef", 4, 4);
    paragraph->SelectCurrentParagraph();
    EXPECT_EQ(paragraph->get_SelectedText().ToUTF8(), "cd\n");
}

TEST_F(TextEditorTest, VerticalMovesStartFromTheSelectionsEndsAndGraphicalLinesFollowTheLayout)
{
    // Multi-line, wrapped at 5 glyphs: index i is at (10 (i % 5), 16 (i / 5)).
    fieldStyle = MultiLineStyle();
    struct Row
    {
        TextEditOp op;
        int cursor, select, expectedCursor, expectedSelect;
    };
    const Row rows[] = {
        {TextEditOp::MoveUp, 2, 8, 3, 3},      {TextEditOp::MoveUp, 8, 2, 3, 3},
        {TextEditOp::MoveDown, 2, 8, 7, 7},    {TextEditOp::MoveDown, 8, 2, 7, 7},
        {TextEditOp::SelectUp, 8, 1, 3, 1},    {TextEditOp::SelectDown, 1, 1, 6, 1},
        {TextEditOp::MoveGraphicalLineStart, 7, 7, 5, 5}, {TextEditOp::SelectGraphicalLineStart, 7, 9, 5, 9},
        {TextEditOp::ExpandSelectGraphicalLineStart, 8, 6, 5, 8}, {TextEditOp::ExpandSelectGraphicalLineStart, 6, 8, 5, 8},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.op));
        Ref<RU::TextEditor> editor = Editor("abcdefghijklmno", row.cursor, row.select, true);
        editor->PerformOperation(row.op);
        EXPECT_EQ(editor->get_cursorIndex(), row.expectedCursor);
        EXPECT_EQ(editor->get_selectIndex(), row.expectedSelect);
    }
    // A line end is the index 5000 points right of the cursor (the fake grid has one line here).
    fieldStyle = ScriptRuntime::New<RU::GUIStyle>();
    Ref<RU::TextEditor> line = Editor("ab cd", 1, 3);
    line->PerformOperation(TextEditOp::MoveGraphicalLineEnd);
    EXPECT_EQ(line->get_cursorIndex(), 5);
    line = Editor("ab cd", 1, 3);
    line->PerformOperation(TextEditOp::ExpandSelectGraphicalLineEnd);
    EXPECT_EQ(line->get_cursorIndex(), 5);
    EXPECT_EQ(line->get_selectIndex(), 1) << "the anchor takes the old cursor";
}

TEST_F(TextEditorTest, TheKeyMapMatchesItsKeyDownChordsOnly)
{
    EXPECT_EQ(RU::TextEditor::KeyMapSize(), 37) << "every chord its own";
    for (const RU::TextEditorKeyChord& chord : RU::kTextEditorKeyMap)
    {
        SCOPED_TRACE(chord.key);
        Ref<RU::Event> e = RU::Event::KeyboardEvent(String(chord.key));
        Ref<RU::TextEditor> editor = Editor("ab cd", 2, 2);
        EXPECT_TRUE(editor->HandleKeyEvent(e));
        e->set_type(RU::EventType::KeyUp);
        EXPECT_FALSE(editor->HandleKeyEvent(e)) << "a key-up never matches";
    }
    // Caps lock does not count, and the event's modifiers are left as they were.
    Ref<RU::Event> left = RU::Event::KeyboardEvent(String("^left"));
    left->set_modifiers(RU::EventModifiers(int32_t(left->get_modifiers()) | int32_t(RU::EventModifiers::CapsLock)));
    const RU::EventModifiers before = left->get_modifiers();
    Ref<RU::TextEditor> editor = Editor("ab cd", 5, 5);
    EXPECT_TRUE(editor->HandleKeyEvent(left));
    EXPECT_EQ(editor->get_cursorIndex(), 3);
    EXPECT_EQ(left->get_modifiers(), before);
    EXPECT_FALSE(editor->HandleKeyEvent(RU::Event::KeyboardEvent(String("#^%left")))) << "no such chord";
    EXPECT_FALSE(editor->HandleKeyEvent(RU::Event::KeyboardEvent(String("q"))));
}

TEST_F(TextEditorTest, OperationsWithoutAnImplementationOnlyLogAndEveryOperationStaysInBounds)
{
    for (int op : {8, 9, 24, 25, 46, 1000, -1})
    {
        LogCapture log;
        Ref<RU::TextEditor> editor = Editor("ab cd", 2, 4);
        EXPECT_FALSE(editor->PerformOperation(TextEditOp(op)));
        EXPECT_TRUE(log.Contains("TextEditOp " + std::to_string(op))) << op;
        EXPECT_EQ(Utf8(editor), "ab cd");
        EXPECT_EQ(editor->get_cursorIndex(), 2);
        EXPECT_EQ(editor->get_selectIndex(), 4);
    }
    // Every implemented operation on empty text, on indices beyond the text and on a lone surrogate.
    RU::GUIUtility::set_systemCopyBuffer(String("\xF0\x9F\x98\x80\n"));
    for (const char* text : {"", "\xF0\x9F\x98\x80", "a\n\nb\r\n c"})
        for (bool multiline : {false, true})
            for (int op = 0; op <= 45; ++op)
            {
                if (op == 8 || op == 9 || op == 24 || op == 25)
                    continue;
                Ref<RU::TextEditor> editor = Editor(text, 40, -3, multiline);
                editor->PerformOperation(TextEditOp(op));
                const int n = editor->get_text().Length();
                EXPECT_GE(editor->get_cursorIndex(), 0) << op;
                EXPECT_LE(editor->get_cursorIndex(), n) << op;
                EXPECT_GE(editor->get_selectIndex(), 0) << op;
                EXPECT_LE(editor->get_selectIndex(), n) << op;
            }
    // Without a style the measuring operations raise; nothing is left changed.
    Ref<RU::TextEditor> unstyled = Editor("ab\ncd", 4, 4, true);
    unstyled->style = Ref<RU::GUIStyle>();
    for (TextEditOp op : {TextEditOp::MoveUp, TextEditOp::SelectDown, TextEditOp::MoveGraphicalLineEnd})
        EXPECT_EQ(scripttest::Raised([&] { unstyled->PerformOperation(op); }).first, "System.NullReferenceException");
    EXPECT_EQ(scripttest::Raised([&] { unstyled->DrawCursor(String("x")); }).first, "System.NullReferenceException");
    EXPECT_EQ(Utf8(unstyled), "ab\ncd");
    // The other entry points clamp first too.
    Send(Event(InputEvent::kRepaint));
    const std::pair<const char*, void (*)(RU::TextEditor&)> calls[] = {
        {"SelectCurrentWord", [](RU::TextEditor& e) { e.SelectCurrentWord(); }},
        {"SelectCurrentParagraph", [](RU::TextEditor& e) { e.SelectCurrentParagraph(); }},
        {"MoveCursorToPosition", [](RU::TextEditor& e) { e.MoveCursorToPosition(RU::Vector2(-50, 900)); }},
        {"SelectToPosition", [](RU::TextEditor& e) { e.SelectToPosition(RU::Vector2(1e6f, 5)); }},
        {"DrawCursor", [](RU::TextEditor& e) { e.DrawCursor(e.get_text()); }},
    };
    for (const auto& [name, call] : calls)
    {
        Ref<RU::TextEditor> editor = Editor("ab\ncd", 40, -3, true);
        editor->MouseDragSelectsWholeWords(true);
        editor->m_CursorIndex = 55;
        call(*editor);
        EXPECT_GE(editor->get_cursorIndex(), 0) << name;
        EXPECT_LE(editor->get_cursorIndex(), 5) << name;
        EXPECT_GE(editor->get_selectIndex(), 0) << name;
        EXPECT_LE(editor->get_selectIndex(), 5) << name;
    }
}

TEST_F(TextEditorTest, FocusSelectsASingleLineAndLosingItResetsTheScroll)
{
    Ref<RU::TextEditor> single = Editor("abc", 1, 1);
    single->controlID = 42;
    RU::GUIUtility::set_keyboardControl(42);
    single->DetectFocusChange();
    EXPECT_TRUE(single->hasFocus);
    EXPECT_EQ(single->get_cursorIndex(), 0);
    EXPECT_EQ(single->get_selectIndex(), 3);

    Ref<RU::TextEditor> multi = Editor("abc", 2, 1, true);
    multi->controlID = 42;
    multi->DetectFocusChange();
    EXPECT_EQ(multi->get_cursorIndex(), 0);
    EXPECT_EQ(multi->get_selectIndex(), 0);

    single->scrollOffset = RU::Vector2(30, 4);
    RU::GUIUtility::set_keyboardControl(0);
    single->DetectFocusChange();
    EXPECT_FALSE(single->hasFocus);
    EXPECT_EQ(single->scrollOffset.x, 0.0f);
    EXPECT_EQ(single->scrollOffset.y, 0.0f);
}

TEST_F(TextEditorTest, TheScrollOffsetRevealsTheCursor)
{
    // 40 glyphs (400 points) in a 100-point field with 5-point padding.
    fieldStyle->set_padding(RU::RectOffset::Create(5, 5, 0, 0));
    Ref<RU::TextEditor> editor = Editor("0123456789012345678901234567890123456789", 0, 0);
    editor->set_position(RU::Rect(0, 0, 100, 16));
    editor->set_cursorIndex(30);
    editor->UpdateScrollOffset();
    // The cursor's pixel position includes the left padding: index i is at 5 + 10 i.
    EXPECT_FLOAT_EQ(editor->scrollOffset.x, 305.0f - 90.0f) << "the cursor at the right edge";
    editor->set_cursorIndex(5);
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(editor->scrollOffset.x, 55.0f - 5.0f) << "the cursor at the left padding";
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(editor->scrollOffset.x, 50.0f) << "no reveal without a move";
    editor->set_text(String("ab"));
    editor->UpdateScrollOffset();
    EXPECT_EQ(editor->scrollOffset.x, 0.0f) << "a text that fits does not scroll";

    // Updates run on input events only.
    editor->set_text(String("0123456789012345678901234567890123456789"));
    editor->set_cursorIndex(40);
    Send(Event(InputEvent::kRepaint));
    editor->UpdateScrollOffsetIfNeeded();
    EXPECT_EQ(editor->scrollOffset.x, 0.0f);
    Send(Key(0, 'x'));
    editor->UpdateScrollOffsetIfNeeded();
    EXPECT_FLOAT_EQ(editor->scrollOffset.x, 405.0f - 90.0f);
}

TEST_F(TextEditorTest, TheCompositionIsDrawnAtTheCursorInPlaceOfTheSelection)
{
    Send(Event(InputEvent::kRepaint));
    struct Row
    {
        const char* composition;
        int cursor, select;
        const char* drawn;
        int first, last;
        bool asComposition;
    };
    const Row rows[] = {
        {"", 1, 3, "abcd", 1, 3, false},
        {"XY", 1, 1, "aXYbcd", 1, 3, true},
        {"XY", 1, 3, "aXYd", 1, 3, true},
        {"XY", 3, 1, "aXYd", 1, 3, true}, // the selection is replaced either way round
        {"XY", 9, 9, "abcdXY", 4, 6, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.composition) + " at " + std::to_string(row.cursor));
        s_Composition = row.composition;
        s_SelectionDraws.clear();
        Ref<RU::TextEditor> editor = Editor("abcd", row.cursor, row.select);
        editor->scrollOffset = RU::Vector2(7, 0);
        fieldStyle->set_contentOffset(RU::Vector2(2, 3));
        editor->DrawCursor(String("abcd"));
        ASSERT_EQ(s_SelectionDraws.size(), 1u);
        EXPECT_EQ(s_SelectionDraws[0].text, row.drawn);
        EXPECT_EQ(s_SelectionDraws[0].first, row.first);
        EXPECT_EQ(s_SelectionDraws[0].last, row.last);
        EXPECT_EQ(s_SelectionDraws[0].composition, row.asComposition);
        EXPECT_EQ(s_SelectionDraws[0].contentOffset.x, 2.0f - 7.0f) << "drawn scrolled";
        EXPECT_EQ(s_SelectionDraws[0].clipOffset.x, 7.0f);
        EXPECT_EQ(Utf8(editor), "abcd") << "the editor's text is put back";
        EXPECT_EQ(fieldStyle->get_contentOffset().x, 2.0f);
        EXPECT_EQ(fieldStyle->get_clipOffset().x, 0.0f);
        // The platform is told where the composition is: cursor + (x, y + line height) - scroll.
        EXPECT_FLOAT_EQ(s_CompositionCursor.x, editor->graphicalCursorPos.x - 7.0f);
        EXPECT_FLOAT_EQ(s_CompositionCursor.y, editor->graphicalCursorPos.y + fieldStyle->get_lineHeight());
    }
}
