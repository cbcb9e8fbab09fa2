#pragma once
// What the bundle manager hands out for an asynchronous asset or scene load. A coroutine yields
// the operation (MoveNext is !IsDone) and reads the result afterwards. The manager calls Update
// once a frame until it returns false; an asset operation usually leaves that list as soon as its
// engine request has started, and IsDone then follows the request.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class AssetBundleLoadOperation : public ::IEnumerator
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadOperation, ScriptingObject)
public:
    ScriptingObject* Current() override { return nullptr; }
    bool MoveNext() override { return !IsDone(); }
    void Reset() override {}

    // True: keep me in the manager's list.
    virtual bool Update() = 0;
    virtual String PrintState() = 0;
    virtual bool IsDone() = 0;
    // The operation's bundle failed for good.
    virtual void Fail(String error) = 0;
    virtual String get_bundleName() = 0;
};

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadAssetOperation, AssetBundleLoadOperation)
public:
    virtual Ref<ReravUveruv::Object> GetAsset() = 0;
};

class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadAssetOperationFull, AssetBundleLoadAssetOperation)
public:
    String bundleName; // remapped
    String assetName;
    String error;
    Ref<ReravUveruv::AssetBundleRequest> request;
    Ref<ReravUveruv::AssetBundle> assetBundle;

    static Ref<AssetBundleLoadAssetOperationFull> New(String bundleName, String assetName);

    bool Update() override;
    String PrintState() override;
    bool IsDone() override;
    void Fail(String failure) override { error = failure; }
    String get_bundleName() override { return bundleName; }
    Ref<ReravUveruv::Object> GetAsset() override;

    // One step of Update, shared with the manifest operation.
    bool Step();
};

// Loads the manifest asset of the manifest bundle and hands it to the manager. A failure (no
// manifest, or another object) fails the operation once: one error line, the manager's
// onBundleFailed for the manifest bundle, and the operation leaves the list, so Initialize may
// run again.
class AssetBundleLoadManifestOperation final : public AssetBundleLoadAssetOperationFull
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadManifestOperation, AssetBundleLoadAssetOperationFull)
public:
    static Ref<AssetBundleLoadManifestOperation> New(String bundleName, String assetName);
    bool Update() override;

private:
    bool FailManifest(String failure);
};

class AssetBundleLoadAssetOperationSimulation final : public AssetBundleLoadAssetOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadAssetOperationSimulation, AssetBundleLoadAssetOperation)
public:
    Ref<ReravUveruv::Object> simulatedAsset;

    static Ref<AssetBundleLoadAssetOperationSimulation> New(Ref<ReravUveruv::Object> asset);
    bool Update() override { return false; }
    String PrintState() override { return String(""); }
    bool IsDone() override { return true; }
    void Fail(String) override {}
    String get_bundleName() override { return String(""); }
    Ref<ReravUveruv::Object> GetAsset() override { return simulatedAsset; }
};

class AssetBundleLoadLevelOperation final : public AssetBundleLoadOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadLevelOperation, AssetBundleLoadOperation)
public:
    String bundleName;
    String levelName;
    bool isAdditive;
    String error;
    Ref<ReravUveruv::AsyncOperation> request;
    bool failed;

    static Ref<AssetBundleLoadLevelOperation> New(String bundleName, String levelName, bool isAdditive);
    bool Update() override;
    String PrintState() override;
    bool IsDone() override;
    // Done with the error from now on, so a waiting caller is released.
    void Fail(String failure) override
    {
        failed = true;
        error = failure;
    }
    String get_bundleName() override { return bundleName; }
};

class AssetBundleLoadLevelSimulationOperation final : public AssetBundleLoadOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleLoadLevelSimulationOperation, AssetBundleLoadOperation)
public:
    bool Update() override { return false; }
    String PrintState() override { return String(""); }
    bool IsDone() override { return true; }
    void Fail(String) override {}
    String get_bundleName() override { return String(""); }
};

void RegisterAssetOperationClasses(ScriptRuntime::ImageBuilder& image);
}
