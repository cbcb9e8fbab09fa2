// The bundle manager against the content-server double: the base URL and the manifest, references
// and dependencies, limits and retries, the pump's order, and the load operations.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/net/NetMsg.h"
#include "game/debug/LoadProfile.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/platform/CrashReporter.h"

#include "Platform/Reachability/ReachabilityVerifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Text = Protocol::Assets;

// A coroutine waiting on the operation, then saying so.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef WaitOn(Ref<AssetBundleLoadOperation> operation, std::shared_ptr<bool> released)
{
    co_yield Ref<ScriptingObject>(operation.Get());
    *released = true;
}

class AssetBundleManagerTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        WriteBundles(StandardBundles());
    }
    static Ref<AssetBundleManager> Manager() { return AssetBundleManager::get_instance(); }
    static int RefCount(const char* name)
    {
        const auto& loaded = Manager()->LoadedBundles();
        const auto found = loaded.find(std::u16string(String(name).Units()));
        if (found != loaded.end())
            return found->second->refCount;
        for (const Ref<DownloadWithRetry>& entry : Manager()->Downloads())
            if (entry->bundleName.ToUTF8() == name)
                return entry->refCount;
        return -1;
    }
    static bool Loaded(const char* name) { return Manager()->LoadedBundles().count(std::u16string(String(name).Units())) != 0; }
    static Ref<DownloadWithRetry> Download(const char* name)
    {
        for (const Ref<DownloadWithRetry>& entry : Manager()->Downloads())
            if (entry->bundleName.ToUTF8() == name)
                return entry;
        return nullptr;
    }
    bool Idle()
    {
        return Pump([] { return !Manager()->get_isLoading(); });
    }
    static std::string ErrorOf(const char* name)
    {
        String error;
        Manager()->GetLoadedAssetBundle(String(name), error);
        return error.ToUTF8();
    }
};

// [SECTION] Start

TEST_F(AssetBundleManagerTest, TheManifestComesPastTheCacheAndMakesTheManagerReady)
{
    Ref<AssetBundleManager> abm = Manager();
    EXPECT_FALSE(abm->get_isReady());
    ASSERT_TRUE(StartManager());
    EXPECT_EQ(abm->GetBaseDownloadURL().ToUTF8(), server->BaseUrl() + "/bundles/iOS/vlocal-build/test/");
    EXPECT_TRUE(abm->get_assetBundleManifest());
    EXPECT_EQ(server->Requests(Text::kManifestBundle), 1);
    EXPECT_FALSE(abm->get_isLoading());
    EXPECT_TRUE(abm->AssetBundleExists(String("ui")));
    EXPECT_FALSE(abm->AssetBundleExists(String("nothing")));
    EXPECT_EQ(abm->GetAllAssetBundleNames().size(), 7u);

    // The manifest is never served from the cache: a new start asks the server again.
    abm->UnloadAllBundles();
    EXPECT_FALSE(abm->get_isReady());
    ASSERT_TRUE(StartManager());
    EXPECT_EQ(server->Requests(Text::kManifestBundle), 2);
}

