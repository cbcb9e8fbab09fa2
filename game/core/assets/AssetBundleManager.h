#pragma once
// AssetBundleManager: the one owner of the content that arrives as engine asset bundles. Given the
// server's asset configuration it builds the base URL and downloads the manifest; maps every name
// through the variant map; downloads bundles and their dependencies through the engine's download
// cache (at most maxConcurrentDownloads requests at once, with retries, polling at most
// frameBudgetMilliseconds a frame); counts references, so a bundle is unloaded when its last holder
// releases it; hands out asset and scene load operations; fills the cache from a preload queue in
// idle frames; and cleans the cache once per server-announced generation.
//
// Invariants: a bundle name is in downloads or in loadedBundles, never both; every name kept in
// these tables is already remapped; refCount counts the LoadAssetBundle calls (and the bundles that
// depend on it) not yet matched by a release. Main thread only; everything runs in Update.

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetConfig.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Game
{
class LoadedAssetBundle final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LoadedAssetBundle, ScriptingObject)
public:
    Ref<ReravUveruv::AssetBundle> assetBundle;
    int32_t refCount;

    // Also names the engine bundle after the bundle.
    static Ref<LoadedAssetBundle> New(String name, Ref<ReravUveruv::AssetBundle> bundle, int32_t refCount);
};

class DownloadWithRetry final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DownloadWithRetry, ScriptingObject)
public:
    String bundleName;
    String url;
    ReravUveruv::Hash128 hash; // all zero for the manifest: a plain WWW past the cache
    Ref<ReravUveruv::WWW> request;
    int32_t attempts;
    int32_t refCount;
    float retryDelay;

    static Ref<DownloadWithRetry> New(String bundleName, String url);
    static Ref<DownloadWithRetry> New(String bundleName, String url, ReravUveruv::Hash128 hash);

    // Nothing until the cache is ready; disposes an earlier request first.
    void BeginDownload();
    bool IsDownloading();
    void DisposeRequest();
};

