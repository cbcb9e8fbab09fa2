// The script web request classes that need no engine request: the texts, escaping, header parsing,
// the charset parameter and the form bodies, byte for byte with a seeded script random generator.
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/WWW.h"
#include "tests/Shared/ScriptRegistryTest.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ReravUveruv;

namespace
{
class WWWFacadeTest : public scripttest::ScriptRegistryTest
{
};

std::string Utf8(const String& text)
{
    return text.IsNull() ? std::string("<null>") : text.ToUTF8();
}

std::string AsString(const Ref<Bytes>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<null>");
}

Ref<Bytes> BytesOf(const std::string& text)
{
    return ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The type name of the script exception the call raises, or "" when it returns.
template <class F>
std::string RaisedBy(F call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName();
    }
    return "";
}

std::string BoundaryFromSeed(int seed)
{
    Random::set_seed(seed);
    std::string boundary;
    for (int i = 0; i < 40; ++i)
    {
        const int value = Random::RandomRangeInt(48, 110);
        boundary += char(value < 58 ? value : value < 84 ? value + 7 : value + 13);
    }
    return boundary;
}
} // namespace

TEST_F(WWWFacadeTest, TheTextsOfTheWebRequestClasses)
{
    const struct
    {
        const char* role;
        std::string actual;
        const char* expected;
    } kTexts[] = {
        {"url-encoded type", WWWText::kUrlEncodedType, "application/x-www-form-urlencoded"},
        {"multipart type", WWWText::kMultipartType, "multipart/form-data"},
        {"png type", WWWText::kPngType, "image/png"},
        {"byte-stream type", WWWText::kOctetStreamType, "application/octet-stream"},
        {"plain-text type", WWWText::kPlainTextType, "text/plain"},
        {"png extension", WWWText::kPngExtension, ".png"},
        {"data extension", WWWText::kDataExtension, ".dat"},
        {"status key", WWWText::kStatusKey, "STATUS"},
        {"header separator", WWWText::kHeaderSeparator, ": "},
        {"protocol prefix", WWWText::kProtocolPrefix, "HTTP/"},
        {"encoded word", std::string(WWWText::kEncodedWordOpen) + WWWText::kEncodedWordCharset + WWWText::kEncodedWordQ +
                             "x" + WWWText::kEncodedWordClose,
         "=?utf-8?Q?x?="},
        {"content type header", WWWText::kContentTypeHeader, "Content-Type"},
        {"content disposition header", WWWText::kContentDispositionHeader, "Content-Disposition"},
    };
    for (const auto& text : kTexts)
        EXPECT_EQ(text.actual, text.expected) << text.role;
    // The not-done messages differ per property; the charset line names its argument.
    EXPECT_STRNE(WWWText::kTextNotDone, WWWText::kResponseHeadersNotDone);
    EXPECT_NE(std::string(WWWText::kUnsupportedCharset).find("{0}"), std::string::npos);
    // The forbidden sets: the characters with a meaning in URLs and form bodies, and in encoded words.
    for (char c : std::string("&=+%?#/\"'"))
        EXPECT_NE(std::strchr(WWWText::kUrlForbidden, c), nullptr) << c;
    for (char c : std::string("=?_\"()<>@,;:\\/[]"))
        EXPECT_NE(std::strchr(WWWText::kQForbidden, c), nullptr) << c;
    // The plain-text type as a field sends it.
    Ref<WWWForm> form = WWWForm::New();
    form->AddField(String("a"), String("b"));
    EXPECT_EQ(Utf8((*form->types)[0]), "text/plain; charset=\"utf-8\"");
}

