#include "Runtime/ScriptApi/WWW.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <array>
#include <cstring>
#include <string>

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*, ScriptingString*, ScriptingArray*, ScriptingArray*)> s_InitWWW(
    KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_InitWWW));
InternalCall<void (*)(ScriptingObject*, ScriptingString*, Hash128&, uint32_t)> s_CachedWWW(
    KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_INTERNAL_CALL_WWW));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_DestroyWWW(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_DestroyWWW));
InternalCall<void (*)(ScriptingObject*)> s_BlockUntilDone(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_BlockUntilDone));
InternalCall<uint8_t (*)(ScriptingObject*)> s_IsDone(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_isDone));
InternalCall<float (*)(ScriptingObject*)> s_Progress(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_progress));
InternalCall<int32_t (*)(ScriptingObject*)> s_BytesDownloaded(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_bytesDownloaded));
InternalCall<int32_t (*)(ScriptingObject*)> s_Size(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_size));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_Url(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_url));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_Error(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_error));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_HeadersString(
    KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_responseHeadersString));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_Bytes(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_bytes));
InternalCall<ScriptingObject* (*)(ScriptingObject*, uint8_t)> s_GetTexture(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_GetTexture));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_AssetBundle(KORVO_ICALL_SIGNATURE(ReravUveruv_WWW_get_assetBundle));

const uint8_t* Data(const Ref<Bytes>& bytes)
{
    return bytes->GetLength() > 0 ? bytes->begin() : nullptr;
}

Ref<Bytes> ToBytes(const std::vector<uint8_t>& bytes)
{
    return ScriptRuntime::NewByteArray(bytes.data(), bytes.size());
}

// ASCII bytes as text (every byte here is below 0x80).
String AsciiText(const std::vector<uint8_t>& bytes)
{
    std::u16string units(bytes.begin(), bytes.end());
    return String(std::u16string_view(units));
}

std::vector<uint8_t> EncodedBytes(const String& text, const Ref<Encoding>& encoding)
{
    Scripting::RaiseIfNull(encoding.Get());
    if (text.IsNull())
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: s");
    return encoding->Encode(text.Units());
}

void Append(std::vector<uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendUTF8(std::vector<uint8_t>& out, const String& text)
{
    Append(out, text.ToUTF8());
}

bool Contains(std::u16string_view text, std::string_view what)
{
    return std::u16string_view::npos != text.find(std::u16string(what.begin(), what.end()));
}

// ASCII case folded, as the header keys and the charset parameter are matched.
size_t FindIgnoringCase(std::u16string_view text, std::string_view what, size_t from = 0)
{
    if (what.size() > text.size())
        return std::u16string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i)
    {
        size_t j = 0;
        while (j < what.size() && ScriptRuntime::AsciiUpper(text[i + j]) == ScriptRuntime::AsciiUpper(char16_t(what[j])))
            ++j;
        if (j == what.size())
            return i;
    }
    return std::u16string_view::npos;
}

bool IsWhiteSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == 0x85 || unit == 0xA0;
}

std::u16string_view Trim(std::u16string_view text, bool (*trimmed)(char16_t))
{
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void RaiseNotDone(const char* message)
{
    ScriptRuntime::Throw(KorvoException::New(String(message)).Get());
}

String ToUpperAscii(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& unit : upper)
        unit = ScriptRuntime::AsciiUpper(unit);
    return String(std::u16string_view(upper));
}
}

// [SECTION] WWWTranscoder

std::vector<uint8_t> WWWTranscoder::Encode(const uint8_t* input, size_t length, uint8_t escapeChar, uint8_t space,
                                           std::string_view forbidden, bool uppercase)
{
    std::array<bool, 256> escaped{};
    for (int b = 0; b < 256; ++b)
        escaped[size_t(b)] = b < 0x20 || b > 0x7E;
    for (char c : forbidden)
        escaped[uint8_t(c)] = true;
    escaped[0x20] = false; // a space becomes the space character first
    size_t size = 0;
    for (size_t i = 0; i < length; ++i)
        size += escaped[input[i]] ? 3 : 1;
    const char* digits = uppercase ? WWWText::kUpperHexDigits : WWWText::kLowerHexDigits;
    std::vector<uint8_t> out(size);
    uint8_t* write = out.data();
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t b = input[i];
        if (b == 0x20)
            *write++ = space;
        else if (escaped[b])
        {
            *write++ = escapeChar;
            *write++ = uint8_t(digits[b >> 4]);
            *write++ = uint8_t(digits[b & 15]);
        }
        else
            *write++ = b;
    }
    return out;
}

