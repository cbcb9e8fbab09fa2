// The engine's transport over the real shell connection and the loopback server.

#include "Platform/URLLoading/URLError.h"
#include "Platform/URLLoading/URLLoadingSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
// One request as the engine's web request would drive it.
struct Request
{
    StatusHelper status;
    HeaderHelper headers;
    ResponseHelper response{&status, &headers};
    DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
    UploadHandlerRaw* upload = nullptr;
    TransportiPhone* transport = new TransportiPhone();
    int started = -1;

    Request(const std::string& url, int method = kKorvoWebRequestMethodGet, const std::string& body = std::string(),
            uint32_t completion = TransportiPhone::kUnknownLength)
    {
        if (!body.empty())
            upload = new UploadHandlerRaw(body.data(), uint32_t(body.size()));
        started = transport->DoRequest(url, completion, method, "", false, false, nullptr, upload, download, &response,
                                       false);
    }
    ~Request()
    {
        delete transport;
        download->Release();
        if (upload)
            upload->Release();
    }
    Request& Wait()
    {
        transport->BlockUntilDone();
        return *this;
    }
    std::string Body() const { return std::string(reinterpret_cast<const char*>(download->GetBytes()), download->GetLength()); }
};

class WebTransport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Quiet = fopen("/dev/null", "w");
        SetConsoleFile(s_Quiet);
        URLLoadingSettings settings;
        settings.additionalTrustAnchorsFile = Server().CertificateFile();
        SetURLLoadingSettings(settings);
    }
    static void TearDownTestSuite()
    {
        SetConsoleFile(nullptr);
        fclose(s_Quiet);
    }
    static LoopbackServer& Server() { return LoopbackServer::Shared(); }
    static FILE* s_Quiet;
};
FILE* WebTransport::s_Quiet = nullptr;

TEST_F(WebTransport, GetFillsStatusHeadersAndBody)
{
    for (const std::string& url : {Server().HttpURL("/hello"), Server().HttpsURL("/hello"), Server().HttpURL("/redirect/302")})
    {
        Request r(url);
        EXPECT_EQ(0, r.started);
        r.Wait();
        EXPECT_TRUE(r.transport->IsDone());
        EXPECT_EQ(0, r.transport->GetErrorCode()) << url;
        EXPECT_EQ(200, r.status.GetStatusCode());
        EXPECT_EQ("hello", r.Body()) << url;
        ASSERT_NE(nullptr, r.headers.Get("Status"));
        EXPECT_EQ("HTTP/1.1 200 OK", *r.headers.Get("status"));
        ASSERT_NE(nullptr, r.headers.Get("content-length"));
        EXPECT_EQ("5", *r.headers.Get("Content-Length"));
        EXPECT_EQ(nullptr, r.headers.Get("Location")) << url; // the redirect's head is not kept
        EXPECT_TRUE(r.download->IsComplete()); // started with an unknown length: told when complete
    }
}

TEST_F(WebTransport, ErrorStatusKeepsReasonAndBody)
{
    Request r(Server().HttpURL("/status/404"));
    r.Wait();
    EXPECT_EQ(kWebErrorGeneric, r.transport->GetErrorCode());
    EXPECT_EQ("Not Found", r.transport->GetSystemError());
    EXPECT_EQ(404, r.status.GetStatusCode());
    EXPECT_EQ("status 404", r.Body());
}

TEST_F(WebTransport, TransportFailuresSetTheirErrorCodes)
{
    struct Case
    {
        std::string url;
        int error;
        int status;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort()) + "/", kWebErrorCannotConnectToHost,
         kURLErrorCannotConnectToHost},
        {Server().HttpsByAddressURL("/hello"), kWebErrorSSLCertificate, kURLErrorServerCertificateUntrusted},
        {Server().HttpURL("/chain/30"), kWebErrorTooManyRedirects, kURLErrorHTTPTooManyRedirects},
    };
    for (const Case& k : cases)
    {
        Request r(k.url);
        r.Wait();
        EXPECT_EQ(k.error, r.transport->GetErrorCode()) << k.url;
        EXPECT_EQ(k.status, r.status.GetStatusCode()) << k.url;
        EXPECT_EQ(LocalizedDescriptionForURLError(k.status), r.transport->GetSystemError());
    }
}

TEST_F(WebTransport, PostSendsTheUploadAndReportsProgress)
{
    struct Upload : UploadHandlerRaw
    {
        Upload() : UploadHandlerRaw("form=1&b=2", 10) {}
        void OnSentData(uint32_t n) override { sent = n; }
        std::atomic<uint32_t> sent{0};
    };
    Upload* upload = new Upload();
    DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
    StatusHelper status;
    HeaderHelper headers;
    headers.SetUnvalidated("Content-Type", "application/octet-stream");
    HeaderHelper responseHeaders;
    ResponseHelper responseHelper{&status, &responseHeaders};
    {
        TransportiPhone t;
        EXPECT_EQ(0, t.DoRequest(Server().HttpURL("/echo"), TransportiPhone::kUnknownLength, kKorvoWebRequestMethodPost,
                                 "", false, false, &headers, upload, download, &responseHelper, false));
        t.BlockUntilDone();
        EXPECT_EQ("POST", *responseHeaders.Get("X-Echo-Method"));
        EXPECT_EQ("10", *responseHeaders.Get("X-Echo-Content-Length"));
        EXPECT_EQ("form=1&b=2", std::string(reinterpret_cast<const char*>(download->GetBytes()), download->GetLength()));
        EXPECT_EQ(10u, upload->sent.load());
    }
    upload->Release();
    download->Release();
}

TEST_F(WebTransport, LargeBodyIsReservedExactlyAndFalseLengthIsNot)
{
    const uint32_t size = 8u << 20;
    Request large(Server().HttpURL("/large?size=" + std::to_string(size)));
    large.Wait();
    ASSERT_EQ(size, large.download->GetLength());
    EXPECT_EQ(size, large.download->GetMemorySize());
    bool same = true;
    for (uint32_t i = 0; i < size && same; i += 4093)
        same = large.download->GetBytes()[i] == uint8_t(i % 251);
    EXPECT_TRUE(same);

    Request lying(Server().HttpURL("/false-length"));
    lying.Wait();
    EXPECT_EQ(kWebErrorGeneric, lying.transport->GetErrorCode()); // the connection was lost
    EXPECT_EQ(10u, lying.download->GetLength());
    EXPECT_LE(lying.download->GetMemorySize(), uint32_t(DownloadHandlerBuffer::kMaxReserveAhead));
}

TEST_F(WebTransport, UnknownLengthCompletesAndProgressStartsAtHalf)
{
    Request r(Server().HttpURL("/held"));
    EXPECT_FLOAT_EQ(0.5f, r.download->GetProgress()); // the server holds the body until released
    Server().ReleaseHeld();
    r.Wait();
    EXPECT_TRUE(r.download->IsComplete());
    EXPECT_FLOAT_EQ(1.0f, r.download->GetProgress());
    EXPECT_EQ("tickticktickticktick", r.Body());
}

TEST_F(WebTransport, AbortDuringTransferThenFreeingAtOnceIsSafe)
{
    for (int i = 0; i < 8; ++i)
    {
        Request* r = new Request(Server().HttpURL("/stall"));
        while (r->download->GetLength() == 0 && !r->transport->IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(kWebErrorAborted, r->transport->Abort());
        EXPECT_TRUE(r->transport->IsDone());
        delete r; // the worker is still in the transfer; nothing may reach the freed transport
    }
}
} // namespace
