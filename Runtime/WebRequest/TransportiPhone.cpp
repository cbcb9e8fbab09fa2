#include "Runtime/WebRequest/TransportiPhone.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HTTPToken.h"
#include "Runtime/WebRequest/WebConnectionAPI.h"

#include <vector>

int KorvoGetWWWErrorFromStatus(int code)
{
    if (code >= -1206 && code <= -1201)
        return kWebErrorSSLCertificate; // server or client certificate problems
    switch (code)
    {
    case 122: return kWebErrorRequestTooLong;
    case 300: return kWebErrorAmbiguousRedirect;
    case 303: return kWebErrorSeeOther;
    case 305: return kWebErrorUseProxy;
    case 306: return kWebErrorUnusedRedirect;
    case -72007: return kWebErrorStreamFailure;
    case -3003: return kWebErrorWriteError; // cannot write file
    case -1200: return kWebErrorSSLConnectFailed; // secure connection failed
    case -1102: return kWebErrorReadError; // no permission to read the file
    case -1016:
    case -1015: return kWebErrorContentDecoding;
    case -1010: return kWebErrorRedirectLocation;
    case -1009: return kWebErrorNotConnected;
    case -1007: return kWebErrorTooManyRedirects;
    case -1004: return kWebErrorCannotConnectToHost;
    case -1003: return kWebErrorCannotResolveHost;
    case -999: return kWebErrorAborted;
    default: return kWebErrorGeneric; // every HTTP status >= 400, the time-out -1001, all others
    }
}

const char* TransportiPhone::MethodText(int method, const std::string& customMethod)
{
    switch (method)
    {
    case kKorvoWebRequestMethodGet: return "GET";
    case kKorvoWebRequestMethodPost: return "POST";
    case kKorvoWebRequestMethodPut: return "PUT";
    case kKorvoWebRequestMethodHead: return "HEAD";
    case kKorvoWebRequestMethodCustom: return customMethod.c_str();
    default: return "unknown";
    }
}

TransportiPhone::~TransportiPhone()
{
    if (m_Connection != nullptr)
        KorvoDestroyWWWConnection(m_Connection);
}

int TransportiPhone::DoRequest(const std::string& url, uint32_t completionNotice, int method,
                               const std::string& customMethod, bool, bool, HeaderHelper* headers,
                               UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                               ResponseHelper* responseHelper, bool blocking)
{
    if (IsAborted())
        return kWebErrorAborted;
    if (method == kKorvoWebRequestMethodCustom && !IsHTTPToken(customMethod))
    {
        // A space, line break or zero byte would write another request line (or be cut off on the
        // way to the connection); nothing is sent, and the text itself is not logged.
        static const char kRefused[] = "Web request not sent: its method is not a valid HTTP token";
        ErrorString(kRefused);
        {
            std::lock_guard<std::mutex> lock(m_SystemErrorMutex);
            m_SystemError = kRefused;
        }
        m_ErrorCode.store(kWebErrorMalformedRequest, std::memory_order_release);
        return kWebErrorMalformedRequest;
    }
    const char* methodText = MethodText(method, customMethod);

    WWWHeaderDictionary dictionary;
    if (headers != nullptr)
    {
        dictionary.reserve(headers->GetHeaders().size());
        for (const auto& kv : headers->GetHeaders())
            dictionary.emplace_back(kv.first, kv.second);
    }

    m_UploadHandler = uploadHandler;
    m_DownloadHandler.store(downloadHandler, std::memory_order_release);
    m_ResponseHelper = responseHelper;
    m_CompletionNotice = downloadHandler != nullptr && completionNotice == kUnknownLength;

    m_Connection = KorvoStartWWWConnectionCustom(this, methodText, headers != nullptr ? &dictionary : nullptr,
                                                 url.c_str());

    std::vector<uint8_t> body;
    if (uploadHandler != nullptr)
    {
        const uint32_t size = uploadHandler->GetNumBytesLeft();
        body.resize(size);
        size_t collected = 0;
        while (collected < size)
        {
            const int n = uploadHandler->TransmitBytes(body.data() + collected, 1, size - collected);
            if (n < 0)
            {
                // Nothing is sent; the connection ends as cancelled so that IsDone turns true.
                if (m_Connection != nullptr)
                    KorvoShouldCancelWWW(m_Connection);
                return kWebErrorAborted;
            }
            if (n == 0)
                break;
            collected += size_t(n);
        }
        body.resize(collected);
    }

    if (m_Connection != nullptr)
        KorvoSendWWWConnection(m_Connection, body.empty() ? nullptr : body.data(), unsigned(body.size()), blocking);
    return GetErrorCode();
}

