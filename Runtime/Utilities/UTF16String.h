#pragma once
// UTF16String: UTF-16 text handed to platform text APIs and fonts. It owns its buffer (allocated
// under the UTF16String label) or borrows the characters of a script string. The empty string has
// no buffer.

#include <cstdint>

typedef uint16_t UTF16Char;

class UTF16String
{
public:
    UTF16String() = default;
    explicit UTF16String(const char* utf8) { InitFromCharPointer(utf8); }
    UTF16String(const UTF16String& other) { CopyString(other); }
    UTF16String& operator=(const UTF16String& other)
    {
        if (this != &other)
            CopyString(other);
        return *this;
    }
    ~UTF16String() { Release(); }

    // Converts UTF-8; invalid sequences become U+FFFD.
    void InitFromCharPointer(const char* utf8);
    void CopyString(const UTF16String& other);
    // Points at characters owned elsewhere (a script string's) without copying; they must outlive
    // this string or its next assignment.
    void BorrowString(const UTF16Char* characters, int length);

    const UTF16Char* text = nullptr;
    int32_t length = 0;
    bool owns = false;

private:
    void Release();
};

// Converts UTF-8 into out (room for at least strlen(utf8) code units); returns the units written.
int ConvertUTF8toUTF16(const char* utf8, UTF16Char* out);
