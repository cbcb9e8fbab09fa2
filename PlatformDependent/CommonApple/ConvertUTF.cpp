#include "PlatformDependent/CommonApple/ConvertUTF.h"

#include <cstddef>

namespace
{
const UTF16Char kReplacementCharacter = 0xFFFD;

int SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0; // continuation bytes, C0, C1 and F5..FF never start a sequence
}

// The allowed range of the second byte, by lead byte; the encoded surrogates of ED (A0..BF) are
// admitted here and replaced by the caller.
bool SecondByteAllowed(uint8_t lead, uint8_t second)
{
    switch (lead)
    {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}
}

ConversionResult ConvertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, UTF16Char** targetStart,
                                    UTF16Char* targetEnd, ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const uint8_t* source = *sourceStart;
    UTF16Char* target = *targetStart;
    while (source < sourceEnd)
    {
        const int length = SequenceLength(source[0]);
        if (length == 0)
        {
            result = kConversionSourceIllegal;
            break;
        }
        if (length > sourceEnd - source)
        {
            result = kConversionSourceExhausted;
            break;
        }
        if (length > 1 && !SecondByteAllowed(source[0], source[1]))
        {
            result = kConversionSourceIllegal;
            break;
        }
        uint32_t code = length == 1 ? source[0] : source[0] & (0xFF >> (length + 1));
        bool wellFormed = true;
        for (int i = 1; i < length; ++i)
        {
            if ((source[i] & 0xC0) != 0x80)
                wellFormed = false;
            code = (code << 6) | (source[i] & 0x3F);
        }
        if (!wellFormed)
        {
            result = kConversionSourceIllegal;
            break;
        }
        const bool unrepresentable = code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF);
        if (unrepresentable && flags == kStrictConversion)
        {
            result = kConversionSourceIllegal;
            break;
        }
        if (target >= targetEnd)
        {
            result = kConversionTargetExhausted;
            break;
        }
        *target++ = unrepresentable ? kReplacementCharacter : UTF16Char(code);
        source += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16Char** sourceStart, const UTF16Char* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const UTF16Char* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        uint32_t code = *source;
        int consumed = 1;
        if (code >= 0xD800 && code <= 0xDBFF && source + 1 < sourceEnd && source[1] >= 0xDC00 && source[1] <= 0xDFFF)
        {
            code = ((code - 0xD800) << 10) + (source[1] - 0xDC00) + 0x10000;
            consumed = 2;
        }
        else if (code >= 0xD800 && code <= 0xDFFF && flags == kStrictConversion)
        {
            result = kConversionSourceIllegal;
            break;
        }
        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (length > targetEnd - target)
        {
            result = kConversionTargetExhausted;
            break;
        }
        static const uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i)
        {
            target[i] = uint8_t((code & 0x3F) | 0x80);
            code >>= 6;
        }
        target[0] = uint8_t(code | kFirstByteMark[length]);
        target += length;
        source += consumed;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toUTF16(const char* source, int length, UTF16Char* destination, int& outLength)
{
    outLength = 0;
    if (length <= 0)
        return true;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
    UTF16Char* to = destination;
    // Every unit takes at least one byte, so `length` units always suffice.
    if (ConvertUTF8toUTF16(&from, from + length, &to, destination + length, kLenientConversion) ==
        kConversionSourceIllegal)
        return false;
    outLength = int(to - destination);
    return true;
}

bool ConvertUTF16toUTF8(const UTF16Char* source, int count, char* destination, int& outLength)
{
    outLength = 0;
    if (count <= 0)
        return true;
    const UTF16Char* from = source;
    uint8_t* begin = reinterpret_cast<uint8_t*>(destination);
    uint8_t* to = begin;
    const ConversionResult result = ConvertUTF16toUTF8(&from, source + count, &to, begin + 4 * size_t(count),
                                                       kLenientConversion);
    outLength = int(to - begin);
    return result != kConversionSourceIllegal;
}