class AssetBundleManager final : public SingletonViroZizuvadez<AssetBundleManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(AssetBundleManager, ReravUveruv::ViroZizuvadez)
public:
    using NameEvent = ScriptRuntime::Delegate<void(String)>;
    using ProgressEvent = ScriptRuntime::Delegate<void(String, float)>;
    using ResultEvent = ScriptRuntime::Delegate<void(String, String)>;

    // The per-frame polling budget; the navigation loader lifts it while the player waits.
    static constexpr float kDefaultFrameBudgetMilliseconds = 10.0f;
    static inline float frameBudgetMilliseconds = kDefaultFrameBudgetMilliseconds;
    static inline int32_t fallbackVariantLevel = 2;

    NameEvent onDownloadQueued;
    ProgressEvent onDownloadProgress;
    ResultEvent onBundleFinished; // error null on success
    ResultEvent onBundleFailed;
    int32_t unloadLogCounter = 0;
    int32_t loadLogCounter = 0;
    int32_t maxConcurrentDownloads = 25;
    float maxRetryDelay = 30.0f;

    // [SECTION] Start and state
    Ref<AssetBundleLoadManifestOperation> Initialize(Ref<AssetConfig> config);
    // CleanCacheIfNecessary, then Initialize.
    Ref<AssetBundleLoadManifestOperation> Init(Ref<AssetConfig> config);
    bool get_isReady() const { return isReady; }
    void set_isReady(bool ready) { isReady = ready; }
    bool get_isLoading() const { return !downloads.empty() || !inProgressOperations.empty(); }
    Ref<ReravUveruv::AssetBundleManifest> get_assetBundleManifest() const { return manifest; }
    // A non-null manifest is stored and the variant map built; null logs and changes nothing.
    void set_assetBundleManifest(Ref<ReravUveruv::AssetBundleManifest> value);
    String GetBaseDownloadURL() const { return baseDownloadURL; }
    // Null for a platform without bundles.
    static String GetPlatformFolderForAssetBundles(int32_t platform);
    // The base URL of a scene without the start-up component: a local file URL on the desktop
    // players and in the editors, else the current one as it is.
    static String LocalBaseURL(int32_t platform, const std::string& dataPath, const std::string& folder, const String& current);
    // Whether the start-up component runs (it says so when it starts; tests do too). Without it the
    // base URL is the local one.
    static bool StartupComponentExists();
    static void SetStartupComponentExists(bool exists);

    // [SECTION] Names and variants
    String RemapVariantName(String name);
    bool AssetBundleExists(String name);
    const std::set<std::u16string>& GetAllAssetBundleNames();
    static int32_t get_variantLevel();
    static void set_variantLevel(int32_t level);
    void GenerateVariantMap();

    // [SECTION] References
    void LoadAssetBundle(String name, bool isManifest = false);
    void UnloadAssetBundle(String name);
    // Released at the start of the next Update.
    void UnloadAssetBundleDelayed(String name);
    void UnloadAllBundles();
    Ref<LoadedAssetBundle> GetLoadedAssetBundle(String name, String& error, bool alreadyRemapped = false);
    bool ExistsAndBundleIsDownloaded(String bundleName, String assetName);
    int32_t FileCount(String name);
    void PreloadBundle(String name, bool now);
    bool RemoveDownload(String name);
    void ThrottleWWWRequests() { maxConcurrentDownloads = 1; }

    // [SECTION] Operations
    Ref<AssetBundleLoadAssetOperation> LoadAssetAsync(String bundleName, String assetName);
    Ref<AssetBundleLoadOperation> LoadLevelAsync(String bundleName, String levelName, bool isAdditive);
    String PrintLoadingState();

    // [SECTION] Cache clean
    static String CacheCleanIdKey();
    static bool ShouldCleanCache(Ref<AssetConfig> config);
    static void SetCacheCleanId(Ref<AssetConfig> config);
    void CleanCacheIfNecessary(Ref<AssetConfig> config);
    static void TrackCacheCleanSuccess();
    static void TrackCacheCleanError(String error);

    // [SECTION] Typed loaders (AssetBundleLoaders.h)
    // T's component of a game object when T is a strict subclass of Component; anything else cast
    // to T (null when it is not one).
    template <class T>
    static Ref<T> ConvertObject(Ref<ReravUveruv::Object> object);
    template <class T>
    static Ref<ScriptRuntime::Array<Ref<T>>> ConvertObjects(const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>>& objects);
    // Null, with an error line, when the bundle is not loaded; never waits.
    template <class T>
    Ref<T> GetAssetFromLoadedBundle(String bundleName, String assetName);
    template <class T>
    Ref<T> LoadAssetFromCachedBundle(String bundleName, String assetName);
    template <class T>
    Ref<ScriptRuntime::Array<Ref<T>>> GetAllAssetsFromLoadedBundle(String bundleName);
    // Fills the list with the bundle's assets of T; takes a reference it never releases.
    template <class T>
    ScriptRuntime::IEnumeratorRef LoadAllFromAssetBundle(String bundleName, Ref<ScriptRuntime::List<Ref<T>>> results);

    void Update();
    void OnDestroy() override;

    // The manifest operation failed: its bundle is released and failed once, so Initialize may run
    // again.
    void FailManifest(String error);

    // Tests and the debug console read these.
    const std::vector<Ref<DownloadWithRetry>>& Downloads() const { return downloads; }
    const std::map<std::u16string, Ref<LoadedAssetBundle>, std::less<>>& LoadedBundles() const { return loadedBundles; }
    const std::map<std::u16string, std::u16string, std::less<>>& VariantMap() const { return variantMap; }
    const std::vector<Ref<AssetBundleLoadOperation>>& InProgressOperations() const { return inProgressOperations; }
    size_t PreloadQueueLength() const { return preloadQueue.size(); }
    // The walk's clock (tests replace it to make entries slow).
    static inline double (*s_PollClockMs)() = nullptr;

private:
    void LoadAssetBundleInternal(String name, bool isManifest);
    void LoadDependencies(String name);
    const std::vector<String>& BuildDependencyEntry(const String& name);
    bool InDependencyCycle(const String& name);
    void UnloadAssetBundleInternal(String name);
    void UnloadDependencies(const String& name);
    int32_t CountOutgoingRequests();
    // True: the entry left the list.
    bool Retry(const Ref<DownloadWithRetry>& entry);
    void FailLoad(String name, String error);
    void RemoveDownloadEntry(const Ref<DownloadWithRetry>& entry);
    Ref<DownloadWithRetry> FindDownload(const String& name);
    ReravUveruv::Hash128 ManifestHash(const String& name);
    static bool IsOnline();
    double PollMilliseconds() const;

    String baseDownloadURL;
    Ref<ReravUveruv::AssetBundleManifest> manifest;
    std::vector<Ref<DownloadWithRetry>> downloads;
    // Keyed for lookups by a name's units without a copy (a poll every frame).
    std::map<std::u16string, Ref<LoadedAssetBundle>, std::less<>> loadedBundles;
    std::map<std::u16string, String, std::less<>> downloadErrors;
    std::vector<Ref<AssetBundleLoadOperation>> inProgressOperations;
    std::map<std::u16string, std::vector<String>, std::less<>> dependencies;
    std::map<std::u16string, bool> dependencyCycles;
    std::map<std::u16string, std::u16string, std::less<>> variantMap;
    std::deque<String> preloadQueue;
    std::vector<String> pendingUnloads;
    std::set<std::u16string> allBundleNames;
    bool isReady = false;
};

void RegisterAssetBundleManagerClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/core/assets/AssetBundleLoaders.h"
