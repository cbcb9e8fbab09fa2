// The script WWW over its internal calls: engine requests the test controls for the body, error and
// lifetime rules, and the real engine request against the loopback server for headers, bodies,
// forms and the cached bundle request.

#include "tests/Runtime/Export/WWW/ScriptWWWTestSupport.h"
#include "tests/Runtime/Export/WWW/WWWTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/WWW/WWWInternalCalls.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <functional>

using namespace scriptwww;
using ReravUveruv::Bytes;
using ReravUveruv::Headers;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptWWW = ReravUveruv::WWW;

namespace
{
ScriptingClass* ScriptClassOfID(int classID)
{
    return classID == AssetBundle::GetClassIDStatic() ? ScriptRuntime::ClassOf<ReravUveruv::AssetBundle>() : nullptr;
}

class ScriptWWWTest : public wwwtest::WWWTest
{
protected:
    void SetUp() override
    {
        WWWTest::SetUp();
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        Scripting::SetClassIDToScriptingClassLookup(&ScriptClassOfID);
    }
    void TearDown() override
    {
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0) << "script objects left alive";
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        WWWTest::TearDown();
    }
    // Frames until the script request is done; false after 20 s.
    bool RunUntilDone(const Ref<ScriptWWW>& www) { return WWWTest::RunUntilDone(*static_cast<::WWW*>(www->m_Ptr)); }

    static std::string ResponseHeader(const Ref<ScriptWWW>& www, const char* name)
    {
        String value;
        return www->get_responseHeaders()->TryGetValue(String(name), value) ? Utf8(value) : std::string("<none>");
    }
    static Ref<ScriptRuntime::Array<String>> Strings(std::initializer_list<const char*> items)
    {
        Ref<ScriptRuntime::Array<String>> array = ScriptRuntime::NewArray<String>(items.size());
        size_t i = 0;
        for (const char* item : items)
            (*array)[i++] = String(item);
        return array;
    }
};
} // namespace

// [SECTION] The internal calls

TEST_F(ScriptWWWTest, InternalCallsAreRegisteredByNameWithTheirSignatures)
{
    const struct
    {
        const char* signature;
        const void* thunk;
    } kCalls[] = {
        {"ReravUveruv.WWW::InitWWW(System.String,System.Byte[],System.String[])", (const void*)&ReravUveruv::WWW_CUSTOM_InitWWW},
        {"ReravUveruv.WWW::INTERNAL_CALL_WWW(ReravUveruv.WWW,System.String,ReravUveruv.Hash128&,System.UInt32)",
         (const void*)&ReravUveruv::WWW_CUSTOM_INTERNAL_CALL_WWW},
        {"ReravUveruv.WWW::DestroyWWW(System.Boolean)", (const void*)&ReravUveruv::WWW_CUSTOM_DestroyWWW},
        {"ReravUveruv.WWW::BlockUntilDone()", (const void*)&ReravUveruv::WWW_CUSTOM_BlockUntilDone},
        {"ReravUveruv.WWW::get_isDone()", (const void*)&ReravUveruv::WWW_Get_Custom_PropIsDone},
        {"ReravUveruv.WWW::get_progress()", (const void*)&ReravUveruv::WWW_Get_Custom_PropProgress},
        {"ReravUveruv.WWW::get_bytesDownloaded()", (const void*)&ReravUveruv::WWW_Get_Custom_PropBytesDownloaded},
        {"ReravUveruv.WWW::get_size()", (const void*)&ReravUveruv::WWW_Get_Custom_PropSize},
        {"ReravUveruv.WWW::get_url()", (const void*)&ReravUveruv::WWW_Get_Custom_PropUrl},
        {"ReravUveruv.WWW::get_error()", (const void*)&ReravUveruv::WWW_Get_Custom_PropError},
        {"ReravUveruv.WWW::get_responseHeadersString()",
         (const void*)&ReravUveruv::WWW_Get_Custom_PropResponseHeadersString},
        {"ReravUveruv.WWW::get_bytes()", (const void*)&ReravUveruv::WWW_Get_Custom_PropBytes},
        {"ReravUveruv.WWW::GetTexture(System.Boolean)", (const void*)&ReravUveruv::WWW_CUSTOM_GetTexture},
        {"ReravUveruv.WWW::get_assetBundle()", (const void*)&ReravUveruv::WWW_Get_Custom_PropAssetBundle},
    };
    for (const auto& call : kCalls)
        EXPECT_EQ(scripting_resolve_internal_call(call.signature), call.thunk) << call.signature;
    EXPECT_EQ(CountInternalCallsByClass()["ReravUveruv.WWW"], int(std::size(kCalls)));
}

