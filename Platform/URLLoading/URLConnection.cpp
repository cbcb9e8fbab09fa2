// URLConnection over libcurl.
// Index:
//   [SECTION] libcurl state shared by all connections (global init, DNS and TLS session share,
//             one multi handle per thread)
//   [SECTION] One exchange: a single request and its response (head parsing, body, progress)
//   [SECTION] URLConnection (challenges, redirects, the easy-handle set-up and the run loop)

#include "Platform/URLLoading/URLConnection.h"

#include "Platform/URLLoading/URLLoadingSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HTTPToken.h"

#include <cerrno>
#include <cmath>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// [SECTION] libcurl state shared by all connections
namespace
{
std::once_flag s_InitOnce;
CURLSH* s_Share = nullptr;
std::mutex s_ShareLocks[CURL_LOCK_DATA_LAST];

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    s_ShareLocks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*)
{
    s_ShareLocks[data].unlock();
}

void InitCurl()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s_Share = curl_share_init();
    curl_share_setopt(s_Share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(s_Share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(s_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(s_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

// Each thread that runs connections keeps one multi handle, and with it a cache of open
// connections, so requests that follow each other on a queue thread reuse their connection.
struct ThreadMulti
{
    CURLM* multi = curl_multi_init();
    ~ThreadMulti() { curl_multi_cleanup(multi); }
};

CURLM* ThisThreadMulti()
{
    thread_local ThreadMulti t;
    return t.multi;
}

// The folder of hashed system roots, so that extra anchors given as the CA file add to the
// system's store instead of replacing it.
const char* SystemCertificateFolder()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return (info != nullptr && info->capath != nullptr) ? info->capath : "/etc/ssl/certs";
}

bool IsValidHeaderText(std::string_view s)
{
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// The local path a file URL names, percent-decoded as libcurl opens it; empty when it cannot be
// decoded or holds a zero byte.
std::string FilePathOf(CURL* easy, const URL& url)
{
    int length = 0;
    char* decoded = curl_easy_unescape(easy, url.GetPath().c_str(), int(url.GetPath().size()), &length);
    if (decoded == nullptr)
        return std::string();
    std::string path(decoded, size_t(length));
    curl_free(decoded);
    return path.find('\0') == std::string::npos ? path : std::string();
}

// Why a file URL's file cannot be opened for reading: its errno, 0 when it can.
long FileOpenError(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // never waits on a FIFO
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && URLHeaderFields::NamesEqual(s.substr(0, prefix.size()), prefix);
}

std::string RealmOf(std::string_view offer)
{
    size_t pos = offer.find("realm=\"");
    if (pos == std::string_view::npos)
        return std::string();
    pos += 7;
    size_t end = offer.find('"', pos);
    return std::string(offer.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
}
} // namespace

// [SECTION] One exchange: a single request and its response
struct URLConnection::Exchange
{
    Exchange(URLConnection& c, const URLRequest& r, CURL* e) : connection(c), request(r), easy(e), isFile(r.url.IsFileURL()) {}

    URLConnection& connection;
    const URLRequest& request;
    CURL* easy;
    bool isFile;

    URLResponse response; // the response whose head is being read
    bool headersDone = false;
    bool delivered = false;
    // The credential is for a scheme that needs the server's challenge (Digest): libcurl sends the
    // request once without it, reads the 401 and sends it again answered. That first 401 is not a
    // refusal of the credential.
    bool authProbe = false;
    bool probeSkipped = false; // that first 401 was read and passed over
    std::string lastName; // for continued header lines

    bool stopped = false; // a callback ended the transfer on purpose, with this outcome
    Outcome outcome = kOutcomeFinished;
    URLRequest next;
    URLError error;
    curl_off_t uploaded = 0;

    void Stop(Outcome o)
    {
        stopped = true;
        outcome = o;
    }
};

struct URLConnectionCallbacks
{
    typedef URLConnection::Exchange Exchange;

    static void DeliverFileResponse(Exchange& ex)
    {
        URLResponse r;
        r.url = ex.request.url;
        curl_off_t length = -1;
        if (curl_easy_getinfo(ex.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        r.expectedContentLength = length;
        ex.delivered = true;
        ex.connection.m_Delegate.DidReceiveResponse(ex.connection, r);
    }

    static size_t Header(char* data, size_t size, size_t count, void* user)
    {
        Exchange& ex = *static_cast<Exchange*>(user);
        const size_t length = size * count;
        if (ex.connection.IsCancelled())
            return 0;
        if (ex.isFile || ex.headersDone)
            return length; // a file's synthetic fields and trailers are not part of the response head
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);

        int status = 0;
        if (ParseHTTPStatusLine(line, status))
        {
            // Every status line starts a new head: interim responses leave nothing behind.
            ex.response = URLResponse();
            ex.response.isHTTP = true;
            ex.response.url = ex.request.url;
            ex.response.statusCode = status;
            ex.lastName.clear();
            return length;
        }
        if (line.empty())
        {
            if (ex.response.statusCode >= 100 && ex.response.statusCode < 200)
                return length; // interim; the final status line follows
            ex.headersDone = true;
            return ex.connection.HeadersComplete(ex) ? length : 0;
        }
        if ((line.front() == ' ' || line.front() == '\t') && !ex.lastName.empty())
        {
            std::string_view name, value;
            std::string joined = std::string("x:") + std::string(line);
            if (ParseHTTPHeaderLine(joined, name, value))
                if (const std::string* old = ex.response.headers.Find(ex.lastName))
                    ex.response.headers.Set(ex.lastName, *old + " " + std::string(value));
            return length;
        }
        std::string_view name, value;
        if (ParseHTTPHeaderLine(line, name, value))
        {
            ex.response.headers.Add(name, value);
            ex.lastName.assign(name);
        }
        return length;
    }

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        Exchange& ex = *static_cast<Exchange*>(user);
        const size_t length = size * count;
        URLConnection& c = ex.connection;
        if (c.IsCancelled())
            return 0;
        if (ex.isFile && !ex.delivered)
        {
            DeliverFileResponse(ex);
            if (c.IsCancelled())
                return 0;
        }
        if (!ex.delivered)
            return length;
        c.m_Delegate.DidReceiveData(c, reinterpret_cast<const uint8_t*>(data), length);
        return c.IsCancelled() ? 0 : length;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
    {
        Exchange& ex = *static_cast<Exchange*>(user);
        URLConnection& c = ex.connection;
        if (c.IsCancelled())
            return 1;
        if (ulnow > ex.uploaded)
        {
            curl_off_t written = ulnow - ex.uploaded;
            ex.uploaded = ulnow;
            c.m_Delegate.DidSendBodyData(c, written, ulnow, ultotal);
        }
        return c.IsCancelled() ? 1 : 0;
    }
};

// [SECTION] URLConnection
URLConnection::URLConnection(URLRequest request, URLConnectionDelegate& delegate)
    : m_Request(std::move(request)), m_Delegate(delegate)
{
    InitializeLibrary();
}

void URLConnection::InitializeLibrary()
{
    std::call_once(s_InitOnce, InitCurl);
}

URLConnection::~URLConnection() = default;

void URLConnection::Cancel()
{
    m_Cancelled.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    if (m_RunningMulti != nullptr)
        curl_multi_wakeup(static_cast<CURLM*>(m_RunningMulti));
}

bool URLConnection::HeadersComplete(Exchange& ex)
{
    URLResponse& r = ex.response;
    r.expectedContentLength = ParseContentLength(r.headers.Find("Content-Length"));
    const int status = r.statusCode;

    if (status == 401 && ex.authProbe)
    {
        ex.authProbe = false;
        ex.probeSkipped = true;
        ex.headersDone = false; // the answered request's response follows
        return true;
    }
    if (status == 401)
    {
        const std::string* offer = r.headers.Find("WWW-Authenticate");
        long method = 0;
        if (offer != nullptr)
            method = StartsWithNoCase(*offer, "Basic") ? CURLAUTH_BASIC
                   : StartsWithNoCase(*offer, "Digest") ? CURLAUTH_DIGEST : 0;
        if (method != 0)
        {
            URLAuthenticationChallenge challenge;
            challenge.protocol = ex.request.url.GetScheme();
            challenge.host = ex.request.url.GetHost();
            challenge.port = ex.request.url.GetEffectivePort();
            challenge.realm = RealmOf(*offer);
            challenge.authenticationMethod = method == CURLAUTH_BASIC ? "Basic" : "Digest";
            challenge.previousFailureCount = m_ChallengesAnswered;
            URLChallengeAnswer answer = m_Delegate.WillSendRequestForAuthenticationChallenge(*this, challenge);
            if (IsCancelled())
                return false;
            if (answer.disposition == kURLChallengeUseCredential)
            {
                m_User = answer.user;
                m_Password = answer.password;
                m_AuthMethods = method;
                m_AuthScheme = challenge.protocol;
                m_AuthHost = challenge.host;
                m_AuthPort = challenge.port;
                ++m_ChallengesAnswered;
                ex.Stop(kOutcomeRetry);
                return false;
            }
            if (answer.disposition == kURLChallengeCancel)
            {
                ex.error = MakeURLError(kURLErrorUserCancelledAuthentication);
                ex.Stop(kOutcomeFailed);
                return false;
            }
        }
    }

    const bool followable = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const std::string* location = followable ? r.headers.Find("Location") : nullptr;
    if (location != nullptr && !location->empty())
    {
        URL target;
        if (!URL::Resolve(ex.request.url, *location, target))
        {
            ex.error = MakeURLError(kURLErrorRedirectToNonExistentLocation);
            ex.Stop(kOutcomeFailed);
            return false;
        }
        URLRequest proposed = ex.request;
        proposed.url = target;
        const bool toGet = (status == 303 && proposed.method != "HEAD") ||
                           ((status == 301 || status == 302) && proposed.method == "POST");
        if (toGet)
        {
            proposed.method = "GET";
            proposed.body.clear();
            proposed.headers.Remove("Content-Length");
            proposed.headers.Remove("Content-Type");
        }
        std::optional<URLRequest> follow = m_Delegate.WillSendRequest(*this, proposed, r);
        if (IsCancelled())
            return false;
        if (follow)
        {
            if (!follow->url.IsHTTPFamily())
            {
                // A server must not be able to send the client to its local files.
                ex.error = MakeURLError(kURLErrorUnsupportedURL);
                ex.Stop(kOutcomeFailed);
                return false;
            }
            ex.next = std::move(*follow);
            ex.Stop(kOutcomeFollow);
            return false;
        }
    }

    ex.delivered = true;
    m_Delegate.DidReceiveResponse(*this, r);
    return !IsCancelled();
}

URLConnection::Outcome URLConnection::Perform(const URLRequest& request, URLRequest& next, URLError& error)
{
    if (!request.url.IsValid())
    {
        error = MakeURLError(kURLErrorBadURL);
        return kOutcomeFailed;
    }
    if (!IsHTTPToken(request.method))
    {
        // A space or line break would let the method write its own request line; the text is not logged.
        ErrorString("Request not sent: its method is not an HTTP token");
        error = MakeURLError(kURLErrorBadURL);
        return kOutcomeFailed;
    }
    CURL* easy = curl_easy_init();
    CURLM* multi = ThisThreadMulti();
    if (easy == nullptr || multi == nullptr)
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        error = MakeURLError(kURLErrorUnknown);
        return kOutcomeFailed;
    }
    Exchange ex(*this, request, easy);
    std::string filePath;
    if (ex.isFile)
    {
        // libcurl reads a directory as an empty file; the loading system refuses it.
        filePath = FilePathOf(easy, request.url);
        struct stat info;
        if (!filePath.empty() && stat(filePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            curl_easy_cleanup(easy);
            error = MakeURLError(kURLErrorFileIsDirectory);
            return kOutcomeFailed;
        }
    }
    const URLLoadingSettings settings = GetURLLoadingSettings();
    const double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : settings.timeoutSeconds;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.GetAbsoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.additionalTrustAnchorsFile.empty())
    {
        // Part of the TLS configuration, so connections and sessions made under other trust
        // settings are never reused for this one.
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.additionalTrustAnchorsFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, SystemCertificateFolder());
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, s_Share);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024L);
    if (!ex.isFile)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // No idle time-out exists by default: a connect, or a transfer that moves nothing, ends after
    // the time-out.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeout * 1000.0));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(std::lround(timeout))));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, URLConnectionCallbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, URLConnectionCallbacks::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, URLConnectionCallbacks::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    if (!request.body.empty())
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    else if (request.method == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (request.method == "POST" || request.method == "PUT")
    {
        // A method that carries content says "Content-Length: 0" when it has none.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());

    curl_slist* headers = nullptr;
    for (const URLHeaderFields::Field& f : request.headers.Fields())
    {
        if (f.first.empty() || f.first.find(':') != std::string::npos || !IsValidHeaderText(f.first) ||
            !IsValidHeaderText(f.second))
        {
            // A line break would let a value write further header lines; the value is never logged.
            ErrorString(std::string("Request header dropped, its name or value holds a line break: ") +
                        (IsValidHeaderText(f.first) ? f.first : std::string("(unprintable)")));
            continue;
        }
        std::string line = f.second.empty() ? f.first + ";" : f.first + ": " + f.second;
        headers = curl_slist_append(headers, line.c_str());
    }
    if (request.headers.Find("Expect") == nullptr)
        headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip before a body
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    // The credential goes back only to the origin that asked for it: a redirect elsewhere, or to
    // plain http on the same host, travels without it.
    if (m_AuthMethods != 0 && request.url.GetScheme() == m_AuthScheme &&
        URLHeaderFields::NamesEqual(request.url.GetHost(), m_AuthHost) && request.url.GetEffectivePort() == m_AuthPort)
    {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, m_AuthMethods);
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_User.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_Password.c_str());
        ex.authProbe = m_AuthMethods != CURLAUTH_BASIC;
    }

    // The run loop: curl_multi_poll sleeps until the socket moves, a curl timer fires or Cancel
    // wakes it.
    CURLcode result = CURLE_OK;
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_RunningMulti = multi;
    }
    curl_multi_add_handle(multi, easy);
    bool done = false;
    while (!done && !IsCancelled())
    {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            {
                result = msg->data.result;
                done = true;
            }
        if (!done && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, easy);
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_RunningMulti = nullptr;
    }

    long verifyResult = 0, osErrno = 0;
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    if (ex.isFile && result == CURLE_FILE_COULDNT_READ_FILE && !filePath.empty())
        osErrno = FileOpenError(filePath); // libcurl keeps no errno for a file it cannot open

    Outcome outcome;
    if (IsCancelled())
        outcome = kOutcomeCancelled;
    else if (ex.stopped)
    {
        next = std::move(ex.next);
        error = ex.error;
        outcome = ex.outcome;
    }
    else if (result == CURLE_OK)
    {
        outcome = kOutcomeFinished;
        if (!ex.delivered)
        {
            if (ex.isFile)
                URLConnectionCallbacks::DeliverFileResponse(ex);
            else
            {
                // No response after a passed-over 401: libcurl could not answer its challenge.
                error = MakeURLError(ex.probeSkipped ? kURLErrorUserCancelledAuthentication
                                                     : kURLErrorBadServerResponse);
                outcome = kOutcomeFailed;
            }
        }
    }
    else
    {
        error = MakeURLError(URLErrorCodeFromCurl(result, verifyResult, osErrno));
        outcome = kOutcomeFailed;
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    return outcome;
}

void URLConnection::Run()
{
    if (m_Started.exchange(true))
        return;
    URLRequest request = m_Request;
    int redirects = 0, retries = 0;
    for (;;)
    {
        if (IsCancelled())
            return;
        URLRequest next;
        URLError error;
        const Outcome outcome = Perform(request, next, error);
        if (IsCancelled())
            return;
        switch (outcome)
        {
        case kOutcomeCancelled:
            return;
        case kOutcomeFinished:
            m_Delegate.DidFinishLoading(*this);
            return;
        case kOutcomeFailed:
            m_Delegate.DidFailWithError(*this, error);
            return;
        case kOutcomeRetry:
            if (++retries > kMaxRedirects)
            {
                m_Delegate.DidFailWithError(*this, MakeURLError(kURLErrorUserCancelledAuthentication));
                return;
            }
            break;
        case kOutcomeFollow:
            if (++redirects > kMaxRedirects)
            {
                m_Delegate.DidFailWithError(*this, MakeURLError(kURLErrorHTTPTooManyRedirects));
                return;
            }
            request = std::move(next);
            break;
        }
    }
}
