#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"
#include "Platform/ScriptRuntime/ScriptingStringBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

ScriptingObject* ScriptingObjectAccess::ConstructString(void* memory)
{
    return new (memory) ScriptingString;
}
void ScriptingObjectAccess::SetStringLength(ScriptingString* string, int32_t length)
{
    string->m_Length = length;
}
char16_t* ScriptingObjectAccess::StringChars(ScriptingString* string)
{
    return string->MutableChars();
}

namespace
{
// A string of the units with room for `room` units (at least their count) and the terminator.
ScriptingString* NewString(std::u16string_view units, size_t room)
{
    room = std::max(room, units.size());
    if (room > size_t(std::numeric_limits<int32_t>::max() / 2))
        throw std::bad_alloc();
    const size_t bytes = sizeof(ScriptingString) + (room + 1) * sizeof(char16_t);
    ScriptingString* string = static_cast<ScriptingString*>(ScriptRuntime::AllocateSized(
        ScriptRuntime::ClassOf<ScriptingString>(), bytes, &ScriptingObjectAccess::ConstructString));
    ScriptingObjectAccess::SetStringLength(string, int32_t(units.size()));
    if (!units.empty())
        std::memcpy(ScriptingObjectAccess::StringChars(string), units.data(), units.size() * sizeof(char16_t));
    return string;
}
} // namespace

ScriptingString* ScriptingString::New(std::u16string_view units) { return NewString(units, 0); }

namespace ScriptRuntime
{
namespace
{
const char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000)
        out.push_back(char16_t(cp));
    else
    {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
}

void AppendUTF8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out.push_back(char(cp));
    else if (cp < 0x800)
    {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}
} // namespace

std::u16string UTF8ToUTF16(const char* utf8, size_t byteLength)
{
    std::u16string out;
    if (!utf8)
        return out;
    out.reserve(byteLength);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    while (i < byteLength)
    {
        const unsigned char lead = s[i];
        if (lead < 0x80)
        {
            out.push_back(char16_t(lead));
            ++i;
            continue;
        }
        // The continuation count and the allowed range of the first continuation byte, which rules
        // out overlong forms, surrogates and code points past U+10FFFF.
        int need;
        unsigned char low = 0x80, high = 0xBF;
        uint32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF)
            need = 1, cp = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            need = 2, cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            need = 3, cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        else
        {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j)
        {
            if (j >= byteLength || s[j] < low || s[j] > high)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
            low = 0x80, high = 0xBF;
        }
        // A maximal ill-formed prefix becomes one U+FFFD; the byte that broke it starts afresh.
        if (ok)
            AppendCodePoint(out, cp);
        else
            out.push_back(kReplacement);
        i = j;
    }
    return out;
}

std::string UTF16ToUTF8(const char16_t* units, size_t count)
{
    std::string out;
    if (!units)
        return out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            AppendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
            AppendUTF8(out, kReplacement);
        else
            AppendUTF8(out, u);
    }
    return out;
}

std::string VFormat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (size_t(n) < sizeof small)
        return std::string(small, size_t(n));
    std::string text(size_t(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    return text;
}

String::String(const char* utf8)
{
    if (utf8)
        m_String = ScriptingString::New(UTF8ToUTF16(utf8, std::strlen(utf8)));
}

String::String(const char* utf8, size_t byteLength)
{
    if (utf8)
        m_String = ScriptingString::New(UTF8ToUTF16(utf8, byteLength));
}

std::string String::ToUTF8() const
{
    return IsNull() ? std::string() : UTF16ToUTF8(m_String->GetChars(), size_t(m_String->GetLength()));
}
}

// [SECTION] String buffers

namespace ScriptRuntime
{
String StringBuffer::Assign(std::u16string_view units)
{
    ScriptingString* held = m_Held.Get();
    const bool sole = held != nullptr && held->GetReferenceCount() == 1 &&
                      !(ScriptingObjectAccess::Flags(held).load(kAtomicAcquire) & kObjectHasWeakReferences);
    if (sole && units.size() <= m_Capacity)
    {
        char16_t* chars = ScriptingObjectAccess::StringChars(held);
        std::copy(units.begin(), units.end(), chars);
        chars[units.size()] = u'\0';
        ScriptingObjectAccess::SetStringLength(held, int32_t(units.size()));
        return m_Held;
    }
    // The new string's room is the capacity, so that later texts up to it fit in place.
    m_Held = String(NewString(units, m_Capacity));
    m_Capacity = std::max(m_Capacity, units.size());
    return m_Held;
}
}