uint8_t WWWTranscoder::Hex2Byte(const uint8_t* bytes, size_t length, size_t offset)
{
    auto nibble = [](uint8_t c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (offset >= length || length - offset < 2)
        return '?';
    const int high = nibble(bytes[offset]), low = nibble(bytes[offset + 1]);
    return high < 0 || low < 0 ? uint8_t('?') : uint8_t(high << 4 | low);
}

std::vector<uint8_t> WWWTranscoder::Decode(const uint8_t* input, size_t length, uint8_t escapeChar, uint8_t space)
{
    std::vector<uint8_t> out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t b = input[i];
        if (b == space)
            out.push_back(0x20);
        else if (b == escapeChar && i + 2 < length)
        {
            out.push_back(Hex2Byte(input, length, i + 1));
            i += 2;
        }
        else
            out.push_back(b);
    }
    return out;
}

bool WWWTranscoder::SevenBitClean(const uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] < 0x20 || bytes[i] > 0x7E)
            return false;
    return true;
}

Ref<Bytes> WWWTranscoder::Encode(Ref<Bytes> input, uint8_t escapeChar, uint8_t space, Ref<Bytes> forbidden,
                                 bool uppercase)
{
    Scripting::RaiseIfNull(input.Get());
    Scripting::RaiseIfNull(forbidden.Get());
    const std::string_view set(reinterpret_cast<const char*>(Data(forbidden)), forbidden->GetLength());
    return ToBytes(Encode(Data(input), input->GetLength(), escapeChar, space, set, uppercase));
}

Ref<Bytes> WWWTranscoder::Decode(Ref<Bytes> input, uint8_t escapeChar, uint8_t space)
{
    Scripting::RaiseIfNull(input.Get());
    return ToBytes(Decode(Data(input), input->GetLength(), escapeChar, space));
}

Ref<Bytes> WWWTranscoder::Byte2Hex(uint8_t value, Ref<Bytes> hexChars)
{
    Scripting::RaiseIfNull(hexChars.Get());
    if (hexChars->GetLength() < 16)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    const uint8_t pair[2] = {(*hexChars)[value >> 4], (*hexChars)[value & 15]};
    return ScriptRuntime::NewByteArray(pair, 2);
}

uint8_t WWWTranscoder::Hex2Byte(Ref<Bytes> bytes, int32_t offset)
{
    Scripting::RaiseIfNull(bytes.Get());
    return offset < 0 ? uint8_t('?') : Hex2Byte(Data(bytes), bytes->GetLength(), size_t(offset));
}

bool WWWTranscoder::ByteArrayContains(Ref<Bytes> array, uint8_t value)
{
    Scripting::RaiseIfNull(array.Get());
    for (uint8_t b : *array)
        if (b == value)
            return true;
    return false;
}

String WWWTranscoder::URLEncode(String toEncode, Ref<Encoding> encoding)
{
    const std::vector<uint8_t> bytes = EncodedBytes(toEncode, encoding);
    return AsciiText(Encode(bytes.data(), bytes.size(), kUrlEscapeChar, kUrlSpace, WWWText::kUrlForbidden, false));
}

Ref<Bytes> WWWTranscoder::URLEncode(Ref<Bytes> toEncode)
{
    Scripting::RaiseIfNull(toEncode.Get());
    return ToBytes(Encode(Data(toEncode), toEncode->GetLength(), kUrlEscapeChar, kUrlSpace, WWWText::kUrlForbidden, false));
}

String WWWTranscoder::URLDecode(String toDecode, Ref<Encoding> encoding)
{
    Scripting::RaiseIfNull(encoding.Get());
    const std::vector<uint8_t> ascii = Encoding::get_ASCII()->Encode(Scripting::RaiseIfNull(toDecode.Get())->View());
    const std::vector<uint8_t> decoded = Decode(ascii.data(), ascii.size(), kUrlEscapeChar, kUrlSpace);
    return String(std::u16string_view(encoding->Decode(decoded.data(), decoded.size())));
}

Ref<Bytes> WWWTranscoder::URLDecode(Ref<Bytes> toDecode)
{
    return Decode(std::move(toDecode), kUrlEscapeChar, kUrlSpace);
}

String WWWTranscoder::QPEncode(String toEncode, Ref<Encoding> encoding)
{
    const std::vector<uint8_t> bytes = EncodedBytes(toEncode, encoding);
    return AsciiText(Encode(bytes.data(), bytes.size(), kQEscapeChar, kQSpace, WWWText::kQForbidden, true));
}

