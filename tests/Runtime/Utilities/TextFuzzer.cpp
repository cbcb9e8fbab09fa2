// Feeds arbitrary bytes to the text helpers that take outside input: version strings, paths, hex
// digits, numbers and UTF-8.

#include "Runtime/Utilities/KorvoVersion.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/UTF16String.h"
#include "Runtime/Utilities/Word.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* cText = text.c_str(); // stops at the first NUL, as C callers would

    GetNumericVersion(text);
    GetPathNameExtension(text);
    DeletePathNameExtension(text);
    GetLastPathNameComponent(text);
    DeleteFirstPathNameComponent(text);
    DeleteLastPathNameComponent(text);
    StandardizePathName(text);
    FindSeparatedPathComponents(text.data(), text.size(), '/');
    if (size > 0)
        SkipPathPrefix(cText, cText, strlen(cText) / 2, data[0] & 1);

    std::vector<std::string> parts;
    Split(text, ',', parts, size > 0 ? (int)(data[0] % 5) - 1 : 0);
    Trim(text, " x");
    int consumed = 0;
    SimpleStringToFloat(cText, &consumed);
    StringToInt(cText);

    std::vector<uint8_t> bytes(strlen(cText) / 2 + 1);
    HexStringToBytes(cText, strlen(cText) / 2, bytes.data());

    // The conversion must stay within the one unit per byte that UTF16String allocates.
    std::vector<UTF16Char> utf16(strlen(cText) + 1);
    if (ConvertUTF8toUTF16(cText, utf16.data()) > (int)strlen(cText))
        __builtin_trap();
    return 0;
}
