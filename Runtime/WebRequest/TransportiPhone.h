#pragma once
// TransportiPhone: one web request over the shell's web connection (WebConnectionAPI.h).
//
// DoRequest, Abort, Finalize, BlockUntilDone and IsDone run on the main thread; the callbacks run
// on the connection's worker thread. Handlers and the ResponseHelper are not owned: the request
// that owns them keeps them alive for the transport's life.

#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

enum KorvoWebRequestMethod
{
    kKorvoWebRequestMethodGet = 0,
    kKorvoWebRequestMethodPost = 1,
    kKorvoWebRequestMethodPut = 2,
    kKorvoWebRequestMethodHead = 3,
    kKorvoWebRequestMethodCustom = 4,
};

// The transport's error codes (its own numbering).
enum WebError
{
    kWebErrorOK = 0,
    kWebErrorGeneric = 2,
    kWebErrorUseProxy = 5,
    kWebErrorUnusedRedirect = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnectToHost = 8,
    kWebErrorWriteError = 11,
    kWebErrorReadError = 12,
    kWebErrorStreamFailure = 14,
    kWebErrorSSLConnectFailed = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorAmbiguousRedirect = 20,
    kWebErrorSSLCertificate = 23,
    kWebErrorContentDecoding = 26,
    kWebErrorRequestTooLong = 27,
    kWebErrorRedirectLocation = 30,
    kWebErrorSeeOther = 32,
    kWebErrorNotConnected = 38,
    kWebErrorMalformedRequest = 39, // refused before anything was sent: the method is not an HTTP token
};

// The transport error for a code the shell reports: an HTTP status or a platform error code.
int KorvoGetWWWErrorFromStatus(int code);

class TransportiPhone
{
public:
    // The completion-notice value that asks for OnCompleteContent: the length is not known.
    static const uint32_t kUnknownLength = 0xFFFFFFFFu;

    TransportiPhone() = default;
    ~TransportiPhone();
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // The two flags after customMethod are accepted and not used on this platform. Returns the
    // error code: 17 when aborted before or when the upload handler fails, 39 (with the system
    // error text set and no connection made) when the method text is not an HTTP token, else the
    // error already reported (0 normally).
    int DoRequest(const std::string& url, uint32_t completionNotice, int method, const std::string& customMethod,
                  bool unusedFlag0, bool unusedFlag1, HeaderHelper* headers, UploadHandler* uploadHandler,
                  DownloadHandler* downloadHandler, ResponseHelper* responseHelper, bool blocking);
    int Abort();
    void Finalize();
    void BlockUntilDone();
    // True once the transfer ended; also true when no connection was ever created.
    bool IsDone();
    std::string GetSystemError() const;
    int GetErrorCode() const { return m_ErrorCode.load(std::memory_order_acquire); }
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }

    // Worker-thread callbacks, reached through the KorvoReportWWW* functions.
    void ReceiveResponseCallback(const char* headerText, int status, uint32_t expectedLength);
    void ReceiveDataCallback(const void* bytes, uint32_t length, uint32_t expectedLength);
    void ErrorCallback(int code, const char* message);
    void FinishedLoadingCallback();
    void SentDataCallback(uint32_t totalBytesWritten, uint32_t totalBytesExpected);

    static const char* MethodText(int method, const std::string& customMethod);

private:
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    ResponseHelper* m_ResponseHelper = nullptr;
    void* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    bool m_CompletionNotice = false;
    std::atomic<int> m_ErrorCode{0};
    mutable std::mutex m_SystemErrorMutex;
    std::string m_SystemError;
};
