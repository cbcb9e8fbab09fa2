#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
    const uint32_t kReplacement = 0xFFFD;

    // Decodes one code point, advancing s; malformed or overlong sequences and surrogates yield
    // the replacement character and consume one byte.
    uint32_t DecodeUTF8(const unsigned char*& s)
    {
        const unsigned char lead = *s;
        int extra;
        uint32_t code;
        uint32_t minimum;
        if (lead < 0x80)
        {
            ++s;
            return lead;
        }
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        else
        {
            ++s;
            return kReplacement;
        }
        for (int i = 1; i <= extra; ++i)
        {
            if ((s[i] & 0xC0) != 0x80) // also stops at the NUL
            {
                ++s;
                return kReplacement;
            }
            code = (code << 6) | (s[i] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            ++s;
            return kReplacement;
        }
        s += extra + 1;
        return code;
    }
}

int ConvertUTF8toUTF16(const char* utf8, UTF16Char* out)
{
    // Every code point takes at least as many bytes as code units, so strlen units always suffice.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    int written = 0;
    while (*s)
    {
        const uint32_t code = DecodeUTF8(s);
        if (code >= 0x10000)
        {
            out[written++] = (UTF16Char)(0xD800 + ((code - 0x10000) >> 10));
            out[written++] = (UTF16Char)(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            out[written++] = (UTF16Char)code;
    }
    return written;
}

void UTF16String::Release()
{
    if (owns)
        KORVO_FREE(kMemUTF16String, const_cast<UTF16Char*>(text));
    text = nullptr;
    length = 0;
    owns = false;
}

void UTF16String::InitFromCharPointer(const char* utf8)
{
    Release();
    if (!utf8 || !*utf8)
        return;
    const size_t bytes = strlen(utf8);
    UTF16Char* buffer = static_cast<UTF16Char*>(KORVO_MALLOC(kMemUTF16String, bytes * sizeof(UTF16Char)));
    if (!buffer)
        return;
    length = ConvertUTF8toUTF16(utf8, buffer);
    text = buffer;
    owns = true;
}

void UTF16String::CopyString(const UTF16String& other)
{
    if (this == &other)
        return;
    Release();
    if (other.length <= 0 || !other.text)
        return;
    UTF16Char* buffer = static_cast<UTF16Char*>(KORVO_MALLOC(kMemUTF16String, other.length * sizeof(UTF16Char)));
    if (!buffer)
        return;
    memcpy(buffer, other.text, other.length * sizeof(UTF16Char));
    text = buffer;
    length = other.length;
    owns = true;
}

void UTF16String::BorrowString(const UTF16Char* characters, int characterCount)
{
    Release();
    if (!characters || characterCount <= 0)
        return;
    text = characters;
    length = characterCount;
    owns = false;
}
