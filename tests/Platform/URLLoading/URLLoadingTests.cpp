// URL parsing, the libcurl-to-platform error mapping, response-head parsers, the FIFO queues and
// what a connection refuses to send.

#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/URLLoading/URL.h"
#include "Platform/URLLoading/URLConnection.h"
#include "Platform/URLLoading/URLError.h"
#include "Platform/URLLoading/URLHeaderFields.h"
#include "Platform/URLLoading/URLResponse.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
TEST(URLLoading, ParsesThePartsOfAURL)
{
    URL u;
    ASSERT_TRUE(URL::Parse("HTTPS://us%40er:p%3Ass@Example.test:8443/a/b%20c?x=1&y#top", u));
    EXPECT_EQ("https", u.GetScheme());
    EXPECT_EQ("us@er", u.GetUser());
    EXPECT_EQ("p:ss", u.GetPassword());
    EXPECT_EQ(8443, u.GetPort());
    EXPECT_EQ("/a/b%20c", u.GetPath());
    EXPECT_EQ("x=1&y", u.GetQuery());
    EXPECT_EQ("top", u.GetFragment());
    EXPECT_TRUE(u.HasUserInfo());

    ASSERT_TRUE(URL::Parse("file:///tmp/x.bin", u));
    EXPECT_TRUE(u.IsFileURL());
    EXPECT_EQ("/tmp/x.bin", u.GetPath());
    EXPECT_FALSE(u.HasUserInfo());
    EXPECT_FALSE(u.HasPort());

    for (const char* bad : {"", "not a url", "http://", "://x", "http://exa mple.test/"})
        EXPECT_FALSE(URL::Parse(bad, u)) << bad;
}

TEST(URLLoading, ResolvesReferencesAgainstABase)
{
    URL base, out;
    ASSERT_TRUE(URL::Parse("http://h.test:81/dir/page?q=1", base));
    const std::pair<const char*, const char*> cases[] = {
        {"next", "http://h.test:81/dir/next"},
        {"/root", "http://h.test:81/root"},
        {"../up?z", "http://h.test:81/up?z"},
        {"https://other.test/x", "https://other.test/x"},
        {"//cdn.test/y", "http://cdn.test/y"},
    };
    for (const auto& k : cases)
    {
        ASSERT_TRUE(URL::Resolve(base, k.first, out)) << k.first;
        EXPECT_EQ(k.second, out.GetAbsoluteString()) << k.first;
    }
    EXPECT_FALSE(URL::Resolve(base, "", out));
}