bool WWWTranscoder::SevenBitClean(String text, Ref<Encoding> encoding)
{
    const std::vector<uint8_t> bytes = EncodedBytes(text, encoding);
    return SevenBitClean(bytes.data(), bytes.size());
}

bool WWWTranscoder::SevenBitClean(Ref<Bytes> input)
{
    Scripting::RaiseIfNull(input.Get());
    return SevenBitClean(Data(input), input->GetLength());
}

// [SECTION] WWWForm

Ref<WWWForm> WWWForm::New()
{
    return ScriptRuntime::New<WWWForm>();
}

void WWWForm::Init()
{
    formData = ScriptRuntime::New<ScriptRuntime::List<Ref<Bytes>>>();
    fieldNames = ScriptRuntime::New<ScriptRuntime::List<String>>();
    fileNames = ScriptRuntime::New<ScriptRuntime::List<String>>();
    types = ScriptRuntime::New<ScriptRuntime::List<String>>();
    containsFiles = false;
    boundary = ScriptRuntime::NewArray<uint8_t>(kBoundaryLength);
    for (int i = 0; i < kBoundaryLength; ++i)
    {
        int value = Random::RandomRangeInt(48, 110);
        if (value > 57)
            value += 7;
        if (value > 90)
            value += 6;
        (*boundary)[size_t(i)] = uint8_t(value);
    }
}

void WWWForm::AddField(String fieldName, String value)
{
    AddField(std::move(fieldName), std::move(value), Encoding::get_UTF8());
}

void WWWForm::AddField(String fieldName, String value, Ref<Encoding> encoding)
{
    Ref<Bytes> bytes = Scripting::RaiseIfNull(encoding.Get())->GetBytes(value);
    fieldNames->Add(fieldName);
    fileNames->Add(String());
    formData->Add(bytes);
    types->Add(String(std::string(WWWText::kPlainTextType) + "; " + WWWText::kCharsetParameter + "=\"" +
                      encoding->WebName() + "\""));
}

void WWWForm::AddBinaryData(String fieldName, Ref<Bytes> contents, String fileName, String mimeType)
{
    containsFiles = true;
    Scripting::RaiseIfNull(contents.Get());
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const bool png = contents->GetLength() > 8 && std::memcmp(contents->begin(), kPngSignature, 8) == 0;
    if (fileName.IsNull())
        fileName = String(fieldName.ToUTF8() + (png ? WWWText::kPngExtension : WWWText::kDataExtension));
    if (mimeType.IsNull())
        mimeType = String(png ? WWWText::kPngType : WWWText::kOctetStreamType);
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

Ref<Headers> WWWForm::get_headers()
{
    Ref<Headers> headers = Headers::New();
    if (containsFiles)
    {
        const std::string text(reinterpret_cast<const char*>(Data(boundary)), boundary->GetLength());
        headers->set_Item(String(WWWText::kContentTypeHeader),
                          String(std::string(WWWText::kMultipartType) + "; " + WWWText::kBoundaryParameter + "=\"" +
                                 text + "\""));
    }
    else
        headers->set_Item(String(WWWText::kContentTypeHeader), String(WWWText::kUrlEncodedType));
    return headers;
}

namespace
{
// A name or file name of a multipart header: itself, or an encoded word when it is not seven-bit
// clean or already holds the opening of one.
std::string HeaderWord(const String& text)
{
    const Ref<Encoding> utf8 = Encoding::get_UTF8();
    if (WWWTranscoder::SevenBitClean(text, utf8) && !Contains(text.Units(), WWWText::kEncodedWordOpen))
        return text.ToUTF8();
    return std::string(WWWText::kEncodedWordOpen) + WWWText::kEncodedWordCharset + WWWText::kEncodedWordQ +
           WWWTranscoder::QPEncode(text, utf8).ToUTF8() + WWWText::kEncodedWordClose;
}
}

std::vector<uint8_t> WWWForm::BuildBody()
{
    std::vector<uint8_t> out;
    out.reserve(1024);
    const int32_t count = fieldNames->Count();
    if (containsFiles)
    {
        const std::string_view dashes = "--", crlf = "\r\n";
        const std::string_view boundaryText(reinterpret_cast<const char*>(Data(boundary)), boundary->GetLength());
        for (int32_t i = 0; i < count; ++i)
        {
            Append(out, crlf);
            Append(out, dashes);
            Append(out, boundaryText);
            Append(out, crlf);
            Append(out, WWWText::kContentTypeHeader);
            Append(out, WWWText::kHeaderSeparator);
            AppendUTF8(out, (*types)[i]);
            Append(out, crlf);
            Append(out, WWWText::kContentDispositionHeader);
            Append(out, WWWText::kHeaderSeparator);
            Append(out, WWWText::kFormData);
            Append(out, "; ");
            Append(out, WWWText::kNameParameter);
            Append(out, "=\"");
            Append(out, HeaderWord((*fieldNames)[i]));
            Append(out, "\"");
            const String& fileName = (*fileNames)[i];
            if (!fileName.IsNull())
            {
                Append(out, "; ");
                Append(out, WWWText::kFileNameParameter);
                Append(out, "=\"");
                Append(out, HeaderWord(fileName));
                Append(out, "\"");
            }
            Append(out, crlf);
            Append(out, crlf);
            const Ref<Bytes>& data = (*formData)[i];
            out.insert(out.end(), data->begin(), data->end());
        }
        Append(out, crlf);
        Append(out, dashes);
        Append(out, boundaryText);
        Append(out, dashes);
        Append(out, crlf);
        return out;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            out.push_back('&');
        const std::string name = (*fieldNames)[i].ToUTF8();
        Append(out, WWWTranscoder::Encode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                          WWWTranscoder::kUrlEscapeChar, WWWTranscoder::kUrlSpace,
                                          WWWText::kUrlForbidden, false));
        out.push_back('=');
        const Ref<Bytes>& data = (*formData)[i];
        Append(out, WWWTranscoder::Encode(Data(data), data->GetLength(), WWWTranscoder::kUrlEscapeChar,
                                          WWWTranscoder::kUrlSpace, WWWText::kUrlForbidden, false));
    }
    return out;
}

