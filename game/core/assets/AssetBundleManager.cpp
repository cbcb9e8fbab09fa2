#include "game/core/assets/AssetBundleManager.h"

#include "game/core/assets/AssetTexts.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/debug/LoadProfile.h"
#include "game/platform/CrashReporter.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/Reachability/ReachabilityVerifier.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Game
{
namespace Text = Protocol::Assets;
using ReravUveruv::Hash128;

// [SECTION] Records

Ref<LoadedAssetBundle> LoadedAssetBundle::New(String name, Ref<ReravUveruv::AssetBundle> bundle, int32_t count)
{
    Ref<LoadedAssetBundle> loaded = ScriptRuntime::New<LoadedAssetBundle>();
    loaded->assetBundle = bundle;
    loaded->refCount = count;
    if (bundle)
        bundle->set_name(name);
    return loaded;
}

Ref<DownloadWithRetry> DownloadWithRetry::New(String bundleName, String url) { return New(bundleName, url, Hash128()); }

Ref<DownloadWithRetry> DownloadWithRetry::New(String bundleName, String url, Hash128 hash)
{
    Ref<DownloadWithRetry> entry = ScriptRuntime::New<DownloadWithRetry>();
    entry->bundleName = bundleName;
    entry->url = url;
    entry->hash = hash;
    entry->attempts = 0;
    entry->refCount = 1;
    entry->retryDelay = 0;
    return entry;
}

void DownloadWithRetry::BeginDownload()
{
    if (!ReravUveruv::Caching::get_ready())
        return;
    DisposeRequest();
    if (LoadProfile::enabled)
        LoadProfile::RecordStart(bundleName.ToUTF8());
    request = hash.get_isValid() ? ReravUveruv::WWW::LoadFromCacheOrDownload(url, hash, 0) : ReravUveruv::WWW::New(url);
}

bool DownloadWithRetry::IsDownloading() { return request && !request->get_isDone(); }

void DownloadWithRetry::DisposeRequest()
{
    if (!request)
        return;
    request->Dispose();
    request = nullptr;
}

// [SECTION] Start and state

namespace
{
std::u16string Key(const String& name) { return std::u16string(name.Units()); }



// The seconds since start-up, as the crash keys carry them.
std::string SecondsSinceStartup() { return std::to_string(ReravUveruv::Time::get_realtimeSinceStartup()); }

bool s_StartupComponent = false;
[[maybe_unused]] const bool s_ManagerReset = (ScriptRuntime::RegisterResetHook("AssetBundleManager.statics", [] {
                                                  AssetBundleManager::fallbackVariantLevel = 2;
                                                  AssetBundleManager::frameBudgetMilliseconds = AssetBundleManager::kDefaultFrameBudgetMilliseconds;
                                                  AssetBundleManager::s_PollClockMs = nullptr;
                                                  s_StartupComponent = false;
                                              }),
                                              true);
}

bool AssetBundleManager::StartupComponentExists() { return s_StartupComponent; }
void AssetBundleManager::SetStartupComponentExists(bool exists) { s_StartupComponent = exists; }

String AssetBundleManager::GetPlatformFolderForAssetBundles(int32_t platform)
{
    switch (platform)
    {
        case 1: return String(Text::kFolderMac);
        case 2: return String(Text::kFolderWindows);
        case 3:
        case 5: return String(Text::kFolderWebPlayer);
        case 8: return String(Text::kFolderIOS);
        case 11: return String(Text::kFolderAndroid);
        case 17: return String(Text::kFolderWebGL);
        default: return String();
    }
}

String AssetBundleManager::LocalBaseURL(int32_t platform, const std::string& dataPath, const std::string& folder, const String& current)
{
    auto cutBeforeLast = [](const std::string& text, const std::string& marker) {
        const size_t at = text.rfind(marker);
        return at == std::string::npos ? text : text.substr(0, at);
    };
    switch (platform)
    {
        case 1:
        {
            const std::string app = cutBeforeLast(dataPath, Text::kMacDataMarker);
            return String(Text::kFileUrlPrefix + cutBeforeLast(app, "/") + Text::kLocalTail);
        }
        case 2: return String(Text::kFileUrlPrefix + dataPath + Text::kLocalTail);
        case 0:
        case 7:
            return String(Text::kFileUrlPrefix + cutBeforeLast(dataPath, Text::kEditorDataMarker) + Text::kEditorMiddle + folder +
                          Text::kLocalTail);
        default: return current;
    }
}

Ref<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize(Ref<AssetConfig> config)
{
    const int32_t platform = ReravUveruv::Application::get_platform();
    const String folder = GetPlatformFolderForAssetBundles(platform);
    if (StartupComponentExists() && config)
        baseDownloadURL = String(config->assetHost.ToUTF8() + Text::kSegmentA + folder.ToUTF8() + Text::kSeparator + Text::kSegmentB +
                                 BuildVersion::get_ClientVersion().ToUTF8() + Text::kSeparator + config->assetPath.ToUTF8() +
                                 Text::kSeparator);
    else
        baseDownloadURL = LocalBaseURL(platform, ReravUveruv::Application::get_dataPath().ToUTF8(), folder.ToUTF8(), baseDownloadURL);

    // A failed manifest of an earlier start is asked for again.
    downloadErrors.erase(Key(String(Text::kManifestBundle)));
    Ref<AssetBundleLoadManifestOperation> operation =
        AssetBundleLoadManifestOperation::New(String(Text::kManifestBundle), String(Text::kManifestAsset));
    inProgressOperations.push_back(Ref<AssetBundleLoadOperation>(operation.Get()));
    LoadAssetBundleInternal(String(Text::kManifestBundle), true);
    return operation;
}

Ref<AssetBundleLoadManifestOperation> AssetBundleManager::Init(Ref<AssetConfig> config)
{
    CleanCacheIfNecessary(config);
    return Initialize(config);
}

void AssetBundleManager::set_assetBundleManifest(Ref<ReravUveruv::AssetBundleManifest> value)
{
    if (!value)
    {
        AssetLog::Error(Text::kNullManifest);
        return;
    }
    manifest = value;
    GenerateVariantMap();
}

void AssetBundleManager::FailManifest(String error)
{
    const String name(Text::kManifestBundle);
    UnloadAssetBundleInternal(name);
    FailLoad(name, error);
}

// [SECTION] Names

bool AssetBundleManager::AssetBundleExists(String name)
{
    const std::set<std::u16string>& names = GetAllAssetBundleNames();
    return names.count(Key(RemapVariantName(name))) != 0;
}

const std::set<std::u16string>& AssetBundleManager::GetAllAssetBundleNames()
{
    if (allBundleNames.empty() && manifest)
        if (Ref<ScriptRuntime::Array<String>> all = manifest->GetAllAssetBundles())
            for (size_t i = 0; i < all->GetLength(); ++i)
                allBundleNames.insert(Key((*all)[i]));
    return allBundleNames;
}

// [SECTION] References

void AssetBundleManager::LoadAssetBundle(String name, bool isManifest)
{
    if (isManifest)
    {
        LoadAssetBundleInternal(name, true);
        return;
    }
    name = RemapVariantName(name);
    if (InDependencyCycle(name))
        return;
    // The dependencies are counted once per holding bundle, not once per call: a bundle already
    // held only gains a reference, so that its last release (which releases them once) matches.
    const bool held = loadedBundles.count(Key(name)) != 0 || FindDownload(name);
    const Ref<AssetBundleManager> self(this);
    LoadAssetBundleInternal(name, false);
    if (!held && self)
        LoadDependencies(name);
}

void AssetBundleManager::LoadAssetBundleInternal(String name, bool isManifest)
{
    if (name.IsEmpty())
        AssetLog::Warning(Text::kEmptyBundleName);
    const std::u16string key = Key(name);
    if (auto loaded = loadedBundles.find(key); loaded != loadedBundles.end())
    {
        loaded->second->refCount += 1;
        return;
    }
    if (Ref<DownloadWithRetry> entry = FindDownload(name))
    {
        entry->refCount += 1;
        return;
    }
    if (baseDownloadURL.IsEmpty())
        AssetLog::Warning(Text::kNoBaseUrl + name.ToUTF8());
    const String url(baseDownloadURL.ToUTF8() + name.ToUTF8());
    Ref<DownloadWithRetry> entry;
    if (isManifest)
    {
        entry = DownloadWithRetry::New(name, url);
        entry->BeginDownload();
    }
    else
    {
        if (!manifest)
        {
            AssetLog::Warning(Text::kNoManifest + name.ToUTF8());
            return;
        }
        const Hash128 hash = ManifestHash(name);
        if (!hash.get_isValid())
        {
            FailLoad(name, String(Text::kNotInManifest + name.ToUTF8()));
            return;
        }
        entry = DownloadWithRetry::New(name, url, hash);
        if (CountOutgoingRequests() < maxConcurrentDownloads)
            entry->BeginDownload();
    }
    downloads.push_back(entry);
    onDownloadQueued(name);
}

void AssetBundleManager::LoadDependencies(String name)
{
    if (!manifest)
    {
        AssetLog::Error(Text::kNoManifestForDependencies + name.ToUTF8());
        return;
    }
    // A copy: a load may raise callbacks that build other entries.
    const std::vector<String> names = BuildDependencyEntry(name);
    const Ref<AssetBundleManager> self(this);
    for (const String& dependency : names)
        if (self)
            LoadAssetBundleInternal(dependency, false);
}

const std::vector<String>& AssetBundleManager::BuildDependencyEntry(const String& name)
{
    static const std::vector<String> s_None;
    const std::u16string key = Key(name);
    if (auto found = dependencies.find(key); found != dependencies.end())
        return found->second;
    if (!manifest)
        return s_None;
    Ref<ScriptRuntime::Array<String>> all = manifest->GetAllDependencies(name);
    if (!all || all->GetLength() == 0)
        return s_None;
    std::vector<String> entry;
    for (size_t i = 0; i < all->GetLength(); ++i)
    {
        const String remapped = RemapVariantName((*all)[i]);
        if (remapped == name || std::find(entry.begin(), entry.end(), remapped) != entry.end())
            continue;
        entry.push_back(remapped);
    }
    return dependencies[key] = std::move(entry);
}

bool AssetBundleManager::InDependencyCycle(const String& name)
{
    if (!manifest || name.IsEmpty())
        return false;
    const std::u16string key = Key(name);
    auto found = dependencyCycles.find(key);
    if (found == dependencyCycles.end())
    {
        // The manifest's lists are closed over dependencies: a bundle in a cycle is among the
        // dependencies of one of its own dependencies.
        bool cycle = false;
        Ref<ScriptRuntime::Array<String>> direct = manifest->GetAllDependencies(name);
        for (size_t i = 0; direct && i < direct->GetLength() && !cycle; ++i)
            if (Ref<ScriptRuntime::Array<String>> back = manifest->GetAllDependencies((*direct)[i]))
                for (size_t j = 0; j < back->GetLength() && !cycle; ++j)
                    cycle = (*back)[j] == name;
        found = dependencyCycles.emplace(key, cycle).first;
    }
    if (found->second)
        FailLoad(name, String(Text::kDependencyCycle + name.ToUTF8()));
    return found->second;
}

void AssetBundleManager::UnloadAssetBundle(String name) { UnloadAssetBundleInternal(RemapVariantName(name)); }

void AssetBundleManager::UnloadAssetBundleDelayed(String name) { pendingUnloads.push_back(name); }

void AssetBundleManager::UnloadAssetBundleInternal(String name)
{
    if (Ref<DownloadWithRetry> entry = FindDownload(name))
    {
        entry->refCount -= 1;
        return;
    }
    String error;
    Ref<LoadedAssetBundle> loaded = GetLoadedAssetBundle(name, error);
    if (!loaded)
    {
        AssetLog::Warning(Text::kNotLoaded + name.ToUTF8());
        return;
    }
    loaded->refCount -= 1;
    if (loaded->refCount != 0)
        return;
    if (loaded->assetBundle)
    {
        unloadLogCounter = (unloadLogCounter + 1) % 10;
        CrashReporter::SetCustomKey(String(Text::kUnloadKeyPrefix + std::to_string(unloadLogCounter)),
                                    String(name.ToUTF8() + Text::kKeyValueSeparator + SecondsSinceStartup()));
        loaded->assetBundle->Unload(true);
    }
    // The record is taken out before its dependencies go, so a dependency cycle ends here.
    const std::u16string key = Key(name);
    loadedBundles.erase(key);
    UnloadDependencies(name);
    dependencies.erase(key);
}

void AssetBundleManager::UnloadDependencies(const String& name)
{
    const auto found = dependencies.find(Key(name));
    if (found == dependencies.end())
        return;
    const std::vector<String> names = found->second;
    for (const String& dependency : names)
        UnloadAssetBundleInternal(dependency);
}

void AssetBundleManager::UnloadAllBundles()
{
    for (const Ref<DownloadWithRetry>& entry : downloads)
        entry->DisposeRequest();
    downloads.clear();
    for (auto& [name, loaded] : loadedBundles)
        if (loaded->assetBundle)
            loaded->assetBundle->Unload(true);
    loadedBundles.clear();
    allBundleNames.clear();
    baseDownloadURL = String();
    dependencies.clear();
    dependencyCycles.clear();
    downloadErrors.clear();
    isReady = false;
    inProgressOperations.clear();
    preloadQueue.clear();
    variantMap.clear();
}

Ref<LoadedAssetBundle> AssetBundleManager::GetLoadedAssetBundle(String name, String& error, bool alreadyRemapped)
{
    if (!alreadyRemapped)
        name = RemapVariantName(name);
    const std::u16string_view key = name.Units();
    if (auto failed = downloadErrors.find(key); failed != downloadErrors.end())
    {
        error = failed->second;
        return nullptr;
    }
    const auto loaded = loadedBundles.find(key);
    if (loaded == loadedBundles.end())
        return nullptr;
    const auto entry = dependencies.find(key);
    if (entry == dependencies.end())
        return loaded->second;
    for (const String& dependency : entry->second)
    {
        const std::u16string_view dependencyKey = dependency.Units();
        if (auto failed = downloadErrors.find(dependencyKey); failed != downloadErrors.end())
        {
            error = failed->second;
            return loaded->second;
        }
        if (loadedBundles.find(dependencyKey) == loadedBundles.end())
            return nullptr;
    }
    return loaded->second;
}

bool AssetBundleManager::ExistsAndBundleIsDownloaded(String bundleName, String assetName)
{
    String error;
    Ref<LoadedAssetBundle> loaded = GetLoadedAssetBundle(bundleName, error);
    return loaded && loaded->assetBundle && loaded->assetBundle->Contains(assetName);
}

int32_t AssetBundleManager::FileCount(String name) { return int32_t(BuildDependencyEntry(name).size()) + 1; }

void AssetBundleManager::PreloadBundle(String name, bool now)
{
    name = RemapVariantName(name);
    if (ReravUveruv::Caching::IsVersionCached(String(baseDownloadURL.ToUTF8() + name.ToUTF8()), ManifestHash(name)))
        return;
    if (now)
    {
        LoadAssetBundle(name);
        UnloadAssetBundleInternal(RemapVariantName(name));
    }
    else
        preloadQueue.push_back(name);
}

bool AssetBundleManager::RemoveDownload(String name)
{
    Ref<DownloadWithRetry> entry = FindDownload(name);
    if (!entry)
        return false;
    entry->refCount -= 1;
    return true;
}

// [SECTION] Operations

Ref<AssetBundleLoadAssetOperation> AssetBundleManager::LoadAssetAsync(String bundleName, String assetName)
{
    const String name = RemapVariantName(bundleName);
    LoadAssetBundle(name);
    Ref<AssetBundleLoadAssetOperationFull> operation = AssetBundleLoadAssetOperationFull::New(name, assetName);
    inProgressOperations.push_back(Ref<AssetBundleLoadOperation>(operation.Get()));
    return Ref<AssetBundleLoadAssetOperation>(operation.Get());
}

Ref<AssetBundleLoadOperation> AssetBundleManager::LoadLevelAsync(String bundleName, String levelName, bool isAdditive)
{
    const String name = RemapVariantName(RemapVariantName(bundleName));
    LoadAssetBundle(name);
    Ref<AssetBundleLoadLevelOperation> operation = AssetBundleLoadLevelOperation::New(name, levelName, isAdditive);
    inProgressOperations.push_back(Ref<AssetBundleLoadOperation>(operation.Get()));
    return Ref<AssetBundleLoadOperation>(operation.Get());
}

String AssetBundleManager::PrintLoadingState()
{
    std::string text = std::string(Text::kDownloadsHeader) + "\n";
    for (const Ref<DownloadWithRetry>& entry : downloads)
        text += entry->bundleName.ToUTF8() + Text::kRefLabel + std::to_string(entry->refCount) + Text::kAttemptLabel +
                std::to_string(entry->attempts) + Text::kErrorLabel + (entry->request ? entry->request->get_error().ToUTF8() : "") +
                "\n";
    text += std::string(Text::kOperationsHeader) + "\n";
    const std::vector<Ref<AssetBundleLoadOperation>> operations = inProgressOperations;
    for (const Ref<AssetBundleLoadOperation>& operation : operations)
        text += operation->PrintState().ToUTF8();
    AssetLog::Info(text);
    return String(text);
}

// [SECTION] The pump

Ref<DownloadWithRetry> AssetBundleManager::FindDownload(const String& name)
{
    for (const Ref<DownloadWithRetry>& entry : downloads)
        if (entry->bundleName == name)
            return entry;
    return nullptr;
}

Hash128 AssetBundleManager::ManifestHash(const String& name)
{
    return manifest ? manifest->GetAssetBundleHash(name) : Hash128();
}

int32_t AssetBundleManager::CountOutgoingRequests()
{
    int32_t count = 0;
    for (const Ref<DownloadWithRetry>& entry : downloads)
        count += entry->IsDownloading() ? 1 : 0;
    return count;
}

bool AssetBundleManager::IsOnline()
{
    const Reachability::Verifier* verifier = Reachability::Verifier::Shared();
    return verifier == nullptr || verifier->GetStatus() == Reachability::Status::Verified;
}

double AssetBundleManager::PollMilliseconds() const
{
    if (s_PollClockMs)
        return s_PollClockMs();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void AssetBundleManager::RemoveDownloadEntry(const Ref<DownloadWithRetry>& entry)
{
    const auto found = std::find(downloads.begin(), downloads.end(), entry);
    if (found != downloads.end())
        downloads.erase(found);
}

bool AssetBundleManager::Retry(const Ref<DownloadWithRetry>& entry)
{
    if (entry->request->get_isDone() && entry->request->get_responseHeaders()->Count() == 0)
    {
        // No server answered: again at once, for free.
        entry->BeginDownload();
        return false;
    }
    if (entry->retryDelay > 0)
    {
        if (entry->retryDelay > maxRetryDelay)
        {
            const String error = entry->request->get_error();
            RemoveDownloadEntry(entry);
            entry->DisposeRequest();
            FailLoad(entry->bundleName, error);
            return true;
        }
        entry->retryDelay -= ReravUveruv::Time::get_deltaTime();
        if (entry->retryDelay > 0)
            return false;
    }
    entry->BeginDownload();
    entry->attempts += 1;
    entry->retryDelay = 0;
    if (entry->attempts >= 3)
        entry->retryDelay = float(entry->attempts - 2) * 0.1f;
    return false;
}

void AssetBundleManager::FailLoad(String name, String error)
{
    const Ref<AssetBundleManager> self(this);
    onBundleFailed(name, error);
    if (!self)
        return;
    onBundleFinished(name, error);
    if (!self)
        return;
    downloadErrors[Key(name)] = error;
    const std::vector<Ref<AssetBundleLoadOperation>> operations = inProgressOperations;
    for (const Ref<AssetBundleLoadOperation>& operation : operations)
        if (operation->get_bundleName() == name)
            operation->Fail(error);
}

void AssetBundleManager::Update()
{
    if (!ReravUveruv::Caching::get_ready())
        return;
    const Ref<AssetBundleManager> self(this);

    // 1. Releases asked for last frame.
    const std::vector<String> unloads = std::move(pendingUnloads);
    pendingUnloads.clear();
    for (const String& name : unloads)
        UnloadAssetBundleInternal(RemapVariantName(name));

    // 2. The walk, within the frame budget, only while online.
    const double walkStart = PollMilliseconds();
    const bool online = IsOnline();
    if (online)
    {
        for (size_t i = 0; i < downloads.size(); ++i)
        {
            const Ref<DownloadWithRetry> entry = downloads[i];
            if (!entry->request)
                continue;
            const std::u16string key = Key(entry->bundleName);
            // Done is read once, before the error: the transfer thread ends a request while the walk
            // runs, and an error is final only on a request that is done.
            const bool done = entry->request->get_isDone();
            if (done && !entry->request->get_error().IsEmpty())
            {
                if (Retry(entry))
                {
                    if (!self)
                        return;
                    i = std::min(i, downloads.size()) - 1; // the entry is out
                }
                continue;
            }
            if (done)
            {
                const Ref<ReravUveruv::WWW> request = entry->request;
                const std::string name = entry->bundleName.ToUTF8();
                if (entry->refCount < 1)
                {
                    // Every holder let go meanwhile.
                    if (Ref<ReravUveruv::AssetBundle> bundle = request->get_assetBundle())
                        bundle->Unload(true);
                    UnloadDependencies(entry->bundleName);
                    dependencies.erase(key);
                    if (LoadProfile::enabled)
                        LoadProfile::RecordMiddle(name);
                }
                else
                {
                    Ref<ReravUveruv::AssetBundle> bundle = request->get_assetBundle();
                    if (!bundle)
                    {
                        AssetLog::Error(Text::kNoBundleProduced + name + Text::kAttemptsLabel + std::to_string(entry->attempts));
                        entry->attempts += 1;
                        if (Retry(entry))
                        {
                            if (!self)
                                return;
                            i = std::min(i, downloads.size()) - 1;
                        }
                        continue;
                    }
                    loadLogCounter = (loadLogCounter + 1) % 10;
                    CrashReporter::SetCustomKey(String(Text::kLoadKeyPrefix + std::to_string(loadLogCounter)),
                                                String(name + Text::kKeyValueSeparator + SecondsSinceStartup()));
                    if (LoadProfile::enabled)
                    {
                        LoadProfile::RecordEnd(name);
                        // A cached request keeps no data of its own (asking logs an error): only a
                        // request past the cache has a byte count.
                        if (!entry->hash.get_isValid())
                            LoadProfile::RecordBytes(name, request->get_bytesDownloaded());
                    }
                    loadedBundles[key] = LoadedAssetBundle::New(entry->bundleName, bundle, entry->refCount);
                }
                const String requestError = request->get_error();
                RemoveDownloadEntry(entry);
                entry->DisposeRequest();
                if (LoadProfile::enabled)
                    LoadProfile::RecordEnd(name);
                onBundleFinished(entry->bundleName, requestError);
                if (!self)
                    return;
                // The entry is out; the callback may have changed the list too.
                i = std::min(i, downloads.size()) - 1;
            }
            else
                onDownloadProgress(entry->bundleName, entry->request->get_progress());
            if (!self)
                return;
            if (std::floor(PollMilliseconds() - walkStart) > double(frameBudgetMilliseconds))
                break;
        }
    }

    // 3. Start what waits, up to the limit: entries without a request. A finished request is the
    // walk's to read (next frame when the budget cut it short) and a failed one the retry rule's;
    // starting them here would drop a finished download, and restart a failing one for ever
    // without counting an attempt or waiting out its delay.
    int32_t outgoing = CountOutgoingRequests();
    if (online && outgoing < maxConcurrentDownloads)
        for (size_t i = 0; i < downloads.size() && outgoing < maxConcurrentDownloads; ++i)
        {
            const Ref<DownloadWithRetry> entry = downloads[i];
            if (!entry->request)
            {
                entry->BeginDownload();
                ++outgoing;
            }
        }

    // 4. The operations, in order; each leaves the list when its Update says so.
    for (size_t i = 0; i < inProgressOperations.size();)
    {
        const Ref<AssetBundleLoadOperation> operation = inProgressOperations[i];
        const bool keep = operation->Update();
        if (!self)
            return;
        const auto at = std::find(inProgressOperations.begin(), inProgressOperations.end(), operation);
        if (at == inProgressOperations.end())
            continue; // taken out meanwhile
        if (keep)
            i = size_t(at - inProgressOperations.begin()) + 1;
        else
        {
            i = size_t(at - inProgressOperations.begin());
            inProgressOperations.erase(at);
        }
    }

    // 5. Idle preload: one bundle into the cache per idle frame.
    if (downloads.empty() && inProgressOperations.empty() && !preloadQueue.empty())
    {
        const String name = preloadQueue.front();
        if (!ReravUveruv::Caching::IsVersionCached(String(baseDownloadURL.ToUTF8() + name.ToUTF8()), ManifestHash(name)))
        {
            LoadAssetBundle(name);
            UnloadAssetBundleInternal(RemapVariantName(name));
        }
        if (!preloadQueue.empty() && preloadQueue.front() == name)
            preloadQueue.pop_front();
    }
}

void AssetBundleManager::OnDestroy()
{
    for (const Ref<DownloadWithRetry>& entry : downloads)
        entry->DisposeRequest();
    SingletonViroZizuvadez::OnDestroy();
}

Ref<AssetBundleReference> AssetBundleReference::New(String bundle, String asset)
{
    Ref<AssetBundleReference> reference = ScriptRuntime::New<AssetBundleReference>();
    reference->bundleName = bundle;
    reference->assetName = asset;
    return reference;
}

void AssetBundleReference::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Text::kReferenceBundleKey, bundleName);
    stream.Serialize(Text::kReferenceAssetKey, assetName);
}