TEST_F(ScriptWWWTest, EveryInstanceCallOfADisposedWWWRaisesButTheRelease)
{
    FakeRequest* request = new FakeRequest;
    request->complete = true;
    Ref<ScriptWWW> www = Bind(request);
    www->Dispose();
    EXPECT_EQ(www->m_Ptr, nullptr);
    const std::string kRaised = "System.NullReferenceException: WWW class has already been disposed.";
    const std::pair<const char*, std::function<void()>> kCalls[] = {
        {"text", [&] { www->get_text(); }},
        {"bytes", [&] { www->get_bytes(); }},
        {"size", [&] { www->get_size(); }},
        {"error", [&] { www->get_error(); }},
        {"texture", [&] { www->get_texture(); }},
        {"isDone", [&] { www->get_isDone(); }},
        {"progress", [&] { www->get_progress(); }},
        {"bytesDownloaded", [&] { www->get_bytesDownloaded(); }},
        {"url", [&] { www->get_url(); }},
        {"assetBundle", [&] { www->get_assetBundle(); }},
        {"responseHeaders", [&] { www->get_responseHeaders(); }},
        {"responseHeadersString", [&] { www->get_responseHeadersString(); }},
        {"a null receiver", [] { ReravUveruv::WWW_Get_Custom_PropIsDone(nullptr); }},
        {"InitWWW of null", [] { ReravUveruv::WWW_CUSTOM_InitWWW(nullptr, nullptr, nullptr, nullptr); }},
    };
    for (const auto& [name, call] : kCalls)
        EXPECT_EQ(RaisedBy(call), kRaised) << name;
    EXPECT_EQ(RaisedBy([&] { www->Dispose(); }), "") << "a second release does nothing";
    EXPECT_EQ(RaisedBy([] { ReravUveruv::WWW_CUSTOM_DestroyWWW(nullptr, 1); }), "");
}

TEST_F(ScriptWWWTest, DisposeCancelsTheFinalizerDoesNot)
{
    FakeRequest* disposed = new FakeRequest;
    disposed->Retain(); // the test's look at it
    {
        Ref<ScriptWWW> www = Bind(disposed);
        www->Dispose();
        www->Dispose();
    }
    EXPECT_EQ(disposed->cancels, 1);
    EXPECT_EQ(disposed->GetRefCount(), 1) << "the script's reference is gone, once";
    disposed->Release();

    FakeRequest* finalized = new FakeRequest;
    finalized->Retain();
    Bind(finalized);
    ScriptRuntime::SafePoint(); // the unreferenced WWW is finalized here
    EXPECT_EQ(finalized->cancels, 0);
    EXPECT_EQ(finalized->GetRefCount(), 1);
    finalized->Release();
}

// [SECTION] The body, its size and text

TEST_F(ScriptWWWTest, TheBodyIsReadOnlyOnceComplete)
{
    FakeRequest* request = new FakeRequest;
    request->body = "abc";
    Ref<ScriptWWW> www = Bind(request);
    // Still arriving: an empty array, size 0, but the bytes received so far are counted.
    EXPECT_EQ(AsString(www->get_bytes()), "");
    EXPECT_EQ(www->get_size(), 0);
    EXPECT_EQ(www->get_bytesDownloaded(), 3);
    EXPECT_FALSE(www->get_isDone());
    for (const char* message : {ReravUveruv::WWWText::kTextNotDone, ReravUveruv::WWWText::kResponseHeadersNotDone})
    {
        try
        {
            message == ReravUveruv::WWWText::kTextNotDone ? (void)www->get_text() : (void)www->get_responseHeaders();
            ADD_FAILURE() << "no exception before isDone";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(thrown.GetTypeName(), "ReravUveruv.KorvoException");
            EXPECT_EQ(thrown.GetException()->hResult, int32_t(0x80004003));
            EXPECT_EQ(thrown.GetException()->message.ToUTF8(), message);
        }
    }
    // An error status sets the error text at the response, before the body: the connection thread
    // is still appending, so the body stays unread until the complete flag.
    request->SetError("Not Found");
    EXPECT_EQ(Utf8(www->get_error()), "Not Found");
    EXPECT_EQ(AsString(www->get_bytes()), "");
    EXPECT_EQ(www->get_size(), 0);
    EXPECT_EQ(request->readsBeforeComplete, 0) << "the growing body was read";
    request->complete = true;
    EXPECT_EQ(AsString(www->get_bytes()), "abc") << "what arrived, error or not";
    EXPECT_EQ(www->get_size(), 3);
    EXPECT_EQ(Utf8(www->get_text()), "abc");
    EXPECT_EQ(www->get_progress(), 1.0f);
    request->body.clear();
    EXPECT_EQ(AsString(www->get_bytes()), "") << "no body pointer, an empty array";
}

