// The shell's web connection against the loopback server, seen through a recorder that stands in
// for the engine's transport (the KorvoReportWWW* functions are defined here).

#include "Classes/WebConnection/KorvoWWWConnectionDelegate.h"
#include "Classes/WebConnection/WWWOperationQueues.h"
#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/URLLoading/URLLoadingSettings.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
struct Event
{
    char kind; // 'R' response, 'D' data, 'E' status error, 'F' finished, 'S' sent
    int status = 0;
    unsigned length = 0;
    std::string text;
    bool textNull = false;
};

struct Recorder
{
    std::mutex mutex;
    std::vector<Event> events;
    std::string body;
    std::thread::id mainThread = std::this_thread::get_id();
    bool reportedOnMainThread = false;

    void Add(Event e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::this_thread::get_id() == mainThread)
            reportedOnMainThread = true;
        events.push_back(std::move(e));
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }
    std::string Body()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return body;
    }
    // "E404 R404 D F": one letter per report (status for E and R), runs of D and S folded.
    std::string Sequence()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out;
        char last = 0;
        for (const Event& e : events)
        {
            if ((e.kind == 'D' || e.kind == 'S') && e.kind == last)
                continue;
            if (!out.empty())
                out += ' ';
            out += e.kind;
            if (e.kind == 'R' || e.kind == 'E')
                out += std::to_string(e.status);
            last = e.kind;
        }
        return out;
    }
    const Event* Find(char kind)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Event& e : events)
            if (e.kind == kind)
                return &e; // stable: read after the connection is done
        return nullptr;
    }
};

Recorder& R(void* udata)
{
    return *static_cast<Recorder*>(udata);
}
} // namespace

extern "C" {
void KorvoReportWWWReceivedResponse(void* udata, int status, unsigned length, const char* header)
{
    R(udata).Add({'R', status, length, header ? header : "", header == nullptr});
}
void KorvoReportWWWReceivedData(void* udata, const void* bytes, unsigned length, unsigned expected)
{
    {
        std::lock_guard<std::mutex> lock(R(udata).mutex);
        R(udata).body.append(static_cast<const char*>(bytes), length);
    }
    R(udata).Add({'D', 0, expected, std::string(), false});
}
void KorvoReportWWWFinishedLoadingData(void* udata)
{
    R(udata).Add({'F', 0, 0, std::string(), false});
}
void KorvoReportWWWSentData(void* udata, int written, int total)
{
    R(udata).Add({'S', total, unsigned(written), std::string(), false});
}
void KorvoReportWWWStatusError(void* udata, int status, const char* error)
{
    R(udata).Add({'E', status, 0, error ? error : "", error == nullptr});
}
}

namespace
{
struct Connection
{
    Recorder rec;
    void* handle = nullptr;

