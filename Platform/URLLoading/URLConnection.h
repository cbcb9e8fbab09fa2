#pragma once
// URLConnection: one request performed over libcurl on the thread that calls Run.
//
// Implements, for the delegate:
//   - redirects (301, 302, 303, 307, 308 with a Location) offered one by one to WillSendRequest,
//     which returns the request to follow or nothing to take the redirect response as final; a
//     redirect body is never delivered; more than kMaxRedirects fails with
//     kURLErrorHTTPTooManyRedirects; only http and https targets are followed;
//   - 401 challenges (Basic, Digest) offered to WillSendRequestForAuthenticationChallenge; a
//     credential that answered one is sent again only to that challenge's origin (scheme, host,
//     port), never to where a redirect leads;
//   - a method that is not an HTTP token fails the connection with kURLErrorBadURL before anything
//     is sent;
//   - one DidReceiveResponse per final response, DidReceiveData per chunk as it arrives,
//     DidSendBodyData as the body goes out, then DidFinishLoading or DidFailWithError;
//   - server trust: always the standard validation of chain and host name (not offered to the
//     delegate); response bodies are decoded when the server compresses them.
// Cancel (any thread, also from inside a delegate call) ends Run promptly; once cancelled no
// delegate call begins, and a cancelled connection reports neither failure nor completion.

#include "Platform/URLLoading/URLError.h"
#include "Platform/URLLoading/URLRequest.h"
#include "Platform/URLLoading/URLResponse.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

class URLConnection;

struct URLAuthenticationChallenge
{
    std::string protocol; // the challenged request's scheme: "http" or "https"
    std::string host;
    int port = 0;
    std::string realm;
    std::string authenticationMethod; // "Basic" or "Digest"
    int previousFailureCount = 0; // challenges of this connection already answered with a credential
    bool isProxy = false;
};

enum URLChallengeDisposition
{
    kURLChallengeUseCredential,
    kURLChallengePerformDefaultHandling, // the challenge response is delivered as it is
    kURLChallengeCancel, // fails the connection with kURLErrorUserCancelledAuthentication
};

struct URLChallengeAnswer
{
    URLChallengeDisposition disposition = kURLChallengePerformDefaultHandling;
    std::string user;
    std::string password;
};

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    virtual std::optional<URLRequest> WillSendRequest(URLConnection& connection, const URLRequest& proposed,
                                                      const URLResponse& redirectResponse)
    {
        return proposed;
    }
    virtual URLChallengeAnswer WillSendRequestForAuthenticationChallenge(URLConnection& connection,
                                                                         const URLAuthenticationChallenge& challenge)
    {
        return URLChallengeAnswer();
    }
    virtual void DidReceiveResponse(URLConnection& connection, const URLResponse& response) {}
    virtual void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {}
    virtual void DidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                                 int64_t totalBytesExpectedToWrite)
    {
    }
    virtual void DidFinishLoading(URLConnection& connection) {}
    virtual void DidFailWithError(URLConnection& connection, const URLError& error) {}
};

class URLConnection
{
public:
    enum { kMaxRedirects = 16 };

    // Sets the transfer library up, once a process (a connection does it too). The thread that queues
    // connections calls it first, so that no worker thread does it while the process exits.
    static void InitializeLibrary();
    // The delegate must outlive Run.
    URLConnection(URLRequest request, URLConnectionDelegate& delegate);
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Performs the request on this thread; returns once it finished, failed or was cancelled.
    // Runs at most once.
    void Run();
    void Cancel();
    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    const URLRequest& GetOriginalRequest() const { return m_Request; }

private:
    struct Exchange;
    enum Outcome { kOutcomeFinished, kOutcomeFailed, kOutcomeFollow, kOutcomeRetry, kOutcomeCancelled };
    Outcome Perform(const URLRequest& request, URLRequest& next, URLError& error);
    bool HeadersComplete(Exchange& ex);

    friend struct URLConnectionCallbacks;

    const URLRequest m_Request;
    URLConnectionDelegate& m_Delegate;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Started{false};
    std::mutex m_WakeMutex;
    void* m_RunningMulti = nullptr; // the curl multi handle Run waits on, for Cancel to wake
    // The credential that answered the last challenge, sent again with the retried request.
    std::string m_User, m_Password;
    long m_AuthMethods = 0;
    std::string m_AuthScheme, m_AuthHost;
    int m_AuthPort = 0;
    int m_ChallengesAnswered = 0;
};