Ref<Bytes> WWWForm::get_data()
{
    return ToBytes(BuildBody());
}

// [SECTION] WWW

Ref<WWW> WWW::New(String url)
{
    return New(std::move(url), Ref<Bytes>(), Ref<Headers>());
}

Ref<WWW> WWW::New(String url, Ref<WWWForm> form)
{
    Scripting::RaiseIfNull(form.Get());
    Ref<WWW> www(static_cast<WWW*>(ScriptRuntime::AllocateObject(ClassOf<WWW>())));
    www->InitWWW(std::move(url), form->get_data(), FlattenedHeadersFrom(form->get_headers()));
    return www;
}

Ref<WWW> WWW::New(String url, Ref<Bytes> postData, Ref<Headers> headers)
{
    Ref<WWW> www(static_cast<WWW*>(ScriptRuntime::AllocateObject(ClassOf<WWW>())));
    www->InitWWW(std::move(url), std::move(postData), FlattenedHeadersFrom(headers));
    return www;
}

Ref<WWW> WWW::LoadFromCacheOrDownload(String url, Hash128 hash, uint32_t crc)
{
    Ref<WWW> www(static_cast<WWW*>(ScriptRuntime::AllocateObject(ClassOf<WWW>())));
    s_CachedWWW(www.Get(), url.Get(), hash, crc);
    return www;
}

void WWW::InitWWW(String url, Ref<Bytes> postData, Ref<Array<String>> headers)
{
    s_InitWWW(this, url.Get(), postData.Get(), headers.Get());
}

void WWW::DestroyWWW(bool cancel)
{
    s_DestroyWWW(this, cancel ? 1 : 0);
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

WWW::~WWW()
{
    if (m_Ptr == nullptr)
        return;
    // A finalizer cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        DestroyWWW(false);
    }
    catch (...)
    {
    }
}

String WWW::get_text()
{
    if (!get_isDone())
        RaiseNotDone(WWWText::kTextNotDone);
    return GetTextEncoder()->GetString(get_bytes());
}

Ref<Bytes> WWW::get_bytes()
{
    return Ref<Bytes>(static_cast<Bytes*>(s_Bytes(this)));
}