    Connection(const std::string& method, const std::string& url, const WWWHeaderDictionary* headers = nullptr)
    {
        handle = KorvoStartWWWConnectionCustom(&rec, method.c_str(), headers, url.c_str());
    }
    ~Connection() { KorvoDestroyWWWConnection(handle); }
    Connection& Send(const std::string& body = std::string(), bool block = false)
    {
        KorvoSendWWWConnection(handle, body.empty() ? nullptr : body.data(), unsigned(body.size()), block);
        return *this;
    }
    Connection& Wait()
    {
        KorvoBlockWWWConnectionUntilDone(handle);
        return *this;
    }
    bool Done() { return KorvoBlockWWWConnectionIsDone(handle); }
    std::string Header() { return rec.Find('R') ? rec.Find('R')->text : std::string("(no response)"); }
    void WaitFor(char kind)
    {
        for (int i = 0; i < 5000 && rec.Find(kind) == nullptr; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Where console text goes outside captures: the http transition line would repeat on every request.
FILE* s_QuietConsole = nullptr;

// Console text written while it lives.
struct ConsoleCapture
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    ConsoleCapture() { SetConsoleFile(file); }
    ~ConsoleCapture()
    {
        SetConsoleFile(s_QuietConsole);
        fclose(file);
        free(buffer);
    }
    std::string Text()
    {
        fflush(file);
        return std::string(buffer, size);
    }
};

class WebConnection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_QuietConsole = fopen("/dev/null", "w");
        SetConsoleFile(s_QuietConsole);
        URLLoadingSettings settings;
        settings.additionalTrustAnchorsFile = Server().CertificateFile();
        SetURLLoadingSettings(settings);
    }
    static void TearDownTestSuite()
    {
        SetConsoleFile(nullptr);
        fclose(s_QuietConsole);
        s_QuietConsole = nullptr;
    }
    static LoopbackServer& Server() { return LoopbackServer::Shared(); }
};

// [SECTION] Requests and responses
TEST_F(WebConnection, GetReportsStatusLineHeadersAndBodyInOrderOffTheMainThread)
{
    WWWHeaderDictionary headers = {{"X-Test-A", "1"}, {"x-test-a", "2"}, {"X-Test-B", "b"}};
    Connection c("GET", Server().HttpURL("/echo?k=v"), &headers);
    c.Send().Wait();
    EXPECT_EQ("R200 F", c.rec.Sequence()); // an empty body gives no data report
    const std::string h = c.Header();
    EXPECT_EQ(0u, h.find("Status: HTTP/1.1 200 OK\n")) << h;
    EXPECT_NE(std::string::npos, h.find("X-Echo-Method: GET\n")) << h;
    EXPECT_NE(std::string::npos, h.find("X-Echo-Content-Length: absent\n")) << h;
    EXPECT_NE(std::string::npos, h.find("X-Echo-Query: k=v\n")) << h;
    // The request merged the two spellings into one field with the later value.
    EXPECT_NE(std::string::npos, h.find(": 2\n")) << h;
    EXPECT_EQ(std::string::npos, h.find(": 1\n")) << h;
    EXPECT_FALSE(c.rec.reportedOnMainThread);
    EXPECT_TRUE(c.Done());
}

TEST_F(WebConnection, HeaderValuesWithLineBreaksAreDroppedNotSent)
{
    WWWHeaderDictionary headers = {{"X-Test-Bad", "a\r\nX-Test-Injected: 1"}, {"X-Test-Good", "g"}};
    ConsoleCapture console;
    Connection c("GET", Server().HttpURL("/echo"), &headers);
    c.Send().Wait();
    EXPECT_EQ("R200 F", c.rec.Sequence());
    EXPECT_NE(std::string::npos, c.Header().find("X-Test-Good: g\n"));
    EXPECT_EQ(std::string::npos, c.Header().find("Injected"));
    EXPECT_EQ(std::string::npos, c.Header().find("X-Test-Bad"));
    EXPECT_NE(std::string::npos, console.Text().find("X-Test-Bad")); // the name is logged, never the value
    EXPECT_EQ(std::string::npos, console.Text().find("Injected"));
}

TEST_F(WebConnection, BodyOfFiveBytesGetsContentLengthAndUploadProgress)
{
    Connection c("POST", Server().HttpURL("/echo"));
    c.Send("hello").Wait();
    EXPECT_EQ("S R200 D F", c.rec.Sequence());
    EXPECT_EQ(5u, c.rec.Find('S')->length);
    EXPECT_NE(std::string::npos, c.Header().find("X-Echo-Content-Length: 5\n"));
    EXPECT_NE(std::string::npos, c.Header().find("X-Echo-Method: POST\n"));
    EXPECT_EQ("hello", c.rec.Body());
    EXPECT_EQ(5u, c.rec.Find('R')->length);
    EXPECT_EQ(5u, c.rec.Find('D')->length);
}

TEST_F(WebConnection, NullBodyOrZeroLengthSendsNoBody)
{
    struct Case
    {
        const char* method;
        const void* data;
        unsigned length;
        const char* contentLength; // as the server saw it
    } cases[] = {{"GET", nullptr, 5, "absent"}, {"GET", "abc", 0, "absent"}, {"POST", nullptr, 5, "0"}};
    for (const Case& k : cases)
    {
        Connection c(k.method, Server().HttpURL("/echo"));
        KorvoSendWWWConnection(c.handle, k.data, k.length, false);
        c.Wait();
        EXPECT_EQ("R200 F", c.rec.Sequence()) << k.method;
        EXPECT_NE(std::string::npos, c.Header().find(std::string("X-Echo-Content-Length: ") + k.contentLength + "\n"))
            << c.Header();
    }
}

TEST_F(WebConnection, LargeUploadReportsGrowingProgressUpToTheTotal)
{
    const std::string body(1 << 20, 'u');
    WWWHeaderDictionary headers = {{"Content-Type", "application/octet-stream"}}; // not a form
    Connection c("PUT", Server().HttpURL("/echo"), &headers);
    c.Send(body).Wait();
    unsigned last = 0;
    EXPECT_EQ("S R200 D F", c.rec.Sequence()) << c.Header();
    for (const Event& e : c.rec.Events())
        if (e.kind == 'S')
        {
            EXPECT_GT(e.length, last);
            EXPECT_EQ(unsigned(body.size()), unsigned(e.status));
            last = e.length;
        }
    EXPECT_EQ(body.size(), last);
    EXPECT_EQ(body.size(), c.rec.Body().size());
}

TEST_F(WebConnection, ErrorStatusReportsReasonThenResponseThenBody)
{
    Connection c("GET", Server().HttpURL("/status/404"));
    c.Send().Wait();
    EXPECT_EQ("E404 R404 D F", c.rec.Sequence());
    EXPECT_EQ("Not Found", c.rec.Find('E')->text);
    EXPECT_EQ(0u, c.Header().find("Status: HTTP/1.1 404 Not Found\n"));
    EXPECT_EQ("status 404", c.rec.Body());
}

TEST_F(WebConnection, RepeatedResponseHeadersMergeWithoutRegardToCase)
{
    Connection c("GET", Server().HttpURL("/duplicate-headers"));
    c.Send().Wait();
    const std::string h = c.Header();
    EXPECT_NE(std::string::npos, h.find("X-Dup: a, b\n")) << h;
}

TEST_F(WebConnection, CompressedTextArrivesDecoded)
{
    Connection c("GET", Server().HttpURL("/text"));
    c.Send().Wait();
    EXPECT_EQ("R200 D F", c.rec.Sequence());
    EXPECT_EQ(200u * 28u, c.rec.Body().size());
}

TEST_F(WebConnection, SlowBodyArrivesChunkByChunkWithLengthZeroWhenUnknown)
{
    Connection c("GET", Server().HttpURL("/slow"));
    c.Send().Wait();
    EXPECT_EQ("R200 D F", c.rec.Sequence());
    EXPECT_EQ("tickticktickticktick", c.rec.Body());
    EXPECT_EQ(0u, c.rec.Find('R')->length); // chunked: no length announced
    size_t chunks = 0;
    for (const Event& e : c.rec.Events())
        chunks += e.kind == 'D';
    EXPECT_GE(chunks, 2u);
}

// [SECTION] Redirects
TEST_F(WebConnection, FollowedRedirectsReportOnlyTheFinalResponse)
{
    struct Case
    {
        const char* path;
        const char* body;
    } cases[] = {{"/redirect/302", "hello"}, {"/redirect/301", "hello"}, {"/redirect/307", "hello"},
                 {"/relative-redirect", "hello"}, {"/chain/3", "end"}};
    for (const Case& k : cases)
    {
        Connection c("GET", Server().HttpURL(k.path));
        c.Send().Wait();
        EXPECT_EQ("R200 D F", c.rec.Sequence()) << k.path;
        EXPECT_EQ(k.body, c.rec.Body()) << k.path;
        EXPECT_EQ(std::string::npos, c.Header().find("Location")) << k.path; // header text of the final response only
    }
}

TEST_F(WebConnection, PostRedirectedBy302BecomesGetWithoutBody)
{
    Connection c("POST", Server().HttpURL("/redirect/302"));
    c.Send("hello").Wait();
    EXPECT_EQ("S R200 F", c.rec.Sequence()); // the echo of a GET without a body
    EXPECT_NE(std::string::npos, c.Header().find("X-Echo-Method: GET\n")) << c.Header();
    EXPECT_NE(std::string::npos, c.Header().find("X-Echo-Content-Length: absent\n")) << c.Header();
}

TEST_F(WebConnection, RedirectFailuresMapToTheirErrors)
{
    struct Case
    {
        const char* path;
        int code;
    } cases[] = {{"/chain/20", kURLErrorHTTPTooManyRedirects}, {"/redirect-to-file", kURLErrorUnsupportedURL}};
    for (const Case& k : cases)
    {
        Connection c("GET", Server().HttpURL(k.path));
        c.Send().Wait();
        EXPECT_EQ("E" + std::to_string(k.code) + " F", c.rec.Sequence()) << k.path;
    }
}

TEST_F(WebConnection, BlockingSendReportsTheRedirectWithAbsoluteLocationAndStops)
{
    Connection c("GET", Server().HttpURL("/redirect/302"));
    c.Send(std::string(), true); // returns when done
    EXPECT_TRUE(c.Done());
    EXPECT_EQ("R302", c.rec.Sequence());
    EXPECT_EQ(0u, c.rec.Find('R')->length); // a 3xx announces no length
    EXPECT_NE(std::string::npos, c.Header().find("Location: " + Server().HttpURL("/hello") + "\n")) << c.Header();

    Connection relative("GET", Server().HttpURL("/relative-redirect"));
    relative.Send(std::string(), true);
    EXPECT_NE(std::string::npos, relative.Header().find("Location: " + Server().HttpURL("/hello") + "\n"));

    // Not followed, so a target the connection would refuse is reported like any other.
    Connection toFile("GET", Server().HttpURL("/redirect-to-file"));
    toFile.Send(std::string(), true);
    EXPECT_EQ("R302", toFile.rec.Sequence());
    EXPECT_NE(std::string::npos, toFile.Header().find("Location: file:///etc/hostname\n")) << toFile.Header();
}

// [SECTION] Failures, files and HTTPS
TEST_F(WebConnection, TransportFailuresReportPlatformCodeThenFinish)
{
    struct Case
    {
        std::string url;
        int code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort()) + "/", kURLErrorCannotConnectToHost},
        {"not a url", kURLErrorBadURL},
        {"gopher://127.0.0.1/", kURLErrorUnsupportedURL},
        {Server().HttpURL("/false-length"), kURLErrorNetworkConnectionLost},
        {Server().HttpsByAddressURL("/hello"), kURLErrorServerCertificateUntrusted}, // host name not in the certificate
    };
    for (const Case& k : cases)
    {
        Connection c("GET", k.url);
        c.Send().Wait();
        const std::vector<Event> ev = c.rec.Events();
        ASSERT_GE(ev.size(), 2u) << k.url;
        EXPECT_EQ('E', ev[ev.size() - 2].kind) << k.url;
        EXPECT_EQ(k.code, ev[ev.size() - 2].status) << k.url;
        EXPECT_EQ(LocalizedDescriptionForURLError(k.code), ev[ev.size() - 2].text) << k.url;
        EXPECT_EQ('F', ev.back().kind) << k.url;
    }
}