TEST_F(AssetBundleManagerTest, PlatformFoldersAndTheLocalBaseUrl)
{
    const std::pair<int, const char*> kFolders[] = {{1, "OSX"}, {2, "Windows"}, {3, "WebPlayer"}, {5, "WebPlayer"},
                                                     {8, "iOS"}, {11, "Android"}, {17, "WebGL"}};
    for (const auto& [platform, folder] : kFolders)
        EXPECT_EQ(AssetBundleManager::GetPlatformFolderForAssetBundles(platform).ToUTF8(), folder) << platform;
    for (int platform : {0, 4, 7, 9, 13, 18, -1})
        EXPECT_TRUE(AssetBundleManager::GetPlatformFolderForAssetBundles(platform).IsNull()) << platform;

    const String kept("http://kept/");
    EXPECT_EQ(AssetBundleManager::LocalBaseURL(1, "/Apps/Korvo.app/Contents", "OSX", kept).ToUTF8(), "file:///Apps/AssetBundles/");
    EXPECT_EQ(AssetBundleManager::LocalBaseURL(2, "C:/Korvo/Data", "Windows", kept).ToUTF8(), "file://C:/Korvo/Data/AssetBundles/");
    EXPECT_EQ(AssetBundleManager::LocalBaseURL(0, "/work/game/Assets", "iOS", kept).ToUTF8(),
              "file:///work/game/AssetBundles/iOS/AssetBundles/");
    EXPECT_EQ(AssetBundleManager::LocalBaseURL(8, "/data", "iOS", kept).ToUTF8(), "http://kept/");

    // This device (platform 8) without the start-up component keeps the base URL it has.
    AssetBundleManager::SetStartupComponentExists(false);
    Manager()->Initialize(Config());
    EXPECT_TRUE(Manager()->GetBaseDownloadURL().IsEmpty());
    EXPECT_TRUE(log->Take(LogType_Warning, Text::kNoBaseUrl));
    Manager()->UnloadAllBundles();
}

// [SECTION] References

