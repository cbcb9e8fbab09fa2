// Arbitrary bytes as a downloaded bundle, fed through the streamed load in arbitrary slices into
// the memory file system or into the download cache, then finalised and integrated. The load
// always ends with a bundle or a recorded failure with its message; afterwards nothing stays
// mounted, registered or locked, no memory folder is left, and the next Reset sweeps the
// download folders. The first two bytes choose the mode and the slicing; a valid fixture bundle
// is among the seeds.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/AssetBundles/BundleFuzzWorld.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
void InitializeOnce()
{
    static const bool s_Started = [] {
        bundlefuzz::StartWorldOnce("/tmp/korvo-bundlefuzz-XXXXXX");
        // Each input resets the cache, which starts its index walk on a thread. The fuzzer ends with
        // exit(): join that thread first, before static destruction frees what it reads.
        GetCachingManager();
        std::atexit([] { GetCachingManager().Dispose(); });
        return true;
    }();
    (void)s_Started;
}

bool FolderHasContent(const std::string& path)
{
    std::set<std::string> items;
    GetFolderContentsAtPath(path.c_str(), kEnumerateAll, items);
    return !items.empty();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeOnce();
    if (size < 2)
        return 0;
    const bool cached = (data[0] & 1) != 0;
    const bool threaded = (data[0] & 2) != 0;
    GetCachingManager().m_CompressCachedBundles = (data[0] & 4) != 0;
    const size_t slice = 1 + size_t(data[1]) * 37;
    data += 2;
    size -= 2;

    auto* op = new AssetBundleLoadFromStreamAsyncOperation("fuzz");
    op->SetThreadedConversion(threaded);
    if (cached)
        op->SetCacheName(Cache::URLToPath("http://fuzz/bundle", Hash128(1, 2)));
    bool fed = op->FeedStream(nullptr, 0);
    for (size_t at = 0; fed && at < size; at += slice)
        fed = op->FeedStream(data + at, std::min(slice, size - at));
    op->FinalizeStream();
    op->IntegrateImmediately();

    const int bundleID = op->GetAssetBundleInstanceID();
    if (bundleID == 0 && (op->GetResult() == 0 || op->GetResultStr().empty()))
        std::abort(); // a load without a bundle records why
    if (Object* object = Object::IDToPointer(bundleID))
        UnloadAssetBundle(*static_cast<AssetBundle*>(object), true);
    op->Release();

    if (GetAssetBundleFileSystem().IsMountedInGlobalFileSystem() || GetAssetBundleManager().GetRegisteredNameCount() != 0)
        std::abort();
    if (FolderHasContent("mem:/"))
        std::abort();
    const std::string temp = GetCachingManagerPath("Temp", false);
    if (!temp.empty() && IsFileOrDirectoryInUse(temp.c_str()))
        std::abort(); // no "__lock" outlives its load
    GetCachingManager().Reset();
    if (!temp.empty() && FolderHasContent(temp))
        std::abort();
    return 0;
}