TEST_F(WebConnection, HttpsVerifiesTheServerAgainstTrustedRoots)
{
    Connection trusted("GET", Server().HttpsURL("/hello"));
    trusted.Send().Wait();
    EXPECT_EQ("R200 D F", trusted.rec.Sequence());
    EXPECT_EQ("hello", trusted.rec.Body());

    const URLLoadingSettings saved = GetURLLoadingSettings();
    SetURLLoadingSettings(URLLoadingSettings()); // the system's roots only
    Connection unknown("GET", Server().HttpsURL("/hello"));
    unknown.Send().Wait();
    SetURLLoadingSettings(saved);
    EXPECT_EQ("E" + std::to_string(kURLErrorServerCertificateHasUnknownRoot) + " F", unknown.rec.Sequence());
}

TEST_F(WebConnection, IdleTransferTimesOut)
{
    URLLoadingSettings settings = GetURLLoadingSettings();
    const URLLoadingSettings saved = settings;
    settings.timeoutSeconds = 1;
    SetURLLoadingSettings(settings);
    Connection c("GET", Server().HttpURL("/silent"));
    c.Send().Wait();
    SetURLLoadingSettings(saved);
    EXPECT_EQ("R200 E" + std::to_string(kURLErrorTimedOut) + " F", c.rec.Sequence());
}

