#include "Runtime/ScriptApi/TextEditor.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/RectOffset.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>
#include <unordered_map>

namespace ReravUveruv
{
namespace TextEditorDetail
{
// The letter-or-digit test: ASCII directly, the rest through the C library's Unicode locale (none
// beyond ASCII where that locale is missing).
bool LibraryLetterOrDigit(char16_t c)
{
    static const locale_t s_Unicode = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made;
    }();
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c >= 0xD800 && c <= 0xDFFF)
        return false; // a surrogate half is no character of its own
    if (s_Unicode != locale_t(0))
        return iswalnum_l(wint_t(c), s_Unicode) != 0;
    return false;
}

struct KeyChordKey
{
    int32_t keyCode;
    int32_t modifiers;
    bool operator==(const KeyChordKey& other) const
    {
        return keyCode == other.keyCode && modifiers == other.modifiers;
    }
};
struct KeyChordHash
{
    size_t operator()(const KeyChordKey& key) const
    {
        return std::hash<int64_t>()((int64_t(key.keyCode) << 32) ^ uint32_t(key.modifiers));
    }
};
using KeyActionMap = std::unordered_map<KeyChordKey, TextEditOp, KeyChordHash>;

constexpr int32_t kCapsLock = int32_t(EventModifiers::CapsLock);

// Built on first use from the chords; a later chord replaces an earlier one with the same key.
const KeyActionMap& KeyActions()
{
    static const KeyActionMap s_Map = [] {
        KeyActionMap map;
        for (const TextEditorKeyChord& chord : kTextEditorKeyMap)
        {
            Ref<Event> e = Event::KeyboardEvent(String(chord.key));
            map[{int32_t(e->get_keyCode()), int32_t(e->get_modifiers()) & ~kCapsLock}] = chord.operation;
        }
        return map;
    }();
    return s_Map;
}

bool ShiftHeld()
{
    Ref<Event> current = Event::get_current();
    return current && current->get_shift();
}
}


// [SECTION] State

void TextEditor::Init()
{
    style = GUIStyle::get_none();
    content = ScriptRuntime::New<GUIContent>();
}

std::u16string_view TextEditor::Units() { return content->m_Text.Units(); }

int32_t TextEditor::Clamp(int32_t index) { return std::clamp(index, 0, Length()); }

void TextEditor::ClampIndices()
{
    m_CursorIndex = Clamp(m_CursorIndex);
    m_SelectIndex = Clamp(m_SelectIndex);
}

void TextEditor::set_text(String value)
{
    content->set_text(value.IsNull() ? String("") : std::move(value));
    ClampIndices();
}

void TextEditor::set_position(Rect value)
{
    if (m_Position == value)
        return;
    m_Position = value;
    UpdateScrollOffset();
}

void TextEditor::set_cursorIndex(int32_t value)
{
    const int32_t previous = m_CursorIndex;
    m_CursorIndex = Clamp(value);
    if (m_CursorIndex != previous)
        m_RevealCursor = true;
}

void TextEditor::set_selectIndex(int32_t value) { m_SelectIndex = Clamp(value); }

void TextEditor::SetBoth(int32_t index)
{
    set_cursorIndex(index);
    set_selectIndex(index);
}

String TextEditor::get_SelectedText()
{
    const int32_t from = Clamp(std::min(m_CursorIndex, m_SelectIndex));
    const int32_t to = Clamp(std::max(m_CursorIndex, m_SelectIndex));
    return String(Units().substr(size_t(from), size_t(to - from)));
}

// [SECTION] Word rules

bool TextEditor::IsWhiteSpace(char16_t c)
{
    // The runtime's white-space set: the separators, line and paragraph separators, and the controls
    // 9 to 13, 133.
    switch (c)
    {
    case 0x20: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
    case 0x85: return true;
    default: return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
    }
}

bool TextEditor::IsLetterLikeChar(char16_t c) { return c == u'\'' || TextEditorDetail::LibraryLetterOrDigit(c); }