int TransportiPhone::Abort()
{
    if (m_Connection != nullptr)
    {
        // Set first, so a data callback already on its way drops its bytes.
        m_Aborted.store(true, std::memory_order_release);
        KorvoShouldCancelWWW(m_Connection);
    }
    if (DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire))
        handler->OnAbort();
    m_ErrorCode.store(kWebErrorAborted, std::memory_order_release);
    return kWebErrorAborted;
}

void TransportiPhone::Finalize()
{
    if (m_Connection != nullptr)
        KorvoShouldCancelWWW(m_Connection);
}

void TransportiPhone::BlockUntilDone()
{
    if (m_Connection != nullptr)
        KorvoBlockWWWConnectionUntilDone(m_Connection);
}

bool TransportiPhone::IsDone()
{
    return m_Connection == nullptr || KorvoBlockWWWConnectionIsDone(m_Connection);
}

std::string TransportiPhone::GetSystemError() const
{
    std::lock_guard<std::mutex> lock(m_SystemErrorMutex);
    return m_SystemError;
}

void TransportiPhone::ReceiveResponseCallback(const char* headerText, int status, uint32_t expectedLength)
{
    if (m_ResponseHelper != nullptr)
    {
        if (m_ResponseHelper->status != nullptr)
            m_ResponseHelper->status->SetStatusCode(status);
        if (headerText != nullptr && m_ResponseHelper->headers != nullptr)
            m_ResponseHelper->headers->SetAllHeaders(headerText);
    }
    DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire);
    if (expectedLength != 0 && handler != nullptr)
        handler->OnReceiveContentLength(expectedLength);
}

void TransportiPhone::ReceiveDataCallback(const void* bytes, uint32_t length, uint32_t expectedLength)
{
    if (IsAborted())
        return;
    const int status = (m_ResponseHelper != nullptr && m_ResponseHelper->status != nullptr)
                           ? m_ResponseHelper->status->GetStatusCode()
                           : -1;
    if (status >= 300 && status <= 307 && status != 304 && status != 306)
        return; // the body of a redirect
    if (DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire))
    {
        handler->OnReceiveContentLength(expectedLength);
        handler->OnReceiveData(bytes, length);
    }
}

void TransportiPhone::ErrorCallback(int code, const char* message)
{
    if (m_ResponseHelper != nullptr && m_ResponseHelper->status != nullptr)
        m_ResponseHelper->status->SetStatusCode(code);
    if (message != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_SystemErrorMutex);
        m_SystemError = message;
    }
    m_ErrorCode.store(KorvoGetWWWErrorFromStatus(code), std::memory_order_release);
}

void TransportiPhone::FinishedLoadingCallback()
{
    DownloadHandler* handler = m_DownloadHandler.load(std::memory_order_acquire);
    if (m_CompletionNotice)
    {
        m_CompletionNotice = false;
        if (handler != nullptr)
            handler->OnCompleteContent();
    }
    m_DownloadHandler.store(nullptr, std::memory_order_release);
}

void TransportiPhone::SentDataCallback(uint32_t totalBytesWritten, uint32_t)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnSentData(totalBytesWritten);
}

// [SECTION] The report functions the shell calls
extern "C" {
void KorvoReportWWWReceivedResponse(void* udata, int status, unsigned expectedDataLength, const char* responseHeader)
{
    static_cast<TransportiPhone*>(udata)->ReceiveResponseCallback(responseHeader, status, expectedDataLength);
}

void KorvoReportWWWReceivedData(void* udata, const void* buffer, unsigned length, unsigned expectedTotal)
{
    static_cast<TransportiPhone*>(udata)->ReceiveDataCallback(buffer, length, expectedTotal);
}

void KorvoReportWWWFinishedLoadingData(void* udata)
{
    static_cast<TransportiPhone*>(udata)->FinishedLoadingCallback();
}

void KorvoReportWWWSentData(void* udata, int totalBytesWritten, int totalBytesExpectedToWrite)
{
    static_cast<TransportiPhone*>(udata)->SentDataCallback(uint32_t(totalBytesWritten), uint32_t(totalBytesExpectedToWrite));
}

void KorvoReportWWWStatusError(void* udata, int status, const char* error)
{
    static_cast<TransportiPhone*>(udata)->ErrorCallback(status, error);
}
}
