#pragma once
// WWWCached: the web request that loads a bundle version from the download cache, or else
// downloads it once into the cache and then loads it from there. It never downloads more than
// twice: once with caching on a miss, and once more without caching when the freshly cached entry
// fails to load (or the cached download's stream failed). Its only data is the bundle; its response
// headers are those of its last download (none for a load from the cache).
//
// ExtractAssetBundle hands out the bundle of any finished request, cached or not.
//
// Main thread only; the download and the cache load progress on their own threads and are polled.

#include "Runtime/Export/WWW/WWW.h"

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

// The bundle of a finished request (blocking until it is done), or null.
AssetBundle* ExtractAssetBundle(WWW& request);

class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& hash, uint32_t crc);

    // Log "WWWCached data can only be accessed using the assetBundle property!" and answer nothing.
    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    uint32_t GetSize() override;
    uint32_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the download; marks a cache load not yet integrated cancelled (it then makes no
    // bundle), waits for it (pumping the loading queue) and unloads any bundle it made unless that
    // was handed out already.
    bool Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_RequestUrl.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() override { return 2; }
    void SetThreadPriority(ThreadPriority priority) override;
    // Advances the request: a finished download goes on to the cache load, a failed cache load to
    // a download.
    bool IsDownloadingDone() override;

    AssetBundle* GetAssetBundle();
    void StartDownload(bool cacheIt);

    WWW* GetDownload() const { return m_Download; }
    AssetBundleLoadFromCacheAsyncOperation* GetCacheLoad() const { return m_CacheLoad; }

protected:
    ~WWWCached() override;

private:
    void StartCacheLoad();
    void ReleaseDownload();
    void ReleaseCacheLoad();
    bool CacheLoadHasBundle() const;

    std::string m_RequestUrl;
    bool m_Downloaded = false;
    bool m_Finished = false;
    WWW* m_Download = nullptr;
    AssetBundleLoadFromCacheAsyncOperation* m_CacheLoad = nullptr;
    bool m_BundleTaken = false;
    std::string m_DownloadError; // the text GetError last answered from the download
};
