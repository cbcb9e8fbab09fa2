#pragma once
// The web-request tests' world: the bundle-load world (classes, download cache, loading queue,
// background workers), the loopback server trusted for HTTPS, a delayed-call manager on a frame
// counter of the test's own, and the list of web streams. Frame() runs one frame's steps in the
// player loop's order: the web streams, the loading queue, then the delayed calls.

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Platform/URLLoading/URLLoadingSettings.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"

#include <chrono>
#include <thread>

namespace wwwtest
{
inline int s_Frame = 0;
inline double FrameTime() { return 0.0; }
inline int FrameCount() { return s_Frame; }

inline std::string AsString(const bundleload::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class WWWTest : public bundleload::BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        GetPreloadManager(); // made before any worker reaches for it, as at start-up
        GetCachingManager();
        GetBackgroundJobQueue().Initialize();
        URLLoadingSettings settings;
        settings.additionalTrustAnchorsFile = Server().CertificateFile();
        SetURLLoadingSettings(settings);
        s_Frame = 0;
        DelayedCallClock clock;
        clock.currentTime = &FrameTime;
        clock.fixedTime = &FrameTime;
        clock.frameTime = &FrameTime;
        clock.frameCount = &FrameCount;
        SetDelayedCallClock(clock);
        m_Delayed = ProduceObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
        KorvoWebStream::InitializeKorvoWebStreams();
        Server().ClearRequestLog();
    }
    void TearDown() override
    {
        KorvoWebStream::CleanupKorvoWebStreams();
        m_Delayed->ClearAll();
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        DestroySingleObject(m_Delayed);
        SetDelayedCallClock(DelayedCallClock());
        GetBackgroundJobQueue().Shutdown();
        BundleLoadTest::TearDown();
    }
    static LoopbackServer& Server() { return LoopbackServer::Shared(); }

    void Frame()
    {
        ++s_Frame;
        KorvoWebStream::UpdateAllKorvoWebStreams();
        GetPreloadManager().UpdatePreloading();
        m_Delayed->Update(DelayedCallManager::kCallInFrame);
    }
    // Runs frames (1 ms apart) until the request is done; false after 20 s.
    bool RunUntilDone(WWW& request)
    {
        for (int i = 0; i < 20000 && !request.IsDone(); ++i)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return request.IsDone();
    }
    template <class Predicate>
    static bool WaitFor(Predicate predicate)
    {
        for (int i = 0; i < 20000 && !predicate(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return predicate();
    }
    static WWW* Get(const std::string& url, const WWW::WWWHeaders& headers = WWW::WWWHeaders(), bool cached = false,
                    uint32_t crc = 0)
    {
        return WWW::Create(url.c_str(), nullptr, 0, headers, true, cached, kVersion(), crc);
    }
    static Hash128 kVersion() { return Hash128(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull); }
    static std::string Body(WWW& request)
    {
        return std::string(reinterpret_cast<const char*>(request.GetData()), request.GetSize());
    }
    static std::string Header(WWW& request, const std::string& name)
    {
        const std::string all = request.GetResponseHeaders();
        const std::string key = name + ": ";
        const size_t at = all.find(key);
        return at == std::string::npos ? std::string() : all.substr(at + key.size(), all.find("\r\n", at) - at - key.size());
    }

    // A streamed LZMA bundle with its own CAB name, served as /blob/<name>.
    static bundleload::Bytes ServeBundle(const std::string& name, size_t resourceBytes = 20000, bool noise = false)
    {
        bundleload::BundleRecipe recipe;
        recipe.cab = "CAB-" + name;
        recipe.blockCode = 1;
        recipe.streamed = true;
        recipe.resourceBytes = resourceBytes;
        recipe.incompressibleResource = noise;
        const bundleload::Bytes bytes = bundleload::MakeBundleArchive(recipe);
        Server().ServeBlob(name, AsString(bytes));
        return bytes;
    }
    static int CountBundles()
    {
        dynamic_array<Object*> bundles;
        Object::FindObjectsOfType(AssetBundle::GetClassIDStatic(), bundles, false);
        int count = 0;
        for (Object* object : bundles)
            count += static_cast<AssetBundle*>(object)->m_ArchiveStorage != nullptr ? 1 : 0;
        return count;
    }

    DelayedCallManager* m_Delayed = nullptr;
};
}
