#include "game/core/assets/AssetBundleLoadOperations.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetTexts.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/platform/CrashReporter.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Text = Protocol::Assets;

namespace
{
Ref<AssetBundleManager> Manager() { return AssetBundleManager::get_instance(); }

// Done: the request's state once there is one; else done when an error is recorded (logged, with
// the operation's names, which the callable writes only then, not on every poll).
template <class Request, class Names>
bool DoneByRequestOrError(const Ref<Request>& request, const String& error, const Names& names)
{
    if (request)
        return request->get_isDone();
    if (error.IsNull())
        return false;
    AssetLog::Error(error.ToUTF8() + names());
    return true;
}
}

// [SECTION] Asset operation

Ref<AssetBundleLoadAssetOperationFull> AssetBundleLoadAssetOperationFull::New(String bundleName, String assetName)
{
    Ref<AssetBundleLoadAssetOperationFull> operation = ScriptRuntime::New<AssetBundleLoadAssetOperationFull>();
    operation->bundleName = bundleName;
    operation->assetName = assetName;
    return operation;
}

bool AssetBundleLoadAssetOperationFull::Update() { return Step(); }

bool AssetBundleLoadAssetOperationFull::Step()
{
    if (!error.IsNull())
        return false;
    Ref<AssetBundleManager> manager = Manager();
    if (!manager)
        return false;
    Ref<LoadedAssetBundle> loaded = manager->GetLoadedAssetBundle(bundleName, error);
    if (!loaded)
        return request ? request->get_isDone() : true;
    if (!loaded->assetBundle)
    {
        error = String(Text::kNoEngineBundle + assetName.ToUTF8() + Text::kInBundle + bundleName.ToUTF8() + Text::kEnd);
        request = nullptr;
        assetBundle = nullptr;
        AssetLog::Error(error.ToUTF8());
        return false;
    }
    CrashReporter::SetCustomKey(String(Text::kAssetBundleKey),
                                String(bundleName.ToUTF8() + Text::kKeyValueSeparator +
                                       std::to_string(ReravUveruv::Time::get_realtimeSinceStartup())));
    CrashReporter::SetCustomKey(String(Text::kAssetNameKey), assetName);
    assetBundle = loaded->assetBundle;
    request = assetBundle->LoadAssetAsync(assetName);
    return false;
}

bool AssetBundleLoadAssetOperationFull::IsDone()
{
    return DoneByRequestOrError(request, error,
                                [this] { return Text::kOpSeparator + bundleName.ToUTF8() + Text::kOpSeparator + assetName.ToUTF8(); });
}

Ref<ReravUveruv::Object> AssetBundleLoadAssetOperationFull::GetAsset()
{
    if (!request || !request->get_isDone())
        return nullptr;
    if (assetBundle)
        return request->get_asset();
    error = String(Text::kBundleUnloaded + assetName.ToUTF8() + Text::kInBundle + bundleName.ToUTF8());
    AssetLog::Error(error.ToUTF8());
    return nullptr;
}

String AssetBundleLoadAssetOperationFull::PrintState()
{
    return String(bundleName.ToUTF8() + Text::kOpSeparator + assetName.ToUTF8() + Text::kOpSeparator + error.ToUTF8() + "\n");
}

// [SECTION] Manifest operation

Ref<AssetBundleLoadManifestOperation> AssetBundleLoadManifestOperation::New(String bundleName, String assetName)
{
    Ref<AssetBundleLoadManifestOperation> operation = ScriptRuntime::New<AssetBundleLoadManifestOperation>();
    operation->bundleName = bundleName;
    operation->assetName = assetName;
    return operation;
}

bool AssetBundleLoadManifestOperation::Update()
{
    if (!error.IsNull())
        return false; // failed already: by the manager, or below
    if (!request)
    {
        Step();
        if (!error.IsNull())
            return FailManifest(error);
    }
    if (!request || !request->get_isDone())
        return true;
    Ref<ReravUveruv::Object> asset = GetAsset();
    if (!asset)
        return FailManifest(String(Text::kManifestMissing));
    Ref<ReravUveruv::AssetBundleManifest> manifest = ReravUveruv::As<ReravUveruv::AssetBundleManifest>(asset.Get());
    if (!manifest)
        return FailManifest(String(Text::kManifestWrongType + asset->get_name().ToUTF8()));
    if (Ref<AssetBundleManager> manager = Manager())
        manager->set_assetBundleManifest(manifest);
    return false;
}