TEST_F(ScriptWWWTest, ACachedRequestsBodyAndTextureAreRefusedWithAnError)
{
    FakeRequest* request = new FakeRequest;
    request->type = 2;
    request->complete = true;
    request->body = "bundle bytes";
    Ref<ScriptWWW> www = Bind(request);
    LogCapture log;
    EXPECT_FALSE(www->get_bytes());
    EXPECT_FALSE(www->get_texture());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "WWWCached data can only be accessed using the assetBundle property!")));
    EXPECT_EQ(request->readsBeforeComplete, 0);
}

TEST_F(ScriptWWWTest, ARequestWithoutAccessPolicyRaisesSecurityException)
{
    FakeRequest* request = new FakeRequest;
    request->complete = true;
    request->policy = 0;
    Ref<ScriptWWW> www = Bind(request);
    EXPECT_EQ(RaisedBy([&] { www->get_bytes(); }),
              "System.Security.SecurityException: No valid crossdomain policy available to allow access");
}

TEST_F(ScriptWWWTest, TextTakesItsCharsetFromTheContentType)
{
    const struct
    {
        const char* headers;
        std::string body;
        const char* text;
        bool logged;
    } kCases[] = {
        {"", "\xC3\xA9", "\xC3\xA9", false},
        {"Content-Type: text/plain\r\n", "\xC3\xA9", "\xC3\xA9", false},
        {"Content-Type: text/plain; charset=iso-8859-1\r\n", "\xE9", "\xC3\xA9", false},
        {"content-type: text/plain; CHARSET=\"ISO-8859-1\"; format=flowed\r\n", "\xE9", "\xC3\xA9", false},
        {"Content-Type: text/plain; charset='utf-16'\r\n", std::string("h\0i\0", 4), "hi", false},
        {"Content-Type: text/plain; charset=us-ascii\r\n", "a\xE9", "a?", false},
        {"Content-Type: text/plain; charset=x-vorathi\r\n", "\xC3\xA9", "\xC3\xA9", true},
        {"Content-Type: text/plain; charset=utf-8\r\n", "\xFF", "\xEF\xBF\xBD", false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.headers);
        FakeRequest* request = new FakeRequest;
        request->complete = true;
        request->headers = std::string("Status: HTTP/1.1 200 OK\r\n") + c.headers;
        request->body = c.body;
        Ref<ScriptWWW> www = Bind(request);
        LogCapture log;
        EXPECT_EQ(Utf8(www->get_text()), c.text);
        EXPECT_EQ(log.Contains("x-vorathi"), c.logged) << "the unsupported charset is named";
        EXPECT_EQ(log.Messages().size(), c.logged ? 1u : 0u);
    }
}

// [SECTION] Against the loopback server

