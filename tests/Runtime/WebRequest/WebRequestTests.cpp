// Headers, handlers, the status and error tables and the transport over a recording fake of the
// shell's connection functions (defined here).

#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
struct FakeShell
{
    int started = 0, sent = 0, cancelled = 0, destroyed = 0, waited = 0;
    void* udata = nullptr;
    std::string method, url;
    bool hadHeaders = false;
    WWWHeaderDictionary headers;
    std::string body;
    bool bodyNull = false, blocking = false, done = false;
    int handle = 0; // the connection handle is its address
};
FakeShell g_Shell;
} // namespace

extern "C" {
void* KorvoStartWWWConnectionCustom(void* udata, const char* method, const WWWHeaderDictionary* headers, const char* url)
{
    ++g_Shell.started;
    g_Shell.udata = udata;
    g_Shell.method = method;
    g_Shell.url = url;
    g_Shell.hadHeaders = headers != nullptr;
    g_Shell.headers = headers ? *headers : WWWHeaderDictionary();
    return &g_Shell.handle;
}
void KorvoSendWWWConnection(void*, const void* data, unsigned length, bool blocking)
{
    ++g_Shell.sent;
    g_Shell.bodyNull = data == nullptr;
    g_Shell.body.assign(data ? static_cast<const char*>(data) : "", data ? length : 0);
    g_Shell.blocking = blocking;
}
void KorvoShouldCancelWWW(void*)
{
    ++g_Shell.cancelled;
    g_Shell.done = true;
}
bool KorvoBlockWWWConnectionIsDone(void*)
{
    return g_Shell.done;
}
void KorvoBlockWWWConnectionUntilDone(void*)
{
    ++g_Shell.waited;
}
void KorvoDestroyWWWConnection(void*)
{
    ++g_Shell.destroyed;
}
}

namespace
{
// [SECTION] Header text
TEST(HeaderHelper, ParsesStatusLineAndMergesNamesWithoutRegardToCase)
{
    HeaderHelper h;
    h.SetAllHeaders("Status: HTTP/1.1 200 OK\nContent-Type:  text/plain\ncontent-type: application/json\n");
    ASSERT_EQ(2u, h.GetHeaders().size());
    EXPECT_EQ("HTTP/1.1 200 OK", *h.Get("status"));
    auto it = h.GetHeaders().find("CONTENT-TYPE");
    ASSERT_NE(h.GetHeaders().end(), it);
    EXPECT_EQ("Content-Type", it->first); // first spelling kept
    EXPECT_EQ("application/json", it->second);
}

TEST(HeaderHelper, LineRulesTable)
{
    struct Case
    {
        const char* text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"no colon here\nA: 1", {{"A", "1"}}},
        {"Time: 12:30:45", {{"Time", "12:30:45"}}},
        {"\r\n\r\nA: x  \r\nB:\r\n", {{"A", "x  "}, {"B", ""}}}, // trailing blanks stay, empty value
        {"C:    \nD: d", {{"C", ""}, {"D", "d"}}},
        {" Lead: v\rNext: w", {{" Lead", "v"}, {"Next", "w"}}}, // name as written; CR ends a line
        {"A: 1\nno colon at end", {{"A", "1"}}},
    };
    for (const Case& k : cases)
    {
        HeaderHelper h;
        h.SetAllHeaders(k.text);
        std::map<std::string, std::string> got(h.GetHeaders().begin(), h.GetHeaders().end());
        EXPECT_EQ(k.expected, got) << "text: " << k.text;
    }
}

TEST(HeaderHelper, LengthFormStopsAtTheLengthAndKeepsZeroBytes)
{
    const char text[] = "A: 1\nB: x\0y\nC: 3";
    HeaderHelper h;
    h.SetAllHeaders(text, 11); // up to "x\0y"
    EXPECT_EQ(std::string("x\0y", 3), *h.Get("B"));
    EXPECT_EQ(nullptr, h.Get("C"));
}

