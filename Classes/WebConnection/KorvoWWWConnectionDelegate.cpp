#include "Classes/WebConnection/KorvoWWWConnectionDelegate.h"

#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"

#include <climits>
#include <cstdlib>
#include <map>

// [SECTION] Classes by name
const char* WWWDelegateClassName = "KorvoWWWConnectionDelegate";
const char* WWWRequestProviderClassName = "KorvoWWWRequestDefaultProvider";

namespace
{
struct ClassRegistry
{
    std::mutex mutex;
    std::map<std::string, WWWConnectionDelegateFactory> delegates;
    std::map<std::string, WWWRequestProvider> providers;

    ClassRegistry()
    {
        delegates["KorvoWWWConnectionDelegate"] = [] {
            return std::shared_ptr<KorvoWWWConnectionDelegate>(std::make_shared<KorvoWWWConnectionDelegate>());
        };
        delegates["KorvoWWWConnectionSelfSignedCertDelegate"] = [] {
            return std::shared_ptr<KorvoWWWConnectionDelegate>(
                std::make_shared<KorvoWWWConnectionSelfSignedCertDelegate>());
        };
        providers["KorvoWWWRequestDefaultProvider"] = KorvoWWWRequestDefaultProvider;
    }
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry(); // lives for the process, like the classes
    return *registry;
}

[[noreturn]] void StopProcess(const char* message)
{
    FatalErrorString(message);
    std::abort();
}
} // namespace

void RegisterWWWConnectionDelegateClass(const char* name, WWWConnectionDelegateFactory factory)
{
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.delegates[name] = factory;
}

void RegisterWWWRequestProviderClass(const char* name, WWWRequestProvider provider)
{
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.providers[name] = provider;
}

std::unique_ptr<URLRequest> KorvoWWWRequestDefaultProvider(const std::string& method, const URL& url,
                                                           const URLHeaderFields& headers)
{
    std::unique_ptr<URLRequest> request(new URLRequest());
    request->url = url;
    request->method = method;
    for (const URLHeaderFields::Field& f : headers.Fields())
        request->headers.Set(f.first, f.second);
    return request;
}

// [SECTION] Creation
std::shared_ptr<KorvoWWWConnectionDelegate> KorvoWWWConnectionDelegate::NewDelegateWithURL(const URL& url,
                                                                                          void* udata)
{
    WWWConnectionDelegateFactory factory = nullptr;
    {
        ClassRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.delegates.find(WWWDelegateClassName != nullptr ? WWWDelegateClassName : "");
        if (it != r.delegates.end())
            factory = it->second;
    }
    std::shared_ptr<KorvoWWWConnectionDelegate> delegate = factory != nullptr ? factory() : nullptr;
    if (delegate == nullptr)
        StopProcess("You MUST subclass KorvoWWWConnectionDelegate");
    delegate->InitWithURL(url, udata);
    return delegate;
}

std::shared_ptr<KorvoWWWConnectionDelegate> KorvoWWWConnectionDelegate::NewDelegateWithCStringURL(const char* text,
                                                                                                 void* udata)
{
    URL url;
    URL::Parse(text != nullptr ? std::string(text) : std::string(), url); // not a URL: the transfer fails later
    return NewDelegateWithURL(url, udata);
}

std::unique_ptr<URLRequest> KorvoWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method,
                                                                                const URL& url,
                                                                                const URLHeaderFields& headers)
{
    WWWRequestProvider provider = nullptr;
    {
        ClassRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.providers.find(WWWRequestProviderClassName != nullptr ? WWWRequestProviderClassName : "");
        if (it != r.providers.end())
            provider = it->second;
    }
    if (provider == nullptr)
        StopProcess("You MUST implement KorvoWWWRequestProvider protocol");
    return provider(method, url, headers);
}

void KorvoWWWConnectionDelegate::InitWithURL(const URL& inURL, void* inUdata)
{
    m_RetryCount = 0;
    url = inURL.HasUserInfo() ? ExtractUserPassFromUrl(inURL) : inURL;
    udata = inUdata;
    if (url.GetScheme() == "http")
        printf_console("You are using download over http. Currently korvo adds NSAllowsArbitraryLoads to Info.plist "
                       "to simplify transition, but it will be removed soon. Please consider updating to https.\n");
}