CharacterType TextEditor::ClassifyChar(char16_t c)
{
    if (IsWhiteSpace(c))
        return CharacterType::WhiteSpace;
    if (IsLetterLikeChar(c))
        return CharacterType::LetterLike;
    return CharacterType::Symbol;
}

int32_t TextEditor::FindNextSeperator(int32_t startPos)
{
    const std::u16string_view text = Units();
    const int32_t n = int32_t(text.size());
    int32_t p = std::clamp(startPos, 0, n);
    while (p < n && !IsLetterLikeChar(text[size_t(p)]))
        ++p;
    while (p < n && IsLetterLikeChar(text[size_t(p)]))
        ++p;
    return p;
}

int32_t TextEditor::FindPrevSeperator(int32_t startPos)
{
    const std::u16string_view text = Units();
    int32_t p = std::clamp(startPos, 0, int32_t(text.size())) - 1;
    while (p > 0 && !IsLetterLikeChar(text[size_t(p)]))
        --p;
    while (p >= 0 && IsLetterLikeChar(text[size_t(p)]))
        --p;
    return p + 1;
}

int32_t TextEditor::FindStartOfNextWord(int32_t p)
{
    const std::u16string_view text = Units();
    const int32_t n = int32_t(text.size());
    p = std::clamp(p, 0, n);
    if (p == n)
        return n;
    const char16_t c = text[size_t(p)];
    const CharacterType type = ClassifyChar(c);
    if (type != CharacterType::WhiteSpace)
    {
        while (p < n && ClassifyChar(text[size_t(p)]) == type)
            ++p;
    }
    else if (c == u'\t' || c == u'\n')
        return p + 1;
    if (p == n)
        return n;
    if (text[size_t(p)] == u' ')
    {
        while (p < n && IsWhiteSpace(text[size_t(p)]))
            ++p;
    }
    return p;
}

int32_t TextEditor::FindEndOfPreviousWord(int32_t p)
{
    const std::u16string_view text = Units();
    p = std::clamp(p, 0, int32_t(text.size()));
    if (p == 0)
        return 0;
    --p;
    while (p > 0 && text[size_t(p)] == u' ')
        --p;
    const char16_t c = text[size_t(p)];
    if (!IsWhiteSpace(c))
    {
        const CharacterType type = ClassifyChar(c);
        while (p > 0 && ClassifyChar(text[size_t(p - 1)]) == type)
            --p;
    }
    return p;
}

int32_t TextEditor::FindEndOfClassification(int32_t p, int32_t direction)
{
    const std::u16string_view text = Units();
    const int32_t n = int32_t(text.size());
    if (p < 0 || p >= n)
        return p;
    const int32_t step = direction < 0 ? -1 : 1;
    const CharacterType type = ClassifyChar(text[size_t(p)]);
    for (;;)
    {
        p += step;
        if (p < 0)
            return 0;
        if (p >= n)
            return n;
        if (ClassifyChar(text[size_t(p)]) != type)
            return step > 0 ? p : p + 1;
    }
}

int32_t TextEditor::IndexOfEndOfLine(int32_t p)
{
    const std::u16string_view text = Units();
    p = std::clamp(p, 0, int32_t(text.size()));
    const size_t found = text.find(u'\n', size_t(p));
    return found == std::u16string_view::npos ? int32_t(text.size()) : int32_t(found);
}

int32_t TextEditor::LastLineFeedAtOrBefore(int32_t p)
{
    const std::u16string_view text = Units();
    if (p < 0 || text.empty())
        return -1;
    p = std::min(p, int32_t(text.size()) - 1);
    const size_t found = text.rfind(u'\n', size_t(p));
    return found == std::u16string_view::npos ? -1 : int32_t(found);
}

GUIStyle& TextEditor::MeasuringStyle()
{
    if (!style)
        Scripting::RaiseNullException("The text editor has no style.");
    return *style;
}