TEST(HeaderHelper, RendersInCaseInsensitiveOrderWithCRLF)
{
    HeaderHelper h;
    h.SetUnvalidated("b", "2");
    h.SetUnvalidated("A", "1");
    h.SetUnvalidated("a-b", "3");
    h.SetUnvalidated("Content-Length", "5");
    EXPECT_EQ("A: 1\r\na-b: 3\r\nb: 2\r\nContent-Length: 5\r\n", h.GetAllHeaders());
}

TEST(HeaderHelper, OrdersByFoldedUnsignedBytesAndBuildsFromMapFirstWins)
{
    ci_less less;
    EXPECT_TRUE(less("abc", "ABCD")); // a prefix first
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_FALSE(less("abc", "ABC"));
    EXPECT_TRUE(less("Z", "\xc3")); // unsigned: high bytes last
    EXPECT_TRUE(less("[", "a")); // only A-Z fold: "Z" sorts as "z", after "["
    EXPECT_TRUE(less("[", "Z"));

    std::vector<std::pair<std::string, std::string>> source = {{"X-One", "first"}, {"x-one", "second"}, {"Y", "y"}};
    HeaderHelper h(source);
    EXPECT_EQ(2u, h.GetHeaders().size());
    EXPECT_EQ("first", *h.Get("X-ONE"));
}

// [SECTION] Status and error tables
TEST(StatusHelper, PredicatesTable)
{
    struct Case
    {
        int code;
        bool error, redirect, complete;
    } cases[] = {{0, false, false, true},     {100, false, false, false}, {101, false, false, false},
                 {200, false, false, true},   {299, false, false, true},  {300, false, true, false},
                 {302, false, true, false},   {304, false, false, true},  {306, false, false, true},
                 {307, false, true, false},   {308, false, false, true},  {399, false, false, true},
                 {400, true, false, true},    {404, true, false, true},   {500, true, false, true}};
    for (const Case& k : cases)
    {
        StatusHelper s;
        s.SetStatusCode(k.code);
        EXPECT_EQ(k.error, s.IsError()) << k.code;
        EXPECT_EQ(k.redirect, s.IsRedirect()) << k.code;
        EXPECT_EQ(k.complete, s.IsComplete()) << k.code;
    }
}

TEST(WebRequestTransport, ErrorTableMapsEveryCode)
{
    const std::pair<int, int> cases[] = {
        {122, 27},    {300, 20},   {303, 32},   {305, 5},    {306, 6},    {-72007, 14}, {-3003, 11},
        {-1206, 23},  {-1205, 23}, {-1204, 23}, {-1203, 23}, {-1202, 23}, {-1201, 23},  {-1200, 16},
        {-1207, 2},   {-1102, 12}, {-1016, 26}, {-1015, 26}, {-1014, 2},  {-1010, 30},  {-1009, 38},
        {-1007, 18},  {-1004, 8},  {-1003, 7},  {-1001, 2},  {-999, 17},  {400, 2},     {404, 2},
        {500, 2},     {301, 2},    {302, 2},    {0, 2},      {-1, 2},     {200, 2},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.second, KorvoGetWWWErrorFromStatus(k.first)) << k.first;
}

// [SECTION] Handlers
TEST(WebRequestHandlers, UploadRawTransmitsInPiecesThenZeroAndMinusOneWithoutData)
{
    UploadHandlerRaw* up = new UploadHandlerRaw("abcdefg", 7);
    char out[8] = {};
    EXPECT_EQ(3, up->TransmitBytes(out, 1, 3));
    EXPECT_EQ(4u, up->GetNumBytesLeft());
    EXPECT_FLOAT_EQ(3.0f / 7.0f, up->GetProgress());
    EXPECT_EQ(4, up->TransmitBytes(out + 3, 2, 100)); // capped by what is left
    EXPECT_STREQ("abcdefg", out);
    EXPECT_EQ(0, up->TransmitBytes(out, 1, 1));
    EXPECT_EQ(0, up->TransmitBytes(out, size_t(-1), size_t(-1))); // no overflow on a silly request
    up->Reset();
    EXPECT_EQ(7u, up->GetNumBytesLeft());
    up->Release();

    UploadHandlerRaw* empty = new UploadHandlerRaw("abc", 0);
    EXPECT_EQ(nullptr, empty->GetBytes());
    EXPECT_EQ(-1, empty->TransmitBytes(out, 1, 1));
    EXPECT_FLOAT_EQ(1.0f, empty->GetProgress());
    empty->Retain();
    empty->Release();
    EXPECT_EQ(1, empty->GetRefCount());
    empty->Release();
}

