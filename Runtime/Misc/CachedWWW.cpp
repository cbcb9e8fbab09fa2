#include "Runtime/Misc/CachedWWW.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
const double kBlockingPollSeconds = 0.05;

void DataOnlyThroughBundle() { ErrorString("WWWCached data can only be accessed using the assetBundle property!"); }

AssetBundle* BundleOf(int instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
}
}

AssetBundle* ExtractAssetBundle(WWW& request)
{
    if (!request.HasDownloadedOrMayBlock())
        return nullptr;
    request.BlockUntilDone();
    if (request.GetType() == 2)
        return static_cast<WWWCached&>(request).GetAssetBundle();
    KorvoWebStream* stream = request.GetKorvoWebStream();
    if (stream == nullptr)
        return nullptr;
    return BundleOf(stream->GetAssetBundleInstanceId());
}

WWWCached::WWWCached(const char* url, const Hash128& hash, uint32_t crc)
    : WWW(false, hash, crc), m_RequestUrl(url != nullptr ? url : "")
{
    if (GetCachingManager().m_CachingEnabled)
        StartCacheLoad();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseDownload();
}

void WWWCached::StartCacheLoad()
{
    m_CacheLoad = new AssetBundleLoadFromCacheAsyncOperation(m_RequestUrl);
    m_CacheLoad->SetHash(m_Hash);
    m_CacheLoad->SetUrl(m_RequestUrl);
    m_CacheLoad->SetExpectedCrc(m_Crc);
    m_CacheLoad->Execute();
}

void WWWCached::StartDownload(bool cacheIt)
{
    ReleaseDownload();
    printf_console("starting www download: %s\n", m_RequestUrl.c_str());
    m_Download = WWW::Create(m_RequestUrl.c_str(), nullptr, 0, WWWHeaders(), true, cacheIt, m_Hash, m_Crc);
    m_Download->SetThreadPriority(m_ThreadPriority);
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

bool WWWCached::CacheLoadHasBundle() const
{
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->GetResult() == 0 &&
           m_CacheLoad->GetAssetBundleInstanceID() != 0;
}

bool WWWCached::IsDownloadingDone()
{
    if (m_Finished)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        // The answer's headers are the request's own (empty when no server answered).
        m_ResponseHeaders = m_Download->GetResponseHeaders();
        const bool cached = m_Download->IsCached();
        const char* error = m_Download->GetError();
        if (cached && error == nullptr)
        {
            m_Downloaded = true;
            printf_console("loading from cache: %s\n", m_RequestUrl.c_str());
            ReleaseDownload();
            StartCacheLoad();
            return false;
        }
        if (error == nullptr)
            return true; // the bundle comes from the download's web stream
        if (cached)
        {
            KorvoWebStream* stream = m_Download->GetKorvoWebStream();
            if (stream != nullptr && !stream->GetError().empty())
            {
                StartDownload(false);
                return false;
            }
        }
        SetError(error);
        m_Finished = true;
        ReleaseDownload();
        return false;
    }
    if (m_CacheLoad != nullptr && m_CacheLoad->IsDone())
    {
        const int result = m_CacheLoad->GetResult();
        if (result != 0 || m_CacheLoad->GetAssetBundleInstanceID() == 0)
        {
            if (result == AssetBundleLoadFromAsyncOperation::kIncompatible ||
                result == AssetBundleLoadFromAsyncOperation::kSameFilesAlreadyLoaded)
            {
                SetError(m_CacheLoad->GetResultStr());
                m_Finished = true;
            }
            else
                StartDownload(!m_Downloaded && GetCachingManager().GetIsReady());
            ReleaseCacheLoad();
            return false;
        }
        AssetBundle* bundle = BundleOf(m_CacheLoad->GetAssetBundleInstanceID());
        if (bundle == nullptr)
            return true;
        std::string error;
        const bool compatible = TestAssetBundleCompatibility(*bundle, m_RequestUrl, error);
        if (compatible)
            return true;
        SetError(error);
        m_Finished = true;
        return false;
    }
    return false;
}

float WWWCached::GetProgress()
{
    if (m_Downloaded || CacheLoadHasBundle())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

double WWWCached::GetETA()
{
    if (m_Downloaded || CacheLoadHasBundle())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

const char* WWWCached::GetError()
{
    Mutex::AutoLock lock(m_ErrorMutex);
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_Download == nullptr)
        return nullptr;
    const char* error = m_Download->GetError();
    if (error == nullptr)
        return nullptr;
    m_DownloadError = error;
    return m_DownloadError.c_str();
}

bool WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        // A load not yet integrated makes no bundle now: should the wait below give up, the job
        // still ends in an integration that frees the storage and gives the operation back.
        if (!m_CacheLoad->IsDone())
            m_CacheLoad->SetResult(AssetBundleLoadFromAsyncOperation::kLoadCancelled);
        while (!m_CacheLoad->IsDone())
        {
            // A stopped loading queue (shut-down) drops what its thread had not taken, and a
            // released one is not made again: nothing will finish the load here then.
            PreloadManager* preload = GetPreloadManagerPtr();
            if (preload == nullptr || (!preload->IsLoadingOrQueued() && !preload->GetThread().IsRunning()))
                break;
            preload->UpdatePreloading();
            Thread::Sleep(kBlockingPollSeconds);
        }
        m_BundleTaken = true;
        if (AssetBundle* bundle = BundleOf(m_CacheLoad->GetAssetBundleInstanceID()))
            UnloadAssetBundle(*bundle, true);
    }
    m_Finished = true;
    return true;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr)
        return ExtractAssetBundle(*m_Download);
    if (m_CacheLoad != nullptr)
    {
        m_BundleTaken = true;
        return BundleOf(m_CacheLoad->GetAssetBundleInstanceID());
    }
    return nullptr;
}

void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        if (m_CacheLoad != nullptr)
            GetPreloadManager().UpdatePreloading();
        Thread::Sleep(kBlockingPollSeconds);
    }
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorString(std::string("You are trying to load data from a www stream which had the following error when "
                                "downloading.\n") +
                    error);
        return false;
    }
    return m_Download != nullptr ? m_Download->HasDownloadedOrMayBlock() : true;
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

const uint8_t* WWWCached::GetData()
{
    DataOnlyThroughBundle();
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    DataOnlyThroughBundle();
    return nullptr;
}

uint32_t WWWCached::GetSize()
{
    DataOnlyThroughBundle();
    return 0;
}

uint32_t WWWCached::GetPartialSize()
{
    DataOnlyThroughBundle();
    return 0;
}
