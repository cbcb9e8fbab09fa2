// A 10,000-object scene (5,000 game objects with their transforms) loaded through the loading
// queue: asynchronously, one frame step at a time, reporting the largest main-thread time of any
// frame against the 4 ms integration budget, and synchronously, as a whole, in the same run.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kBenchGameObjects = 5000;

std::string BenchDataFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + "Data";
}

// The engine on the bundled data, and the big level written once into a temporary folder.
struct SceneBenchWorld
{
    std::string levelPath;

    SceneBenchWorld()
    {
        RuntimeInitialize();
        EngineCore& core = InstallEngineCore();
        InitPathNamePersistentManager();
        File::SetCurrentDirectory(BenchDataFolder());
        core.InitializeEngineNoGraphics();
        PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
        PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u);
        PlayerStartFirstScene(false);

        levelPath = korvotest::MakeTempDir("sceneload") + "/level_big";
        std::vector<Korvo::GameObject*> objects;
        SerializedFileWriter writer;
        for (int i = 0; i < kBenchGameObjects; ++i)
        {
            Korvo::GameObject* go = CreateGameObject("Node" + std::to_string(i), "Transform", nullptr);
            // Ten roots, each a chain of shallow children.
            if (i >= 10)
                go->QueryComponent<Transform>()->SetParent(objects[size_t(i % 10)]->QueryComponent<Transform>());
            objects.push_back(go);
            writer.AddObject(*go, int64_t(2 * i + 1));
            writer.AddObject(*go->QueryComponent<Transform>(), int64_t(2 * i + 2));
        }
        writer.WriteToFile(levelPath);
        for (int i = 0; i < 10; ++i)
            DestroyObjectHighLevel(objects[size_t(i)]);
    }
};

SceneBenchWorld& SceneWorld()
{
    static SceneBenchWorld s_World;
    return s_World;
}

void UnloadBenchScene(KorvoScene* scene)
{
    GetSceneManager().UnloadAndRemoveScene(scene);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(SceneWorld().levelPath);
}

void BM_SceneLoadAsynchronous(benchmark::State& state)
{
    SceneBenchWorld& world = SceneWorld();
    IClock& clock = GetClock();
    double largestFrame = 0.0, frames = 0.0;
    for (auto _ : state)
    {
        KorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
            "Assets/big", world.levelPath, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
        while (!operation->IsDone())
        {
            const double start = clock.Now();
            GetPreloadManager().UpdatePreloading();
            largestFrame = std::max(largestFrame, clock.Now() - start);
            frames += 1.0;
            usleep(1000); // the rest of a frame
        }
        operation->Release();
        state.PauseTiming();
        state.counters["roots"] = scene->GetRootCount();
        UnloadBenchScene(scene);
        state.ResumeTiming();
    }
    state.counters["largest_frame_ms"] = largestFrame * 1000.0;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneLoadAsynchronous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SceneLoadSynchronous(benchmark::State& state)
{
    SceneBenchWorld& world = SceneWorld();
    for (auto _ : state)
    {
        KorvoScene* scene = GetSceneManager().LoadScene("Assets/big", world.levelPath, "", KorvoGUID(), -1,
                                                       RuntimeSceneManager::kLoadAdditive);
        state.PauseTiming();
        state.counters["roots"] = scene->GetRootCount();
        UnloadBenchScene(scene);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadSynchronous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}