TEST(WebRequestHandlers, DownloadBufferProgressAndCompletion)
{
    DownloadHandlerBuffer* d = new DownloadHandlerBuffer();
    EXPECT_FLOAT_EQ(0.5f, d->GetProgress()); // nothing known yet
    d->OnReceiveContentLength(10);
    EXPECT_FLOAT_EQ(0.0f, d->GetProgress());
    EXPECT_EQ(5u, d->OnReceiveData("01234", 5));
    EXPECT_FLOAT_EQ(0.5f, d->GetProgress());
    d->OnReceiveData("56789", 5);
    EXPECT_EQ(10u, d->GetLength());
    EXPECT_EQ(10u, d->GetMemorySize()); // an honest length is reserved exactly
    EXPECT_EQ(0, std::memcmp("0123456789", d->GetBytes(), 10));
    d->OnCompleteContent();
    EXPECT_FLOAT_EQ(1.0f, d->GetProgress());
    d->Release();
}

TEST(WebRequestHandlers, GiantOrFalseContentLengthReservesOnlyWhatArrives)
{
    DownloadHandlerBuffer* d = new DownloadHandlerBuffer();
    d->OnReceiveContentLength(0xFFFFFFF0u);
    EXPECT_LE(d->GetMemorySize(), uint32_t(DownloadHandlerBuffer::kMaxReserveAhead));
    std::string chunk(100 * 1024, 'x');
    for (int i = 0; i < 30; ++i)
    {
        d->OnReceiveContentLength(0xFFFFFFF0u); // announced again with every chunk
        d->OnReceiveData(chunk.data(), uint32_t(chunk.size()));
    }
    EXPECT_EQ(30u * chunk.size(), d->GetLength());
    EXPECT_LE(d->GetMemorySize(), 2 * d->GetLength() + DownloadHandlerBuffer::kMaxReserveAhead);
    EXPECT_LT(d->GetProgress(), 0.01f);
    d->Release();

    // A length smaller than the body: the buffer grows past it.
    DownloadHandlerBuffer* shortLength = new DownloadHandlerBuffer();
    shortLength->OnReceiveContentLength(4);
    shortLength->OnReceiveData("0123456789", 10);
    EXPECT_EQ(10u, shortLength->GetLength());
    shortLength->Release();
}

// [SECTION] Transport over the fake shell
class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Shell = FakeShell(); }
};

TEST_F(TransportTest, MethodTextTable)
{
    const std::pair<int, const char*> cases[] = {{0, "GET"},  {1, "POST"},     {2, "PUT"},    {3, "HEAD"},
                                                 {4, "PATCH"}, {7, "unknown"}, {-1, "unknown"}};
    for (const auto& k : cases)
    {
        TransportiPhone t;
        EXPECT_EQ(0, t.DoRequest("https://example.test/", 0, k.first, "PATCH", false, false, nullptr, nullptr, nullptr,
                                 nullptr, false));
        EXPECT_EQ(k.second, g_Shell.method) << k.first;
        EXPECT_FALSE(g_Shell.hadHeaders);
    }
    EXPECT_EQ(7, g_Shell.destroyed); // each transport destroyed its connection
}