TEST_F(AssetBundleManagerTest, ABundleTakesItsDependenciesAndASecondLoadOnlyAReference)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    std::vector<std::string> queued;
    abm->onDownloadQueued += AssetBundleManager::NameEvent::From([&](String name) { queued.push_back(name.ToUTF8()); });
    abm->LoadAssetBundle(String("ui"));
    abm->LoadAssetBundle(String("ui")); // while it downloads
    EXPECT_EQ(RefCount("ui"), 2);
    EXPECT_EQ(queued, (std::vector<std::string>{"ui", "fonts", "shared"}));
    EXPECT_EQ(abm->FileCount(String("ui")), 3);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(server->Requests("ui"), 1) << "no second request";
    EXPECT_EQ(RefCount("ui"), 2);
    EXPECT_EQ(RefCount("shared"), 1);
    EXPECT_EQ(RefCount("fonts"), 1);
    abm->LoadAssetBundle(String("map"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(RefCount("shared"), 2);
    EXPECT_TRUE(abm->ExistsAndBundleIsDownloaded(String("ui"), String("title")));
    EXPECT_FALSE(abm->ExistsAndBundleIsDownloaded(String("ui"), String("sector")));

    abm->UnloadAssetBundle(String("ui"));
    EXPECT_TRUE(Loaded("ui")) << "one holder left";
    abm->UnloadAssetBundle(String("ui"));
    EXPECT_FALSE(Loaded("ui"));
    EXPECT_FALSE(Loaded("fonts"));
    EXPECT_EQ(RefCount("shared"), 1) << "the map still holds it";
    abm->UnloadAssetBundleDelayed(String("map"));
    EXPECT_TRUE(Loaded("map"));
    Frames(1);
    EXPECT_FALSE(Loaded("map"));
    EXPECT_FALSE(Loaded("shared"));
    EXPECT_TRUE(abm->LoadedBundles().size() == 1u) << "the manifest bundle stays";
    // Unload keys are prefix + digit, counted mod 10.
    EXPECT_EQ(abm->unloadLogCounter, 4);
    EXPECT_EQ(CrashReporter::CustomValue(std::string(Text::kUnloadKeyPrefix) + "4").rfind("shared@", 0), 0u);
}

TEST_F(AssetBundleManagerTest, ReleasedToZeroWhileDownloadingItIsUnloadedOnArrival)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    std::vector<std::string> finished;
    abm->onBundleFinished += AssetBundleManager::ResultEvent::From([&](String name, String) { finished.push_back(name.ToUTF8()); });
    abm->LoadAssetBundle(String("ui"));
    abm->UnloadAssetBundle(String("ui"));
    EXPECT_EQ(RefCount("ui"), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(finished.size(), 3u);
    EXPECT_FALSE(Loaded("ui"));
    EXPECT_FALSE(Loaded("shared"));
    EXPECT_FALSE(Loaded("fonts"));
    EXPECT_EQ(abm->LoadedBundles().size(), 1u);
}

TEST_F(AssetBundleManagerTest, AMissingDependencyOrACycleFailsThatBundleOnly)
{
    std::vector<ContentBundle> set = StandardBundles();
    set.push_back({"needsghost", {{"a", "a"}}, {"ghost"}});
    set.push_back({"loopa", {{"a", "a"}}, {"loopb"}});
    set.push_back({"loopb", {{"b", "b"}}, {"loopa"}});
    WriteBundles(set);
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    std::vector<std::string> failed;
    abm->onBundleFailed += AssetBundleManager::ResultEvent::From([&](String name, String) { failed.push_back(name.ToUTF8()); });
    abm->LoadAssetBundle(String("needsghost"));
    abm->LoadAssetBundle(String("loopa"));
    abm->LoadAssetBundle(String("shared"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(failed, (std::vector<std::string>{"ghost", "loopa"}));
    // The bundle whose dependency failed is there, with the dependency's error.
    String error;
    EXPECT_TRUE(abm->GetLoadedAssetBundle(String("needsghost"), error));
    EXPECT_EQ(error.ToUTF8(), std::string(Text::kNotInManifest) + "ghost");
    EXPECT_EQ(ErrorOf("loopa"), std::string(Text::kDependencyCycle) + "loopa");
    EXPECT_FALSE(Loaded("loopb")) << "nothing of the cycle was taken";
    EXPECT_TRUE(Loaded("shared"));
    EXPECT_EQ(ErrorOf("shared"), "");
    abm->UnloadAssetBundle(String("loopa"));
    EXPECT_TRUE(log->Take(LogType_Warning, std::string(Text::kNotLoaded) + "loopa"));
}

// [SECTION] Limits and retries

TEST_F(AssetBundleManagerTest, ThrottledRequestsRunOneAfterAnother)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    EXPECT_EQ(abm->maxConcurrentDownloads, 25);
    EXPECT_FLOAT_EQ(abm->maxRetryDelay, 30.0f);
    EXPECT_EQ(AssetBundleManager::fallbackVariantLevel, 2);
    EXPECT_FLOAT_EQ(AssetBundleManager::frameBudgetMilliseconds, 10.0f);
    abm->ThrottleWWWRequests();
    EXPECT_EQ(abm->maxConcurrentDownloads, 1);
    abm->LoadAssetBundle(String("ui"));
    int most = 0;
    ASSERT_TRUE(Pump([&] {
        int running = 0;
        for (const Ref<DownloadWithRetry>& entry : abm->Downloads())
            running += entry->IsDownloading() ? 1 : 0;
        most = std::max(most, running);
        return !abm->get_isLoading();
    }));
    EXPECT_EQ(most, 1);
    EXPECT_TRUE(Loaded("ui") && Loaded("shared") && Loaded("fonts"));
}

TEST_F(AssetBundleManagerTest, TheFrameBudgetCutsTheWalk)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    static double s_Now = 0;
    AssetBundleManager::s_PollClockMs = [] { return s_Now += 4.0; };
    server->Hold(true);
    for (const char* name : {"shared", "fonts", "map", "art.low", "art.medium"})
        abm->LoadAssetBundle(String(name));
    int progress = 0;
    abm->onDownloadProgress += AssetBundleManager::ProgressEvent::From([&](String, float) { ++progress; });
    Frames(1);
    // Read at the start, then after each entry: 4, 8, 12 ms; 12 whole ms are past the budget.
    EXPECT_EQ(progress, 3);
    AssetBundleManager::s_PollClockMs = nullptr;
    server->Hold(false);
    ASSERT_TRUE(Idle());
}

TEST_F(AssetBundleManagerTest, RetriesStartAtOnceThreeTimesThenWait)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    server->FailNext("shared", 5);
    abm->LoadAssetBundle(String("shared"));
    Ref<DownloadWithRetry> entry = Download("shared");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(Pump([&] { return entry->attempts == 3; }));
    EXPECT_TRUE(Pump([&] { return server->Requests("shared") == 4; })) << "three retries at once";
    EXPECT_FLOAT_EQ(entry->retryDelay, 0.1f);
    ASSERT_TRUE(Pump([&] { return entry->attempts == 4; }));
    EXPECT_FLOAT_EQ(entry->retryDelay, 0.2f);
    ASSERT_TRUE(Pump([&] { return Loaded("shared"); }));
    EXPECT_EQ(server->Requests("shared"), 6);
}

