// Arbitrary UTF-16 typed, pasted and set through each content type, mixed with caret moves,
// deletions and key events: the limit holds, every kept character belongs to its validation's
// alphabet, both selection ends stay inside the text, and a read-only field never changes.
#include "ReravUveruv.UI/InputFieldModel.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <string>

namespace
{
using ReravUveruv::UI::InputFieldModel;
using Validation = InputFieldModel::CharacterValidation;
using ScriptRuntime::String;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiAlnum(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool KeptCharactersAreValid(Validation validation, std::u16string_view text)
{
    size_t points = 0, ats = 0, apostrophes = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        points += c == u'.';
        ats += c == u'@';
        apostrophes += c == u'\'';
        switch (validation)
        {
        case Validation::Integer:
        case Validation::Decimal:
            if (!(IsDigit(c) || (c == u'-' && i == 0) || (c == u'.' && validation == Validation::Decimal)))
                return false;
            break;
        case Validation::Alphanumeric:
            if (!IsAsciiAlnum(c))
                return false;
            break;
        case Validation::Name:
            if (!(InputFieldModel::IsLetter(c) || c == u' ' || c == u'\''))
                return false;
            break;
        case Validation::EmailAddress:
            if (!(IsAsciiAlnum(c) || c == u'@' || c == u'.' ||
                  InputFieldModel::kEmailSpecialCharacters.find(c) != std::u16string_view::npos))
                return false;
            break;
        default: break;
        }
    }
    if (validation == Validation::Decimal && points > 1)
        return false;
    if (validation == Validation::Name && apostrophes > 1)
        return false;
    if (validation == Validation::EmailAddress && ats > 1)
        return false;
    return true;
}

char16_t Unit(const uint8_t*& data, const uint8_t* end)
{
    if (end - data < 2)
    {
        data = end;
        return 0;
    }
    const char16_t unit = char16_t(data[0] | (data[1] << 8));
    data += 2;
    return unit;
}

std::u16string Units(const uint8_t*& data, const uint8_t* end)
{
    const size_t count = data < end ? size_t(*data++ % 24) : 0;
    std::u16string units;
    for (size_t i = 0; i < count && data < end; ++i)
        units.push_back(Unit(data, end));
    return units;
}

void Run(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    if (size < 3)
        return;
    InputFieldModel model;
    model.set_contentType(InputFieldModel::ContentType(data[0] % 10));
    model.set_characterLimit(int32_t(data[1] % 12) - 2);
    const bool readOnly = (data[2] & 7) == 0;
    data += 3;
    if (readOnly)
    {
        model.set_text(String(Units(data, end)));
        model.set_readOnly(true);
    }
    const std::u16string frozen(model.get_text().Units());
    const int32_t limit = model.get_characterLimit();
    const Validation validation = model.get_characterValidation();

    for (int step = 0; data < end && step < 256; ++step)
    {
        switch (*data++ % 11)
        {
        case 10:
        {
            // A key of the table or any other, with any modifiers and character.
            static constexpr int32_t kKeys[] = {8, 13, 27, 97, 99, 118, 120, 127, 271, 273, 274, 275, 276, 278, 279, 0};
            InputFieldModel::KeyEvent key;
            key.keyCode = data < end ? kKeys[*data++ % 16] : 0;
            key.modifiers = data < end ? int32_t(*data++ & 15) : 0;
            key.character = Unit(data, end);
            model.KeyPressed(key);
            break;
        }
        case 0: model.Append(Unit(data, end)); break;
        case 1: model.Append(std::u16string_view(Units(data, end))); break;
        case 2: model.Backspace(); break;
        case 3: model.ForwardSpace(); break;
        case 4: model.set_caretPosition(data < end ? int32_t(*data++) - 8 : 0); break;
        case 5:
            model.set_selectionAnchorPosition(data < end ? int32_t(*data++) - 8 : 0);
            model.set_selectionFocusPosition(data < end ? int32_t(*data++) - 8 : 0);
            break;
        case 6: model.Delete(); break;
        case 7: model.SelectAll(); break;
        case 8:
            if (!readOnly)
                model.set_text(String(Units(data, end)));
            break;
        default:
        {
            const bool shift = data < end && (*data++ & 1);
            if (step & 1)
                model.MoveTextEnd(shift);
            else
                model.MoveTextStart(shift);
        }
        }
        const std::u16string_view text = model.get_text().Units();
        const int32_t length = int32_t(text.size());
        if (limit > 0 && length > limit)
            abort();
        if (!KeptCharactersAreValid(validation, text))
            abort();
        if (model.m_AnchorPosition < 0 || model.m_AnchorPosition > length || model.m_FocusPosition < 0 ||
            model.m_FocusPosition > length)
            abort();
        if (readOnly && text != frozen)
            abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    Run(data, size);
    ScriptRuntime::SafePoint();
    return 0;
}
