#pragma once
// The scripts' web requests. WWW owns one reference to an engine request through its pointer field
// and reaches it through internal calls; a coroutine that yields one resumes in the first frame
// after it is done. WWWForm builds url-encoded or multipart request bodies, and WWWTranscoder does
// the escaping for both and for WWW.EscapeURL.

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ReravUveruv
{
using ScriptRuntime::Encoding;
using Headers = ScriptRuntime::Dictionary<String, String>;
using Bytes = Array<uint8_t>;

// The texts of the web request classes: messages, header names and values, media types, file
// extensions and the escape sets.
namespace WWWText
{
inline constexpr char kTextNotDone[] = "WWW.text is not available until the download is done (check isDone or yield the WWW).";
inline constexpr char kResponseHeadersNotDone[] =
    "WWW.responseHeaders is not available until the download is done (check isDone or yield the WWW).";
inline constexpr char kUnsupportedCharset[] = "Unsupported charset \"{0}\" in the response's Content-Type; decoding the text as UTF-8.";
inline constexpr char kNullHeaderText[] = "The HTTP header text is null.";

inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kContentDispositionHeader[] = "Content-Disposition";
inline constexpr char kFormData[] = "form-data";
inline constexpr char kNameParameter[] = "name";
inline constexpr char kFileNameParameter[] = "filename";
inline constexpr char kCharsetParameter[] = "charset";
inline constexpr char kBoundaryParameter[] = "boundary";
// "text/plain; charset=\"utf-8\"" with the encoding's web name.
inline constexpr char kPlainTextType[] = "text/plain";
inline constexpr char kPngType[] = "image/png";
inline constexpr char kOctetStreamType[] = "application/octet-stream";
inline constexpr char kMultipartType[] = "multipart/form-data";
inline constexpr char kUrlEncodedType[] = "application/x-www-form-urlencoded";
inline constexpr char kPngExtension[] = ".png";
inline constexpr char kDataExtension[] = ".dat";

inline constexpr char kStatusKey[] = "STATUS";
inline constexpr char kHeaderSeparator[] = ": ";
inline constexpr char kProtocolPrefix[] = "HTTP/";

// The RFC 2047 encoded word: open, charset, Q marker, the Q-encoded text, close.
inline constexpr char kEncodedWordOpen[] = "=?";
inline constexpr char kEncodedWordCharset[] = "utf-8";
inline constexpr char kEncodedWordQ[] = "?Q?";
inline constexpr char kEncodedWordClose[] = "?=";

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
// Printable characters always escaped: those with a meaning in URLs and form bodies...
inline constexpr char kUrlForbidden[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// ... and in encoded words (the Q escape, its space, the word's delimiters and the header specials).
inline constexpr char kQForbidden[] = "=_?\"'()<>@,;:\\/[]";
}

// The escaping of URLs, form bodies and encoded words.
class WWWTranscoder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(WWWTranscoder, ScriptingObject)
public:
    static constexpr uint8_t kUrlEscapeChar = '%';
    static constexpr uint8_t kUrlSpace = '+';
    static constexpr uint8_t kQEscapeChar = '=';
    static constexpr uint8_t kQSpace = '_';

    // The encoding's bytes of the text, URL-escaped (lower-case digits), as text.
    static String URLEncode(String toEncode, Ref<Encoding> encoding);
    static Ref<Bytes> URLEncode(Ref<Bytes> toEncode);
    // The text's ASCII bytes, unescaped, as the encoding's text.
    static String URLDecode(String toDecode, Ref<Encoding> encoding);
    static Ref<Bytes> URLDecode(Ref<Bytes> toDecode);
    // The encoding's bytes of the text, Q-escaped (upper-case digits), as text.
    static String QPEncode(String toEncode, Ref<Encoding> encoding);
    // Every byte of the text's encoding from 0x20 to 0x7E.
    static bool SevenBitClean(String text, Ref<Encoding> encoding);
    static bool SevenBitClean(Ref<Bytes> input);

    // The building blocks. A null array raises NullReferenceException.
    static Ref<Bytes> Encode(Ref<Bytes> input, uint8_t escapeChar, uint8_t space, Ref<Bytes> forbidden, bool uppercase);
    static Ref<Bytes> Decode(Ref<Bytes> input, uint8_t escapeChar, uint8_t space);
    static Ref<Bytes> Byte2Hex(uint8_t value, Ref<Bytes> hexChars);
    // '?' unless the bytes at offset and offset + 1 are hexadecimal digits (or lie outside the array).
    static uint8_t Hex2Byte(Ref<Bytes> bytes, int32_t offset);
    static bool ByteArrayContains(Ref<Bytes> array, uint8_t value);

    // The same over native bytes. Encode sizes its output exactly before it writes.
    static std::vector<uint8_t> Encode(const uint8_t* input, size_t length, uint8_t escapeChar, uint8_t space,
                                       std::string_view forbidden, bool uppercase);
    static std::vector<uint8_t> Decode(const uint8_t* input, size_t length, uint8_t escapeChar, uint8_t space);
    static uint8_t Hex2Byte(const uint8_t* bytes, size_t length, size_t offset);
    static bool SevenBitClean(const uint8_t* bytes, size_t length);
};

// A request body built from fields: url-encoded, or multipart once binary data was added.
class WWWForm : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(WWWForm, ScriptingObject)
public:
    Ref<ScriptRuntime::List<Ref<Bytes>>> formData;
    Ref<ScriptRuntime::List<String>> fieldNames;
    Ref<ScriptRuntime::List<String>> fileNames;
    Ref<ScriptRuntime::List<String>> types;
    Ref<Bytes> boundary;
    bool containsFiles;

    static constexpr int kBoundaryLength = 40;

    static Ref<WWWForm> New();
    // The script-level constructor: empty lists and a boundary from the script random generator.
    void Init();

    // The value's bytes in the encoding (UTF-8 when omitted), sent as plain text naming the charset.
    void AddField(String fieldName, String value);
    void AddField(String fieldName, String value, Ref<Encoding> encoding);
    // The contents are kept, not copied. Without a file name: the field name with ".png" for a PNG
    // image, else ".dat"; without a type: "image/png" or "application/octet-stream".
    // NullReferenceException for null contents, the form already marked multipart.
    void AddBinaryData(String fieldName, Ref<Bytes> contents, String fileName = String(), String mimeType = String());

    // A new dictionary with the Content-Type of the body.
    Ref<Headers> get_headers();
    // The body, rebuilt on every read.
    Ref<Bytes> get_data();
    // The body as native bytes.
    std::vector<uint8_t> BuildBody();
};