TEST_F(WWWFacadeTest, EscapingAndUnescaping)
{
    const Ref<Encoding> utf8 = Encoding::get_UTF8(), latin1 = Encoding::GetEncoding(String("iso-8859-1"));
    const struct
    {
        const char* what;
        String actual;
        const char* expected;
    } kCases[] = {
        {"space", WWW::EscapeURL(String("a b")), "a+b"},
        {"0xC3 lower-case", WWW::EscapeURL(String("\xC3\xA9")), "%c3%a9"},
        {"forbidden", WWW::EscapeURL(String("a&b=c+d%e?f#g/h\"i'j")), "a%26b%3dc%2bd%25e%3ff%23g%2fh%22i%27j"},
        {"unreserved", WWW::EscapeURL(String("AZaz09-_.~*()")), "AZaz09-_.~*()"},
        {"control and DEL", WWW::EscapeURL(String("\t\x7F")), "%09%7f"},
        {"latin-1 bytes", WWW::EscapeURL(String("\xC3\xA9"), latin1), "%e9"},
        {"Q upper-case", WWWTranscoder::QPEncode(String("\xC3\xA9 a_b=c?"), utf8), "=C3=A9_a=5Fb=3Dc=3F"},
        {"plus and escapes", WWW::UnEscapeURL(String("a+b%20c%2B")), "a b c+"},
        {"both cases", WWW::UnEscapeURL(String("%c3%A9")), "\xC3\xA9"},
        {"escape and one digit at the end", WWW::UnEscapeURL(String("abc%4")), "abc%4"},
        {"escape at the end", WWW::UnEscapeURL(String("100%")), "100%"},
        {"not hexadecimal", WWW::UnEscapeURL(String("%zz")), "?"},
        {"one digit not hexadecimal", WWW::UnEscapeURL(String("%z1x")), "?x"},
        {"latin-1 text", WWW::UnEscapeURL(String("%e9"), latin1), "\xC3\xA9"},
        {"non-ASCII units as '?'", WWW::UnEscapeURL(String("\xC3\xA9+")), "? "},
        {"empty", WWW::EscapeURL(String("")), ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Utf8(c.actual), c.expected) << c.what;

    // Null, empty and null-encoding cases.
    EXPECT_TRUE(WWW::EscapeURL(String()).IsNull());
    EXPECT_TRUE(WWW::EscapeURL(String("x"), Ref<Encoding>()).IsNull());
    EXPECT_FALSE(WWW::EscapeURL(String(""), Ref<Encoding>()).IsNull()) << "empty before the encoding";
    EXPECT_TRUE(WWW::UnEscapeURL(String()).IsNull());
    EXPECT_TRUE(WWW::UnEscapeURL(String("a%20"), Ref<Encoding>()).IsNull());
    const String plain("plain");
    EXPECT_EQ(WWW::UnEscapeURL(plain, Ref<Encoding>()).Get(), plain.Get()) << "returned unchanged";
    EXPECT_EQ(RaisedBy([&] { WWWTranscoder::URLEncode(String("x"), Ref<Encoding>()); }), "System.NullReferenceException");
}

TEST_F(WWWFacadeTest, TheBuildingBlocks)
{
    const Ref<Bytes> digits = BytesOf(WWWText::kUpperHexDigits);
    EXPECT_EQ(AsString(WWWTranscoder::Byte2Hex(0xA5, digits)), "A5");
    EXPECT_EQ(RaisedBy([&] { WWWTranscoder::Byte2Hex(1, BytesOf("0123")); }), "System.IndexOutOfRangeException");
    const Ref<Bytes> text = BytesOf("x4fG");
    const struct
    {
        int offset;
        uint8_t expected;
    } kHex[] = {{1, 0x4F}, {2, '?'}, {3, '?'}, {4, '?'}, {-1, '?'}, {1000, '?'}};
    for (const auto& c : kHex)
        EXPECT_EQ(WWWTranscoder::Hex2Byte(text, c.offset), c.expected) << c.offset;
    EXPECT_TRUE(WWWTranscoder::ByteArrayContains(text, 'f'));
    EXPECT_FALSE(WWWTranscoder::ByteArrayContains(text, 'F'));
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(BytesOf(" ~")));
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(BytesOf("a\x7F")));
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(String("tab\t"), Encoding::get_UTF8()));
    EXPECT_EQ(AsString(WWWTranscoder::Encode(BytesOf("a b!"), '=', '_', BytesOf("!"), true)), "a_b=21");
    EXPECT_EQ(AsString(WWWTranscoder::Decode(BytesOf("a_b=21="), '=', '_')), "a b!=");
    EXPECT_EQ(AsString(WWWTranscoder::URLDecode(BytesOf("%41+"))), "A ");
    EXPECT_EQ(RaisedBy([&] { WWWTranscoder::Encode(Ref<Bytes>(), '%', '+', digits, false); }),
              "System.NullReferenceException");
}

TEST_F(WWWFacadeTest, EncodeIsSizedExactlyAndDecodeUndoesIt)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> input(random() % 300);
        for (uint8_t& b : input)
            b = uint8_t(random());
        const std::vector<uint8_t> encoded = WWWTranscoder::Encode(input.data(), input.size(), '%', '+',
                                                                   WWWText::kUrlForbidden, false);
        // The plain form: escape every byte that is not a letter, digit or one of "-_.~*()".
        std::string expected;
        for (uint8_t b : input)
        {
            char buffer[4];
            if (b == ' ')
                expected += '+';
            else if (std::isalnum(b) || (b != 0 && std::strchr("-_.~*()", b) != nullptr))
                expected += char(b);
            else
            {
                std::snprintf(buffer, sizeof buffer, "%%%02x", b);
                expected += buffer;
            }
        }
        ASSERT_EQ(std::string(encoded.begin(), encoded.end()), expected);
        const std::vector<uint8_t> decoded = WWWTranscoder::Decode(encoded.data(), encoded.size(), '%', '+');
        // '+' in the input was escaped, so only spaces come back from '+'.
        ASSERT_EQ(decoded, input);
    }
}