TEST(URLLoading, CurlResultsMapToPlatformCodes)
{
    struct Case
    {
        int curl;
        long verify, os;
        int code;
    } cases[] = {
        {CURLE_COULDNT_CONNECT, 0, ECONNREFUSED, kURLErrorCannotConnectToHost},
        {CURLE_COULDNT_CONNECT, 0, ENETUNREACH, kURLErrorNotConnectedToInternet},
        {CURLE_COULDNT_RESOLVE_HOST, 0, 0, kURLErrorCannotFindHost},
        {CURLE_OPERATION_TIMEDOUT, 0, 0, kURLErrorTimedOut},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, 0, kURLErrorUnsupportedURL},
        {CURLE_URL_MALFORMAT, 0, 0, kURLErrorBadURL},
        {CURLE_PARTIAL_FILE, 0, 0, kURLErrorNetworkConnectionLost},
        {CURLE_RECV_ERROR, 0, 0, kURLErrorNetworkConnectionLost},
        {CURLE_GOT_NOTHING, 0, 0, kURLErrorBadServerResponse},
        {CURLE_WEIRD_SERVER_REPLY, 0, 0, kURLErrorCannotParseResponse},
        {CURLE_TOO_MANY_REDIRECTS, 0, 0, kURLErrorHTTPTooManyRedirects},
        {CURLE_BAD_CONTENT_ENCODING, 0, 0, kURLErrorCannotDecodeContentData},
        {CURLE_FILE_COULDNT_READ_FILE, 0, 0, kURLErrorFileDoesNotExist},
        {CURLE_FILE_COULDNT_READ_FILE, 0, ENOENT, kURLErrorFileDoesNotExist},
        {CURLE_FILE_COULDNT_READ_FILE, 0, EACCES, kURLErrorNoPermissionsToReadFile},
        {CURLE_FILE_COULDNT_READ_FILE, 0, EPERM, kURLErrorNoPermissionsToReadFile},
        {CURLE_WRITE_ERROR, 0, 0, kURLErrorCannotWriteToFile},
        {CURLE_ABORTED_BY_CALLBACK, 0, 0, kURLErrorCancelled},
        {CURLE_SSL_CONNECT_ERROR, 0, 0, kURLErrorSecureConnectionFailed},
        {CURLE_PEER_FAILED_VERIFICATION, X509_V_ERR_CERT_HAS_EXPIRED, 0, kURLErrorServerCertificateHasBadDate},
        {CURLE_PEER_FAILED_VERIFICATION, X509_V_ERR_CERT_NOT_YET_VALID, 0, kURLErrorServerCertificateNotYetValid},
        {CURLE_PEER_FAILED_VERIFICATION, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, 0, kURLErrorServerCertificateHasUnknownRoot},
        {CURLE_PEER_FAILED_VERIFICATION, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, 0, kURLErrorServerCertificateHasUnknownRoot},
        {CURLE_PEER_FAILED_VERIFICATION, 0, 0, kURLErrorServerCertificateUntrusted}, // host name mismatch
        {CURLE_SSL_CERTPROBLEM, 0, 0, kURLErrorClientCertificateRejected},
        {CURLE_OUT_OF_MEMORY, 0, 0, kURLErrorUnknown},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.code, URLErrorCodeFromCurl(k.curl, k.verify, k.os)) << "curl " << k.curl;
        EXPECT_EQ(k.code, MakeURLError(k.code).code);
        EXPECT_FALSE(MakeURLError(k.code).localizedDescription.empty());
    }
}

TEST(URLLoading, ResponseHeadParsersTable)
{
    int status = 0;
    const std::pair<const char*, int> lines[] = {{"HTTP/1.1 200 OK", 200},  {"HTTP/2 404", 404},
                                                 {"HTTP/1.0  302 Found", 302}, {"HTTP/1.1 20 OK", -1},
                                                 {"HTTP/1.1 2000", -1},      {"HTTX/1.1 200", -1},
                                                 {"HTTP/1.1", -1},           {"HTTP/1.1 abc", -1}};
    for (const auto& k : lines)
    {
        status = -1;
        const bool ok = ParseHTTPStatusLine(k.first, status);
        EXPECT_EQ(k.second >= 0, ok) << k.first;
        EXPECT_EQ(k.second, status) << k.first;
    }

    std::string_view name, value;
    ASSERT_TRUE(ParseHTTPHeaderLine("  Content-Type :  text/plain  ", name, value));
    EXPECT_EQ("Content-Type", name);
    EXPECT_EQ("text/plain", value);
    EXPECT_FALSE(ParseHTTPHeaderLine("no colon", name, value));
    EXPECT_FALSE(ParseHTTPHeaderLine(": value", name, value));

    const std::pair<const char*, int64_t> lengths[] = {{"0", 0},   {" 1234 ", 1234}, {"9223372036854775807", INT64_MAX},
                                                      {"9223372036854775808", -1}, {"-5", -1}, {"12a", -1}, {"", -1}};
    for (const auto& k : lengths)
    {
        const std::string text = k.first;
        EXPECT_EQ(k.second, ParseContentLength(&text)) << k.first;
    }
    EXPECT_EQ(-1, ParseContentLength(nullptr));

    EXPECT_STREQ("Not Found", LocalizedStringForStatusCode(404));
    EXPECT_STREQ("Client Error", LocalizedStringForStatusCode(499));
    EXPECT_STREQ("Unknown Status", LocalizedStringForStatusCode(99));
}