TEST_F(WebConnection, FileURLsAnswer200WithoutHeadersOnTheFileQueue)
{
    const std::string path = korvotest::MakeTempDir("webconnection") + "/data.bin";
    std::ofstream(path, std::ios::binary) << "file body";
    Connection c("GET", "file://" + path);
    c.Send().Wait();
    EXPECT_EQ("R200 D F", c.rec.Sequence());
    EXPECT_TRUE(c.rec.Find('R')->textNull);
    EXPECT_EQ(0u, c.rec.Find('R')->length);
    EXPECT_EQ("file body", c.rec.Body());
    EXPECT_GE(GetWWWFileOperationQueue()->GetThreadCount(), 1);
    EXPECT_EQ(OperationQueue::ActiveProcessorCount(), GetWWWFileOperationQueue()->GetMaxConcurrentOperationCount());
    EXPECT_EQ(5 * OperationQueue::ActiveProcessorCount(), GetWWWWebOperationQueue()->GetMaxConcurrentOperationCount());

}

TEST_F(WebConnection, FileURLsThatCannotBeReadFailWithTheirCodes)
{
    const std::string dir = korvotest::MakeTempDir("webconnection-files");
    const std::string locked = dir + "/locked.bin";
    std::ofstream(locked, std::ios::binary) << "locked";
    chmod(locked.c_str(), 0);
    struct Case
    {
        std::string path;
        int code;
        bool skipAsRoot; // root reads any file
    } cases[] = {
        {dir + "/missing.bin", kURLErrorFileDoesNotExist, false},
        {dir, kURLErrorFileIsDirectory, false},
        {dir + "/", kURLErrorFileIsDirectory, false},
        {locked, kURLErrorNoPermissionsToReadFile, true},
    };
    for (const Case& k : cases)
    {
        if (k.skipAsRoot && geteuid() == 0)
            continue;
        Connection c("GET", "file://" + k.path);
        c.Send().Wait();
        EXPECT_EQ("E" + std::to_string(k.code) + " F", c.rec.Sequence()) << k.path;
    }
}