Vector2 TextEditor::CursorPixelAt(int32_t index)
{
    return MeasuringStyle().GetCursorPixelPosition(m_Position, content, Clamp(index));
}

int32_t TextEditor::IndexAt(Vector2 point)
{
    return MeasuringStyle().GetCursorStringIndex(m_Position, content, point);
}

int32_t TextEditor::GetGraphicalLineStart(int32_t p)
{
    const Vector2 point = CursorPixelAt(p);
    return IndexAt(Vector2(0.0f, point.y));
}

int32_t TextEditor::GetGraphicalLineEnd(int32_t p)
{
    const Vector2 point = CursorPixelAt(p);
    return IndexAt(Vector2(point.x + 5000.0f, point.y));
}

// [SECTION] Editing

void TextEditor::Remove(int32_t from, int32_t to)
{
    const std::u16string_view text = Units();
    from = Clamp(from);
    to = std::clamp(to, from, int32_t(text.size()));
    std::u16string kept;
    kept.reserve(text.size() - size_t(to - from));
    kept.append(text.substr(0, size_t(from)));
    kept.append(text.substr(size_t(to)));
    content->set_text(String(std::u16string_view(kept)));
}

bool TextEditor::DeleteSelection()
{
    ClampIndices();
    if (m_CursorIndex == m_SelectIndex)
        return false;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    Remove(from, std::max(m_CursorIndex, m_SelectIndex));
    SetBoth(from);
    return true;
}

void TextEditor::ReplaceSelection(String replace)
{
    DeleteSelection();
    const std::u16string_view text = Units();
    const std::u16string_view inserted = replace.Units();
    const int32_t at = Clamp(m_CursorIndex);
    std::u16string made;
    made.reserve(text.size() + inserted.size());
    made.append(text.substr(0, size_t(at)));
    made.append(inserted);
    made.append(text.substr(size_t(at)));
    content->set_text(String(std::u16string_view(made)));
    SetBoth(at + int32_t(inserted.size()));
}

void TextEditor::Insert(char16_t c)
{
    const char16_t units[1] = {c};
    ReplaceSelection(String(std::u16string_view(units, 1)));
}

String TextEditor::ReplaceNewlinesWithSpaces(String value)
{
    const std::u16string_view text = value.Units();
    std::u16string made;
    made.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text.substr(i, kLineBreakPair.size()) == kLineBreakPair)
        {
            made.append(kLineBreakPairReplacement);
            i += kLineBreakPair.size();
            continue;
        }
        const char16_t c = text[i++];
        made.push_back(c == u'\n' || c == u'\r' ? u' ' : c);
    }
    return String(std::u16string_view(made));
}

void TextEditor::SelectCurrentWord()
{
    ClampIndices();
    set_selectIndex(m_CursorIndex);
    const int32_t n = Length();
    if (n == 0)
        return;
    if (m_CursorIndex >= n)
        set_cursorIndex(n - 1);
    if (m_SelectIndex >= n)
        set_selectIndex(n - 1);
    if (m_CursorIndex < m_SelectIndex)
    {
        set_cursorIndex(FindEndOfClassification(m_CursorIndex, -1));
        set_selectIndex(FindEndOfClassification(m_SelectIndex, 1));
    }
    else
    {
        set_cursorIndex(FindEndOfClassification(m_CursorIndex, 1));
        set_selectIndex(FindEndOfClassification(m_SelectIndex, -1));
    }
    m_JustSelected = true;
}

void TextEditor::SelectCurrentParagraph()
{
    ClampIndices();
    const int32_t n = Length();
    if (m_CursorIndex < n)
        set_cursorIndex(IndexOfEndOfLine(m_CursorIndex) + 1);
    if (m_SelectIndex != 0)
        set_selectIndex(LastLineFeedAtOrBefore(m_SelectIndex - 1) + 1);
}

void TextEditor::MoveCursorToPosition(Vector2 cursorPosition)
{
    ClampIndices();
    set_selectIndex(IndexAt(cursorPosition + scrollOffset));
    if (!TextEditorDetail::ShiftHeld())
        set_cursorIndex(m_SelectIndex);
    DetectFocusChange();
}

void TextEditor::SelectToPosition(Vector2 cursorPosition)
{
    ClampIndices();
    m_DblClickInitPos = Clamp(m_DblClickInitPos);
    int32_t p = IndexAt(cursorPosition + scrollOffset);
    const int32_t n = Length();
    const int32_t initial = m_DblClickInitPos;
    if (!m_MouseDragSelectsWholeWords)
    {
        set_cursorIndex(p);
        return;
    }
    if (m_DblClickSnap == DblClickSnapping::Words)
    {
        if (p < initial)
        {
            set_cursorIndex(FindEndOfClassification(p, -1));
            set_selectIndex(FindEndOfClassification(initial, 1));
        }
        else
        {
            p = std::min(p, n - 1);
            set_cursorIndex(FindEndOfClassification(p, 1));
            set_selectIndex(FindEndOfClassification(initial - 1, -1));
        }
        return;
    }
    if (p < initial)
    {
        set_cursorIndex(p > 0 ? LastLineFeedAtOrBefore(std::max(0, p - 2)) + 1 : 0);
        set_selectIndex(LastLineFeedAtOrBefore(initial));
    }
    else
    {
        set_cursorIndex(p < n ? IndexOfEndOfLine(p) : n);
        set_selectIndex(LastLineFeedAtOrBefore(std::max(0, initial - 2)) + 1);
    }
}

void TextEditor::MouseDragSelectsWholeWords(bool on)
{
    m_MouseDragSelectsWholeWords = on;
    m_DblClickInitPos = Clamp(m_CursorIndex);
}

void TextEditor::DetectFocusChange()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    if (hasFocus && controlID != keyboardControl)
        OnLostFocus();
    if (!hasFocus && controlID == keyboardControl)
        OnFocus();
}

void TextEditor::OnFocus()
{
    if (multiline)
        SetBoth(0);
    else
    {
        set_cursorIndex(0);
        set_selectIndex(Length());
    }
    hasFocus = true;
}

void TextEditor::OnLostFocus()
{
    hasFocus = false;
    scrollOffset = Vector2(0.0f, 0.0f);
}

void TextEditor::MoveVertically(float dy, bool moveAnchor)
{
    Vector2 point = CursorPixelAt(m_CursorIndex);
    point.y += dy;
    set_cursorIndex(IndexAt(point));
    if (moveAnchor)
        set_selectIndex(m_CursorIndex);
}

// [SECTION] Operations

bool TextEditor::PerformOperation(TextEditOp operation)
{
    m_RevealCursor = true;
    ClampIndices();
    const int32_t c = m_CursorIndex, a = m_SelectIndex, n = Length();
    const int32_t lower = std::min(c, a), upper = std::max(c, a);
    switch (operation)
    {
    case TextEditOp::MoveLeft:
        if (c == a)
        {
            set_cursorIndex(c - 1);
            set_selectIndex(m_CursorIndex);
        }
        else
            SetBoth(lower);
        break;
    case TextEditOp::MoveRight:
        if (c == a)
        {
            set_cursorIndex(c + 1);
            DetectFocusChange();
            set_selectIndex(m_CursorIndex);
        }
        else
            SetBoth(upper);
        break;
    case TextEditOp::MoveUp:
        SetBoth(upper);
        MoveVertically(-1.0f, true);
        break;
    case TextEditOp::MoveDown:
        SetBoth(lower);
        MoveVertically(MeasuringStyle().get_lineHeight() + 5.0f, true);
        break;
    case TextEditOp::MoveLineStart: SetBoth(LastLineFeedAtOrBefore(lower - 1) + 1); break;
    case TextEditOp::MoveLineEnd: SetBoth(IndexOfEndOfLine(upper)); break;
    case TextEditOp::MoveTextStart: SetBoth(0); break;
    case TextEditOp::MoveTextEnd: SetBoth(n); break;
    case TextEditOp::MoveGraphicalLineStart: SetBoth(GetGraphicalLineStart(lower)); break;
    case TextEditOp::MoveGraphicalLineEnd: SetBoth(GetGraphicalLineEnd(upper)); break;
    case TextEditOp::MoveWordLeft: SetBoth(FindPrevSeperator(lower)); break;
    case TextEditOp::MoveWordRight: SetBoth(FindNextSeperator(upper)); break;
    case TextEditOp::MoveParagraphForward:
        set_cursorIndex(upper);
        if (upper < n)
            SetBoth(IndexOfEndOfLine(upper + 1));
        break;
    case TextEditOp::MoveParagraphBackward:
        SetBoth(lower > 1 ? LastLineFeedAtOrBefore(lower - 2) + 1 : 0);
        break;
    case TextEditOp::MoveToStartOfNextWord:
        if (c != a)
            return PerformOperation(TextEditOp::MoveRight);
        SetBoth(FindStartOfNextWord(c));
        break;
    case TextEditOp::MoveToEndOfPreviousWord:
        if (c != a)
            return PerformOperation(TextEditOp::MoveLeft);
        SetBoth(FindEndOfPreviousWord(c));
        break;
    case TextEditOp::SelectLeft:
        if (m_JustSelected && c > a)
            std::swap(m_CursorIndex, m_SelectIndex);
        m_JustSelected = false;
        set_cursorIndex(m_CursorIndex - 1);
        break;
    case TextEditOp::SelectRight:
        if (m_JustSelected && c < a)
            std::swap(m_CursorIndex, m_SelectIndex);
        m_JustSelected = false;
        set_cursorIndex(m_CursorIndex + 1);
        break;
    case TextEditOp::SelectUp: MoveVertically(-1.0f, false); break;
    case TextEditOp::SelectDown: MoveVertically(MeasuringStyle().get_lineHeight() + 5.0f, false); break;
    case TextEditOp::SelectTextStart: set_cursorIndex(0); break;
    case TextEditOp::SelectTextEnd: set_cursorIndex(n); break;
    case TextEditOp::ExpandSelectGraphicalLineStart:
        if (c < a)
            set_cursorIndex(GetGraphicalLineStart(c));
        else
        {
            set_cursorIndex(GetGraphicalLineStart(a));
            set_selectIndex(c);
        }
        break;
    case TextEditOp::ExpandSelectGraphicalLineEnd:
        if (c > a)
            set_cursorIndex(GetGraphicalLineEnd(c));
        else
        {
            set_cursorIndex(GetGraphicalLineEnd(a));
            set_selectIndex(c);
        }
        break;
    case TextEditOp::SelectGraphicalLineStart: set_cursorIndex(GetGraphicalLineStart(c)); break;
    case TextEditOp::SelectGraphicalLineEnd: set_cursorIndex(GetGraphicalLineEnd(c)); break;
    case TextEditOp::SelectWordLeft:
        set_selectIndex(c);
        SetBoth(FindPrevSeperator(c));
        set_selectIndex(a);
        if (a < c)
            set_cursorIndex(std::max(m_CursorIndex, a));
        break;
    case TextEditOp::SelectWordRight:
        set_selectIndex(c);
        SetBoth(FindNextSeperator(c));
        set_selectIndex(a);
        if (c < a)
            set_cursorIndex(std::min(m_CursorIndex, a));
        break;
    case TextEditOp::SelectToEndOfPreviousWord: set_cursorIndex(FindEndOfPreviousWord(c)); break;
    case TextEditOp::SelectToStartOfNextWord: set_cursorIndex(FindStartOfNextWord(c)); break;
    case TextEditOp::SelectParagraphBackward:
        if (c <= 1)
            SetBoth(0);
        else
        {
            set_cursorIndex(LastLineFeedAtOrBefore(c - 2) + 1);
            if (c > a && m_CursorIndex < a)
                set_cursorIndex(a);
        }
        break;
    case TextEditOp::SelectParagraphForward:
        if (c < n)
        {
            set_cursorIndex(IndexOfEndOfLine(c + 1));
            if (c < a && m_CursorIndex > a)
                set_cursorIndex(a);
        }
        break;
    case TextEditOp::Delete:
        if (c != a)
            return DeleteSelection();
        if (c < n)
        {
            Remove(c, c + 1);
            return true;
        }
        return false;
    case TextEditOp::Backspace:
        if (c != a)
            return DeleteSelection();
        if (c > 0)
        {
            Remove(c - 1, c);
            SetBoth(c - 1);
            return true;
        }
        return false;
    case TextEditOp::DeleteWordBack:
    {
        if (c != a)
            return DeleteSelection();
        const int32_t p = FindEndOfPreviousWord(c);
        if (p == c)
            return false;
        Remove(p, c);
        SetBoth(p);
        return true;
    }
    case TextEditOp::DeleteWordForward:
    {
        if (c != a)
            return DeleteSelection();
        const int32_t p = FindStartOfNextWord(c);
        if (c >= n)
            return false;
        Remove(c, p);
        return true;
    }
    case TextEditOp::DeleteLineBack:
    {
        if (c != a)
            return DeleteSelection();
        const int32_t p = LastLineFeedAtOrBefore(c - 1) + 1;
        if (p == c)
            return false;
        Remove(p, c);
        SetBoth(p);
        return true;
    }
    case TextEditOp::Cut:
        PerformOperation(TextEditOp::Copy);
        m_RevealCursor = true;
        return DeleteSelection();
    case TextEditOp::Copy:
        if (c != a)
            GUIUtility::set_systemCopyBuffer(get_SelectedText());
        break;
    case TextEditOp::Paste:
    {
        String pasted = GUIUtility::get_systemCopyBuffer();
        if (pasted.IsEmpty())
            break;
        if (!multiline)
            pasted = ReplaceNewlinesWithSpaces(std::move(pasted));
        ReplaceSelection(std::move(pasted));
        return true;
    }
    case TextEditOp::SelectAll:
        set_cursorIndex(0);
        set_selectIndex(n);
        break;
    case TextEditOp::SelectNone: set_selectIndex(c); break;
    default:
    {
        const std::string text = "TextEditor: no operation for TextEditOp " + std::to_string(int32_t(operation));
        Debug::Log(Ref<ScriptingObject>(String(text).Get()));
        break;
    }
    }
    return false;
}

bool TextEditor::HandleKeyEvent(Ref<Event> e)
{
    if (!e)
        return false;
    const TextEditorDetail::KeyActionMap& map = TextEditorDetail::KeyActions();
    if (e->get_type() != EventType::KeyDown)
        return false;
    const EventModifiers modifiers = e->get_modifiers();
    const auto found = map.find({int32_t(e->get_keyCode()), int32_t(modifiers) & ~TextEditorDetail::kCapsLock});
    if (found == map.end())
        return false;
    PerformOperation(found->second);
    return true;
}

int32_t TextEditor::KeyMapSize() { return int32_t(TextEditorDetail::KeyActions().size()); }

// [SECTION] Scrolling and drawing

void TextEditor::UpdateScrollOffset()
{
    ClampIndices();
    GUIStyle& measuring = MeasuringStyle();
    const Rect local(0.0f, 0.0f, m_Position.width(), m_Position.height());
    graphicalCursorPos = measuring.GetCursorPixelPosition(local, content, Clamp(m_CursorIndex));
    Ref<RectOffset> padding = measuring.get_padding();
    const Rect r = padding->Remove(m_Position);
    const float left = float(padding->get_left()), top = float(padding->get_top()),
                bottom = float(padding->get_bottom());
    const Vector2 size(measuring.CalcSize(content).x, measuring.CalcHeight(content, m_Position.width()));
    const Vector2 g = graphicalCursorPos;
    if (size.x < m_Position.width())
        scrollOffset.x = 0.0f;
    else if (m_RevealCursor)
    {
        if (g.x + 1.0f > scrollOffset.x + r.width())
            scrollOffset.x = g.x - r.width();
        if (g.x < scrollOffset.x + left)
            scrollOffset.x = g.x - left;
    }
    const float lineHeight = measuring.get_lineHeight();
    if (size.y < r.height())
        scrollOffset.y = 0.0f;
    else if (m_RevealCursor)
    {
        if (g.y + lineHeight > scrollOffset.y + r.height() + top)
            scrollOffset.y = g.y - r.height() - top + lineHeight;
        if (g.y < scrollOffset.y + top)
            scrollOffset.y = g.y - top;
    }
    if (scrollOffset.y > 0.0f && size.y - scrollOffset.y < r.height())
        scrollOffset.y = size.y - r.height() - top - bottom;
    if (scrollOffset.y < 0.0f)
        scrollOffset.y = 0.0f;
    m_RevealCursor = false;
}

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    Ref<Event> current = Event::get_current();
    const EventType type = current ? current->get_type() : EventType::Ignore;
    if (type != EventType::Repaint && type != EventType::Layout)
        UpdateScrollOffset();
}

void TextEditor::DrawCursor(String newText)
{
    // The style's offsets and the content's text are put back also when a call raises.
    struct Restore
    {
        Ref<GUIStyle> style;
        Ref<GUIContent> content;
        String text;
        Vector2 contentOffset;
        ~Restore()
        {
            style->set_contentOffset(contentOffset);
            style->set_Internal_clipOffset(Vector2(0.0f, 0.0f));
            content->set_text(text);
        }
    };
    ClampIndices();
    GUIStyle& drawing = MeasuringStyle();
    Restore restore{style, content, content->get_text(), drawing.get_contentOffset()};
    const std::u16string_view units = newText.Units();
    const int32_t n = int32_t(units.size());
    const int32_t c = std::clamp(m_CursorIndex, 0, n), a = std::clamp(m_SelectIndex, 0, n);
    // The composition replaces the selection, whichever way round it was made.
    const int32_t compositionAt = std::min(c, a);
    int32_t drawIndex = c;
    const String composition = Input::compositionString();
    const bool composing = !composition.IsEmpty();
    if (composing)
    {
        std::u16string shown;
        shown.reserve(units.size() + size_t(composition.Length()));
        shown.append(units.substr(0, size_t(compositionAt)));
        shown.append(composition.Units());
        shown.append(units.substr(size_t(std::max(c, a))));
        content->set_text(String(std::u16string_view(shown)));
        drawIndex = compositionAt + composition.Length();
    }
    else
        content->set_text(newText.IsNull() ? String("") : newText);

    const Rect local(0.0f, 0.0f, m_Position.width(), m_Position.height());
    graphicalCursorPos = drawing.GetCursorPixelPosition(local, content, drawIndex);
    drawing.set_contentOffset(restore.contentOffset - scrollOffset);
    drawing.set_Internal_clipOffset(scrollOffset);
    Input::set_compositionCursorPos(graphicalCursorPos +
                                    Vector2(m_Position.x(), m_Position.y() + drawing.get_lineHeight()) - scrollOffset);
    if (composing)
        drawing.DrawWithTextSelection(m_Position, content, controlID, compositionAt,
                                      compositionAt + composition.Length(), true);
    else
        drawing.DrawWithTextSelection(m_Position, content, controlID, c, a);
}

void RegisterTextEditorClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<TextEditOp>(kEngineNameSpace, "TextEditOp");
    image.Enum<CharacterType>(kEngineNameSpace, "CharacterType");
    image.Enum<DblClickSnapping>(kEngineNameSpace, "DblClickSnapping");
    image.Class<TextEditor>(kEngineNameSpace, "TextEditor")
        .Field("keyboardOnScreen", &TextEditor::keyboardOnScreen)
        .Field("controlID", &TextEditor::controlID)
        .Field("style", &TextEditor::style)
        .Field("multiline", &TextEditor::multiline)
        .Field("hasFocus", &TextEditor::hasFocus)
        .Field("scrollOffset", &TextEditor::scrollOffset)
        .Field("m_Content", &TextEditor::content, kFieldAttributePrivate)
        .Field("m_Position", &TextEditor::m_Position, kFieldAttributePrivate)
        .Field("m_CursorIndex", &TextEditor::m_CursorIndex, kFieldAttributePrivate)
        .Field("m_SelectIndex", &TextEditor::m_SelectIndex, kFieldAttributePrivate)
        .Field("m_RevealCursor", &TextEditor::m_RevealCursor, kFieldAttributePrivate)
        .Field("graphicalCursorPos", &TextEditor::graphicalCursorPos)
        .Field("m_MouseDragSelectsWholeWords", &TextEditor::m_MouseDragSelectsWholeWords, kFieldAttributePrivate)
        .Field("m_DblClickInitPos", &TextEditor::m_DblClickInitPos, kFieldAttributePrivate)
        .Field("m_DblClickSnap", &TextEditor::m_DblClickSnap, kFieldAttributePrivate)
        .Field("m_bJustSelected", &TextEditor::m_JustSelected, kFieldAttributePrivate)
        .Constructor<&TextEditor::Init>()
        .Method<&TextEditor::get_text>("get_text")
        .Method<&TextEditor::set_text>("set_text")
        .Method<&TextEditor::get_position>("get_position")
        .Method<&TextEditor::set_position>("set_position")
        .Method<&TextEditor::get_cursorIndex>("get_cursorIndex")
        .Method<&TextEditor::set_cursorIndex>("set_cursorIndex")
        .Method<&TextEditor::get_selectIndex>("get_selectIndex")
        .Method<&TextEditor::set_selectIndex>("set_selectIndex")
        .Method<&TextEditor::get_hasSelection>("get_hasSelection")
        .Method<&TextEditor::get_SelectedText>("get_SelectedText")
        .Method<&TextEditor::PerformOperation>("PerformOperation")
        .Method<&TextEditor::HandleKeyEvent>("HandleKeyEvent")
        .Method<&TextEditor::DeleteSelection>("DeleteSelection")
        .Method<&TextEditor::ReplaceSelection>("ReplaceSelection")
        .Method<&TextEditor::Insert>("Insert")
        .Method<&TextEditor::SelectCurrentWord>("SelectCurrentWord")
        .Method<&TextEditor::SelectCurrentParagraph>("SelectCurrentParagraph")
        .Method<&TextEditor::MoveCursorToPosition>("MoveCursorToPosition")
        .Method<&TextEditor::SelectToPosition>("SelectToPosition")
        .Method<&TextEditor::MouseDragSelectsWholeWords>("MouseDragSelectsWholeWords")
        .Method<&TextEditor::DblClickSnap>("DblClickSnap")
        .Method<&TextEditor::DetectFocusChange>("DetectFocusChange")
        .Method<&TextEditor::OnFocus>("OnFocus")
        .Method<&TextEditor::OnLostFocus>("OnLostFocus")
        .Method<&TextEditor::UpdateScrollOffsetIfNeeded>("UpdateScrollOffsetIfNeeded")
        .Method<&TextEditor::DrawCursor>("DrawCursor")
        .Property("text", "get_text", "set_text")
        .Property("position", "get_position", "set_position")
        .Property("cursorIndex", "get_cursorIndex", "set_cursorIndex")
        .Property("selectIndex", "get_selectIndex", "set_selectIndex")
        .Property("hasSelection", "get_hasSelection")
        .Property("SelectedText", "get_SelectedText");
}
}