TEST_F(AssetBundleManagerTest, AttemptThreeHundredThreeSetsTheLastDelayAndTheNextFailureFails)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    std::vector<std::string> failed;
    abm->onBundleFailed += AssetBundleManager::ResultEvent::From([&](String name, String) { failed.push_back(name.ToUTF8()); });
    server->FailNext("shared", 1000, 503);
    abm->LoadAssetBundle(String("shared"));
    Ref<DownloadWithRetry> entry = Download("shared");
    entry->attempts = 302;
    ASSERT_TRUE(Pump([&] { return entry->attempts == 303; }));
    EXPECT_FLOAT_EQ(entry->retryDelay, 30.1f);
    ASSERT_TRUE(Pump([&] { return !failed.empty(); }));
    EXPECT_EQ(failed, (std::vector<std::string>{"shared"}));
    EXPECT_FALSE(Download("shared")) << "the entry leaves the list";
    EXPECT_EQ(server->Requests("shared"), 2);
    EXPECT_FALSE(ErrorOf("shared").empty());
    EXPECT_FALSE(abm->get_isLoading());
}

TEST_F(AssetBundleManagerTest, AConnectionClosedWithoutHeadersStartsAgainForFree)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    server->CloseNext("fonts", 4);
    abm->LoadAssetBundle(String("fonts"));
    Ref<DownloadWithRetry> entry = Download("fonts");
    ASSERT_TRUE(Pump([] { return Loaded("fonts"); }));
    EXPECT_EQ(server->Requests("fonts"), 5);
    EXPECT_EQ(entry->attempts, 0);
}

TEST_F(AssetBundleManagerTest, DamagedDataCountsAttemptsAndFollowsTheRetryRule)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    server->Damage("fonts");
    abm->LoadAssetBundle(String("fonts"));
    Ref<DownloadWithRetry> entry = Download("fonts");
    ASSERT_TRUE(Pump([&] { return entry->attempts >= 2; }));
    EXPECT_FALSE(Loaded("fonts"));
    server->Damage("fonts", false);
    ASSERT_TRUE(Pump([] { return Loaded("fonts"); }));
    EXPECT_GE(log->TakeAll(LogType_Error), 1);
}

// [SECTION] The rest of the pump

TEST_F(AssetBundleManagerTest, OfflineNothingIsPolledRetriedOrStarted)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    Reachability::Verifier& verifier = Reachability::Verifier::CreateShared();
    abm->ThrottleWWWRequests();
    abm->LoadAssetBundle(String("shared")); // under the limit: starts even offline
    abm->LoadAssetBundle(String("fonts"));  // waits
    ASSERT_TRUE(Download("shared")->request);
    EXPECT_FALSE(Download("fonts")->request);
    int progress = 0;
    abm->onDownloadProgress += AssetBundleManager::ProgressEvent::From([&](String, float) { ++progress; });
    Frames(100);
    EXPECT_EQ(progress, 0);
    EXPECT_FALSE(Loaded("shared")) << "done, but not polled";
    EXPECT_FALSE(Download("fonts")->request);
    verifier.SetStatus(Reachability::Status::CaptivePortal);
    Frames(10);
    EXPECT_FALSE(Loaded("shared"));
    verifier.SetStatus(Reachability::Status::Verified);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("shared") && Loaded("fonts"));
}

