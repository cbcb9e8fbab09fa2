#include "Runtime/Export/WWW/WWW.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

const char* const WWW::kVersionHeader = "X-Korvo-Version";
const char* const WWW::kVersionValue = "5.3.6p1";

WWW::WWW(bool cached, const Hash128& hash, uint32_t crc) : m_Cached(cached), m_Hash(hash), m_Crc(crc) {}

WWW::~WWW()
{
    if (KorvoWebStream* stream = m_KorvoWebStream.exchange(nullptr))
        stream->Release();
}

void WWW::Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

bool WWW::IsDone()
{
    // The download is read first: the stream is published before the body's complete flag, so a
    // finished download shows its stream. The stream is fed its last slice (and may finish in a
    // frame) before that flag is set; until then the body and the bundle cannot be taken out.
    const bool downloaded = IsDownloadingDone();
    if (KorvoWebStream* stream = GetKorvoWebStream())
        return stream->IsFailed() || (downloaded && stream->IsFinished());
    return downloaded;
}

const char* WWW::GetError() { return GetCachedErrorString(); }

const char* WWW::GetCachedErrorString()
{
    Mutex::AutoLock lock(m_ErrorMutex);
    if (m_Error.empty())
    {
        KorvoWebStream* stream = GetKorvoWebStream();
        if (stream != nullptr && stream->IsFailed())
            m_Error = stream->GetError() + " URL: " + GetUrl();
    }
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

void WWW::SetError(const std::string& error)
{
    Mutex::AutoLock lock(m_ErrorMutex);
    m_Error = error;
}

std::string WWW::GetResponseHeaders() { return m_ResponseHeaders; }

bool WWW::IsCached()
{
    if (KorvoWebStream* stream = GetKorvoWebStream())
        return stream->IsCached();
    return m_Cached;
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    // Sequentially consistent with the download thread's read of the priority and its store of
    // the stream: either that thread sees this priority, or this sees its stream.
    m_ThreadPriority.store(priority);
    if (KorvoWebStream* stream = m_KorvoWebStream.load())
        stream->SetDecompressionPriority(priority);
}

uint32_t WWW::GetEstimatedDownloadSize()
{
    KorvoWebStream* stream = GetKorvoWebStream();
    return stream != nullptr ? stream->GetEstimatedDownloadSize() : 0;
}

void WWW::FeedKorvoWebStream(bool finished)
{
    if (!m_ArchiveTested)
    {
        LockPartialData();
        const uint8_t* data = GetPartialData();
        const uint32_t size = GetPartialSize();
        bool archive = false;
        if (data != nullptr && size > 0)
        {
            FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionRead,
                                                                      const_cast<uint8_t*>(data), size, false);
            FileAccessor accessor;
            archive = accessor.Open(entry, kFilePermissionRead) && ArchiveStorageHeader::IsArchiveFile(accessor);
        }
        UnlockPartialData();
        if (archive)
        {
            KorvoWebStream* stream = new KorvoWebStream(GetUrl(), m_Hash, m_Crc, m_Cached);
            stream->SetDecompressionPriority(m_ThreadPriority.load());
            stream->Retain();
            m_KorvoWebStream.store(stream);
        }
        m_ArchiveTested = true;
    }
    KorvoWebStream* stream = m_KorvoWebStream.load(std::memory_order_acquire);
    if (stream == nullptr)
        return;
    LockPartialData();
    const uint8_t* data = GetPartialData();
    const uint32_t size = GetPartialSize();
    const uint32_t from = m_FedBytes < size ? m_FedBytes : size;
    stream->FeedDownloadData(data != nullptr ? data + from : nullptr, size - from, finished);
    m_FedBytes = size;
    UnlockPartialData();
}

double CalculateEta(int received, int expected, double startTime)
{
    double elapsed = GetTimeSinceStartup() - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    int remaining = expected - received;
    if (remaining < 0)
        remaining = 0;
    return double(remaining) / (double(received) / elapsed);
}

// [SECTION] Waiting for completion

void WWW::CallWhenDone(RequestFinishedCallback* callback, Object* object, void* userData,
                       RequestCleanupCallback* cleanup)
{
    WWWDelayCall* record = new WWWDelayCall{this, callback, object, userData, cleanup};
    Retain();
    GetDelayedCallManager().CallDelayed(&WWWDelayCall::Callback, PPtr<Object>(object), 0.0f, record, -1.0f,
                                        &WWWDelayCall::Cleanup,
                                        DelayedCallManager::kCallInFrame | DelayedCallManager::kCallNotThisFrame);
}

namespace
{
bool MatchRecord(void* callUserData, void* matchData) { return callUserData == matchData; }
}

void WWWDelayCall::Callback(Object* object, void* userData)
{
    WWWDelayCall* record = static_cast<WWWDelayCall*>(userData);
    if (!record->request->IsDone())
        return;
    const PPtr<Object> target(record->object);
    record->running = true;
    record->callback(object, record->userData);
    record->running = false;
    if (record->dropped)
        return Cleanup(record);
    GetDelayedCallManager().CancelCallDelayed(target, &WWWDelayCall::Callback, &MatchRecord, record);
}

void WWWDelayCall::Cleanup(void* userData)
{
    WWWDelayCall* record = static_cast<WWWDelayCall*>(userData);
    if (record->running)
    {
        record->dropped = true;
        return;
    }
    record->request->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    delete record;
}
