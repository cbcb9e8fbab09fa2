#pragma once
// The shell's web connection: one KorvoWWWConnectionDelegate per request, run by a URLConnection
// on a thread of the web or file operation queue, reporting to the engine's transport through the
// KorvoReportWWW* functions (Runtime/WebRequest/WebConnectionAPI.h).
//
// The delegate and request-provider classes are looked up by name (WWWDelegateClassName,
// WWWRequestProviderClassName) so an application can register its own in their place.
//
// Lifetime: the C handle and the queued operation share the delegate; destroying the handle while
// the operation runs is safe. Cancel and destroy wait for a report already in progress on the
// worker, so the transport may be freed as soon as they return; they also wake every thread
// blocked on the connection.

#include "Platform/URLLoading/URLConnection.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class KorvoWWWConnectionDelegate : public URLConnectionDelegate
{
public:
    KorvoWWWConnectionDelegate() = default;
    ~KorvoWWWConnectionDelegate() override { EndTransfer(); }

    // Transfers sent and not yet done (finished, failed or cancelled), process-wide; the virtual
    // clock holds while there are any. BeginTransfer counts this delegate's once, before it is
    // queued; EndTransfer (also called by SignalConnection) uncounts it once.
    static bool TransfersInFlight();
    void BeginTransfer();
    void EndTransfer();

    // A delegate of the class named by WWWDelegateClassName, initialised with the URL.
    static std::shared_ptr<KorvoWWWConnectionDelegate> NewDelegateWithURL(const URL& url, void* udata);
    // Null when the text is not a URL.
    static std::shared_ptr<KorvoWWWConnectionDelegate> NewDelegateWithCStringURL(const char* url, void* udata);
    // A request from the provider named by WWWRequestProviderClassName.
    static std::unique_ptr<URLRequest> NewRequestForHTTPMethod(const std::string& method, const URL& url,
                                                               const URLHeaderFields& headers);

    // Moves user name and password out of the URL; the result keeps scheme, host, port, path,
    // query and fragment. They answer one challenge, and only one from the URL's own origin
    // (scheme, host and port).
    void InitWithURL(const URL& url, void* udata);
    URL ExtractUserPassFromUrl(const URL& url);

    // Destroy: abort, cancel, wake waiters; no report follows.
    void Cleanup();
    // KorvoShouldCancelWWW: abort, cancel, signal done; no report follows.
    void Cancel();
    void SignalConnection();
    void WaitOnCondition();
    bool IsDone();

    // The hook a subclass answers a challenge with; true when it has (answer filled).
    virtual bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge,
                                               URLChallengeAnswer& answer)
    {
        return false;
    }

    // URLConnectionDelegate
    std::optional<URLRequest> WillSendRequest(URLConnection& connection, const URLRequest& proposed,
                                              const URLResponse& redirectResponse) override;
    URLChallengeAnswer WillSendRequestForAuthenticationChallenge(URLConnection& connection,
                                                                 const URLAuthenticationChallenge& challenge) override;
    void DidReceiveResponse(URLConnection& connection, const URLResponse& response) override;
    void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void DidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void DidFinishLoading(URLConnection& connection) override;
    void DidFailWithError(URLConnection& connection, const URLError& error) override;

    // Properties.
    void* udata = nullptr;
    URL url; // without user information
    std::string user;
    std::string password;
    std::atomic<bool> shouldAbort{false};
    std::atomic<bool> manuallyHandleRedirect{false};

    // A copy of the request; null once the connection is done.
    std::unique_ptr<URLRequest> CopyRequest();
    void SetRequest(std::unique_ptr<URLRequest> request);
    // Attaches a body (with its "Content-Length") when data and length are non-zero and returns
    // the request to send; null when the connection is already done.
    std::unique_ptr<URLRequest> PrepareSend(const void* data, unsigned length);
    void SetConnection(std::shared_ptr<URLConnection> connection);
    std::shared_ptr<URLConnection> GetConnection();

    const std::string& GetResponseHeader() const { return m_ResponseHeader; }
    int GetStatus() const { return m_Status; }
    uint32_t GetEstimatedLength() const { return m_EstimatedLength; }
    int GetRetryCount() const { return m_RetryCount; }

protected:
    // Holds the report lock for one report and refuses when aborted.
    class ReportScope
    {
    public:
        explicit ReportScope(KorvoWWWConnectionDelegate& d);
        ~ReportScope();
        explicit operator bool() const { return m_Open; }

    private:
        KorvoWWWConnectionDelegate& m_Delegate;
        bool m_Open;
    };

    void HandleResponse(URLConnection& connection, const URLResponse& response);
    void CancelConnection();
    void WaitForReportInProgress();

private:
    std::mutex m_Mutex; // request, connection, done
    std::condition_variable m_Condition;
    bool m_Done = false;
    std::atomic<bool> m_InFlight{false};
    std::unique_ptr<URLRequest> m_Request;
    std::shared_ptr<URLConnection> m_Connection;

    std::mutex m_ReportMutex;
    std::atomic<std::thread::id> m_ReportThread{};

    std::string m_ResponseHeader;
    int m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    int m_RetryCount = 0;
};

// Server trust is always evaluated under the standard policy for the challenge's host by the
// loading layer, which is what this class asks for; it keeps its name for applications that
// choose it.
class KorvoWWWConnectionSelfSignedCertDelegate : public KorvoWWWConnectionDelegate
{
};

// The default request provider: URL, method, then every header field.
std::unique_ptr<URLRequest> KorvoWWWRequestDefaultProvider(const std::string& method, const URL& url,
                                                           const URLHeaderFields& headers);

typedef std::shared_ptr<KorvoWWWConnectionDelegate> (*WWWConnectionDelegateFactory)();
typedef std::unique_ptr<URLRequest> (*WWWRequestProvider)(const std::string& method, const URL& url,
                                                          const URLHeaderFields& headers);

// Class names looked up when a connection starts; defaults "KorvoWWWConnectionDelegate" and
// "KorvoWWWRequestDefaultProvider". A name that is not registered stops the process.
extern const char* WWWDelegateClassName;
extern const char* WWWRequestProviderClassName;
void RegisterWWWConnectionDelegateClass(const char* name, WWWConnectionDelegateFactory factory);
void RegisterWWWRequestProviderClass(const char* name, WWWRequestProvider provider);