URL KorvoWWWConnectionDelegate::ExtractUserPassFromUrl(const URL& source)
{
    user = source.GetUser();
    password = source.GetPassword();
    // The query stays: dropping it would send a different request than the caller asked for.
    const std::string text = Format("%s://%s%s%s%s%s%s%s%s", source.GetScheme().c_str(), source.GetHost().c_str(),
                                    source.HasPort() ? ":" : "",
                                    source.HasPort() ? std::to_string(source.GetPort()).c_str() : "",
                                    source.GetPath().c_str(), source.HasQuery() ? "?" : "",
                                    source.HasQuery() ? source.GetQuery().c_str() : "",
                                    source.HasFragment() ? "#" : "",
                                    source.HasFragment() ? source.GetFragment().c_str() : "");
    URL result;
    URL::Parse(text, result);
    return result;
}

// [SECTION] Request, connection and the done signal
std::unique_ptr<URLRequest> KorvoWWWConnectionDelegate::CopyRequest()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Request ? std::make_unique<URLRequest>(*m_Request) : nullptr;
}

std::unique_ptr<URLRequest> KorvoWWWConnectionDelegate::PrepareSend(const void* data, unsigned length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Request)
        return nullptr;
    if (data != nullptr && length != 0)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Request->body.assign(bytes, bytes + length);
        m_Request->headers.Set("Content-Length", Format("%u", length)); // decimal; unsigned past 2 GB
    }
    return std::make_unique<URLRequest>(*m_Request);
}

void KorvoWWWConnectionDelegate::SetRequest(std::unique_ptr<URLRequest> request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Request = std::move(request);
}

void KorvoWWWConnectionDelegate::SetConnection(std::shared_ptr<URLConnection> connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Connection = std::move(connection);
}

std::shared_ptr<URLConnection> KorvoWWWConnectionDelegate::GetConnection()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connection;
}

namespace
{
std::atomic<int> s_TransfersInFlight{0};
}

bool KorvoWWWConnectionDelegate::TransfersInFlight() { return s_TransfersInFlight.load() > 0; }

void KorvoWWWConnectionDelegate::BeginTransfer()
{
    if (!m_InFlight.exchange(true))
        s_TransfersInFlight.fetch_add(1);
}

void KorvoWWWConnectionDelegate::EndTransfer()
{
    if (m_InFlight.exchange(false))
        s_TransfersInFlight.fetch_sub(1);
}

void KorvoWWWConnectionDelegate::SignalConnection()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Request.reset();
        m_Done = true;
    }
    EndTransfer();
    m_Condition.notify_all();
}

void KorvoWWWConnectionDelegate::WaitOnCondition()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock, [this] { return m_Done; });
}

bool KorvoWWWConnectionDelegate::IsDone()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Done;
}

void KorvoWWWConnectionDelegate::CancelConnection()
{
    if (std::shared_ptr<URLConnection> connection = GetConnection())
        connection->Cancel();
}

void KorvoWWWConnectionDelegate::WaitForReportInProgress()
{
    // A report runs under the report lock; taking it once means none is still running. The
    // worker itself (a transport that aborts from inside a report) must not wait on itself.
    if (m_ReportThread.load() == std::this_thread::get_id())
        return;
    std::lock_guard<std::mutex> lock(m_ReportMutex);
}

void KorvoWWWConnectionDelegate::Cancel()
{
    shouldAbort.store(true);
    WaitForReportInProgress();
    CancelConnection();
    SignalConnection();
}

void KorvoWWWConnectionDelegate::Cleanup()
{
    shouldAbort.store(true);
    WaitForReportInProgress();
    CancelConnection();
    // Wake anyone blocked on the connection: after a destroy nothing else ever would.
    SignalConnection();
    SetConnection(nullptr);
}

KorvoWWWConnectionDelegate::ReportScope::ReportScope(KorvoWWWConnectionDelegate& d) : m_Delegate(d)
{
    m_Delegate.m_ReportMutex.lock();
    m_Delegate.m_ReportThread.store(std::this_thread::get_id());
    m_Open = !m_Delegate.shouldAbort.load();
}

KorvoWWWConnectionDelegate::ReportScope::~ReportScope()
{
    m_Delegate.m_ReportThread.store(std::thread::id());
    m_Delegate.m_ReportMutex.unlock();
}