TEST(URLLoading, HeaderFieldsMergeNamesWithoutRegardToCase)
{
    URLHeaderFields f;
    f.Set("Content-Type", "a");
    f.Set("content-type", "b");
    f.Add("Set-Cookie", "1");
    f.Add("SET-COOKIE", "2");
    ASSERT_EQ(2u, f.Size());
    EXPECT_EQ("Content-Type", f.Fields()[0].first);
    EXPECT_EQ("b", *f.Find("CONTENT-TYPE"));
    EXPECT_EQ("1, 2", *f.Find("set-cookie"));
    EXPECT_TRUE(f.Remove("content-TYPE"));
    EXPECT_EQ(nullptr, f.Find("Content-Type"));
}

TEST(URLLoadingQueue, RunsInOrderAndNeverWiderThanItsMaximum)
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> order;
    std::atomic<int> running{0}, widest{0};
    {
        OperationQueue queue("test.Queue", 3, "TestQueue");
        for (int i = 0; i < 24; ++i)
            queue.AddOperation([&, i] {
                const int now = ++running;
                int w = widest.load();
                while (now > w && !widest.compare_exchange_weak(w, now))
                {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    order.push_back(i);
                }
                --running;
                cv.notify_all();
            });
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return order.size() == 24; });
        EXPECT_LE(queue.GetThreadCount(), 3);
    }
    EXPECT_LE(widest.load(), 3);
    EXPECT_GE(widest.load(), 2);
    // Starts are in FIFO order; with one thread the finishes are too.
    std::vector<int> serial;
    {
        OperationQueue one("test.Serial", 1, "TestSerial");
        std::atomic<int> count{0};
        for (int i = 0; i < 10; ++i)
            one.AddOperation([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                serial.push_back(i);
                ++count;
                cv.notify_all();
            });
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return count == 10; });
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), serial);
}
TEST(URLLoadingConnection, MethodThatIsNoHTTPTokenIsRefusedBeforeAnythingIsSent)
{
    struct Recorder : URLConnectionDelegate
    {
        int status = 0;
        std::string echoedMethod;
        int failure = 0;
        void DidReceiveResponse(URLConnection&, const URLResponse& r) override
        {
            status = r.statusCode;
            if (const std::string* m = r.headers.Find("X-Echo-Method"))
                echoedMethod = *m;
        }
        void DidFailWithError(URLConnection&, const URLError& e) override { failure = e.code; }
    };
    const struct Case
    {
        std::string method;
        bool sent;
        bool echoed; // the test server routes only the methods it knows
    } cases[] = {
        {"GET", true, true},
        {"PATCH", true, true},
        {"X-Sync_2.1", true, false},
        {"GET /echo HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", false, false},
        {"GET\n", false, false},
        {"GE T", false, false},
        {std::string("GE\0T", 4), false, false},
        {"", false, false},
    };
    LoopbackServer& server = LoopbackServer::Shared();
    for (const Case& k : cases)
    {
        URLRequest request;
        ASSERT_TRUE(URL::Parse(server.HttpURL("/echo"), request.url));
        request.method = k.method;
        request.body = {'x'}; // the server reads a PATCH body until it has one
        server.ClearRequestLog();
        ConsoleCapture console;
        Recorder recorder;
        URLConnection connection(request, recorder);
        connection.Run();
        if (k.sent)
        {
            EXPECT_NE(0, recorder.status) << k.method; // the server answered
            EXPECT_EQ(k.echoed ? k.method : std::string(), recorder.echoedMethod);
            EXPECT_EQ(0, recorder.failure) << k.method;
            EXPECT_TRUE(console.Lines().empty()) << k.method;
        }
        else
        {
            EXPECT_EQ(0, recorder.status) << k.method;
            EXPECT_EQ(kURLErrorBadURL, recorder.failure) << k.method;
            EXPECT_TRUE(server.RequestLog().empty()) << k.method;
            ASSERT_EQ(1u, console.Lines().size()) << k.method;
            EXPECT_EQ(std::string::npos, console.Text().find("Injected"));
        }
    }
}
} // namespace