TEST_F(ScriptWWWTest, HeaderPairsAndBodiesReachTheServer)
{
    Ref<ScriptWWW> www(static_cast<ScriptWWW*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ScriptWWW>())));
    // Pairs (0,1), (2,3), (4,5): a later pair replaces an earlier one; the odd last element is ignored.
    Ref<ScriptRuntime::Array<String>> headers =
        Strings({"X-Test-A", "1", "X-Test-B", "2", "X-Test-A", "3", "X-Test-C"});
    const std::string body = "abc";
    ReravUveruv::WWW_CUSTOM_InitWWW(www.Get(), String(Server().HttpURL("/echo")).Get(),
                                    ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(body.data()), 3).Get(),
                                    headers.Get());
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_EQ(ResponseHeader(www, "X-Test-A"), "3");
    EXPECT_EQ(ResponseHeader(www, "x-test-b"), "2");
    EXPECT_EQ(ResponseHeader(www, "X-Test-C"), "<none>");
    EXPECT_EQ(ResponseHeader(www, "X-Echo-Method"), "POST");
    EXPECT_EQ(AsString(www->get_bytes()), "abc");

    // No body array and an empty one both make a GET.
    for (bool empty : {false, true})
    {
        Ref<ScriptWWW> get = ScriptWWW::New(String(Server().HttpURL("/echo")),
                                            empty ? ScriptRuntime::NewArray<uint8_t>(0) : Ref<Bytes>(), Ref<Headers>());
        ASSERT_TRUE(RunUntilDone(get));
        EXPECT_EQ(ResponseHeader(get, "X-Echo-Method"), "GET") << empty;
        EXPECT_EQ(ResponseHeader(get, "X-Echo-Content-Length"), "absent");
    }
}

TEST_F(ScriptWWWTest, TextBytesErrorAndHeadersOfRealResponses)
{
    Ref<ScriptWWW> hello = ScriptWWW::New(String(Server().HttpURL("/hello")));
    EXPECT_EQ(Utf8(hello->get_url()), Server().HttpURL("/hello"));
    ASSERT_TRUE(RunUntilDone(hello));
    EXPECT_TRUE(hello->get_isDone());
    EXPECT_EQ(Utf8(hello->get_text()), "hello");
    EXPECT_EQ(hello->get_size(), 5);
    EXPECT_TRUE(hello->get_error().IsNull());
    EXPECT_EQ(ResponseHeader(hello, "status"), "HTTP/1.1 200 OK");
    EXPECT_EQ(ResponseHeader(hello, "CONTENT-TYPE"), "application/octet-stream");
    for (const Headers::Entry& entry : *hello->get_responseHeaders())
    {
        std::string upper = Utf8(entry.key);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Utf8(entry.key), upper) << "keys are stored upper case";
    }

    Ref<ScriptWWW> missing = ScriptWWW::New(String(Server().HttpURL("/status/404")));
    ASSERT_TRUE(RunUntilDone(missing));
    EXPECT_EQ(Utf8(missing->get_error()), "Not Found");
    EXPECT_EQ(AsString(missing->get_bytes()), "status 404") << "a failed request keeps its body";
    EXPECT_EQ(Utf8(missing->get_text()), "status 404");
    EXPECT_EQ(ResponseHeader(missing, "STATUS"), "HTTP/1.1 404 Not Found");
}

TEST_F(ScriptWWWTest, AnErrorStatusBodyIsNotReadWhileItArrives)
{
    // The error text is set at the response; the body then grows (and moves) on the connection's
    // thread. Reading bytes meanwhile gives an empty array and never touches the growing buffer.
    const size_t kSize = 3 << 20;
    Ref<ScriptWWW> www = ScriptWWW::New(String(Server().HttpURL("/held-status/500?size=" + std::to_string(kSize))));
    ASSERT_TRUE(WaitFor([&] { return !www->get_error().IsNull(); }));
    EXPECT_EQ(Utf8(www->get_error()), "Internal Server Error");
    Server().ReleaseHeld();
    int reads = 0;
    while (!www->get_isDone())
    {
        const Ref<Bytes> bytes = www->get_bytes();
        if (!www->get_isDone())
        {
            ASSERT_EQ(bytes->GetLength(), 0u) << "a body read before it was complete";
            ++reads;
        }
        ScriptRuntime::SafePoint();
    }
    EXPECT_GT(reads, 0);
    const Ref<Bytes> body = www->get_bytes();
    ASSERT_EQ(body->GetLength(), kSize);
    bool pattern = true;
    for (size_t i = 0; i < kSize; ++i)
        pattern = pattern && (*body)[i] == uint8_t(i % 251);
    EXPECT_TRUE(pattern);
    EXPECT_EQ(www->get_size(), int32_t(kSize));
}

