#pragma once
// iPhoneWWW: the engine web request of this platform. It drives one TransportiPhone with an
// upload handler (a copy of the body, POST) or none (GET), and a download buffer that keeps the
// body, estimates the time left and feeds the web stream on the connection's worker thread.

#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/WebRequest/TransportiPhone.h"

#include <atomic>
#include <string>

class iPhoneWWW;

class iPhoneWWWUploadHandler : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(iPhoneWWW* owner, const void* data, uint32_t length)
        : UploadHandlerRaw(data, length), m_Owner(owner), m_Length(length)
    {
    }
    void OnSentData(uint32_t bytesSent) override;

private:
    iPhoneWWW* m_Owner;
    uint32_t m_Length;
};

class iPhoneWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW* owner) : m_Owner(owner) {}

    uint32_t OnReceiveData(const void* bytes, uint32_t length) override;
    // 0 takes the web stream's expected size instead.
    void OnReceiveContentLength(uint32_t length) override;
    // Feeds the web stream its final slice, then publishes the complete flag.
    void OnCompleteContent() override;
    uint32_t GetMemorySize() const override { return DownloadHandlerBuffer::GetMemorySize(); }
    uint32_t GetExpectedSize() const { return m_ExpectedSize.load(std::memory_order_acquire); }

private:
    iPhoneWWW* m_Owner;
    std::atomic<uint32_t> m_ExpectedSize{0};
};

class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const char* body, int bodyLength, const WWWHeaders& headers, bool cached,
              const Hash128& hash, uint32_t crc);

    const uint8_t* GetData() override { return m_Download->GetBytes(); }
    const uint8_t* GetPartialData() override { return m_Download->GetBytes(); }
    uint32_t GetSize() override { return m_Download->GetLength(); }
    uint32_t GetPartialSize() override { return m_Download->GetLength(); }
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Stops the transfer; a web stream is fed its final (empty) slice so that every waiter returns.
    bool Cancel() override;
    float GetProgress() override { return m_Download->GetProgress(); }
    float GetUploadProgress() override;
    // The transport's error text; else the failed web stream's text followed by " URL: " and the URL.
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override { return m_Headers.GetAllHeaders(); }
    bool HasDownloadedOrMayBlock() override { return m_Download->IsComplete(); }
    void BlockUntilDone() override;
    int GetType() override { return 1; }
    bool IsDownloadingDone() override;

    void FeedKorvoWebStreamFinal();
    uint32_t GetEstimatedDownloadSize();
    int GetStatusCode() const { return m_Status.GetStatusCode(); }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }

protected:
    ~iPhoneWWW() override;

private:
    friend class iPhoneWWWUploadHandler;
    friend class iPhoneWWWDownloadBuffer;

    std::string m_Url;
    iPhoneWWWUploadHandler* m_Upload = nullptr;
    iPhoneWWWDownloadBuffer* m_Download = nullptr;
    ResponseHelper m_Response;
    StatusHelper m_Status;
    HeaderHelper m_Headers;
    HeaderHelper m_RequestHeaders;
    TransportiPhone m_Transport;
    double m_StartTime = 0.0;
    std::atomic<double> m_Eta{0.0};
    std::atomic<double> m_UploadProgress{0.0};
    std::atomic<bool> m_ResponseStarted{false};
    std::atomic<bool> m_FinalFed{false};
    std::string m_TransportError; // the text GetError last answered
};
