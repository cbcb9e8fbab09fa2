#pragma once
// Script strings: immutable, reference-counted UTF-16 text. A null string (no object) differs from
// the empty string; lengths count UTF-16 units. Text from files and downloads is converted without
// trust: malformed UTF-8 and lone surrogates become U+FFFD, and nothing is read past the given length.

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdarg>
#include <string>
#include <string_view>

class ScriptingString final : public ScriptingObject
{
public:
    int32_t GetLength() const { return m_Length; }
    // The units, followed by a zero unit that is not part of the text.
    const char16_t* GetChars() const { return reinterpret_cast<const char16_t*>(this + 1); }
    std::u16string_view View() const { return std::u16string_view(GetChars(), (size_t)m_Length); }

    static ScriptingString* New(std::u16string_view units);

private:
    friend struct ScriptingObjectAccess;
    ScriptingString() = default;
    char16_t* MutableChars() { return reinterpret_cast<char16_t*>(this + 1); }

    int32_t m_Length = 0;
};

namespace ScriptRuntime
{
// UTF-8 to UTF-16. Each maximal ill-formed subsequence (overlong forms, encoded surrogates, code
// points above U+10FFFF, truncated sequences) becomes one U+FFFD.
std::u16string UTF8ToUTF16(const char* utf8, size_t byteLength);
// UTF-16 to UTF-8: a surrogate pair becomes one four-byte sequence, a lone surrogate U+FFFD.
std::string UTF16ToUTF8(const char16_t* units, size_t count);

// printf-style formatting into a new string, of any length (the class library's formatter).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);

// A script string as a value: one reference, null or not.
class String
{
public:
    String() = default; // null
    String(std::nullptr_t) {}
    String(const char* utf8); // null text gives the null string
    String(const char* utf8, size_t byteLength);
    String(const std::string& utf8) : String(utf8.data(), utf8.size()) {}
    explicit String(std::u16string_view units) : m_String(ScriptingString::New(units)) {}
    explicit String(ScriptingString* string) : m_String(string) {}

    bool IsNull() const { return m_String.Get() == nullptr; }
    bool IsEmpty() const { return IsNull() || m_String->GetLength() == 0; }
    int32_t Length() const { return IsNull() ? 0 : m_String->GetLength(); }
    std::u16string_view Units() const { return IsNull() ? std::u16string_view() : m_String->View(); }
    // A fresh UTF-8 copy; empty for the null string.
    std::string ToUTF8() const;
    ScriptingString* Get() const { return m_String.Get(); }

    // Equal text; null equals only null.
    friend bool operator==(const String& a, const String& b)
    {
        if (a.Get() == b.Get())
            return true;
        if (a.IsNull() || b.IsNull())
            return false;
        return a.Units() == b.Units();
    }

private:
    Ref<ScriptingString> m_String;
};
static_assert(sizeof(String) == sizeof(void*), "a string field is one reference");
}