// [SECTION] Credentials
TEST_F(WebConnection, CredentialsLeaveTheURLWithQueryAndFragmentKept)
{
    struct Case
    {
        const char* in;
        const char* out;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://user:pa%20ss@example.test:8080/a/b?x=1&y=2#frag", "http://example.test:8080/a/b?x=1&y=2#frag", "user", "pa ss"},
        {"https://u:p@example.test/path", "https://example.test/path", "u", "p"},
        {"http://u:p@[::1]:8080/v6", "http://[::1]:8080/v6", "u", "p"},
        {"https://example.test/plain?q", "https://example.test/plain?q", "", ""},
    };
    for (const Case& k : cases)
    {
        ConsoleCapture console; // no line for https or for these plain http URLs' credentials
        auto d = KorvoWWWConnectionDelegate::NewDelegateWithCStringURL(k.in, nullptr);
        EXPECT_EQ(k.out, d->url.GetAbsoluteString()) << k.in;
        EXPECT_EQ(k.user, d->user) << k.in;
        EXPECT_EQ(k.password, d->password) << k.in;
        EXPECT_EQ(0, d->GetRetryCount());
        EXPECT_EQ(std::string::npos, console.Text().find("pa ss"));
    }
}

TEST_F(WebConnection, CredentialsAnswerOneChallengeOnly)
{
    const std::string base = Server().HttpURL("/auth?keep=1");
    const std::string withUser = "http://user:pa%20ss@" + base.substr(7);
    Connection good("GET", withUser);
    good.Send().Wait();
    EXPECT_EQ("R200 D F", good.rec.Sequence());
    EXPECT_EQ("secret", good.rec.Body());
    EXPECT_NE(std::string::npos, good.Header().find("X-Echo-Query: keep\n")); // the query survived

    const std::string cancelled = "E" + std::to_string(kURLErrorUserCancelledAuthentication) + " F";
    Connection wrong("GET", "http://user:wrong@" + base.substr(7));
    wrong.Send().Wait();
    EXPECT_EQ(cancelled, wrong.rec.Sequence()); // the second challenge is cancelled
    Connection none("GET", base);
    none.Send().Wait();
    EXPECT_EQ(cancelled, none.rec.Sequence());
}

TEST_F(WebConnection, CredentialsAnswerADigestChallenge)
{
    const std::string host = Server().HttpURL("/digest").substr(7);
    Connection good("GET", "http://user:pa%20ss@" + host);
    good.Send().Wait();
    EXPECT_EQ("R200 D F", good.rec.Sequence());
    EXPECT_EQ("digest secret", good.rec.Body());

    const std::string cancelled = "E" + std::to_string(kURLErrorUserCancelledAuthentication) + " F";
    Connection wrong("GET", "http://user:wrong@" + host);
    wrong.Send().Wait();
    EXPECT_EQ(cancelled, wrong.rec.Sequence());

    // Answered with Digest, the server then offers only Basic: the credential cannot be sent.
    Connection fickle("GET", "http://user:pa%20ss@" + Server().HttpURL("/fickle-auth").substr(7));
    fickle.Send().Wait();
    EXPECT_EQ(cancelled, fickle.rec.Sequence());
}