class WWW final : public ScriptRuntime::IDisposable
{
    KORVO_SCRIPT_CLASS(WWW, ScriptingObject)
public:
    void* m_Ptr; // the engine request, first after the object header; null once disposed

    // GET.
    static Ref<WWW> New(String url);
    // The form's body and headers.
    static Ref<WWW> New(String url, Ref<WWWForm> form);
    // A byte body (null: none, empty: GET) and request headers (null: none).
    static Ref<WWW> New(String url, Ref<Bytes> postData, Ref<Headers> headers);
    // The bundle version from the download cache, or else downloaded into it.
    static Ref<WWW> LoadFromCacheOrDownload(String url, Hash128 hash, uint32_t crc = 0);

    // Cancels the request and releases it; the finalizer releases it without cancelling. Once
    // disposed every member raises NullReferenceException.
    void Dispose() override;
    ~WWW() override;

    // The body decoded with the charset of the response's Content-Type (UTF-8 by default).
    // KorvoException (HResult 0x80004003) before isDone.
    String get_text();
    // Empty until the body is complete; null, with an error logged, for a cached bundle request.
    Ref<Bytes> get_bytes();
    int32_t get_size();
    String get_error();
    Ref<Texture2D> get_texture();
    bool get_isDone();
    // Blocks the calling thread until the request is complete (the transfer runs on the transport's
    // own thread): the body, error statuses' included, and the response headers are then readable.
    void BlockUntilDone();
    float get_progress();
    int32_t get_bytesDownloaded();
    String get_url();
    Ref<AssetBundle> get_assetBundle();
    // Keys upper case, compared ignoring case; KorvoException (HResult 0x80004003) before isDone.
    Ref<Headers> get_responseHeaders();
    String get_responseHeadersString();

    static String EscapeURL(String text);
    static String EscapeURL(String text, Ref<Encoding> encoding);
    static String UnEscapeURL(String text);
    static String UnEscapeURL(String text, Ref<Encoding> encoding);
    static Ref<Encoding> get_DefaultEncoding();
    // Key, value, key, value ... in enumeration order; null for null.
    static Ref<Array<String>> FlattenedHeadersFrom(Ref<Headers> headers);
    // ArgumentException for null.
    static Ref<Headers> ParseHTTPHeaderString(String text);

    // The text decoder of the response: the Content-Type's charset, else UTF-8.
    Ref<Encoding> GetTextEncoder();
    // The charset parameter of a Content-Type value (found ignoring case; after its first '=', up to
    // the next ';', trimmed of white space and quotes): null when there is none.
    static String CharsetOf(String contentType);

private:
    void InitWWW(String url, Ref<Bytes> postData, Ref<Array<String>> headers);
    void DestroyWWW(bool cancel);
};

void RegisterWWWClasses(ScriptRuntime::ImageBuilder& image);
}
