#pragma once
// KorvoWebStream: decodes an asset bundle while it downloads. The web request that found an
// archive signature in its first bytes feeds every later slice here; the slices go straight to a
// streamed bundle load, which converts on its own thread and, when asked, into the download cache.
// The bundle is completed on the main thread when it is taken out.
//
// Live streams sit on one list, which the frame walks once (UpdateAllKorvoWebStreams, just before
// the loading queue's update); a stream fed its last slice without error becomes finished there.
// One recursive mutex guards the list, the links and the reference counts.
//
// Threads: FeedDownloadData on the connection's worker thread; WaitForThreadDecompression on any
// thread; everything else on the main thread.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <string>

class AssetBundleLoadFromStreamAsyncOperation;

class KorvoWebStream
{
public:
    // Starts unreferenced and listed; the creator retains it at once.
    KorvoWebStream(const std::string& url, const Hash128& hash, uint32_t expectedCrc, bool cached);

    void Retain();
    void Release();
    int GetRefCount() const;

    void FeedDownloadData(const void* bytes, uint32_t length, bool final);

    // Failed, or fed to the end and seen by a per-frame update.
    bool IsFinished() const;
    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsAllDataFed() const { return m_AllDataFed.load(std::memory_order_acquire); }
    bool IsCached() const { return m_Cached.load(std::memory_order_acquire); }
    // The load's result text after a failure; empty otherwise.
    std::string GetError() const;
    uint32_t GetBytesFed() const { return m_BytesFed.load(std::memory_order_acquire); }
    // The whole download's size, known once the archive header has been read; 0 before.
    uint32_t GetEstimatedDownloadSize();
    void SetDecompressionPriority(ThreadPriority priority);

    // Completes the load on the calling (main) thread once and answers the bundle's instance ID;
    // 0 after a failure or when the load made no bundle.
    int GetAssetBundleInstanceId();
    // Blocks until the last slice was fed, then runs the per-frame step for this stream.
    void WaitForThreadDecompression();

    // The per-frame step over every listed stream.
    static void UpdateAllKorvoWebStreams();
    static void InitializeKorvoWebStreams();
    // Releases every stream still listed once and removes the list.
    static void CleanupKorvoWebStreams();
    // Streams on the list.
    static int GetListedCount();

private:
    KorvoWebStream() = default; // the list's head node
    ~KorvoWebStream();
    KorvoWebStream(const KorvoWebStream&) = delete;
    KorvoWebStream& operator=(const KorvoWebStream&) = delete;

    void UpdateProgress();
    void SetFailed(const std::string& error);
    // Under the list mutex.
    void Unlink();

    friend struct KorvoWebStreamList;
    KorvoWebStream* m_Previous = nullptr;
    KorvoWebStream* m_Next = nullptr;
    int m_RefCount = 0;
    std::atomic<uint32_t> m_BytesFed{0};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_AllDataFed{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_Cached{false};
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    // Guards the load operation between the feeding thread and its taking out.
    mutable Mutex m_OperationMutex;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
    int m_AssetBundleInstanceId = 0;
};