TEST_F(AssetBundleManagerTest, IdlePreloadFetchesOneBundlePerIdleFrameAndSkipsCachedVersions)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    abm->PreloadBundle(String("fonts"), false);
    abm->PreloadBundle(String("shared"), false);
    EXPECT_EQ(abm->PreloadQueueLength(), 2u);
    Frames(1);
    EXPECT_EQ(abm->PreloadQueueLength(), 1u);
    EXPECT_EQ(abm->Downloads().size(), 1u);
    ASSERT_TRUE(Pump([&] { return abm->PreloadQueueLength() == 0 && !abm->get_isLoading(); }));
    EXPECT_EQ(server->Requests("fonts"), 1);
    EXPECT_EQ(server->Requests("shared"), 1);
    EXPECT_FALSE(Loaded("fonts")) << "into the cache, not kept";
    abm->PreloadBundle(String("fonts"), false);
    abm->PreloadBundle(String("fonts"), true);
    EXPECT_EQ(abm->PreloadQueueLength(), 0u) << "that version is cached";
    EXPECT_FALSE(abm->get_isLoading());
    // A cached version loads from the cache, without a request.
    abm->LoadAssetBundle(String("fonts"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("fonts"));
    EXPECT_EQ(server->Requests("fonts"), 1);
}

TEST_F(AssetBundleManagerTest, TheLoadProfileRecordsEachDownloadAndRemoveDownloadDropsAReference)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    LoadProfile::enabled = true;
    abm->LoadAssetBundle(String("fonts"));
    abm->LoadAssetBundle(String("fonts"));
    EXPECT_TRUE(abm->RemoveDownload(String("fonts")));
    EXPECT_FALSE(abm->RemoveDownload(String("shared")));
    EXPECT_EQ(RefCount("fonts"), 1);
    ASSERT_TRUE(Idle());
    const auto& entries = LoadProfile::Entries();
    ASSERT_EQ(entries.count("fonts"), 1u);
    const LoadProfile::Entry& fonts = entries.at("fonts");
    EXPECT_GE(fonts.startTime, 0);
    EXPECT_GE(fonts.endTime, fonts.startTime);
    EXPECT_EQ(fonts.byteCount, 0) << "a cached request has no byte count";
    // The manifest comes past the cache, with its bytes.
    abm->UnloadAllBundles();
    ASSERT_TRUE(StartManager());
    EXPECT_EQ(entries.at(Text::kManifestBundle).byteCount, int64_t(bundles.bytes[Text::kManifestBundle].size()));
}

TEST_F(AssetBundleManagerTest, LoadKeysCountModTen)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    EXPECT_EQ(abm->loadLogCounter, 1) << "the manifest";
    EXPECT_EQ(CrashReporter::CustomValue(std::string(Text::kLoadKeyPrefix) + "1").rfind("AssetBundles@", 0), 0u);
    abm->loadLogCounter = 9;
    abm->LoadAssetBundle(String("fonts"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(abm->loadLogCounter, 0);
    EXPECT_EQ(CrashReporter::CustomValue(std::string(Text::kLoadKeyPrefix) + "0").rfind("fonts@", 0), 0u);
}

TEST_F(AssetBundleManagerTest, UnloadAllDisposesRunningRequestsAndLaterReleasesOnlyWarn)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    server->Hold(true);
    abm->ThrottleWWWRequests();
    abm->LoadAssetBundle(String("ui"));
    const Ref<ReravUveruv::WWW> request = Download("ui")->request;
    ASSERT_TRUE(request);
    EXPECT_FALSE(Download("fonts")->request);
    abm->LoadAssetAsync(String("ui"), String("title"));
    const std::string state = abm->PrintLoadingState().ToUTF8();
    EXPECT_NE(state.find(Text::kDownloadsHeader), std::string::npos);
    EXPECT_NE(state.find(std::string("ui") + Text::kRefLabel + "2" + Text::kAttemptLabel + "0" + Text::kErrorLabel), std::string::npos);
    // A download whose request has not started prints an empty error.
    EXPECT_NE(state.find(std::string("fonts") + Text::kRefLabel + "1" + Text::kAttemptLabel + "0" + Text::kErrorLabel + "\n"),
              std::string::npos);
    EXPECT_NE(state.find(std::string(Text::kOperationsHeader) + "\nui | title | \n"), std::string::npos) << state;
    EXPECT_NE(state.find(Text::kOperationsHeader), std::string::npos);
    EXPECT_TRUE(log->Take(LogType_Log, Text::kDownloadsHeader));
    abm->UnloadAllBundles();
    EXPECT_EQ(request->m_Ptr, nullptr) << "disposed";
    EXPECT_FALSE(abm->get_isReady());
    EXPECT_TRUE(abm->GetBaseDownloadURL().IsNull());
    EXPECT_TRUE(abm->LoadedBundles().empty());
    server->Hold(false);
    abm->UnloadAssetBundle(String("ui"));
    EXPECT_TRUE(log->Take(LogType_Warning, std::string(Text::kNotLoaded) + "ui"));
}

