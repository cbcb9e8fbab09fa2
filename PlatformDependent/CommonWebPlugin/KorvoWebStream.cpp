#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// The list of live streams: a ring through a head node.
struct KorvoWebStreamList
{
    static Mutex& Lock()
    {
        static Mutex s_Mutex;
        return s_Mutex;
    }
    static KorvoWebStream*& Head()
    {
        static KorvoWebStream* s_Head = nullptr;
        return s_Head;
    }
    // A head node without an operation; never fed.
    static KorvoWebStream* MakeHead()
    {
        KorvoWebStream* head = new KorvoWebStream();
        head->m_Previous = head->m_Next = head;
        return head;
    }
    static void Append(KorvoWebStream* stream)
    {
        KorvoWebStream* head = Head();
        if (head == nullptr)
            head = Head() = MakeHead();
        stream->m_Previous = head->m_Previous;
        stream->m_Next = head;
        head->m_Previous->m_Next = stream;
        head->m_Previous = stream;
    }
};

namespace
{
void InitializeStreams(void*) { KorvoWebStream::InitializeKorvoWebStreams(); }
void CleanupStreams(void*) { KorvoWebStream::CleanupKorvoWebStreams(); }
RegisterRuntimeInitializeAndCleanup s_WebStreamRegistrar(&InitializeStreams, &CleanupStreams, 0);
}

KorvoWebStream::KorvoWebStream(const std::string& url, const Hash128& hash, uint32_t expectedCrc, bool cached)
{
    // Made with two references, the creator's and the operation's own: the stream holds both.
    m_Operation = new AssetBundleLoadFromStreamAsyncOperation(url);
    if (cached)
        m_Operation->SetCacheName(Cache::URLToPath(url, hash));
    m_Operation->SetExpectedCrc(expectedCrc);
    m_Operation->SetThreadedConversion(true);
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    KorvoWebStreamList::Append(this);
}

KorvoWebStream::~KorvoWebStream()
{
    if (m_Operation != nullptr)
    {
        m_Operation->Release();
        m_Operation->Release();
        m_Operation = nullptr;
    }
}

void KorvoWebStream::Retain()
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    ++m_RefCount;
}

void KorvoWebStream::Release()
{
    {
        Mutex::AutoLock lock(KorvoWebStreamList::Lock());
        if (m_RefCount-- > 1)
            return;
        Unlink();
    }
    delete this;
}

int KorvoWebStream::GetRefCount() const
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    return m_RefCount;
}

void KorvoWebStream::Unlink()
{
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
}

void KorvoWebStream::SetFailed(const std::string& error)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        m_Error = error;
    }
    m_Failed.store(true, std::memory_order_release);
}

std::string KorvoWebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void KorvoWebStream::FeedDownloadData(const void* bytes, uint32_t length, bool final)
{
    Mutex::AutoLock lock(m_OperationMutex);
    if (m_Operation == nullptr)
        return;
    m_BytesFed.fetch_add(length, std::memory_order_acq_rel);
    if (!IsFailed() && length > 0 && !m_Operation->FeedStream(bytes, length))
        SetFailed(m_Operation->GetResultStr());
    if (!IsFailed() && final)
    {
        if (m_Operation->FinalizeStream())
            m_Cached.store(!m_Operation->GetCacheName().empty(), std::memory_order_release);
        else
            SetFailed(m_Operation->GetResultStr());
    }
    if (final)
        m_AllDataFed.store(true, std::memory_order_release);
}

bool KorvoWebStream::IsFinished() const
{
    return IsFailed() || (IsAllDataFed() && m_Finished.load(std::memory_order_acquire));
}

uint32_t KorvoWebStream::GetEstimatedDownloadSize()
{
    Mutex::AutoLock lock(m_OperationMutex);
    if (m_Operation == nullptr)
        return 0;
    const uint64_t size = m_Operation->GetExpectedStreamSize();
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(size);
}

void KorvoWebStream::SetDecompressionPriority(ThreadPriority priority)
{
    Mutex::AutoLock lock(m_OperationMutex);
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

int KorvoWebStream::GetAssetBundleInstanceId()
{
    if (m_AssetBundleInstanceId != 0 || IsFailed())
        return m_AssetBundleInstanceId;
    Mutex::AutoLock lock(m_OperationMutex);
    if (m_Operation == nullptr)
        return 0;
    AssetBundleLoadFromStreamAsyncOperation* operation = m_Operation;
    m_Operation = nullptr; // later feeds are ignored
    operation->IntegrateImmediately(); // gives back the operation's own reference
    m_AssetBundleInstanceId = operation->GetAssetBundleInstanceID();
    // A bundle refused at its completion (not a bundle, incompatible, its files already loaded)
    // fails the stream too, so that the request reports why it has no bundle.
    if (m_AssetBundleInstanceId == 0 && operation->GetResult() != AssetBundleLoadFromAsyncOperation::kLoadSucceeded)
        SetFailed(operation->GetResultStr());
    operation->Release();
    return m_AssetBundleInstanceId;
}

void KorvoWebStream::WaitForThreadDecompression()
{
    while (!IsAllDataFed())
        Thread::Sleep(0.001);
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    UpdateProgress();
}

void KorvoWebStream::UpdateProgress()
{
    if (IsFailed() || !IsAllDataFed())
        return;
    {
        Mutex::AutoLock lock(m_OperationMutex);
        if (m_Operation == nullptr)
            return;
    }
    m_Finished.store(true, std::memory_order_release);
    Unlink();
}

void KorvoWebStream::UpdateAllKorvoWebStreams()
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    KorvoWebStream* head = KorvoWebStreamList::Head();
    if (head == nullptr)
        return;
    for (KorvoWebStream* stream = head->m_Next; stream != head;)
    {
        KorvoWebStream* next = stream->m_Next;
        stream->UpdateProgress();
        stream = next;
    }
}

void KorvoWebStream::InitializeKorvoWebStreams()
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    if (KorvoWebStreamList::Head() == nullptr)
        KorvoWebStreamList::Head() = KorvoWebStreamList::MakeHead();
}

void KorvoWebStream::CleanupKorvoWebStreams()
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    KorvoWebStream* head = KorvoWebStreamList::Head();
    if (head == nullptr)
        return;
    for (KorvoWebStream* stream = head->m_Next; stream != head;)
    {
        KorvoWebStream* next = stream->m_Next;
        stream->Unlink(); // a stream that other holders keep alive must not point at the old list
        stream->Release();
        stream = next;
    }
    KorvoWebStreamList::Head() = nullptr;
    delete head;
}

int KorvoWebStream::GetListedCount()
{
    Mutex::AutoLock lock(KorvoWebStreamList::Lock());
    KorvoWebStream* head = KorvoWebStreamList::Head();
    int count = 0;
    if (head != nullptr)
        for (KorvoWebStream* stream = head->m_Next; stream != head; stream = stream->m_Next)
            ++count;
    return count;
}