TEST_F(TransportTest, CustomMethodThatIsNoHTTPTokenIsRefusedBeforeAnythingIsSent)
{
    const struct Case
    {
        std::string method;
        bool sent;
    } cases[] = {
        {"GET", true},
        {"PATCH", true},
        {"X-Sync_2.1!#$%&'*+^`|~", true},
        {"GET / HTTP/1.1\r\nX-Injected: 1\r\n", false},
        {"GET\r", false},
        {"GET\n", false},
        {"GE T", false},
        {std::string("GE\0T", 4), false}, // would reach the connection cut short as "GE"
        {"", false},
        {"G\xc3\x89T", false},
        {"GET:", false},
    };
    for (const Case& k : cases)
    {
        g_Shell = FakeShell();
        StatusHelper status;
        HeaderHelper responseHeaders;
        ResponseHelper response{&status, &responseHeaders};
        DownloadHandlerBuffer* d = new DownloadHandlerBuffer();
        UploadHandlerRaw* up = new UploadHandlerRaw("body", 4);
        {
            ConsoleCapture console;
            TransportiPhone t;
            const int result = t.DoRequest("https://example.test/", TransportiPhone::kUnknownLength,
                                           kKorvoWebRequestMethodCustom, k.method, false, false, nullptr, up, d,
                                           &response, false);
            if (k.sent)
            {
                EXPECT_EQ(0, result) << k.method;
                EXPECT_EQ(1, g_Shell.sent) << k.method;
                EXPECT_EQ(k.method, g_Shell.method);
                EXPECT_TRUE(console.Lines().empty()) << k.method;
            }
            else
            {
                EXPECT_EQ(kWebErrorMalformedRequest, result) << k.method;
                EXPECT_EQ(kWebErrorMalformedRequest, t.GetErrorCode());
                EXPECT_EQ(0, g_Shell.started) << k.method; // no connection at all
                EXPECT_EQ(0, g_Shell.sent);
                EXPECT_EQ(0u, up->GetBytesSent()); // the body was not even collected
                EXPECT_TRUE(t.IsDone());
                EXPECT_FALSE(t.GetSystemError().empty()); // what the request's error text shows
                ASSERT_EQ(1u, console.Lines().size()) << k.method;
                EXPECT_EQ(std::string::npos, console.Text().find("Injected"));
            }
        }
        up->Release();
        d->Release();
    }
}