TEST_F(WebConnection, CredentialsAnswerOnlyTheirOwnOrigin)
{
    // https A (with the credential) and plain http B, on another port; B is reached both under the
    // same host name (a downgrade) and under another.
    const std::string a = "https://user:pa%20ss@" + Server().HttpsURL("").substr(8);
    const std::string bSameHost = "http://localhost:" + std::to_string(Server().HttpPort()) + "/auth";
    const std::string bOtherHost = Server().HttpURL("/auth");
    const std::string cancelled = "E" + std::to_string(kURLErrorUserCancelledAuthentication) + " F";
    struct Case
    {
        std::string url;
        std::string sequence;
        std::string body;
        // Requests each server received; at A, the one challenge is the only request without the
        // credential that is not a plain redirect.
        int plain, httpsWithout, httpsWith;
    } cases[] = {
        // B's challenge is the first of the connection: still not answered with A's credential.
        {a + "/redirect-away?to=" + bSameHost, cancelled, "", 1, 1, 0},
        {a + "/redirect-away?to=" + bOtherHost, cancelled, "", 1, 1, 0},
        // A's challenge answered once, then the redirect to B leaves the credential behind.
        {a + "/guarded-redirect?to=" + bSameHost, cancelled, "", 1, 1, 1},
        // Within A's origin the credential answers A's one challenge and is kept across the redirect.
        {a + "/guarded-redirect?to=/auth", "R200 D F", "secret", 0, 1, 2},
        {a + "/redirect-away?to=/auth", "R200 D F", "secret", 0, 2, 1},
    };
    for (const Case& k : cases)
    {
        Server().ClearRequestLog();
        ConsoleCapture console;
        Connection c("GET", k.url);
        c.Send().Wait();
        EXPECT_EQ(k.sequence, c.rec.Sequence()) << k.url;
        EXPECT_EQ(k.body, c.rec.Body()) << k.url;
        int plain = 0, httpsWithout = 0, httpsWith = 0;
        for (const LoopbackServer::LoggedRequest& r : Server().RequestLog())
        {
            if (!r.https)
            {
                ++plain;
                EXPECT_FALSE(r.hasAuthorization) << k.url << ": the credential went to plain http " << r.path;
            }
            else
                ++(r.hasAuthorization ? httpsWith : httpsWithout);
        }
        EXPECT_EQ(k.plain, plain) << k.url;
        EXPECT_EQ(k.httpsWithout, httpsWithout) << k.url;
        EXPECT_EQ(k.httpsWith, httpsWith) << k.url;
        for (const Event& e : c.rec.Events())
            for (const char* secret : {"pa ss", "pa%20ss", "dXNlcjpwYSBzcw=="})
                EXPECT_EQ(std::string::npos, e.text.find(secret)) << k.url;
        for (const char* secret : {"pa ss", "pa%20ss", "dXNlcjpwYSBzcw=="})
            EXPECT_EQ(std::string::npos, console.Text().find(secret)) << k.url;
    }
}

TEST_F(WebConnection, ChallengesFromAnotherOriginGetNoCredential)
{
    URLRequest request;
    URL::Parse("https://example.test/", request.url);
    struct Case
    {
        const char* url;
        const char* protocol;
        const char* host;
        int port;
        bool proxy;
        bool answered;
    } cases[] = {
        {"https://u:p@example.test/a", "https", "example.test", 443, false, true},
        {"https://u:p@Example.Test/a", "https", "example.TEST", 443, false, true},
        {"http://u:p@example.test:8080/a", "http", "example.test", 8080, false, true},
        {"https://u:p@example.test/a", "http", "example.test", 443, false, false}, // plain http, same host and port
        {"https://u:p@example.test/a", "http", "example.test", 80, false, false},
        {"https://u:p@example.test/a", "https", "other.test", 443, false, false},
        {"https://u:p@example.test/a", "https", "example.test", 8443, false, false},
        {"http://u:p@example.test/a", "https", "example.test", 443, false, false}, // not even an upgrade
        {"https://u:p@example.test/a", "https", "example.test", 443, true, false}, // a proxy
    };
    for (const Case& k : cases)
    {
        auto d = KorvoWWWConnectionDelegate::NewDelegateWithCStringURL(k.url, nullptr);
        URLConnection connection(request, *d);
        URLAuthenticationChallenge challenge;
        challenge.protocol = k.protocol;
        challenge.host = k.host;
        challenge.port = k.port;
        challenge.isProxy = k.proxy;
        challenge.authenticationMethod = "Basic";
        const URLChallengeAnswer answer = d->WillSendRequestForAuthenticationChallenge(connection, challenge);
        EXPECT_EQ(k.answered ? kURLChallengeUseCredential : kURLChallengeCancel, answer.disposition)
            << k.url << " " << k.protocol << "://" << k.host << ":" << k.port;
        EXPECT_EQ(k.answered ? "p" : "", answer.password) << k.url;
    }
}