TEST_F(ScriptWWWTest, BlockUntilDoneReturnsWithTheWholeResponse)
{
    // No frame runs: the transfer completes on the transport's thread while the caller waits.
    Ref<ScriptWWW> ok = ScriptWWW::New(String(Server().HttpURL("/hello")));
    ok->BlockUntilDone();
    EXPECT_TRUE(ok->get_isDone());
    EXPECT_EQ(AsString(ok->get_bytes()), "hello");

    // An error status keeps its body and its status line.
    Ref<ScriptWWW> failed = ScriptWWW::New(String(Server().HttpURL("/status/500")));
    failed->BlockUntilDone();
    EXPECT_EQ(Utf8(failed->get_error()), "Internal Server Error");
    EXPECT_EQ(AsString(failed->get_bytes()), "status 500");
    EXPECT_EQ(ResponseHeader(failed, "STATUS"), "HTTP/1.1 500 Internal Server Error");
}

TEST_F(ScriptWWWTest, AFormPostArrivesByteForByte)
{
    ReravUveruv::Random::set_seed(3);
    Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
    form->AddField(String("user name"), String("J\xC3\xBCrgen & co"));
    form->AddField(String("level"), String("12"));
    const std::string sent = AsString(form->get_data());
    ASSERT_EQ(sent, "user+name=J%c3%bcrgen+%26+co&level=12");
    Ref<ScriptWWW> www = ScriptWWW::New(String(Server().HttpURL("/raw-echo")), form);
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_TRUE(www->get_error().IsNull()) << Utf8(www->get_error());
    EXPECT_EQ(ResponseHeader(www, "X-Echo-Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(AsString(www->get_bytes()), sent) << "the body the server received";

    // Multipart: the server's own parser finds every part, the binary content unchanged.
    std::string blob(70000, '\0');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7 + i / 251);
    form->AddBinaryData(String("save"), ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(blob.data()), blob.size()));
    form->AddBinaryData(String("\xC3\xA4"), ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>("png?"), 4),
                        String("a b.txt"), String("text/x-note"));
    const std::string multipart = AsString(form->get_data());
    const std::string type = Utf8(form->get_headers()->get_Item(String("Content-Type")));
    Ref<ScriptWWW> upload = ScriptWWW::New(String(Server().HttpURL("/raw-echo")), form);
    ASSERT_TRUE(RunUntilDone(upload));
    EXPECT_TRUE(upload->get_error().IsNull()) << Utf8(upload->get_error());
    EXPECT_EQ(ResponseHeader(upload, "X-Echo-Content-Type"), type);
    EXPECT_EQ(ResponseHeader(upload, "X-Echo-Content-Length"), std::to_string(multipart.size()));
    EXPECT_EQ(ResponseHeader(upload, "X-Echo-Parts"), "4");
    const std::string expected = "user name||text/plain; charset=\"utf-8\"|12\nJ\xC3\xBCrgen & co\n"
                                 "level||text/plain; charset=\"utf-8\"|2\n12\n"
                                 "save|save.dat|application/octet-stream|70000\n" + blob + "\n" +
                                 "=?utf-8?Q?=C3=A4?=|a b.txt|text/x-note|4\npng?\n";
    EXPECT_TRUE(AsString(upload->get_bytes()) == expected) << AsString(upload->get_bytes()).substr(0, 200);
}

TEST_F(ScriptWWWTest, LoadFromCacheOrDownloadMakesTheCachedRequest)
{
    ServeBundle("scriptcached");
    const Hash128 version = kVersion();
    ReravUveruv::Hash128 hash;
    std::memcpy(&hash, version.hashData.bytes, sizeof(hash));
    Ref<ScriptWWW> www = ScriptWWW::LoadFromCacheOrDownload(String(Server().HttpURL("/blob/scriptcached")), hash, 0);
    ::WWW* request = static_cast<::WWW*>(www->m_Ptr);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetType(), 2);
    ASSERT_TRUE(RunUntilDone(www));
    EXPECT_TRUE(www->get_error().IsNull());
    Ref<ReravUveruv::AssetBundle> bundle = www->get_assetBundle();
    ASSERT_TRUE(bundle);
    AssetBundle* native = static_cast<AssetBundle*>(Scripting::GetCachedPtrFromScriptingWrapper(bundle.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native, ExtractAssetBundle(*request));
    EXPECT_TRUE(GetCachingManager().IsCached(Server().HttpURL("/blob/scriptcached"), version)) << "downloaded into the cache";
    {
        LogCapture log;
        EXPECT_FALSE(www->get_bytes());
        EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    }
    www->Dispose();
    UnloadAssetBundle(*native, true);
}
