#pragma once
// WWW: one web request of the engine. It fetches one URL (http, https or file) with GET, or POST
// when it has a body, keeps the whole response body, and reports progress, errors and the response
// headers. When the body's first bytes carry an archive signature every later slice also goes to a
// KorvoWebStream, so a bundle is decoded (and optionally cached) while it downloads; such a request
// is done only once the stream is.
//
// Reference counted (starts at 1, owned by the creator). The platform request (iPhoneWWW) feeds it
// on the connection's worker thread; everything else runs on the main thread.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class AudioClip;
class KorvoWebStream;
class Object;

class WWW
{
public:
    typedef std::map<std::string, std::string> WWWHeaders;
    typedef void RequestFinishedCallback(Object* object, void* userData);
    typedef void RequestCleanupCallback(void* userData);

    static const char* const kVersionHeader;  // "X-Korvo-Version"
    static const char* const kVersionValue;   // "5.3.6p1"

    // Creates and starts the platform request. A null body or a length below 1 means no body (GET).
    // "X-Korvo-Version" is set when the URL's first four bytes are "http". The flag after the
    // headers is not used on this platform.
    static WWW* Create(const char* url, const char* body, int bodyLength, const WWWHeaders& headers, bool unusedFlag,
                       bool cached, const Hash128& hash, uint32_t crc);

    void Retain();
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    // Calls back once, on the main thread, in a frame after the request is done (never during this
    // call). The clean-up runs once, also when the object goes before the request is done.
    void CallWhenDone(RequestFinishedCallback* callback, Object* object, void* userData,
                      RequestCleanupCallback* cleanup);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual uint32_t GetSize() = 0;
    virtual uint32_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual bool Cancel() = 0;
    // With a web stream: failed, or finished once IsDownloadingDone; else IsDownloadingDone.
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The error text, or null.
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool HasDownloadedOrMayBlock() = 0;
    virtual void BlockUntilDone() = 0;
    virtual int GetSecurityPolicy() { return 1; }
    virtual int GetType() = 0;
    virtual KorvoWebStream* GetKorvoWebStream() { return m_KorvoWebStream.load(std::memory_order_acquire); }
    virtual bool IsCached();
    virtual ThreadPriority GetThreadPriority() { return m_ThreadPriority.load(); }
    virtual void SetThreadPriority(ThreadPriority priority);
    virtual AudioClip* GetAudioClip() { return m_AudioClip; }
    virtual void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    virtual bool IsDownloadingDone() = 0;

    // The base form of GetError: the stored text, else the failed web stream's text followed by
    // " URL: " and the URL. Null when there is none.
    const char* GetCachedErrorString();
    // Passes the body bytes added since the last call to the web stream, making the stream when
    // the first bytes are an archive. Connection thread.
    void FeedKorvoWebStream(bool finished);
    // The web stream's expected size, 0 without a stream.
    uint32_t GetEstimatedDownloadSize();

protected:
    WWW(bool cached, const Hash128& hash, uint32_t crc);
    virtual ~WWW();

    // Made on the connection thread, published with release ordering.
    std::atomic<KorvoWebStream*> m_KorvoWebStream{nullptr};
    bool m_ArchiveTested = false;
    uint32_t m_FedBytes = 0;
    AudioClip* m_AudioClip = nullptr;
    std::string m_Error;
    Mutex m_ErrorMutex;
    bool m_Cached;
    Hash128 m_Hash;
    uint32_t m_Crc;
    // Set on the main thread, read by the download thread when it makes the stream.
    std::atomic<ThreadPriority> m_ThreadPriority{kNormalPriority};
    std::string m_ResponseHeaders;

private:
    std::atomic<int> m_RefCount{1};
};

// Seconds left: (expected - received, at least 0) / (received / elapsed), elapsed at least 0.1 s.
double CalculateEta(int received, int expected, double startTime);

// One pending CallWhenDone.
struct WWWDelayCall
{
    WWW* request;
    WWW::RequestFinishedCallback* callback;
    Object* object;
    void* userData;
    WWW::RequestCleanupCallback* cleanup;
    // The callback is running; a cancel meanwhile (its object destroyed from inside it) only marks
    // the record dropped, and the clean-up runs once the callback returned.
    bool running = false;
    bool dropped = false;

    static void Callback(Object* object, void* record);
    static void Cleanup(void* record);
};
