#pragma once
// System.Text.Encoding of the class library: UTF-8, US-ASCII, ISO-8859-1 and UTF-16 (either byte
// order), found by name with GetEncoding. Decoding never reads past the bytes it is given and
// replaces what does not decode: U+FFFD for malformed UTF-8 and a trailing odd UTF-16 byte, '?' for
// bytes above 0x7F in ASCII. Encoding writes '?' for characters the encoding cannot hold.

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptRuntime
{
class Encoding : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Encoding, ScriptingObject)
public:
    static Ref<Encoding> get_UTF8();
    static Ref<Encoding> get_ASCII();
    static Ref<Encoding> get_Unicode();
    static Ref<Encoding> get_BigEndianUnicode();
    // By web name or alias, ignoring ASCII case; ArgumentException naming it when none matches.
    static Ref<Encoding> GetEncoding(String name);

    // ArgumentNullException for null.
    Ref<Array<uint8_t>> GetBytes(String text);
    String GetString(Ref<Array<uint8_t>> bytes);
    // ArgumentOutOfRangeException unless 0 <= index, 0 <= count and index + count <= length.
    String GetString(Ref<Array<uint8_t>> bytes, int32_t index, int32_t count);
    // "utf-8", "us-ascii", "iso-8859-1", "utf-16", "utf-16BE".
    String get_WebName() { return String(WebName()); }

    // The native forms the script forms run on.
    virtual std::vector<uint8_t> Encode(std::u16string_view text) const = 0;
    virtual std::u16string Decode(const uint8_t* bytes, size_t length) const = 0;
    virtual const char* WebName() const = 0;
};

class UTF8Encoding final : public Encoding
{
    KORVO_SCRIPT_CLASS(UTF8Encoding, Encoding)
public:
    std::vector<uint8_t> Encode(std::u16string_view text) const override;
    std::u16string Decode(const uint8_t* bytes, size_t length) const override;
    const char* WebName() const override { return "utf-8"; }
};

class ASCIIEncoding final : public Encoding
{
    KORVO_SCRIPT_CLASS(ASCIIEncoding, Encoding)
public:
    std::vector<uint8_t> Encode(std::u16string_view text) const override;
    std::u16string Decode(const uint8_t* bytes, size_t length) const override;
    const char* WebName() const override { return "us-ascii"; }
};

class Latin1Encoding final : public Encoding
{
    KORVO_SCRIPT_CLASS(Latin1Encoding, Encoding)
public:
    std::vector<uint8_t> Encode(std::u16string_view text) const override;
    std::u16string Decode(const uint8_t* bytes, size_t length) const override;
    const char* WebName() const override { return "iso-8859-1"; }
};

class UnicodeEncoding final : public Encoding
{
    KORVO_SCRIPT_CLASS(UnicodeEncoding, Encoding)
public:
    bool bigEndian;

    std::vector<uint8_t> Encode(std::u16string_view text) const override;
    std::u16string Decode(const uint8_t* bytes, size_t length) const override;
    const char* WebName() const override { return bigEndian ? "utf-16BE" : "utf-16"; }
};

// A byte array holding exactly the bytes.
Ref<Array<uint8_t>> NewByteArray(const uint8_t* bytes, size_t length);

// Registers the encodings into the class library.
void RegisterEncodingClasses(ImageBuilder& image);
}
