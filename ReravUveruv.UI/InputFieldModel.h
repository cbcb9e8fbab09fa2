#pragma once
// The text model of the text entry control: its configuration with the content presets, the two
// selection ends, per-character validation, the character limit and the editing primitives. It
// knows nothing of the engine: what it needs of the component (the composition in progress, the
// validation hook, the events, the label) comes through the virtual hooks below.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ReravUveruv::UI
{
class InputFieldModel
{
public:
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    // The on-screen keyboard kinds, as the platform numbers them.
    using KeyboardType = TouchScreenKeyboardType;

    // One key-down event as the key table reads it.
    struct KeyEvent
    {
        int32_t keyCode = 0;
        int32_t modifiers = 0; // the event modifier bits below
        char16_t character = 0;
    };
    static constexpr int32_t kModifierShift = 1;
    static constexpr int32_t kModifierControl = 2;
    static constexpr int32_t kModifierAlt = 4;
    static constexpr int32_t kModifierCommand = 8;
    static constexpr int32_t kKeyBackspace = 8, kKeyReturn = 13, kKeyEscape = 27, kKeyA = 97, kKeyC = 99,
                             kKeyV = 118, kKeyX = 120, kKeyDelete = 127, kKeyKeypadEnter = 271, kKeyUp = 273,
                             kKeyDown = 274, kKeyRight = 275, kKeyLeft = 276, kKeyHome = 278, kKeyEnd = 279;

    // Word navigation stops after these.
    static constexpr char16_t kWordSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
    // Accepted anywhere in an e-mail address besides letters, digits, one '@' and single dots.
    static constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";

    InputFieldModel();
    virtual ~InputFieldModel() = default;

    // [SECTION] Configuration
    ContentType get_contentType() const { return m_ContentType; }
    void set_contentType(ContentType value);
    InputType get_inputType() const { return m_InputType; }
    void set_inputType(InputType value);
    KeyboardType get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(KeyboardType value);
    LineType get_lineType() const { return m_LineType; }
    void set_lineType(LineType value);
    CharacterValidation get_characterValidation() const { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_multiLine() const { return m_LineType != LineType::SingleLine; }
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_readOnly() const { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    int32_t get_caretWidth() const { return m_CaretWidth; }
    void set_caretWidth(int32_t value);
    bool get_customCaretColor() const { return m_CustomCaretColor; }
    void set_customCaretColor(bool value);
    void set_caretColor(Color value);
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value);

    // [SECTION] Text and selection
    String get_text() const { return m_Text; }
    // Validated character by character when a validation applies, cut to the limit otherwise.
    void set_text(String value);
    int32_t TextLength() const { return m_Text.Length(); }

    int32_t get_caretPositionInternal() { return m_AnchorPosition + CompositionLength(); }
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal() { return m_FocusPosition + CompositionLength(); }
    void set_caretSelectPositionInternal(int32_t value);
    int32_t get_caretPosition() { return m_FocusPosition + CompositionLength(); }
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition() { return m_AnchorPosition + CompositionLength(); }
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition() { return m_FocusPosition + CompositionLength(); }
    void set_selectionFocusPosition(int32_t value);
    bool get_hasSelection() { return get_caretPositionInternal() != get_caretSelectPositionInternal(); }
    void SelectAll();
    void MoveTextEnd(bool shift);
    void MoveTextStart(bool shift);
    String GetSelectedString();

    // [SECTION] Validation and editing
    // The built-in validation of one character typed at pos: the character to insert, or 0.
    char16_t Validate(std::u16string_view text, int32_t pos, char16_t ch);
    // Removes the selection.
    void Delete();
    // At the anchor, unless the limit is reached; the caller refreshes the label.
    void Insert(char16_t c);
    // Through the hook or the validation; only while editing in place.
    virtual void Append(char16_t c);
    // Tabs, line ends and printable characters, one by one.
    void Append(std::u16string_view input);
    void Backspace();
    void ForwardSpace();

    // Whether a typed character may be entered at all.
    bool IsValidChar(char16_t c);

    // [SECTION] Keys and navigation
    // One key-down: editing, navigation, the copy buffer or typing; finish ends the edit.
    EditState KeyPressed(const KeyEvent& event);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    int32_t FindtNextWordBegin();
    int32_t FindtPrevWordBegin();
    // Set by escape and by a cancelled on-screen keyboard.
    bool wasCanceled = false;

    // Unicode letter questions of the name validation.
    static bool IsLetter(char16_t c);
    static char16_t ToUpper(char16_t c);
    static char16_t ToLower(char16_t c);

    // [SECTION] Serialized state
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;
    char16_t m_AsteriskChar = u'*';
    KeyboardType m_KeyboardType = KeyboardType::Default;
    LineType m_LineType = LineType::SingleLine;
    bool m_HideMobileInput = false;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    int32_t m_CharacterLimit = 0;
    Color m_CaretColor;
    bool m_CustomCaretColor = false;
    Color m_SelectionColor;
    String m_Text;
    float m_CaretBlinkRate = 0.85f;
    int32_t m_CaretWidth = 1;
    bool m_ReadOnly = false;

    // [SECTION] Run-time state
    int32_t m_AnchorPosition = 0;
    int32_t m_FocusPosition = 0;

protected:
    // Length of the composition in progress (0 when none).
    virtual int32_t CompositionLength() { return 0; }
    // The built-in validation applies only while the component is enabled.
    virtual bool ValidationEnabled() { return true; }
    // The validation hook that replaces the built-in validation when set.
    virtual bool HasValidateHook() { return false; }
    virtual char16_t InvokeValidateHook(std::u16string_view /*text*/, int32_t /*pos*/, char16_t ch) { return ch; }
    // No on-screen keyboard takes the typing.
    virtual bool InPlaceEditing() { return true; }
    // The setter's text goes to an open on-screen keyboard.
    virtual void OnTextAssigned() {}
    virtual void SendOnValueChanged() {}
    virtual void UpdateLabel() {}
    virtual void MarkGeometryAsDirty() {}
    // The blink rate changed.
    virtual void OnCaretBlinkRateChanged() {}
    // The text component's font has the character.
    virtual bool FontHasCharacter(char16_t /*c*/) { return true; }
    // The platform code that decides which modifier is control.
    virtual int32_t PlatformCode() { return 8; }
    virtual String GetClipboard() { return String(""); }
    virtual void SetClipboard(String /*value*/) {}
    // The index one line up / down from a position of a multi-line layout.
    virtual int32_t LineUpCharacterPosition(int32_t /*originalPos*/, bool /*goToFirstChar*/) { return 0; }
    virtual int32_t LineDownCharacterPosition(int32_t /*originalPos*/, bool /*goToLastChar*/) { return TextLength(); }

    int32_t ClampPos(int32_t pos) const;
    void SetText(std::u16string_view units) { m_Text = String(units); }
    std::u16string_view Units() const { return m_Text.Units(); }
    void EnforceContentType();
    void SetToCustom();
    void SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed);
};
} // namespace ReravUveruv::UI