TEST_F(AssetBundleManagerTest, PendingUnloadsComeBeforeTheWalkAndOperationsAfterIt)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    abm->LoadAssetBundle(String("fonts"));
    ASSERT_TRUE(Idle());
    // In one frame: the release, then the operation's lookup, which finds the bundle gone.
    Ref<AssetBundleLoadAssetOperation> operation = abm->LoadAssetAsync(String("fonts"), String("body"));
    abm->UnloadAssetBundleDelayed(String("fonts"));
    abm->UnloadAssetBundleDelayed(String("fonts"));
    Frames(1);
    EXPECT_EQ(abm->InProgressOperations().size(), 1u) << "waits for the bundle again";
    EXPECT_FALSE(Loaded("fonts"));
    EXPECT_FALSE(operation->IsDone());
    abm->LoadAssetBundle(String("fonts"));
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    EXPECT_EQ(TextOf(operation->GetAsset()), "serif");
}

TEST_F(AssetBundleManagerTest, CallbacksMayDropEverythingOrDestroyTheManager)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    int finished = 0;
    abm->onBundleFinished += AssetBundleManager::ResultEvent::From([&](String, String) {
        if (++finished == 1)
            abm->UnloadAllBundles();
    });
    abm->LoadAssetBundle(String("ui"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(finished, 1) << "the others went with the drop";
    EXPECT_TRUE(abm->LoadedBundles().empty());
    ASSERT_TRUE(StartManager());

    // Destroyed at once from inside the walk.
    abm->onBundleFinished = AssetBundleManager::ResultEvent();
    abm->onBundleFinished += AssetBundleManager::ResultEvent::From([&](String, String) {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(abm->get_gameObject().Get()));
    });
    abm->LoadAssetBundle(String("shared"));
    Frames(200);
    EXPECT_FALSE(AssetBundleManager::get_exists() && abm);
}

// [SECTION] Operations

TEST_F(AssetBundleManagerTest, AnAssetOperationOnALoadedBundleStartsAtOnceAndFollowsItsRequest)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    abm->LoadAssetBundle(String("ui"));
    ASSERT_TRUE(Idle());
    Ref<AssetBundleLoadAssetOperation> operation = abm->LoadAssetAsync(String("ui"), String("title"));
    EXPECT_EQ(RefCount("ui"), 2);
    EXPECT_EQ(operation->Current(), nullptr);
    EXPECT_TRUE(operation->MoveNext());
    Frames(1);
    EXPECT_TRUE(abm->InProgressOperations().empty()) << "left in the frame it started";
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    EXPECT_FALSE(operation->MoveNext());
    EXPECT_EQ(operation->Current(), nullptr);
    EXPECT_EQ(TextOf(operation->GetAsset()), "Korvo");
}

TEST_F(AssetBundleManagerTest, UnloadedBeforeGetAssetGivesNullAndAnError)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    Ref<AssetBundleLoadAssetOperation> operation = abm->LoadAssetAsync(String("fonts"), String("body"));
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    abm->UnloadAssetBundle(String("fonts"));
    EXPECT_EQ(operation->GetAsset(), nullptr);
    EXPECT_TRUE(log->Take(LogType_Error, Text::kBundleUnloaded));
    auto* full = static_cast<AssetBundleLoadAssetOperationFull*>(operation.Get());
    EXPECT_EQ(full->error.ToUTF8().rfind(Text::kBundleUnloaded, 0), 0u);
}

