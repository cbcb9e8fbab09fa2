#pragma once
// The game's written scenes (bin/Game/Data), loaded as the player loads them: the start-up scenes
// from their files, then every scene of every scene bundle by its name. Each is handed over with
// its root objects while loaded, and unloaded after.
//
//   const int scenes = ForEachWrittenScene(folder, [](const std::string& name, const std::vector<GameObjectRef>& roots) {...});

#include "tools/content/StartupContent.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/SceneManagement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace writtenscenes
{
using GameObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
using SceneCheck = std::function<void(const std::string& name, const std::vector<GameObjectRef>& roots)>;

inline std::vector<GameObjectRef> Roots(KorvoScene& scene)
{
    std::vector<GameObjectRef> roots;
    const auto wrapped = ReravUveruv::SceneManagement::Scene{scene.GetHandle()}.GetRootGameObjects();
    for (const GameObjectRef& root : *wrapped)
        roots.push_back(root);
    return roots;
}

// The start-up scene of that file name, loaded additively; null (a test failure) when it does not load.
inline KorvoScene* LoadStartupScene(const std::string& folder, const char* level)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(std::string("Assets/") + level, folder + "/" + level, "",
                                                                          KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone()) << level;
    operation->Release();
    EXPECT_NE(nullptr, scene) << level;
    return scene;
}

// The number of bundle scenes checked.
inline int ForEachWrittenScene(const std::string& folder, const SceneCheck& check)
{
    for (const char* level : {"level0", "level1"})
    {
        SCOPED_TRACE(level);
        KorvoScene* scene = LoadStartupScene(folder, level);
        if (scene == nullptr)
            continue;
        check(level, Roots(*scene));
        EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    }

    int scenes = 0;
    // Bundles named with folders lie in those folders.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/" + kStartupBundleFolder))
    {
        if (!entry.is_regular_file() || entry.path().filename() == kStartupManifestBundle)
            continue;
        const std::string path = entry.path().string();
        auto* load = new AssetBundleLoadFromAsyncOperation(path);
        EXPECT_EQ(0, load->InitializeAssetBundleStorage(path, 0)) << path;
        load->IntegrateImmediately();
        auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(load->GetAssetBundleInstanceID()));
        load->Release();
        EXPECT_NE(nullptr, bundle) << path;
        if (bundle == nullptr)
            continue;
        std::vector<std::string> names;
        if (bundle->m_IsStreamedSceneAssetBundle)
            for (auto [it, end] = bundle->GetAll(); it != end; ++it)
                names.push_back(std::filesystem::path(it->first).stem().string());
        for (const std::string& name : names)
        {
            SCOPED_TRACE(name);
            ++scenes;
            ScriptRuntime::Ref<ReravUveruv::AsyncOperation> request = ReravUveruv::SceneManagement::SceneManager::LoadSceneAsync(
                ScriptRuntime::String(name), ReravUveruv::SceneManagement::LoadSceneMode::Additive);
            EXPECT_TRUE(request);
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            KorvoScene* scene = GetSceneManager().FindSceneByName(name);
            EXPECT_NE(nullptr, scene);
            if (scene == nullptr)
                continue;
            check(name, Roots(*scene));
            EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
        }
        UnloadAssetBundle(*bundle, true);
    }
    return scenes;
}
} // namespace writtenscenes