Ref<AssetBundleLoadAssetOperation> AssetBundleReference::Load()
{
    return AssetBundleManager::get_instance()->LoadAssetAsync(bundleName, assetName);
}

void RegisterAssetBundleManagerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AssetBundleReference>("", "AssetBundleReference")
        .Field("assetName", &AssetBundleReference::assetName)
        .Field("bundleName", &AssetBundleReference::bundleName);
    image.Class<AssetBundleReferenceAttribute>("", "AssetBundleReferenceAttribute").Field("type", &AssetBundleReferenceAttribute::type);
    image.Class<LoadedAssetBundle>("", "LoadedAssetBundle")
        .Field("assetBundle", &LoadedAssetBundle::assetBundle)
        .Field("refCount", &LoadedAssetBundle::refCount);
    image.Class<DownloadWithRetry>("", "DownloadWithRetry")
        .Field("bundleName", &DownloadWithRetry::bundleName)
        .Field("url", &DownloadWithRetry::url)
        .Field("request", &DownloadWithRetry::request)
        .Field("attempts", &DownloadWithRetry::attempts)
        .Field("refCount", &DownloadWithRetry::refCount)
        .Field("retryDelay", &DownloadWithRetry::retryDelay);
    ScriptRuntime::ClassBuilder<AssetBundleManager> manager = image.Class<AssetBundleManager>("", "AssetBundleManager")
                                                                  .Messages()
                                                                  .Field("maxConcurrentDownloads", &AssetBundleManager::maxConcurrentDownloads)
                                                                  .Field("maxRetryDelay", &AssetBundleManager::maxRetryDelay);
    SingletonMessages(manager);
}
}