TEST_F(AssetBundleManagerTest, AnOperationOfAnUnlistedBundleEndsAfterOnePump)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    Ref<AssetBundleLoadAssetOperation> operation = abm->LoadAssetAsync(String("nothing"), String("x"));
    EXPECT_FALSE(operation->IsDone());
    Frames(1);
    EXPECT_TRUE(operation->IsDone()) << "the lookup filled its error";
    EXPECT_EQ(abm->InProgressOperations().size(), 1u);
    Frames(1);
    EXPECT_TRUE(abm->InProgressOperations().empty()) << "left at the following pump";
    EXPECT_EQ(operation->GetAsset(), nullptr);
    EXPECT_EQ(static_cast<AssetBundleLoadAssetOperationFull*>(operation.Get())->error.ToUTF8(), std::string(Text::kNotInManifest) + "nothing");
    EXPECT_GE(log->TakeAll(LogType_Error), 1);
}

TEST_F(AssetBundleManagerTest, ASceneOperationWhoseBundleFailsReleasesItsWaiter)
{
    ASSERT_TRUE(StartManager());
    Ref<AssetBundleManager> abm = Manager();
    server->FailNext("map", 1000);
    Ref<AssetBundleLoadOperation> operation = abm->LoadLevelAsync(String("map"), String("Sector"), true);
    Download("map")->attempts = 303;
    Download("map")->retryDelay = 30.5f;
    EXPECT_TRUE(operation->MoveNext());
    auto released = std::make_shared<bool>(false);
    NetMsg::GetResponseHandler()->StartCoroutine(WaitOn(operation, released));
    EXPECT_FALSE(*released);
    ASSERT_TRUE(Pump([&] { return *released; }));
    EXPECT_FALSE(operation->MoveNext());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Current(), nullptr);
    EXPECT_NE(operation->PrintState().ToUTF8().find("map | Sector | "), std::string::npos);
    EXPECT_GE(log->TakeAll(LogType_Error), 1);
}

TEST_F(AssetBundleManagerTest, AManifestBundleWithoutAManifestFailsOnceAndMayStartAgain)
{
    // A manifest bundle holding a text asset.
    const std::vector<uint8_t> wrong = MakeContentBundle({Text::kManifestBundle, {{"AssetBundleManifest", "not a manifest"}}, {}}, root);
    const std::string served = root + "/served/" + Text::kManifestBundle;
    const std::vector<uint8_t> right = bundles.bytes[Text::kManifestBundle];
    {
        std::FILE* file = std::fopen(served.c_str(), "wb");
        std::fwrite(wrong.data(), 1, wrong.size(), file);
        std::fclose(file);
    }
    Ref<AssetBundleManager> abm = Manager();
    std::vector<std::string> failed;
    abm->onBundleFailed += AssetBundleManager::ResultEvent::From([&](String name, String) { failed.push_back(name.ToUTF8()); });
    Ref<AssetBundleLoadManifestOperation> operation = abm->Initialize(Config());
    ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
    Frames(5);
    EXPECT_EQ(failed, (std::vector<std::string>{Text::kManifestBundle}));
    EXPECT_TRUE(abm->InProgressOperations().empty()) << "leaves the list";
    EXPECT_FALSE(abm->get_isReady());
    EXPECT_TRUE(log->Take(LogType_Error, std::string(Text::kManifestMissing).substr(0, 37)));
    log->ExpectNoUnexpectedErrors(); // one line only

    {
        std::FILE* file = std::fopen(served.c_str(), "wb");
        std::fwrite(right.data(), 1, right.size(), file);
        std::fclose(file);
    }
    ASSERT_TRUE(StartManager());
    EXPECT_EQ(server->Requests(Text::kManifestBundle), 2);
}
}
}