// Once, with one error line: the manager releases the bundle and fails it (onBundleFailed), and
// the operation leaves the list, so that the sign-in may start again.
bool AssetBundleLoadManifestOperation::FailManifest(String failure)
{
    error = failure;
    AssetLog::Error(failure.ToUTF8());
    if (Ref<AssetBundleManager> manager = Manager())
        manager->FailManifest(failure);
    return false;
}

// [SECTION] Simulation operations

Ref<AssetBundleLoadAssetOperationSimulation> AssetBundleLoadAssetOperationSimulation::New(Ref<ReravUveruv::Object> asset)
{
    Ref<AssetBundleLoadAssetOperationSimulation> operation = ScriptRuntime::New<AssetBundleLoadAssetOperationSimulation>();
    operation->simulatedAsset = asset;
    return operation;
}

// [SECTION] Scene operation

Ref<AssetBundleLoadLevelOperation> AssetBundleLoadLevelOperation::New(String bundleName, String levelName, bool isAdditive)
{
    Ref<AssetBundleLoadLevelOperation> operation = ScriptRuntime::New<AssetBundleLoadLevelOperation>();
    operation->bundleName = bundleName;
    operation->levelName = levelName;
    operation->isAdditive = isAdditive;
    operation->failed = false;
    return operation;
}

bool AssetBundleLoadLevelOperation::Update()
{
    if (failed || request)
        return false;
    Ref<AssetBundleManager> manager = Manager();
    if (!manager || !manager->GetLoadedAssetBundle(bundleName, error))
        return true;
    request = ReravUveruv::SceneManagement::SceneManager::LoadSceneAsync(
        levelName, isAdditive ? ReravUveruv::SceneManagement::LoadSceneMode::Additive : ReravUveruv::SceneManagement::LoadSceneMode::Single);
    // A scene the loaded bundle does not hold: the load is refused (the engine logged why); the
    // operation fails once instead of asking again every frame.
    if (!request)
    {
        failed = true;
        error = String(std::string(Text::kSceneNotInBundle) + levelName.ToUTF8());
    }
    return false;
}

bool AssetBundleLoadLevelOperation::IsDone() { return DoneByRequestOrError(request, error, [] { return std::string(); }); }

String AssetBundleLoadLevelOperation::PrintState()
{
    return String(bundleName.ToUTF8() + Text::kOpSeparator + levelName.ToUTF8() + Text::kOpSeparator + error.ToUTF8() + "\n");
}

void RegisterAssetOperationClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AssetBundleLoadOperation>("", "AssetBundleLoadOperation").Implements<IEnumerator>();
    image.Class<AssetBundleLoadAssetOperation>("", "AssetBundleLoadAssetOperation");
    image.Class<AssetBundleLoadAssetOperationFull>("", "AssetBundleLoadAssetOperationFull")
        .Field("bundleName", &AssetBundleLoadAssetOperationFull::bundleName)
        .Field("assetName", &AssetBundleLoadAssetOperationFull::assetName)
        .Field("error", &AssetBundleLoadAssetOperationFull::error)
        .Field("request", &AssetBundleLoadAssetOperationFull::request)
        .Field("assetBundle", &AssetBundleLoadAssetOperationFull::assetBundle);
    image.Class<AssetBundleLoadManifestOperation>("", "AssetBundleLoadManifestOperation");
    image.Class<AssetBundleLoadAssetOperationSimulation>("", "AssetBundleLoadAssetOperationSimulation")
        .Field("simulatedAsset", &AssetBundleLoadAssetOperationSimulation::simulatedAsset);
    image.Class<AssetBundleLoadLevelOperation>("", "AssetBundleLoadLevelOperation")
        .Field("bundleName", &AssetBundleLoadLevelOperation::bundleName)
        .Field("levelName", &AssetBundleLoadLevelOperation::levelName)
        .Field("isAdditive", &AssetBundleLoadLevelOperation::isAdditive)
        .Field("error", &AssetBundleLoadLevelOperation::error)
        .Field("request", &AssetBundleLoadLevelOperation::request)
        .Field("failed", &AssetBundleLoadLevelOperation::failed);
    image.Class<AssetBundleLoadLevelSimulationOperation>("", "AssetBundleLoadLevelSimulationOperation");
}
}
