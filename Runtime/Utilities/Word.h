#pragma once
// String helpers used everywhere: comparisons that ignore ASCII case, prefix and suffix tests,
// formatting, number parsing and printing, hexadecimal conversion, splitting and trimming. All are
// free functions without shared state, safe on any thread. Case folding maps only A-Z to a-z.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

// [SECTION] Comparison
// The difference of the first differing bytes (as unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str());
}

inline char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c + ('a' - 'A')) : c;
}
inline char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c;
}

// An empty prefix matches.
bool BeginsWith(const char* text, const char* prefix);
inline bool BeginsWith(const std::string& text, const char* prefix)
{
    return BeginsWith(text.c_str(), prefix);
}
// False when text is shorter than suffix (nothing before text is read).
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
inline bool EndsWith(const std::string& text, const std::string& suffix)
{
    return EndsWith(text.data(), text.size(), suffix.data(), suffix.size());
}
inline bool EndsWithCaseInsensitive(const std::string& text, const std::string& suffix)
{
    return EndsWithCaseInsensitive(text.data(), text.size(), suffix.data(), suffix.size());
}

// [SECTION] Formatting
// printf-style formatting into a new string, of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);
template <class StringType>
StringType FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
template <class StringType> StringType FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    return StringType(text.c_str());
}
// printf-style into the caller's buffer; returns the length the full text would have, as vsnprintf.
int VFormatBuffer(char* buffer, int size, const char* format, va_list args);

// [SECTION] Numbers
std::string IntToString(int value);
// The C library's atol: leading blanks, optional sign, decimal digits; 0 if none.
int StringToInt(const char* text);
inline int StringToInt(const std::string& text)
{
    return StringToInt(text.c_str());
}
// Optional sign, digits, optionally "." and digits; no exponent, blanks, inf or nan. consumed (if
// given) receives the characters used; a "." without digits after it counts as used.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

// [SECTION] Hexadecimal
// Two lowercase digits per byte, high nibble first; out receives 2 * length characters (no NUL).
void BytesToHexString(const void* data, size_t length, char* out);
std::string BytesToHexString(const void* data, size_t length);
// Reads length bytes from 2 * length hexadecimal digits of either case. Text with any other
// character is refused: false, and out is left untouched.
bool HexStringToBytes(const char* text, size_t length, void* out);

// [SECTION] Building and splitting
std::string Append(const char* a, const char* b);
std::string Append(const std::string& a, const char* b);
std::string Append(const std::string& a, const std::string& b);
// a, then separator only when both a and b are non-empty, then b.
std::string ConcatWithSeparator(const std::string& a, const std::string& separator, const std::string& b);
// text without the leading and trailing characters that occur in characters.
std::string Trim(const std::string& text, const std::string& characters = " \t\r\n");
// Appends the non-empty pieces between separators to out. maxParts 1 does not split; 2 or more
// stops after that many pieces, the last one holding the rest; 0 or below means no limit.
void Split(const std::string& text, char separator, std::vector<std::string>& out, int maxParts = 0);
