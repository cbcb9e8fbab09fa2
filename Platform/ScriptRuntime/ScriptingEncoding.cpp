#include "Platform/ScriptRuntime/ScriptingEncoding.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h" // AsciiUpper

#include <cstring>

namespace ScriptRuntime
{
namespace
{
const char16_t kReplacement = 0xFFFD;

template <class T>
Ref<Encoding> Make()
{
    return Ref<Encoding>(static_cast<T*>(AllocateObject(ClassOf<T>())));
}

Ref<Encoding> MakeUnicode(bool bigEndian)
{
    Ref<Encoding> encoding = Make<UnicodeEncoding>();
    static_cast<UnicodeEncoding*>(encoding.Get())->bigEndian = bigEndian;
    return encoding;
}

bool NameIs(std::u16string_view name, const char* candidate)
{
    const size_t length = std::strlen(candidate);
    if (name.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiUpper(name[i]) != AsciiUpper(char16_t(uint8_t(candidate[i]))))
            return false;
    return true;
}

bool NameIsAny(std::u16string_view name, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates)
        if (NameIs(name, candidate))
            return true;
    return false;
}
}

Ref<Array<uint8_t>> NewByteArray(const uint8_t* bytes, size_t length)
{
    Ref<Array<uint8_t>> array = NewArray<uint8_t>(length);
    if (length > 0)
        std::memcpy(array->begin(), bytes, length);
    return array;
}

Ref<Encoding> Encoding::get_UTF8() { return Make<UTF8Encoding>(); }
Ref<Encoding> Encoding::get_ASCII() { return Make<ASCIIEncoding>(); }
Ref<Encoding> Encoding::get_Unicode() { return MakeUnicode(false); }
Ref<Encoding> Encoding::get_BigEndianUnicode() { return MakeUnicode(true); }

Ref<Encoding> Encoding::GetEncoding(String name)
{
    if (name.IsNull())
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: name");
    const std::u16string_view units = name.Units();
    if (NameIsAny(units, {"utf-8", "utf8"}))
        return get_UTF8();
    if (NameIsAny(units, {"us-ascii", "ascii", "us"}))
        return get_ASCII();
    if (NameIsAny(units, {"iso-8859-1", "iso8859-1", "latin1", "l1"}))
        return Make<Latin1Encoding>();
    if (NameIsAny(units, {"utf-16", "utf-16le", "unicode"}))
        return get_Unicode();
    if (NameIsAny(units, {"utf-16be", "unicodefffe"}))
        return get_BigEndianUnicode();
    const std::string message = "'" + name.ToUTF8() + "' is not a supported encoding name.\nParameter name: name";
    ThrowCorlibException("ArgumentException", message.c_str());
}

Ref<Array<uint8_t>> Encoding::GetBytes(String text)
{
    if (text.IsNull())
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: s");
    const std::vector<uint8_t> bytes = Encode(text.Units());
    return NewByteArray(bytes.data(), bytes.size());
}

String Encoding::GetString(Ref<Array<uint8_t>> bytes)
{
    if (!bytes)
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: bytes");
    return GetString(bytes, 0, int32_t(bytes->GetLength()));
}

String Encoding::GetString(Ref<Array<uint8_t>> bytes, int32_t index, int32_t count)
{
    if (!bytes)
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: bytes");
    if (index < 0 || count < 0 || size_t(index) + size_t(count) > bytes->GetLength())
        ThrowCorlibException("ArgumentOutOfRangeException", "Index and count must refer to a location within the buffer.");
    return String(std::u16string_view(Decode(bytes->begin() + index, size_t(count))));
}

// [SECTION] The encodings

std::vector<uint8_t> UTF8Encoding::Encode(std::u16string_view text) const
{
    const std::string utf8 = UTF16ToUTF8(text.data(), text.size());
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

std::u16string UTF8Encoding::Decode(const uint8_t* bytes, size_t length) const
{
    return UTF8ToUTF16(reinterpret_cast<const char*>(bytes), length);
}

std::vector<uint8_t> ASCIIEncoding::Encode(std::u16string_view text) const
{
    std::vector<uint8_t> bytes(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = text[i] < 0x80 ? uint8_t(text[i]) : uint8_t('?');
    return bytes;
}

std::u16string ASCIIEncoding::Decode(const uint8_t* bytes, size_t length) const
{
    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = bytes[i] < 0x80 ? char16_t(bytes[i]) : u'?';
    return text;
}

std::vector<uint8_t> Latin1Encoding::Encode(std::u16string_view text) const
{
    std::vector<uint8_t> bytes(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = text[i] < 0x100 ? uint8_t(text[i]) : uint8_t('?');
    return bytes;
}

std::u16string Latin1Encoding::Decode(const uint8_t* bytes, size_t length) const
{
    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = char16_t(bytes[i]);
    return text;
}

std::vector<uint8_t> UnicodeEncoding::Encode(std::u16string_view text) const
{
    std::vector<uint8_t> bytes(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint8_t low = uint8_t(text[i] & 0xFF), high = uint8_t(text[i] >> 8);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

std::u16string UnicodeEncoding::Decode(const uint8_t* bytes, size_t length) const
{
    std::u16string text;
    text.reserve(length / 2 + 1);
    for (size_t i = 0; i + 1 < length; i += 2)
        text.push_back(bigEndian ? char16_t((bytes[i] << 8) | bytes[i + 1]) : char16_t((bytes[i + 1] << 8) | bytes[i]));
    if (length % 2 != 0)
        text.push_back(kReplacement);
    // Lone surrogates stay as they are in the units; they become U+FFFD when the text is encoded.
    return text;
}

void RegisterEncodingClasses(ImageBuilder& image)
{
    image.Class<Encoding>("System.Text", "Encoding")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSerializable)
        .Method<&Encoding::get_UTF8>("get_UTF8")
        .Method<&Encoding::get_ASCII>("get_ASCII")
        .Method<&Encoding::get_Unicode>("get_Unicode")
        .Method<&Encoding::get_BigEndianUnicode>("get_BigEndianUnicode")
        .Method<&Encoding::GetEncoding>("GetEncoding")
        .Method<&Encoding::GetBytes>("GetBytes")
        .Method<static_cast<String (Encoding::*)(Ref<Array<uint8_t>>)>(&Encoding::GetString)>("GetString")
        .Method<&Encoding::get_WebName>("get_WebName")
        .Property("UTF8", "get_UTF8")
        .Property("ASCII", "get_ASCII")
        .Property("Unicode", "get_Unicode")
        .Property("BigEndianUnicode", "get_BigEndianUnicode")
        .Property("WebName", "get_WebName");
    image.Class<UTF8Encoding>("System.Text", "UTF8Encoding").Serializable();
    image.Class<ASCIIEncoding>("System.Text", "ASCIIEncoding").Serializable();
    image.Class<Latin1Encoding>("System.Text", "Latin1Encoding").Serializable();
    image.Class<UnicodeEncoding>("System.Text", "UnicodeEncoding")
        .Serializable()
        .Field("bigEndian", &UnicodeEncoding::bigEndian, kFieldAttributePrivate);
}
}
