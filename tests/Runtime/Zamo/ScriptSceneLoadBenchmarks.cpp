// Loading, on the loading thread, a scene of 5,000 game objects that each carry a Transform and a
// script component (an int, a string, a float and a list of three nested objects), against the same
// 5,000 game objects with their Transforms alone, in the same run; per object the counters give the
// cost of a script component against that of the plain engine objects.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace BenchScene
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class Link : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Link, ScriptingObject)
public:
    int32_t value;
    String tag;
};
using LinkList = ScriptRuntime::List<Ref<Link>>;

class Walker : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Walker, ReravUveruv::ViroZizuvadez)
public:
    int32_t steps;
    String label;
    float speed;
    Ref<LinkList> links;
};

void RegisterBenchSceneClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Link>("BenchScene", "Link").Serializable().Field("value", &Link::value).Field("tag", &Link::tag);
    image.Class<Walker>("BenchScene", "Walker")
        .Field("steps", &Walker::steps)
        .Field("label", &Walker::label)
        .Field("speed", &Walker::speed)
        .Field("links", &Walker::links);
}
} // namespace BenchScene

namespace
{
using namespace BenchScene;
using ScriptRuntime::ClassOf;

const int kGameObjects = 5000;

struct ScriptSceneWorld
{
    std::string scriptLevel;
    std::string plainLevel;

    ScriptSceneWorld()
    {
        zamotest::StartPlayerWithGameImage("BenchScene.dll", &RegisterBenchSceneClasses);

        const std::string folder = korvotest::MakeTempDir("scriptsceneload");
        scriptLevel = folder + "/level_scripts";
        plainLevel = folder + "/level_plain";
        WriteLevel(scriptLevel, true);
        WriteLevel(plainLevel, false);
    }

    static void WriteLevel(const std::string& path, bool withScripts)
    {
        ZamoScript* script = withScripts ? CreateZamoScriptFromScriptingType(ClassOf<Walker>()) : nullptr;
        SerializedFileWriter writer;
        int scriptType = -1;
        int64_t pathID = 1;
        if (script != nullptr)
        {
            scriptType = writer.AddScriptType(0, pathID);
            writer.AddObject(*script, pathID++);
        }
        std::vector<Korvo::GameObject*> objects;
        for (int i = 0; i < kGameObjects; ++i)
        {
            Korvo::GameObject* go = CreateGameObject("Node" + std::to_string(i), "Transform", nullptr);
            objects.push_back(go);
            writer.AddObject(*go, pathID++);
            writer.AddObject(*go->QueryComponent<Transform>(), pathID++);
            if (!withScripts)
                continue;
            std::string error;
            auto* behaviour =
                static_cast<::ViroZizuvadez*>(AddComponent(*go, kScriptBehaviourClassID, ClassOf<Walker>(), &error));
            auto* walker = static_cast<Walker*>(behaviour->GetInstance());
            walker->steps = i;
            walker->label = String("walker");
            walker->speed = 1.5f;
            walker->links = Ref<LinkList>(static_cast<LinkList*>(scripting_object_new(ClassOf<LinkList>())));
            for (int p = 0; p < 3; ++p)
            {
                Ref<Link> link(static_cast<Link*>(scripting_object_new(ClassOf<Link>())));
                link->value = p;
                link->tag = String("link");
                walker->links->Add(link);
            }
            writer.AddObject(*behaviour, pathID++, scriptType);
        }
        writer.WriteToFile(path);
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go);
        if (script != nullptr)
            DestroySingleObject(script);
        ScriptRuntime::SafePoint();
    }
};

ScriptSceneWorld& World()
{
    static ScriptSceneWorld s_World;
    return s_World;
}

void LoadOnTheLoadingThread(benchmark::State& state, const std::string& path, double objectsPerLevel)
{
    for (auto _ : state)
    {
        KorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
            "Assets/bench", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        operation->Release();
        state.PauseTiming();
        state.counters["roots"] = scene->GetRootCount();
        GetSceneManager().UnloadAndRemoveScene(scene);
        if (PersistentManager* pm = GetSerializedFilePersistentManager())
            pm->UnloadStream(path);
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    state.counters["us_per_object"] =
        benchmark::Counter(objectsPerLevel, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

// 15,001 objects: the script asset and, per game object, the game object, its Transform and its
// script component.
void BM_LoadSceneOf5000ScriptComponents(benchmark::State& state)
{
    LoadOnTheLoadingThread(state, World().scriptLevel, 3.0 * kGameObjects + 1.0);
}
BENCHMARK(BM_LoadSceneOf5000ScriptComponents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 10,000 objects: the same game objects and Transforms.
void BM_LoadSceneOf5000PlainGameObjects(benchmark::State& state)
{
    LoadOnTheLoadingThread(state, World().plainLevel, 2.0 * kGameObjects);
}
BENCHMARK(BM_LoadSceneOf5000PlainGameObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace
