#include "ReravUveruv.UI/InputFieldModel.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include <algorithm>

namespace ReravUveruv::UI
{
namespace
{
bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The ranges whose upper and lower cases sit a fixed distance apart.
struct CaseRange
{
    char16_t upperFirst, upperLast;
    int32_t toLower;
};
constexpr CaseRange kCaseRanges[] = {
    {u'A', u'Z', 32},      {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32},  {0x0410, 0x042F, 32}, {0x0400, 0x040F, 80}, {0x0531, 0x0556, 48},
};

// Latin Extended-A and the Cyrillic supplement pair even upper and odd lower letters.
bool IsPairedUpper(char16_t c)
{
    return ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) || (c >= 0x0460 && c <= 0x0481) ||
            (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x052F)) &&
           c % 2 == 0;
}
bool IsPairedLower(char16_t c)
{
    return ((c >= 0x0101 && c <= 0x0137) || (c >= 0x014B && c <= 0x0177) || (c >= 0x0461 && c <= 0x0481) ||
            (c >= 0x048B && c <= 0x04BF) || (c >= 0x04D1 && c <= 0x052F)) &&
           c % 2 == 1;
}
} // namespace

InputFieldModel::InputFieldModel()
    : m_CaretColor(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f),
      m_SelectionColor(168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f),
      m_Text("")
{
}

// [SECTION] Letters

bool InputFieldModel::IsLetter(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    if (c < 0x00AA)
        return false;
    if (c == 0x00AA || c == 0x00B5 || c == 0x00BA)
        return true;
    if (c < 0x00C0)
        return false;
    if (c == 0x00D7 || c == 0x00F7)
        return false;
    struct Range
    {
        char16_t first, last;
    };
    static constexpr Range kLetters[] = {
        {0x00C0, 0x02AF}, {0x0370, 0x0373}, {0x0386, 0x0386}, {0x0388, 0x03FF}, {0x0400, 0x0481},
        {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0561, 0x0587}, {0x05D0, 0x05EA}, {0x0620, 0x064A},
        {0x0904, 0x0939}, {0x0E01, 0x0E30}, {0x1E00, 0x1FBC}, {0x3041, 0x3096}, {0x30A1, 0x30FA},
        {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFFDC},
    };
    for (const Range& range : kLetters)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

char16_t InputFieldModel::ToUpper(char16_t c)
{
    for (const CaseRange& range : kCaseRanges)
        if (c >= range.upperFirst + range.toLower && c <= range.upperLast + range.toLower)
            return char16_t(c - range.toLower);
    if (c == 0x00FF)
        return 0x0178;
    return IsPairedLower(c) ? char16_t(c - 1) : c;
}

char16_t InputFieldModel::ToLower(char16_t c)
{
    for (const CaseRange& range : kCaseRanges)
        if (c >= range.upperFirst && c <= range.upperLast)
            return char16_t(c + range.toLower);
    if (c == 0x0178)
        return 0x00FF;
    return IsPairedUpper(c) ? char16_t(c + 1) : c;
}

// [SECTION] Configuration

void InputFieldModel::set_contentType(ContentType value)
{
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}

void InputFieldModel::EnforceContentType()
{
    struct Preset
    {
        bool setsLineType;
        InputType inputType;
        KeyboardType keyboardType;
        CharacterValidation validation;
    };
    auto apply = [this](const Preset& preset) {
        if (preset.setsLineType)
            m_LineType = LineType::SingleLine;
        m_InputType = preset.inputType;
        m_KeyboardType = preset.keyboardType;
        m_CharacterValidation = preset.validation;
    };
    using V = CharacterValidation;
    using K = KeyboardType;
    switch (m_ContentType)
    {
    case ContentType::Standard: apply({false, InputType::Standard, K::Default, V::None}); break;
    case ContentType::Autocorrected: apply({false, InputType::AutoCorrect, K::Default, V::None}); break;
    case ContentType::IntegerNumber: apply({true, InputType::Standard, K::NumberPad, V::Integer}); break;
    case ContentType::DecimalNumber: apply({true, InputType::Standard, K::NumbersAndPunctuation, V::Decimal}); break;
    case ContentType::Alphanumeric: apply({true, InputType::Standard, K::ASCIICapable, V::Alphanumeric}); break;
    case ContentType::Name: apply({true, InputType::Standard, K::Default, V::Name}); break;
    case ContentType::EmailAddress: apply({true, InputType::Standard, K::EmailAddress, V::EmailAddress}); break;
    case ContentType::Password: apply({true, InputType::Password, K::Default, V::None}); break;
    case ContentType::Pin: apply({true, InputType::Password, K::NumberPad, V::Integer}); break;
    default: break; // custom keeps every setting
    }
}

void InputFieldModel::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        m_ContentType = ContentType::Custom;
}

void InputFieldModel::SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed)
{
    if (std::find(allowed.begin(), allowed.end(), m_ContentType) == allowed.end())
        SetToCustom();
}

void InputFieldModel::set_inputType(InputType value)
{
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}

void InputFieldModel::set_keyboardType(KeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}

void InputFieldModel::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

void InputFieldModel::set_lineType(LineType value)
{
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
}

void InputFieldModel::set_characterLimit(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterLimit, std::max(0, value)))
        UpdateLabel();
}

void InputFieldModel::set_asteriskChar(char16_t value)
{
    if (SetPropertyUtility::SetStruct(m_AsteriskChar, value))
        UpdateLabel();
}

void InputFieldModel::set_caretBlinkRate(float value)
{
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value))
        OnCaretBlinkRateChanged();
}

void InputFieldModel::set_caretWidth(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_CaretWidth, value))
        MarkGeometryAsDirty();
}

void InputFieldModel::set_customCaretColor(bool value)
{
    if (SetPropertyUtility::SetStruct(m_CustomCaretColor, value))
        MarkGeometryAsDirty();
}

void InputFieldModel::set_caretColor(Color value)
{
    if (SetPropertyUtility::SetColor(m_CaretColor, value))
        MarkGeometryAsDirty();
}

void InputFieldModel::set_selectionColor(Color value)
{
    if (SetPropertyUtility::SetColor(m_SelectionColor, value))
        MarkGeometryAsDirty();
}

// [SECTION] Text and selection

int32_t InputFieldModel::ClampPos(int32_t pos) const { return std::clamp(pos, 0, TextLength()); }

void InputFieldModel::set_caretPositionInternal(int32_t value) { m_AnchorPosition = ClampPos(value); }
void InputFieldModel::set_caretSelectPositionInternal(int32_t value) { m_FocusPosition = ClampPos(value); }

void InputFieldModel::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

void InputFieldModel::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_AnchorPosition = ClampPos(value);
}

void InputFieldModel::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_FocusPosition = ClampPos(value);
}

void InputFieldModel::SelectAll()
{
    set_caretPositionInternal(TextLength());
    set_caretSelectPositionInternal(0);
}

void InputFieldModel::MoveTextEnd(bool shift)
{
    const int32_t position = TextLength();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputFieldModel::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

String InputFieldModel::GetSelectedString()
{
    if (!get_hasSelection())
        return String("");
    int32_t start = get_caretPositionInternal();
    int32_t end = get_caretSelectPositionInternal();
    if (start > end)
        std::swap(start, end);
    const std::u16string_view text = Units();
    start = std::clamp(start, 0, int32_t(text.size()));
    end = std::clamp(end, start, int32_t(text.size()));
    return String(text.substr(size_t(start), size_t(end - start)));
}

void InputFieldModel::set_text(String value)
{
    if (value.IsNull())
        value = String("");
    if (value == m_Text)
        return;
    const std::u16string_view input = value.Units();
    const bool hasHook = HasValidateHook();
    if (hasHook || m_CharacterValidation != CharacterValidation::None)
    {
        std::u16string built;
        m_AnchorPosition = m_FocusPosition = int32_t(input.size());
        const size_t n = m_CharacterLimit > 0 ? std::min(size_t(m_CharacterLimit), input.size()) : input.size();
        for (size_t i = 0; i < n; ++i)
        {
            const char16_t c = hasHook ? InvokeValidateHook(built, int32_t(built.size()), input[i])
                                       : Validate(built, int32_t(built.size()), input[i]);
            if (c != 0)
                built.push_back(c);
        }
        SetText(built);
    }
    else if (m_CharacterLimit > 0 && int32_t(input.size()) > m_CharacterLimit)
        SetText(input.substr(0, size_t(m_CharacterLimit)));
    else
        m_Text = value;
    OnTextAssigned();
    if (m_AnchorPosition > TextLength())
        m_AnchorPosition = m_FocusPosition = TextLength();
    // The focus end never points past the text either.
    m_FocusPosition = std::min(m_FocusPosition, TextLength());
    SendOnValueChanged();
    UpdateLabel();
}

// [SECTION] Validation

char16_t InputFieldModel::Validate(std::u16string_view text, int32_t pos, char16_t ch)
{
    if (m_CharacterValidation == CharacterValidation::None || !ValidationEnabled())
        return ch;
    const int32_t length = int32_t(text.size());
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
    {
        if (pos == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && (pos == 0 || get_caretPositionInternal() == 0 || get_caretSelectPositionInternal() == 0))
            return ch;
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            text.find(u'.') == std::u16string_view::npos)
            return ch;
        return 0;
    }
    case CharacterValidation::Alphanumeric: return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
    case CharacterValidation::EmailAddress:
    {
        // The characters either side of the insertion point; at the end, next repeats the last one.
        pos = std::clamp(pos, 0, length);
        const char16_t last = pos > 0 ? text[size_t(pos - 1)] : u' ';
        const char16_t next = pos < length ? text[size_t(pos)] : (length > 0 ? text[size_t(length - 1)] : u'\n');
        if (m_CharacterValidation == CharacterValidation::EmailAddress)
        {
            if (IsAsciiLetterOrDigit(ch))
                return ch;
            if (ch == u'@' && text.find(u'@') == std::u16string_view::npos)
                return ch;
            if (kEmailSpecialCharacters.find(ch) != std::u16string_view::npos)
                return ch;
            if (ch == u'.' && last != u'.' && next != u'.')
                return ch;
            return 0;
        }
        if (IsLetter(ch))
        {
            const char16_t upper = ToUpper(ch), lower = ToLower(ch);
            if (ch != upper && ch == lower && last == u' ')
                return upper;
            if (ch == upper && ch != lower && last != u' ' && last != u'\'')
                return lower;
            return ch;
        }
        if (ch == u' ')
            return (last == u' ' || last == u'\'' || next == u' ' || next == u'\'') ? 0 : ch;
        if (ch == u'\'')
        {
            if (last == u' ' || last == u'\'' || next == u'\'' || text.find(u'\'') != std::u16string_view::npos)
                return 0;
            return ch;
        }
        return 0;
    }
    default: return 0;
    }
}

// [SECTION] Editing

void InputFieldModel::Delete()
{
    if (m_ReadOnly)
        return;
    const int32_t anchor = get_caretPositionInternal(), focus = get_caretSelectPositionInternal();
    if (anchor == focus)
        return;
    const int32_t length = TextLength();
    const int32_t start = std::clamp(std::min(anchor, focus), 0, length);
    const int32_t end = std::clamp(std::max(anchor, focus), start, length);
    std::u16string text(Units());
    text.erase(size_t(start), size_t(end - start));
    SetText(text);
    if (anchor < focus)
        set_caretSelectPositionInternal(anchor);
    else
        set_caretPositionInternal(focus);
}

void InputFieldModel::Insert(char16_t c)
{
    if (m_ReadOnly)
        return;
    Delete();
    if (m_CharacterLimit > 0 && TextLength() >= m_CharacterLimit)
        return;
    std::u16string text(Units());
    const size_t at = size_t(std::clamp(m_AnchorPosition, 0, int32_t(text.size())));
    text.insert(text.begin() + std::ptrdiff_t(at), c);
    SetText(text);
    const int32_t caret = get_caretPositionInternal() + 1;
    set_caretSelectPositionInternal(caret);
    set_caretPositionInternal(caret);
    SendOnValueChanged();
}

void InputFieldModel::Append(char16_t c)
{
    if (m_ReadOnly || !InPlaceEditing())
        return;
    char16_t result = c;
    if (HasValidateHook())
        result = InvokeValidateHook(Units(), get_caretPositionInternal(), c);
    else if (m_CharacterValidation != CharacterValidation::None)
        result = Validate(Units(), get_caretPositionInternal(), c);
    if (result != 0)
        Insert(result);
}

void InputFieldModel::Append(std::u16string_view input)
{
    if (m_ReadOnly || !InPlaceEditing())
        return;
    // The input may be the text itself; each append replaces that.
    const std::u16string copy(input);
    for (char16_t c : copy)
        if (c >= u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            Append(c);
}

void InputFieldModel::Backspace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t caret = get_caretPositionInternal();
        if (caret <= 0 || caret > TextLength())
            return;
        std::u16string text(Units());
        text.erase(size_t(caret - 1), 1);
        SetText(text);
        set_caretSelectPositionInternal(caret - 1);
        set_caretPositionInternal(caret - 1);
    }
    SendOnValueChanged();
    UpdateLabel();
}

void InputFieldModel::ForwardSpace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t caret = get_caretPositionInternal();
        if (caret < 0 || caret >= TextLength())
            return;
        std::u16string text(Units());
        text.erase(size_t(caret), 1);
        SetText(text);
    }
    SendOnValueChanged();
    UpdateLabel();
}

bool InputFieldModel::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return FontHasCharacter(c);
}

// [SECTION] Keys and navigation

InputFieldModel::EditState InputFieldModel::KeyPressed(const KeyEvent& event)
{
    const int32_t platform = PlatformCode();
    const bool commandIsControl = platform == 0 || platform == 1 || platform == 3;
    const int32_t modifiers = event.modifiers;
    const bool ctrl = (modifiers & (commandIsControl ? kModifierCommand : kModifierControl)) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrlOnly = ctrl && !alt && !shift;
    auto copySelection = [this] {
        SetClipboard(m_InputType == InputType::Password ? String("") : GetSelectedString());
    };
    switch (event.keyCode)
    {
    case kKeyBackspace: Backspace(); return EditState::Continue;
    case kKeyDelete: ForwardSpace(); return EditState::Continue;
    case kKeyHome: MoveTextStart(shift); return EditState::Continue;
    case kKeyEnd: MoveTextEnd(shift); return EditState::Continue;
    case kKeyA:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case kKeyC:
        if (ctrlOnly)
        {
            copySelection();
            return EditState::Continue;
        }
        break;
    case kKeyV:
        if (ctrlOnly)
        {
            const String pasted = GetClipboard();
            Append(pasted.Units());
            return EditState::Continue;
        }
        break;
    case kKeyX:
        if (ctrlOnly)
        {
            copySelection();
            Delete();
            SendOnValueChanged();
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case kKeyLeft: MoveLeft(shift, ctrl); return EditState::Continue;
    case kKeyRight: MoveRight(shift, ctrl); return EditState::Continue;
    case kKeyUp: MoveUp(shift); return EditState::Continue;
    case kKeyDown: MoveDown(shift); return EditState::Continue;
    case kKeyReturn:
    case kKeyKeypadEnter:
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case kKeyEscape: wasCanceled = true; return EditState::Finish;
    default: break;
    }

    char16_t c = event.character;
    if (!get_multiLine() && (c == u'\t' || c == u'\r' || c == u'\n' || c == 3))
        return EditState::Continue;
    if (get_multiLine() && (c == u'\r' || c == 3))
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

void InputFieldModel::MoveLeft(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t end = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(end);
        set_caretSelectPositionInternal(end);
        return;
    }
    const int32_t target = ctrl ? FindtPrevWordBegin() : get_caretSelectPositionInternal() - 1;
    if (!shift)
        set_caretPositionInternal(target);
    set_caretSelectPositionInternal(target);
}

void InputFieldModel::MoveRight(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t end = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(end);
        set_caretSelectPositionInternal(end);
        return;
    }
    const int32_t target = ctrl ? FindtNextWordBegin() : get_caretSelectPositionInternal() + 1;
    if (!shift)
        set_caretPositionInternal(target);
    set_caretSelectPositionInternal(target);
}

void InputFieldModel::MoveUp(bool shift, bool goToFirstChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t end = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(end);
        set_caretSelectPositionInternal(end);
    }
    const int32_t target =
        get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (!shift)
        set_caretPositionInternal(target);
    set_caretSelectPositionInternal(target);
}

void InputFieldModel::MoveDown(bool shift, bool goToLastChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t end = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(end);
        set_caretSelectPositionInternal(end);
    }
    const int32_t target = get_multiLine() ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                           : TextLength();
    if (!shift)
        set_caretPositionInternal(target);
    set_caretSelectPositionInternal(target);
}

namespace
{
bool IsWordSeparator(char16_t c)
{
    for (char16_t separator : InputFieldModel::kWordSeparators)
        if (c == separator)
            return true;
    return false;
}
} // namespace

int32_t InputFieldModel::FindtNextWordBegin()
{
    const std::u16string_view text = Units();
    const int32_t length = int32_t(text.size());
    const int32_t from = get_caretSelectPositionInternal() + 1;
    if (from >= length)
        return length;
    for (int32_t i = std::max(from, 0); i < length; ++i)
        if (IsWordSeparator(text[size_t(i)]))
            return i + 1;
    return length;
}

int32_t InputFieldModel::FindtPrevWordBegin()
{
    const std::u16string_view text = Units();
    const int32_t from = get_caretSelectPositionInternal() - 2;
    if (from < 0)
        return 0;
    for (int32_t i = std::min(from, int32_t(text.size()) - 1); i >= 0; --i)
        if (IsWordSeparator(text[size_t(i)]))
            return i + 1;
    return 0;
}
} // namespace ReravUveruv::UI
