#pragma once
// ReravUveruv.TextEditor: the editing state of one text field (a GUI state object per control id)
// and every editing operation on it. Indices are positions between the UTF-16 units of the text;
// the cursor is the end of the selection that moves, the select index its anchor. Index setters
// clamp, so an index left beyond a text shortened elsewhere is pulled back before it is used.
// Measuring and drawing go through the field's style; the key map is one table shared by all editors.

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include <cstdint>
#include <string_view>

namespace ReravUveruv
{
enum class TextEditOp : int32_t
{
    MoveLeft = 0,
    MoveRight = 1,
    MoveUp = 2,
    MoveDown = 3,
    MoveLineStart = 4,
    MoveLineEnd = 5,
    MoveTextStart = 6,
    MoveTextEnd = 7,
    MovePageUp = 8, // no operation
    MovePageDown = 9, // no operation
    MoveGraphicalLineStart = 10,
    MoveGraphicalLineEnd = 11,
    MoveWordLeft = 12,
    MoveWordRight = 13,
    MoveParagraphForward = 14,
    MoveParagraphBackward = 15,
    MoveToStartOfNextWord = 16,
    MoveToEndOfPreviousWord = 17,
    SelectLeft = 18,
    SelectRight = 19,
    SelectUp = 20,
    SelectDown = 21,
    SelectTextStart = 22,
    SelectTextEnd = 23,
    SelectPageUp = 24, // no operation
    SelectPageDown = 25, // no operation
    ExpandSelectGraphicalLineStart = 26,
    ExpandSelectGraphicalLineEnd = 27,
    SelectGraphicalLineStart = 28,
    SelectGraphicalLineEnd = 29,
    SelectWordLeft = 30,
    SelectWordRight = 31,
    SelectToEndOfPreviousWord = 32,
    SelectToStartOfNextWord = 33,
    SelectParagraphBackward = 34,
    SelectParagraphForward = 35,
    Delete = 36,
    Backspace = 37,
    DeleteWordBack = 38,
    DeleteWordForward = 39,
    DeleteLineBack = 40,
    Cut = 41,
    Copy = 42,
    Paste = 43,
    SelectAll = 44,
    SelectNone = 45,
};

// The class of a character for the word rules.
enum class CharacterType : int32_t
{
    LetterLike = 0,
    Symbol = 1,
    WhiteSpace = 3,
};

enum class DblClickSnapping : uint8_t
{
    Words = 0,
    Paragraphs = 1,
};

// The key chords of the shared key map, in entry order, in the key notation of Event.KeyboardEvent.
struct TextEditorKeyChord
{
    const char* key;
    TextEditOp operation;
};
inline constexpr TextEditorKeyChord kTextEditorKeyMap[] = {
    {"left", TextEditOp::MoveLeft},
    {"right", TextEditOp::MoveRight},
    {"up", TextEditOp::MoveUp},
    {"down", TextEditOp::MoveDown},
    {"#left", TextEditOp::SelectLeft},
    {"#right", TextEditOp::SelectRight},
    {"#up", TextEditOp::SelectUp},
    {"#down", TextEditOp::SelectDown},
    {"delete", TextEditOp::Delete},
    {"backspace", TextEditOp::Backspace},
    {"#backspace", TextEditOp::Backspace},
    {"home", TextEditOp::MoveGraphicalLineStart},
    {"end", TextEditOp::MoveGraphicalLineEnd},
    {"^left", TextEditOp::MoveWordLeft},
    {"^right", TextEditOp::MoveWordRight},
    {"^up", TextEditOp::MoveParagraphBackward},
    {"^down", TextEditOp::MoveParagraphForward},
    {"&left", TextEditOp::MoveToEndOfPreviousWord},
    {"&right", TextEditOp::MoveToStartOfNextWord},
    {"&up", TextEditOp::MoveParagraphBackward},
    {"&down", TextEditOp::MoveParagraphForward},
    {"#^left", TextEditOp::SelectToEndOfPreviousWord},
    {"#^right", TextEditOp::SelectToStartOfNextWord},
    {"#^up", TextEditOp::SelectParagraphBackward},
    {"#^down", TextEditOp::SelectParagraphForward},
    {"#home", TextEditOp::SelectGraphicalLineStart},
    {"#end", TextEditOp::SelectGraphicalLineEnd},
    {"^delete", TextEditOp::DeleteWordForward},
    {"^backspace", TextEditOp::DeleteWordBack},
    {"%backspace", TextEditOp::DeleteLineBack},
    {"^a", TextEditOp::SelectAll},
    {"^x", TextEditOp::Cut},
    {"^c", TextEditOp::Copy},
    {"^v", TextEditOp::Paste},
    {"%x", TextEditOp::Cut},
    {"%c", TextEditOp::Copy},
    {"%v", TextEditOp::Paste},
};
static_assert(sizeof(kTextEditorKeyMap) / sizeof(kTextEditorKeyMap[0]) == 37);

// What a single-line paste makes of line breaks: the pair first, then every lone LF and CR.
inline constexpr std::u16string_view kLineBreakPair = u"\r\n";
inline constexpr std::u16string_view kLineBreakPairReplacement = u" ";

class TextEditor final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TextEditor, ScriptingObject)
public:
    Ref<TouchScreenKeyboard> keyboardOnScreen; // the on-screen keyboard opened for this field
    int32_t controlID;
    Ref<GUIStyle> style;
    bool multiline;
    bool hasFocus;
    Vector2 scrollOffset;
    Ref<GUIContent> content;
    Rect m_Position;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool m_RevealCursor;
    Vector2 graphicalCursorPos; // top of the cursor's line
    bool m_MouseDragSelectsWholeWords;
    int32_t m_DblClickInitPos;
    DblClickSnapping m_DblClickSnap;
    bool m_JustSelected;

    // The script constructor: the empty style, a new empty content, everything else zero.
    void Init();

    String get_text() { return content->get_text(); }
    // Clamps both indices into the new text without revealing the cursor.
    void set_text(String value);
    Rect get_position() { return m_Position; }
    // A different rectangle recomputes the scroll offset.
    void set_position(Rect value);
    int32_t get_cursorIndex() { return m_CursorIndex; }
    // Clamped into [0, length]; a moved cursor is revealed at the next scroll update.
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_SelectIndex; }
    void set_selectIndex(int32_t value);
    bool get_hasSelection() { return m_CursorIndex != m_SelectIndex; }
    String get_SelectedText();

    // Runs the operation; true when a deleting, cutting or pasting operation changed the text.
    // Values without an operation are logged.
    bool PerformOperation(TextEditOp operation);
    // A key-down matching the shared key map runs its operation: true; anything else false.
    bool HandleKeyEvent(Ref<Event> e);

    bool DeleteSelection();
    void ReplaceSelection(String replace);
    void Insert(char16_t c);
    static String ReplaceNewlinesWithSpaces(String value);
    void SelectCurrentWord();
    void SelectCurrentParagraph();
    void MoveCursorToPosition(Vector2 cursorPosition);
    void SelectToPosition(Vector2 cursorPosition);
    void MouseDragSelectsWholeWords(bool on);
    void DblClickSnap(DblClickSnapping snapping) { m_DblClickSnap = snapping; }
    void DetectFocusChange();
    void OnFocus();
    void OnLostFocus();
    void UpdateScrollOffset();
    // Every event but repaint and layout.
    void UpdateScrollOffsetIfNeeded();
    // On repaint of the focused field: the text with cursor, selection and input-method composition.
    void DrawCursor(String newText);

    // Word rules over the current text; each index is clamped to the text first.
    static CharacterType ClassifyChar(char16_t c);
    static bool IsLetterLikeChar(char16_t c);
    static bool IsWhiteSpace(char16_t c);
    int32_t FindNextSeperator(int32_t startPos);
    int32_t FindPrevSeperator(int32_t startPos);
    int32_t FindStartOfNextWord(int32_t p);
    int32_t FindEndOfPreviousWord(int32_t p);
    // direction +1 forwards, -1 backwards.
    int32_t FindEndOfClassification(int32_t p, int32_t direction);
    int32_t IndexOfEndOfLine(int32_t p);
    int32_t GetGraphicalLineStart(int32_t p);
    int32_t GetGraphicalLineEnd(int32_t p);

    // The shared key map: operation value by (key code, modifiers) of a key-down.
    static int32_t KeyMapSize();

private:
    std::u16string_view Units();
    int32_t Length() { return content->m_Text.Length(); }
    int32_t Clamp(int32_t index);
    // Both indices into [0, length], as every operation starts.
    void ClampIndices();
    // Index of the last line feed at or before `p`, -1 when none.
    int32_t LastLineFeedAtOrBefore(int32_t p);
    void Remove(int32_t from, int32_t to);
    void SetBoth(int32_t index);
    void MoveVertically(float dy, bool moveAnchor);
    Vector2 CursorPixelAt(int32_t index);
    // The style the editor measures and draws with; a null one raises NullReferenceException.
    GUIStyle& MeasuringStyle();
    int32_t IndexAt(Vector2 point);
};

void RegisterTextEditorClasses(ScriptRuntime::ImageBuilder& image);
}