TEST_F(WWWFacadeTest, ParsingResponseHeaders)
{
    Ref<Headers> headers = WWW::ParseHTTPHeaderString(
        String("HTTP/1.1 404 Not Found\r\ncontent-type: text/plain\r\nX-Dup: a\nx-dup: b\rNoSeparator\r\nColon:only\r\n"
               "Location: http://h:80/a: b\r\n\r\n"));
    EXPECT_EQ(headers->Count(), 4);
    const struct
    {
        const char* key;
        const char* value;
    } kLookups[] = {
        {"STATUS", "HTTP/1.1 404 Not Found"}, {"status", "HTTP/1.1 404 Not Found"}, {"Content-Type", "text/plain"},
        {"X-DUP", "b"}, {"location", "http://h:80/a: b"},
    };
    for (const auto& lookup : kLookups)
    {
        String value;
        ASSERT_TRUE(headers->TryGetValue(String(lookup.key), value)) << lookup.key;
        EXPECT_EQ(Utf8(value), lookup.value) << lookup.key;
    }
    std::vector<std::string> keys;
    for (const Headers::Entry& entry : *headers)
        keys.push_back(Utf8(entry.key));
    EXPECT_EQ(keys, (std::vector<std::string>{"STATUS", "CONTENT-TYPE", "X-DUP", "LOCATION"})) << "stored upper case";

    // The engine's form: the status line arrives as the header named Status.
    headers = WWW::ParseHTTPHeaderString(String("Content-Length: 5\r\nStatus: HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(Utf8(headers->get_Item(String("STATUS"))), "HTTP/1.1 200 OK");
    // A status line that is not first is an ordinary line without the separator.
    EXPECT_EQ(WWW::ParseHTTPHeaderString(String("A: 1\nHTTP/1.1 200 OK"))->Count(), 1);
    EXPECT_EQ(WWW::ParseHTTPHeaderString(String(""))->Count(), 0);
    EXPECT_EQ(RaisedBy([] { WWW::ParseHTTPHeaderString(String()); }), "System.ArgumentException");
}

TEST_F(WWWFacadeTest, TheCharsetParameter)
{
    const struct
    {
        const char* contentType;
        const char* charset;
    } kCases[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;CHARSET = \"ISO-8859-1\" ", "ISO-8859-1"},
        {"text/plain; Charset='utf-16'", "utf-16"},
        {"text/plain; charset=latin1; format=flowed", "latin1"},
        {"text/plain; charset=\"iso-8859-1\"; format=flowed", "iso-8859-1"},
        {"text/plain; charset=utf-8 ; format=flowed", "utf-8"},
        {"text/plain; charset=", ""},
        {"text/plain; charset", "<null>"},
        {"text/plain", "<null>"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Utf8(WWW::CharsetOf(String(c.contentType))), c.charset) << c.contentType;
    EXPECT_TRUE(WWW::CharsetOf(String()).IsNull());
}

TEST_F(WWWFacadeTest, TheBoundaryIsFortyCharactersOfTheSeededGenerator)
{
    const std::string expected = BoundaryFromSeed(7);
    Random::set_seed(7);
    Ref<WWWForm> form = WWWForm::New();
    EXPECT_EQ(AsString(form->boundary), expected);
    for (char c : expected)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    // The mapping covers the 62 values evenly: the ends of the range.
    EXPECT_EQ(BoundaryFromSeed(7).size(), 40u);
    Ref<WWWForm> other = WWWForm::New();
    EXPECT_NE(AsString(other->boundary), expected) << "the generator moved on";
}

TEST_F(WWWFacadeTest, AUrlEncodedBody)
{
    Ref<WWWForm> form = WWWForm::New();
    form->AddField(String("name"), String("a b&c"));
    EXPECT_EQ(AsString(form->get_data()), "name=a+b%26c") << "no trailing separator";
    EXPECT_EQ(Utf8(form->get_headers()->get_Item(String("Content-Type"))), "application/x-www-form-urlencoded");
    EXPECT_EQ(form->get_headers()->Count(), 1);
    form->AddField(String("\xC3\xA9t\xC3\xA9"), String("\xC3\xA9"), Encoding::GetEncoding(String("latin1")));
    form->AddField(String("empty"), String(""));
    EXPECT_EQ(AsString(form->get_data()), "name=a+b%26c&%c3%a9t%c3%a9=%e9&empty=") << "rebuilt on every read";
    EXPECT_EQ(Utf8((*form->types)[1]), "text/plain; charset=\"iso-8859-1\"");
    EXPECT_TRUE((*form->fileNames)[1].IsNull());
    EXPECT_EQ(RaisedBy([&] { form->AddField(String("x"), String()); }), "System.ArgumentNullException");
    EXPECT_EQ(form->fieldNames->Count(), 3) << "nothing was added";
}

TEST_F(WWWFacadeTest, AMultipartBodyByteForByte)
{
    Random::set_seed(11);
    const std::string b = BoundaryFromSeed(11);
    Random::set_seed(11);
    Ref<WWWForm> form = WWWForm::New();
    form->AddField(String("title"), String("Hi \xC3\xA9"));
    form->AddBinaryData(String("file"), BytesOf(std::string("\x01\x02\x00", 3)));
    const std::string png9 = std::string("\x89PNG\r\n\x1A\n", 8) + "X";
    form->AddBinaryData(String("bild-\xC3\xA4"), BytesOf(png9), String("a.png"), String());
    form->AddBinaryData(String("x=?y"), BytesOf("z"), String("n\xC3\xA4me"), String("text/csv"));
    const std::string expected = "\r\n--" + b + "\r\n" +
                                 "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                                 "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
                                 "Hi \xC3\xA9"
                                 "\r\n--" + b + "\r\n" +
                                 "Content-Type: application/octet-stream\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"file.dat\"\r\n\r\n" +
                                 std::string("\x01\x02\x00", 3) +
                                 "\r\n--" + b + "\r\n" +
                                 "Content-Type: image/png\r\n"
                                 "Content-Disposition: form-data; name=\"=?utf-8?Q?bild-=C3=A4?=\"; filename=\"a.png\"\r\n\r\n" +
                                 png9 +
                                 "\r\n--" + b + "\r\n" +
                                 "Content-Type: text/csv\r\n"
                                 "Content-Disposition: form-data; name=\"=?utf-8?Q?x=3D=3Fy?=\"; "
                                 "filename=\"=?utf-8?Q?n=C3=A4me?=\"\r\n\r\n"
                                 "z"
                                 "\r\n--" + b + "--\r\n";
    EXPECT_EQ(AsString(form->get_data()), expected);
    EXPECT_EQ(Utf8(form->get_headers()->get_Item(String("Content-Type"))), "multipart/form-data; boundary=\"" + b + "\"");
}

TEST_F(WWWFacadeTest, PngSignatureNeedsMoreThanEightBytes)
{
    const std::string signature("\x89PNG\r\n\x1A\n", 8);
    Ref<WWWForm> form = WWWForm::New();
    form->AddBinaryData(String("eight"), BytesOf(signature));
    form->AddBinaryData(String("nine"), BytesOf(signature + "!"));
    form->AddBinaryData(String("named"), BytesOf(signature + "!"), String("x.bin"), String("a/b"));
    const struct
    {
        int index;
        const char* fileName;
        const char* type;
    } kFields[] = {{0, "eight.dat", "application/octet-stream"}, {1, "nine.png", "image/png"}, {2, "x.bin", "a/b"}};
    for (const auto& f : kFields)
    {
        EXPECT_EQ(Utf8((*form->fileNames)[f.index]), f.fileName);
        EXPECT_EQ(Utf8((*form->types)[f.index]), f.type);
    }
    Ref<Bytes> contents = BytesOf("kept");
    form->AddBinaryData(String("same"), contents);
    EXPECT_EQ((*form->formData)[3].Get(), contents.Get()) << "not copied";
}

TEST_F(WWWFacadeTest, NullContentsRaiseWithTheFormAlreadyMultipart)
{
    Ref<WWWForm> form = WWWForm::New();
    form->AddField(String("a"), String("1"));
    EXPECT_EQ(RaisedBy([&] { form->AddBinaryData(String("f"), Ref<Bytes>()); }), "System.NullReferenceException");
    EXPECT_TRUE(form->containsFiles);
    EXPECT_EQ(form->fieldNames->Count(), 1);
    EXPECT_EQ(Utf8(form->get_headers()->get_Item(String("Content-Type"))).rfind("multipart/form-data; boundary=\"", 0), 0u);
    EXPECT_EQ(AsString(form->get_data()).rfind("\r\n--", 0), 0u);
}

TEST_F(WWWFacadeTest, FlatteningHeaders)
{
    EXPECT_FALSE(WWW::FlattenedHeadersFrom(Ref<Headers>()));
    Ref<Headers> headers = Headers::New();
    headers->set_Item(String("B"), String("2"));
    headers->set_Item(String("A"), String("1"));
    headers->set_Item(String("B"), String("3"));
    Ref<Array<String>> flat = WWW::FlattenedHeadersFrom(headers);
    ASSERT_EQ(flat->GetLength(), 4u);
    EXPECT_EQ(Utf8((*flat)[0]) + Utf8((*flat)[1]) + Utf8((*flat)[2]) + Utf8((*flat)[3]), "B3A1");
    EXPECT_EQ(Utf8(WWW::get_DefaultEncoding()->get_WebName()), "us-ascii");
}