int32_t WWW::get_size() { return s_Size(this); }
String WWW::get_error() { return String(s_Error(this)); }
Ref<Texture2D> WWW::get_texture() { return Ref<Texture2D>(static_cast<Texture2D*>(s_GetTexture(this, 0))); }
bool WWW::get_isDone() { return s_IsDone(this) != 0; }
void WWW::BlockUntilDone() { s_BlockUntilDone(this); }
float WWW::get_progress() { return s_Progress(this); }
int32_t WWW::get_bytesDownloaded() { return s_BytesDownloaded(this); }
String WWW::get_url() { return String(s_Url(this)); }
Ref<AssetBundle> WWW::get_assetBundle() { return Ref<AssetBundle>(static_cast<AssetBundle*>(s_AssetBundle(this))); }
String WWW::get_responseHeadersString() { return String(s_HeadersString(this)); }

Ref<Headers> WWW::get_responseHeaders()
{
    if (!get_isDone())
        RaiseNotDone(WWWText::kResponseHeadersNotDone);
    return ParseHTTPHeaderString(get_responseHeadersString());
}

String WWW::CharsetOf(String contentType)
{
    const std::u16string_view value = contentType.Units();
    const size_t at = FindIgnoringCase(value, WWWText::kCharsetParameter);
    if (contentType.IsNull() || at == std::u16string_view::npos)
        return String();
    const size_t equals = value.find(u'=', at);
    if (equals == std::u16string_view::npos)
        return String();
    // Cut at the next parameter first, so that a quoted name followed by more parameters
    // ("\"utf-8\"; format=flowed") loses both of its quotes.
    std::u16string_view name = value.substr(equals + 1);
    name = name.substr(0, name.find(u';'));
    name = Trim(name, &IsWhiteSpace);
    name = Trim(name, [](char16_t unit) { return unit == u'\'' || unit == u'"'; });
    name = Trim(name, &IsWhiteSpace);
    return String(name);
}

Ref<Encoding> WWW::GetTextEncoder()
{
    String contentType;
    if (get_responseHeaders()->TryGetValue(String(WWWText::kContentTypeHeader), contentType))
    {
        const String charset = CharsetOf(contentType);
        if (!charset.IsNull())
        {
            try
            {
                return Encoding::GetEncoding(charset);
            }
            catch (const ScriptRuntime::ThrownScriptException&)
            {
                Ref<ObjectArray> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
                (*args)[0] = Ref<ScriptingObject>(charset.Get());
                Debug::LogFormat(String(WWWText::kUnsupportedCharset), args);
            }
        }
    }
    return Encoding::get_UTF8();
}

String WWW::EscapeURL(String text)
{
    return EscapeURL(std::move(text), Encoding::get_UTF8());
}

String WWW::EscapeURL(String text, Ref<Encoding> encoding)
{
    if (text.IsNull())
        return String();
    if (text.Length() == 0)
        return String("");
    if (!encoding)
        return String();
    return WWWTranscoder::URLEncode(std::move(text), std::move(encoding));
}

String WWW::UnEscapeURL(String text)
{
    return UnEscapeURL(std::move(text), Encoding::get_UTF8());
}

String WWW::UnEscapeURL(String text, Ref<Encoding> encoding)
{
    if (text.IsNull())
        return text;
    const std::u16string_view units = text.Units();
    if (units.find(u'%') == std::u16string_view::npos && units.find(u'+') == std::u16string_view::npos)
        return text;
    if (!encoding)
        return String();
    return WWWTranscoder::URLDecode(std::move(text), std::move(encoding));
}

Ref<Encoding> WWW::get_DefaultEncoding()
{
    return Encoding::get_ASCII();
}

Ref<Array<String>> WWW::FlattenedHeadersFrom(Ref<Headers> headers)
{
    if (!headers)
        return Ref<Array<String>>();
    ClassOf<Array<String>>(); // string arrays are made as Array<String>
    Ref<Array<String>> flat = ScriptRuntime::NewArray<String>(size_t(headers->Count()) * 2);
    size_t i = 0;
    for (const Headers::Entry& entry : *headers)
    {
        (*flat)[i++] = entry.key;
        (*flat)[i++] = entry.value;
    }
    return flat;
}