TEST_F(WebConnection, PlainHttpWritesTheTransitionLineAndNeverTheCredentials)
{
    struct Case
    {
        std::string url;
        bool line;
    } cases[] = {{"http://user:hunter2@127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort()) + "/p?q", true},
                 {"HTTP://127.0.0.1/", true},
                 {"hTtP://127.0.0.1/", true},
                 {"https://127.0.0.1/", false}};
    for (const Case& k : cases)
    {
        ConsoleCapture console;
        Connection c("GET", k.url);
        if (k.line)
        {
            c.Send().Wait();
            for (const Event& e : c.rec.Events())
                EXPECT_EQ(std::string::npos, e.text.find("hunter2"));
        }
        const std::string text = console.Text();
        EXPECT_EQ(k.line, text.find("You are using download over http. Currently korvo adds NSAllowsArbitraryLoads to "
                                    "Info.plist to simplify transition, but it will be removed soon. Please consider "
                                    "updating to https.") != std::string::npos)
            << k.url;
        EXPECT_EQ(std::string::npos, text.find("hunter2"));
    }
}

// [SECTION] Classes chosen by name
TEST_F(WebConnection, ApplicationsPutTheirOwnProviderAndDelegateInPlace)
{
    RegisterWWWRequestProviderClass("TestProvider", [](const std::string& method, const URL& url,
                                                       const URLHeaderFields& headers) {
        std::unique_ptr<URLRequest> request = KorvoWWWRequestDefaultProvider(method, url, headers);
        request->headers.Set("X-Test-Provider", "yes");
        return request;
    });
    struct AnsweringDelegate : KorvoWWWConnectionDelegate
    {
        bool HandleAuthenticationChallenge(URLConnection&, const URLAuthenticationChallenge& challenge,
                                           URLChallengeAnswer& answer) override
        {
            if (challenge.realm != "korvo")
                return false;
            answer.disposition = kURLChallengeUseCredential;
            answer.user = "user";
            answer.password = "pa ss";
            return true;
        }
    };
    RegisterWWWConnectionDelegateClass("AnsweringDelegate", [] {
        return std::shared_ptr<KorvoWWWConnectionDelegate>(std::make_shared<AnsweringDelegate>());
    });

    WWWRequestProviderClassName = "TestProvider";
    WWWDelegateClassName = "AnsweringDelegate";
    Connection c("GET", Server().HttpURL("/auth"));
    WWWRequestProviderClassName = "KorvoWWWRequestDefaultProvider";
    WWWDelegateClassName = "KorvoWWWConnectionDelegate";
    c.Send().Wait();
    EXPECT_EQ("R200 D F", c.rec.Sequence());
    EXPECT_EQ("secret", c.rec.Body());

    WWWRequestProviderClassName = "TestProvider";
    Connection echo("GET", Server().HttpURL("/echo"));
    WWWRequestProviderClassName = "KorvoWWWRequestDefaultProvider";
    echo.Send().Wait();
    EXPECT_NE(std::string::npos, echo.Header().find("X-Test-Provider: yes\n")) << echo.Header();
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVO_TEST_UNDER_TSAN 1
#endif
#endif
#if !defined(__SANITIZE_THREAD__) && !defined(KORVO_TEST_UNDER_TSAN) // forking death tests do not mix with TSan
// Not in the fixture: the death test's child process needs no server.
TEST(WebConnectionClasses, UnknownClassNamesStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsoleFile(stderr);
            WWWDelegateClassName = "NoSuchDelegate";
            KorvoStartWWWConnectionCustom(nullptr, "GET", nullptr, "https://example.test/");
        },
        "You MUST subclass KorvoWWWConnectionDelegate");
    EXPECT_DEATH(
        {
            SetConsoleFile(stderr);
            WWWRequestProviderClassName = "NoSuchProvider";
            KorvoStartWWWConnectionCustom(nullptr, "GET", nullptr, "https://example.test/");
        },
        "You MUST implement KorvoWWWRequestProvider protocol");
}
#endif

// [SECTION] Cancel, destroy and waiting
TEST_F(WebConnection, CancelStopsEveryLaterReport)
{
    Connection c("GET", Server().HttpURL("/stall"));
    c.Send();
    c.WaitFor('D');
    KorvoShouldCancelWWW(c.handle);
    EXPECT_TRUE(c.Done());
    const size_t count = c.rec.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(80)); // the server keeps sending meanwhile
    EXPECT_EQ(count, c.rec.Count());
    EXPECT_EQ("R200 D", c.rec.Sequence());

    Connection early("GET", Server().HttpURL("/hello"));
    KorvoShouldCancelWWW(early.handle); // before it was sent
    early.Send();
    EXPECT_TRUE(early.Done());
    early.Wait(); // returns at once
    EXPECT_EQ("", early.rec.Sequence());
}

TEST_F(WebConnection, WaitersWakeWhenTheConnectionFinishesIsCancelledOrDestroyed)
{
    enum { kFinish, kCancel, kDestroy };
    for (int how : {kFinish, kCancel, kDestroy})
    {
        Connection c("GET", Server().HttpURL(how == kFinish ? "/slow" : "/stall"));
        c.Send();
        void* handle = c.handle;
        std::thread waiter([handle] { KorvoBlockWWWConnectionUntilDone(handle); });
        c.WaitFor('R');
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let the waiter reach its wait
        if (how == kCancel)
            KorvoShouldCancelWWW(handle);
        if (how == kDestroy)
        {
            KorvoDestroyWWWConnection(handle);
            c.handle = nullptr;
        }
        waiter.join(); // hangs if the wake-up is lost
    }
}

// [SECTION] The virtual clock and transfers in flight
struct TransferRun
{
    std::string url;
    std::unique_ptr<Connection> connection;
    long long answeredAtTick = -1; // the first tick that saw the connection done
};
TransferRun* s_TransferRun = nullptr;

