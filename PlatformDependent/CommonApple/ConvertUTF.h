#pragma once
// UTF-8 and UTF-16 conversion for the engine's 16-bit text, which holds no surrogate pairs.
//
// UTF-8 to UTF-16: each well-formed sequence (the standard's table of well-formed byte sequences)
// becomes one unit; in lenient mode code points above U+FFFF and encoded surrogates (ED A0..BF xx)
// become U+FFFD, in strict mode they are illegal. An incomplete sequence at the end of the source
// stops the conversion (kConversionSourceExhausted).
// UTF-16 to UTF-8: a valid surrogate pair becomes one four-byte sequence; in lenient mode an unpaired
// surrogate is encoded as the three-byte sequence of its own value, in strict mode it is illegal.
//
// The pointer-advancing forms leave the source and target pointers after the last complete
// conversion.

#include <cstdint>

typedef uint16_t UTF16Char;

enum ConversionResult
{
    kConversionOK = 0,
    kConversionSourceExhausted = 1, // the source ended inside a sequence
    kConversionTargetExhausted = 2, // no room for the next conversion
    kConversionSourceIllegal = 3,
};

enum ConversionFlags
{
    kStrictConversion = 0,
    kLenientConversion = 1,
};

ConversionResult ConvertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, UTF16Char** targetStart,
                                    UTF16Char* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16Char** sourceStart, const UTF16Char* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags);

// Lenient. destination holds `length` units. False, with outLength 0, for an ill-formed source.
bool ConvertUTF8toUTF16(const char* source, int length, UTF16Char* destination, int& outLength);
// Lenient. destination holds 4 x count bytes; running out of room stops early without error.
bool ConvertUTF16toUTF8(const UTF16Char* source, int count, char* destination, int& outLength);
