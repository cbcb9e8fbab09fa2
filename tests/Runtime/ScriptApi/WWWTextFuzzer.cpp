// Arbitrary response text through the script web request's readers: the header parser, URL
// unescaping and decoding, the charset parameter with its UTF-8 fallback, and escaping. Malformed
// escapes decode to '?', nothing reads past its input, and escaping fills exactly what it sized.
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int Nibble(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

// The decoding rules written out plainly.
std::vector<uint8_t> ReferenceDecode(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '+')
            out.push_back(' ');
        else if (data[i] == '%' && i + 2 < size)
        {
            const int high = Nibble(data[i + 1]), low = Nibble(data[i + 2]);
            out.push_back(high < 0 || low < 0 ? uint8_t('?') : uint8_t(high * 16 + low));
            i += 2;
        }
        else
            out.push_back(data[i]);
    }
    return out;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        return true;
    }();
    (void)s_Registered;
    using namespace ReravUveruv;
    const String text(reinterpret_cast<const char*>(data), size);

    Ref<Headers> headers = WWW::ParseHTTPHeaderString(text);
    for (const Headers::Entry& entry : *headers)
        for (char16_t unit : entry.key.Units())
            Check(unit < u'a' || unit > u'z');

    Check(WWWTranscoder::Decode(data, size, '%', '+') == ReferenceDecode(data, size));
    WWW::UnEscapeURL(text);
    WWW::UnEscapeURL(text, Encoding::GetEncoding(String("iso-8859-1")));
    WWW::UnEscapeURL(text, Encoding::get_Unicode());

    const String charset = WWW::CharsetOf(text);
    Check(charset.Length() <= text.Length());
    Ref<Encoding> encoding;
    try
    {
        encoding = Encoding::GetEncoding(charset);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        encoding = Encoding::get_UTF8(); // the text's fallback
    }
    encoding->GetString(ScriptRuntime::NewByteArray(data, size));

    const std::vector<uint8_t> escaped = WWWTranscoder::Encode(data, size, '%', '+', WWWText::kUrlForbidden, false);
    for (uint8_t b : escaped)
        Check(b > 0x20 && b < 0x7F);
    std::vector<uint8_t> original(data, data + size);
    Check(WWWTranscoder::Decode(escaped.data(), escaped.size(), '%', '+') == original);
    Check(WWW::EscapeURL(text).Length() >= text.Length());
    WWWTranscoder::QPEncode(text, Encoding::get_UTF8());
    ScriptRuntime::ResetForTests();
    return 0;
}