// Sends one request at launch; every tick looks whether it is done.
struct TransferDelegate : UIApplicationDelegate
{
    bool didFinishLaunchingWithOptions(UIApplication&) override
    {
        const unsigned long long start = UIRunLoop::Main().GetTickCount();
        s_TransferRun->connection.reset(new Connection("GET", s_TransferRun->url));
        s_TransferRun->connection->Send();
        link.reset(new CADisplayLink([start](CADisplayLink&) {
            TransferRun& run = *s_TransferRun;
            if (run.answeredAtTick < 0 && run.connection->Done())
                run.answeredAtTick = (long long)(UIRunLoop::Main().GetTickCount() - start);
        }));
        link->addToRunLoop(UIRunLoop::Main());
        return true;
    }
    std::unique_ptr<CADisplayLink> link;
};
UIApplicationDelegate* CreateTransferDelegate() { return new TransferDelegate(); }
UIApplicationDelegateClassRegistrar s_TransferDelegate("TransferDelegate", CreateTransferDelegate);

// Runs the player's loop on the virtual clock for 30 frames; the tick the answer was seen at.
long long RunOnVirtualClock(const std::string& url, std::string* body = nullptr)
{
    TransferRun run;
    run.url = url;
    s_TransferRun = &run;
    SetPlatformExitHook([](int) {}); // the run's end returns here
    const char* argv[] = {"app", "--virtual-clock", "--frames", "30"};
    EXPECT_EQ(UIApplicationMain(4, (char**)argv, nullptr, "TransferDelegate"), 0);
    UIRunLoop::Main().Reset();
    SetPlatformExitHook(nullptr);
    ResetPlatformExitForTests();
    if (body)
        *body = run.connection->rec.Body();
    run.connection.reset();
    s_TransferRun = nullptr;
    return run.answeredAtTick;
}

TEST_F(WebConnection, VirtualClockWaitsForTransfersOnTheWire)
{
    // Four one-byte slices 100 ms apart: the answer takes 300 ms of real time, while 30 frames on
    // the virtual clock take next to none. The clock holds, so the first tick sees it, run after run.
    Server().ServeBlob("vclock", "abcd");
    for (int run = 0; run < 3; ++run)
    {
        std::string body;
        EXPECT_EQ(RunOnVirtualClock(Server().HttpURL("/blob/vclock?slice=1&pause=100"), &body), 1) << run;
        EXPECT_EQ(body, "abcd");
    }

    // A transfer that never completes holds the clock up to the cap, once (not again until the hold
    // clears), then the run goes on to its last frame and says so once.
    UIApplicationSetTransferWaitCap(0.02);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunOnVirtualClock(Server().HttpURL("/silent")), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    UIApplicationSetTransferWaitCap(10.0);
    const std::string line = "the virtual clock is still held (a web transfer in flight or a load on the loading thread) after 0.02 s";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;

    // Once it ended (destroyed here), nothing holds the clock.
    EXPECT_EQ(RunOnVirtualClock(Server().HttpURL("/hello")), 1);
}

// The cap counts real time without progress. On a loaded machine a transfer or a load may take
// longer than the cap in all; game time must still not pass while it moves.
TEST_F(WebConnection, VirtualClockWaitsPastTheCapWhileTheHoldMakesProgress)
{
    UIApplicationSetTransferWaitCap(0.3);
    // Eight slices 100 ms apart: 700 ms in all, but bytes arrive well within the cap.
    Server().ServeBlob("vclock-long", "abcdefgh");
    ::testing::internal::CaptureStderr();
    std::string body;
    EXPECT_EQ(RunOnVirtualClock(Server().HttpURL("/blob/vclock-long?slice=1&pause=100"), &body), 1);
    EXPECT_EQ(body, "abcdefgh");

    // A source that ends by itself (the loading thread) holds the clock as long as it works.
    static std::chrono::steady_clock::time_point s_Until;
    s_Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    const ClockHoldFunction working = [] { return std::chrono::steady_clock::now() < s_Until; };
    AddClockHold(working, ClockHoldKind::EndsByItself);
    EXPECT_EQ(RunOnVirtualClock(Server().HttpURL("/hello")), 1);
    EXPECT_GE(std::chrono::steady_clock::now(), s_Until) << "the run waited for the work";
    RemoveClockHold(working);
    const std::string log = ::testing::internal::GetCapturedStderr();
    UIApplicationSetTransferWaitCap(10.0);
    EXPECT_EQ(log.find("the virtual clock is still held"), std::string::npos) << log;
}
} // namespace