// [SECTION] Connection events
void KorvoWWWConnectionDelegate::HandleResponse(URLConnection& connection, const URLResponse& response)
{
    ReportScope report(*this);
    if (!report)
    {
        SignalConnection();
        connection.Cancel();
        return;
    }
    m_Status = 200;
    if (response.isHTTP)
    {
        m_Status = response.statusCode;
        const char* reason = LocalizedStringForStatusCode(m_Status);
        std::string header;
        header.reserve(1024);
        header += Format("Status: HTTP/1.1 %d %s\n", m_Status, reason);
        for (const URLHeaderFields::Field& f : response.headers.Fields())
        {
            header += f.first;
            header += ": ";
            header += f.second;
            header += '\n';
        }
        m_ResponseHeader = std::move(header);
        const int64_t length = response.expectedContentLength;
        m_EstimatedLength = (length > 0 && !(m_Status >= 300 && m_Status <= 399))
                                ? uint32_t(length > int64_t(UINT_MAX) ? UINT_MAX : length)
                                : 0;
        if (m_Status >= 400)
            KorvoReportWWWStatusError(udata, m_Status, reason);
        KorvoReportWWWReceivedResponse(udata, m_Status, m_EstimatedLength, m_ResponseHeader.c_str());
    }
    else
        KorvoReportWWWReceivedResponse(udata, m_Status, m_EstimatedLength, nullptr);
}

void KorvoWWWConnectionDelegate::DidReceiveResponse(URLConnection& connection, const URLResponse& response)
{
    NoteClockHoldProgress();
    HandleResponse(connection, response);
}

void KorvoWWWConnectionDelegate::DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length)
{
    NoteClockHoldProgress();
    ReportScope report(*this);
    if (!report)
    {
        SignalConnection();
        connection.Cancel();
        return;
    }
    KorvoReportWWWReceivedData(udata, bytes, unsigned(length), m_EstimatedLength);
}

void KorvoWWWConnectionDelegate::DidFinishLoading(URLConnection& connection)
{
    {
        ReportScope report(*this);
        if (!report)
            return;
        KorvoReportWWWFinishedLoadingData(udata);
    }
    SignalConnection();
}

void KorvoWWWConnectionDelegate::DidFailWithError(URLConnection& connection, const URLError& error)
{
    {
        ReportScope report(*this);
        if (!report)
            return;
        KorvoReportWWWStatusError(udata, error.code, error.localizedDescription.c_str());
        KorvoReportWWWFinishedLoadingData(udata);
    }
    SignalConnection();
}

void KorvoWWWConnectionDelegate::DidSendBodyData(URLConnection& connection, int64_t, int64_t totalBytesWritten,
                                                 int64_t totalBytesExpectedToWrite)
{
    ReportScope report(*this);
    if (!report)
        return;
    KorvoReportWWWSentData(udata, int(totalBytesWritten), int(totalBytesExpectedToWrite));
}

std::optional<URLRequest> KorvoWWWConnectionDelegate::WillSendRequest(URLConnection& connection,
                                                                      const URLRequest& proposed,
                                                                      const URLResponse& redirectResponse)
{
    if (!manuallyHandleRedirect.load())
        return proposed;
    URLResponse reported = redirectResponse;
    reported.headers.Set("Location", proposed.url.GetAbsoluteString());
    HandleResponse(connection, reported);
    SignalConnection();
    connection.Cancel();
    return std::nullopt;
}

URLChallengeAnswer KorvoWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(
    URLConnection& connection, const URLAuthenticationChallenge& challenge)
{
    URLChallengeAnswer answer;
    if (HandleAuthenticationChallenge(connection, challenge, answer))
        return answer;
    const int previous = m_RetryCount++;
    answer.disposition = kURLChallengeCancel;
    if (previous > 0)
        return answer; // a second challenge: the credential was refused
    // The credential was written for the URL's own origin. A challenge from wherever a redirect
    // led (another host or port, or plain http after https) is answered as if there were none.
    const bool sameOrigin = !challenge.isProxy && challenge.protocol == url.GetScheme() &&
                            URLHeaderFields::NamesEqual(challenge.host, url.GetHost()) &&
                            challenge.port == url.GetEffectivePort();
    if (sameOrigin && !user.empty() && !password.empty())
    {
        answer.disposition = kURLChallengeUseCredential;
        answer.user = user;
        answer.password = password;
    }
    return answer;
}