Ref<Headers> WWW::ParseHTTPHeaderString(String text)
{
    if (text.IsNull())
        ScriptRuntime::ThrowCorlibException("ArgumentException", WWWText::kNullHeaderText);
    Ref<Headers> headers = Headers::New(ScriptRuntime::KeyComparison::kOrdinalIgnoreCase);
    const std::u16string_view units = text.Units();
    const std::u16string prefix(WWWText::kProtocolPrefix, WWWText::kProtocolPrefix + std::strlen(WWWText::kProtocolPrefix));
    const std::u16string separator(WWWText::kHeaderSeparator,
                                   WWWText::kHeaderSeparator + std::strlen(WWWText::kHeaderSeparator));
    size_t start = 0;
    for (int index = 0; start < units.size(); ++index)
    {
        // A line ends at "\r\n", "\r" or "\n".
        size_t end = start;
        while (end < units.size() && units[end] != u'\r' && units[end] != u'\n')
            ++end;
        const std::u16string_view line = units.substr(start, end - start);
        start = end + (end < units.size() && units[end] == u'\r' && end + 1 < units.size() && units[end + 1] == u'\n' ? 2 : 1);
        if (index == 0 && line.substr(0, prefix.size()) == prefix)
        {
            headers->set_Item(String(WWWText::kStatusKey), String(line));
            continue;
        }
        const size_t at = line.find(separator);
        if (at == std::u16string_view::npos)
            continue;
        headers->set_Item(ToUpperAscii(line.substr(0, at)), String(line.substr(at + separator.size())));
    }
    return headers;
}

void RegisterWWWClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<WWWTranscoder>(kEngineNameSpace, "WWWTranscoder")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<static_cast<String (*)(String, Ref<Encoding>)>(&WWWTranscoder::URLEncode)>("URLEncode")
        .Method<static_cast<String (*)(String, Ref<Encoding>)>(&WWWTranscoder::URLDecode)>("URLDecode")
        .Method<&WWWTranscoder::QPEncode>("QPEncode")
        .Method<static_cast<bool (*)(String, Ref<Encoding>)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean");
    image.Class<WWWForm>(kEngineNameSpace, "WWWForm")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("formData", &WWWForm::formData, kFieldAttributePrivate)
        .Field("fieldNames", &WWWForm::fieldNames, kFieldAttributePrivate)
        .Field("fileNames", &WWWForm::fileNames, kFieldAttributePrivate)
        .Field("types", &WWWForm::types, kFieldAttributePrivate)
        .Field("boundary", &WWWForm::boundary, kFieldAttributePrivate)
        .Field("containsFiles", &WWWForm::containsFiles, kFieldAttributePrivate)
        .Constructor<&WWWForm::Init>()
        .Method<static_cast<void (WWWForm::*)(String, String)>(&WWWForm::AddField)>("AddField")
        .Method<&WWWForm::AddBinaryData>("AddBinaryData")
        .Method<&WWWForm::get_headers>("get_headers")
        .Method<&WWWForm::get_data>("get_data")
        .Property("headers", "get_headers")
        .Property("data", "get_data");
    image.Class<WWW>(kEngineNameSpace, "WWW")
        .TypeAttributes(kTypeAttributeSealed)
        .Implements<ScriptRuntime::IDisposable>()
        .FinalizeOnMainThread()
        .Field("m_Ptr", &WWW::m_Ptr, kFieldAttributePrivate)
        .Method<&WWW::Dispose>("Dispose", kMethodPublic | kMethodVirtual)
        .Method<&WWW::get_text>("get_text")
        .Method<&WWW::get_bytes>("get_bytes")
        .Method<&WWW::get_size>("get_size")
        .Method<&WWW::get_error>("get_error")
        .Method<&WWW::get_texture>("get_texture")
        .Method<&WWW::get_isDone>("get_isDone")
        .Method<&WWW::get_progress>("get_progress")
        .Method<&WWW::get_bytesDownloaded>("get_bytesDownloaded")
        .Method<&WWW::get_url>("get_url")
        .Method<&WWW::get_assetBundle>("get_assetBundle")
        .Method<&WWW::get_responseHeaders>("get_responseHeaders")
        .Method<&WWW::get_responseHeadersString>("get_responseHeadersString", 0)
        .Method<static_cast<String (*)(String)>(&WWW::EscapeURL)>("EscapeURL")
        .Method<static_cast<String (*)(String)>(&WWW::UnEscapeURL)>("UnEscapeURL")
        .Method<&WWW::get_DefaultEncoding>("get_DefaultEncoding")
        .Method<&WWW::ParseHTTPHeaderString>("ParseHTTPHeaderString")
        .Property("text", "get_text")
        .Property("bytes", "get_bytes")
        .Property("size", "get_size")
        .Property("error", "get_error")
        .Property("texture", "get_texture")
        .Property("isDone", "get_isDone")
        .Property("progress", "get_progress")
        .Property("bytesDownloaded", "get_bytesDownloaded")
        .Property("url", "get_url")
        .Property("assetBundle", "get_assetBundle")
        .Property("responseHeaders", "get_responseHeaders");
}
}
