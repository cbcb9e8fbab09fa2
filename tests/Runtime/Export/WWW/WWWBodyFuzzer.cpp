// Arbitrary bytes as a web request's response body, arriving in arbitrary slices: the request tests
// the first slice for an archive signature and, when it is one, feeds every slice to a web stream,
// then the final one. The request always ends done, with a bundle or with an error text for a body
// that looked like a bundle, and nothing stays listed. The first two bytes choose caching and the
// slice size (the bundle-stream corpus has the same layout).

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/AssetBundles/BundleFuzzWorld.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void InitializeOnce()
{
    if (bundlefuzz::StartWorldOnce("/tmp/korvo-wwwfuzz-XXXXXX"))
    {
        KorvoWebStream::InitializeKorvoWebStreams();
    }
}

// A request whose body the fuzzer delivers as the connection would.
class BodyWWW : public WWW
{
public:
    explicit BodyWWW(bool cached) : WWW(cached, Hash128(1, 2), 0) {}
    void Receive(const uint8_t* bytes, size_t length, bool final)
    {
        m_Body.append(reinterpret_cast<const char*>(bytes), length);
        FeedKorvoWebStream(final);
        m_Complete = final;
    }

    const uint8_t* GetData() override { return reinterpret_cast<const uint8_t*>(m_Body.data()); }
    const uint8_t* GetPartialData() override { return GetData(); }
    uint32_t GetSize() override { return uint32_t(m_Body.size()); }
    uint32_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    bool Cancel() override { return true; }
    float GetProgress() override { return m_Complete ? 1.0f : 0.5f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return "http://fuzz/bundle"; }
    bool HasDownloadedOrMayBlock() override { return m_Complete; }
    void BlockUntilDone() override
    {
        if (KorvoWebStream* stream = GetKorvoWebStream())
            stream->WaitForThreadDecompression();
    }
    int GetType() override { return 1; }
    bool IsDownloadingDone() override { return m_Complete; }

private:
    ~BodyWWW() override = default;
    std::string m_Body;
    bool m_Complete = false;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeOnce();
    if (size < 2)
        return 0;
    const bool cached = (data[0] & 1) != 0;
    const size_t slice = 1 + size_t(data[1]) * 37;
    data += 2;
    size -= 2;

    BodyWWW* request = new BodyWWW(cached);
    for (size_t at = 0; at < size; at += slice)
    {
        const size_t n = std::min(slice, size - at);
        request->Receive(data + at, n, at + n >= size);
    }
    if (size == 0)
        request->Receive(data, 0, true);
    request->BlockUntilDone();
    if (!request->IsDone())
        std::abort(); // every body ends the request
    KorvoWebStream* stream = request->GetKorvoWebStream();
    if (AssetBundle* bundle = ExtractAssetBundle(*request))
        UnloadAssetBundle(*bundle, true);
    else if (stream != nullptr && request->GetError() == nullptr)
        std::abort(); // a bundle that did not load says why
    request->Release();
    if (KorvoWebStream::GetListedCount() != 0)
        std::abort();
    return 0;
}
