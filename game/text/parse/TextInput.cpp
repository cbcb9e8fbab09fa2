#include "game/text/parse/TextInput.h"

#include "game/text/parse/TagParser.h"
#include "game/text/services/StupidPool.h"

namespace Game::Text
{
void TextInput::ParseInputText(LayoutState& state)
{
    state.isInputParsingRequired = false;
    StringToCharArray(state, state.m_text, state.m_charBuffer);
}

int32_t TextInput::GetUTF16(std::u16string_view text, size_t index)
{
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
        value = value * 16u + uint32_t(TagParser::HexToInt(index + k < text.size() ? text[index + k] : 0));
    return int32_t(value);
}

int32_t TextInput::GetUTF32(std::u16string_view text, size_t index)
{
    uint32_t value = 0;
    for (size_t k = 0; k < 8; ++k)
        value = (value << 4) | uint32_t(TagParser::HexToInt(index + k < text.size() ? text[index + k] : 0));
    return int32_t(value);
}

void TextInput::StringToCharArray(const LayoutState& state, const ScriptRuntime::String& text, std::vector<int32_t>& buffer)
{
    if (text.IsNull())
    {
        if (buffer.empty())
            buffer.resize(1);
        buffer[0] = 0;
        return;
    }
    const std::u16string_view units = text.Units();
    const size_t length = units.size();
    if (length >= buffer.size())
        buffer = std::vector<int32_t>(length > 1024 ? length + 256 : size_t(NextPowerOfTwo(int32_t(length + 1))));

    size_t w = 0;
    for (size_t r = 0; r < length;)
    {
        const char16_t c = units[r];
        if (state.m_parseCtrlCharacters && c == u'\\' && r + 1 < length)
        {
            const char16_t next = units[r + 1];
            if (next == u'n' || next == u'r' || next == u't')
            {
                buffer[w++] = next == u'n' ? 10 : next == u'r' ? 13 : 9;
                r += 2;
                continue;
            }
            if (next == u'u' && r + 5 < length)
            {
                buffer[w++] = int32_t(uint16_t(GetUTF16(units, r + 2)));
                r += 6;
                continue;
            }
            if (next == u'U' && r + 9 < length)
            {
                buffer[w++] = GetUTF32(units, r + 2);
                r += 10;
                continue;
            }
            if (next == u'\\' && r + 2 < length)
            {
                buffer[w++] = u'\\';
                buffer[w++] = units[r + 2];
                r += 3;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDBFF && r + 1 < length && units[r + 1] >= 0xDC00 && units[r + 1] <= 0xDFFF)
        {
            buffer[w++] = 0x10000 + ((int32_t(c) - 0xD800) << 10) + (int32_t(units[r + 1]) - 0xDC00);
            r += 2;
            continue;
        }
        buffer[w++] = c;
        r += 1;
    }
    buffer[w] = 0;
}

int32_t TextInput::SetArraySizes(LayoutState& state, const std::vector<int32_t>& buffer)
{
    state.m_isUsingBold = false;
    state.m_isSprite = false;
    int32_t count = 0;
    int32_t sprites = 0;
    for (size_t i = 0; i < buffer.size() && buffer[i] != 0; ++i)
    {
        int32_t end = 0;
        if (buffer[i] == TagParser::kTagOpen && state.m_isRichText &&
            TagParser::ValidateHtmlTag(state, buffer.data(), buffer.size(), int32_t(i + 1), end))
        {
            i = size_t(end);
            if (state.m_style & kStyleBold)
                state.m_isUsingBold = true;
            if (state.m_isSprite)
            {
                state.m_isSprite = false;
                ++count;
                ++sprites;
            }
            continue;
        }
        ++count;
    }
    if (state.m_spriteHost)
    {
        if (sprites > 0)
            state.m_spriteHost->AllocateSpriteVertices(sprites);
        else
            state.m_spriteHost->ClearSpriteVertices();
    }
    state.m_spriteCount = sprites;
    return count;
}
}
