#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <cstring>

WWW* WWW::Create(const char* url, const char* body, int bodyLength, const WWWHeaders& headers, bool, bool cached,
                 const Hash128& hash, uint32_t crc)
{
    WWWHeaders copy(headers);
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        copy[kVersionHeader] = kVersionValue;
    return new iPhoneWWW(url != nullptr ? url : "", body, bodyLength, copy, cached, hash, crc);
}

iPhoneWWW::iPhoneWWW(const char* url, const char* body, int bodyLength, const WWWHeaders& headers, bool cached,
                     const Hash128& hash, uint32_t crc)
    : WWW(cached, hash, crc), m_Url(url), m_RequestHeaders(headers)
{
    m_StartTime = GetTimeSinceStartup();
    const bool hasBody = body != nullptr && bodyLength > 0;
    if (hasBody)
        m_Upload = new iPhoneWWWUploadHandler(this, body, uint32_t(bodyLength));
    m_Response.status = &m_Status;
    m_Response.headers = &m_Headers;
    m_Download = new iPhoneWWWDownloadBuffer(this);
    m_Transport.DoRequest(m_Url, TransportiPhone::kUnknownLength,
                          hasBody ? kKorvoWebRequestMethodPost : kKorvoWebRequestMethodGet, std::string(), false, true,
                          &m_RequestHeaders, m_Upload, m_Download, &m_Response, false);
}

iPhoneWWW::~iPhoneWWW()
{
    m_Transport.Finalize(); // no callback runs after this
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Download->Release();
}

double iPhoneWWW::GetETA() { return m_Download->IsComplete() ? 0.0 : m_Eta.load(std::memory_order_relaxed); }

float iPhoneWWW::GetUploadProgress()
{
    if (m_ResponseStarted.load(std::memory_order_acquire))
        return 1.0f;
    return float(m_UploadProgress.load(std::memory_order_relaxed));
}

const char* iPhoneWWW::GetError()
{
    const std::string transport = m_Transport.GetSystemError();
    if (transport.empty())
        return GetCachedErrorString();
    Mutex::AutoLock lock(m_ErrorMutex);
    m_TransportError = transport;
    return m_TransportError.c_str();
}

bool iPhoneWWW::Cancel()
{
    m_Transport.Abort(); // waits for a report in progress; none follows
    FeedKorvoWebStreamFinal();
    return true;
}

void iPhoneWWW::FeedKorvoWebStreamFinal()
{
    if (!m_FinalFed.exchange(true, std::memory_order_acq_rel))
        FeedKorvoWebStream(true);
}

bool iPhoneWWW::IsDownloadingDone()
{
    return m_Transport.IsAborted() || (m_Transport.IsDone() && m_Download->IsComplete());
}

void iPhoneWWW::BlockUntilDone()
{
    m_Transport.BlockUntilDone();
    if (KorvoWebStream* stream = GetKorvoWebStream())
        stream->WaitForThreadDecompression();
}

uint32_t iPhoneWWW::GetEstimatedDownloadSize() { return m_Download->GetExpectedSize(); }

// [SECTION] Handlers (connection thread)

void iPhoneWWWUploadHandler::OnSentData(uint32_t bytesSent)
{
    const float fraction = m_Length == 0 ? 1.0f : float(bytesSent) / float(m_Length);
    m_Owner->m_UploadProgress.store(double(fraction), std::memory_order_relaxed);
}

uint32_t iPhoneWWWDownloadBuffer::OnReceiveData(const void* bytes, uint32_t length)
{
    m_Owner->m_ResponseStarted.store(true, std::memory_order_release);
    const uint32_t consumed = DownloadHandlerBuffer::OnReceiveData(bytes, length);
    m_Owner->m_Eta.store(CalculateEta(int(GetLength()), int(GetExpectedSize()), m_Owner->m_StartTime),
                         std::memory_order_relaxed);
    m_Owner->FeedKorvoWebStream(false);
    return consumed;
}

void iPhoneWWWDownloadBuffer::OnReceiveContentLength(uint32_t length)
{
    if (length == 0)
        length = m_Owner->WWW::GetEstimatedDownloadSize();
    m_ExpectedSize.store(length, std::memory_order_release);
    DownloadHandlerBuffer::OnReceiveContentLength(length);
}

void iPhoneWWWDownloadBuffer::OnCompleteContent()
{
    m_Owner->FeedKorvoWebStreamFinal();
    SetComplete();
}