TEST_F(TransportTest, StartPassesHeadersInMapOrderAndTheCollectedBody)
{
    HeaderHelper headers;
    headers.SetUnvalidated("b", "2");
    headers.SetUnvalidated("A", "1");
    UploadHandlerRaw* up = new UploadHandlerRaw("payload", 7);
    TransportiPhone t;
    EXPECT_EQ(0, t.DoRequest("https://example.test/x", 0, kKorvoWebRequestMethodPost, "", false, false, &headers, up,
                             nullptr, nullptr, true));
    EXPECT_EQ(&t, g_Shell.udata);
    EXPECT_EQ("https://example.test/x", g_Shell.url);
    WWWHeaderDictionary expected = {{"A", "1"}, {"b", "2"}};
    EXPECT_EQ(expected, g_Shell.headers);
    EXPECT_EQ("payload", g_Shell.body);
    EXPECT_TRUE(g_Shell.blocking);
    up->Release();

    TransportiPhone noBody;
    noBody.DoRequest("https://example.test/", 0, 0, "", false, false, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(g_Shell.bodyNull);
}

TEST_F(TransportTest, FailingUploadOrAbortRefusesTheStart)
{
    UploadHandlerRaw* noData = new UploadHandlerRaw(nullptr, 0);
    struct Failing : UploadHandlerRaw
    {
        Failing() : UploadHandlerRaw("abc", 3) {}
        int TransmitBytes(void*, size_t, size_t) override { return -1; }
    };
    Failing* failing = new Failing();
    TransportiPhone t;
    EXPECT_EQ(kWebErrorAborted, t.DoRequest("https://example.test/", 0, 1, "", false, false, nullptr, failing, nullptr,
                                            nullptr, false));
    EXPECT_EQ(0, g_Shell.sent);
    EXPECT_TRUE(t.IsDone()); // the unsent connection ends as cancelled
    failing->Release();

    // A handler without data has 0 bytes left: an empty body, sent.
    TransportiPhone empty;
    EXPECT_EQ(0, empty.DoRequest("https://example.test/", 0, 1, "", false, false, nullptr, noData, nullptr, nullptr,
                                 false));
    EXPECT_EQ(1, g_Shell.sent);
    noData->Release();

    TransportiPhone aborted;
    aborted.DoRequest("https://example.test/", 0, 0, "", false, false, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(kWebErrorAborted, aborted.Abort());
    EXPECT_TRUE(aborted.IsAborted());
    const int started = g_Shell.started;
    EXPECT_EQ(kWebErrorAborted, aborted.DoRequest("https://example.test/", 0, 0, "", false, false, nullptr, nullptr,
                                                  nullptr, nullptr, false));
    EXPECT_EQ(started, g_Shell.started);
}

TEST_F(TransportTest, CallbacksFillStatusHeadersAndHandler)
{
    StatusHelper status;
    HeaderHelper headers;
    ResponseHelper response{&status, &headers};
    DownloadHandlerBuffer* d = new DownloadHandlerBuffer();
    TransportiPhone t;
    t.DoRequest("https://example.test/", TransportiPhone::kUnknownLength, 0, "", false, false, nullptr, nullptr, d,
                &response, false);
    EXPECT_FLOAT_EQ(0.5f, d->GetProgress()); // no length announced yet

    KorvoReportWWWReceivedResponse(&t, 302, 0, "Status: HTTP/1.1 302 Found\nLocation: /next\n");
    KorvoReportWWWReceivedData(&t, "redirect", 8, 0); // a redirect body is dropped
    EXPECT_EQ(0u, d->GetLength());
    KorvoReportWWWReceivedResponse(&t, 304, 0, nullptr);
    KorvoReportWWWReceivedData(&t, "abc", 3, 0); // 304 is not a redirect: delivered
    EXPECT_EQ(3u, d->GetLength());
    KorvoReportWWWStatusError(&t, 404, "Not Found");
    EXPECT_EQ(404, status.GetStatusCode());
    EXPECT_EQ("Not Found", t.GetSystemError());
    EXPECT_EQ(kWebErrorGeneric, t.GetErrorCode());
    EXPECT_EQ("HTTP/1.1 302 Found", *headers.Get("Status"));
    EXPECT_EQ("/next", *headers.Get("location"));

    KorvoReportWWWFinishedLoadingData(&t); // unknown length: the handler hears it is complete
    EXPECT_TRUE(d->IsComplete());
    KorvoReportWWWReceivedData(&t, "late", 4, 0); // the handler is detached
    EXPECT_EQ(3u, d->GetLength());
    d->Release();
}

TEST_F(TransportTest, KnownLengthGivesNoCompletionNoticeAndAbortDropsData)
{
    DownloadHandlerBuffer* d = new DownloadHandlerBuffer();
    TransportiPhone t;
    t.DoRequest("https://example.test/", 100, 0, "", false, false, nullptr, nullptr, d, nullptr, false);
    KorvoReportWWWReceivedResponse(&t, 200, 100, nullptr);
    EXPECT_GE(d->GetMemorySize(), 100u);
    KorvoReportWWWReceivedData(&t, "abc", 3, 100); // no ResponseHelper: status -1, delivered
    EXPECT_EQ(3u, d->GetLength());
    EXPECT_EQ(kWebErrorAborted, t.Abort());
    EXPECT_EQ(1, g_Shell.cancelled);
    KorvoReportWWWReceivedData(&t, "def", 3, 100);
    EXPECT_EQ(3u, d->GetLength());
    KorvoReportWWWFinishedLoadingData(&t);
    EXPECT_FALSE(d->IsComplete());

    struct CountingUpload : UploadHandlerRaw
    {
        CountingUpload() : UploadHandlerRaw("abc", 3) {}
        void OnSentData(uint32_t n) override { sent = n; }
        uint32_t sent = 0;
    };
    CountingUpload* up = new CountingUpload();
    TransportiPhone u;
    u.DoRequest("https://example.test/", 0, 1, "", false, false, nullptr, up, nullptr, nullptr, false);
    KorvoReportWWWSentData(&u, 2, 3);
    EXPECT_EQ(2u, up->sent);
    u.BlockUntilDone();
    EXPECT_EQ(1, g_Shell.waited);
    u.Finalize();
    EXPECT_EQ(2, g_Shell.cancelled);
    up->Release();
    d->Release();
}
} // namespace
