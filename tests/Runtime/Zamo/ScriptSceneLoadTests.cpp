// A scene with a script component, written with our own serialized-file writer and loaded on the
// loading thread by the engine on its bundled data: the script instance comes back with its data,
// a reference to an object of the file still being loaded gets the preallocated object's wrapper,
// and every script object made on the way is gone again afterwards. A prefab of the same kind
// loaded object by object through the resources keeps its script's reference into its hierarchy.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <unistd.h>

namespace SceneScripts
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

// Its constructor notes whether it ran on the main thread.
class Carrier : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Carrier, ReravUveruv::ViroZizuvadez)
public:
    int32_t number;
    String text;
    Ref<LinkList> links;
    Ref<ReravUveruv::TextAsset> asset;
    Ref<ReravUveruv::Transform> mount;
    static inline std::atomic<int> s_ConstructedOffMainThread{0};
    void Init()
    {
        if (!Thread::CurrentThreadIsMainThread())
            ++s_ConstructedOffMainThread;
    }
};

// A second script component class: one file holds both.
class Marker : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Marker, ReravUveruv::ViroZizuvadez)
public:
    int32_t level;
};

void RegisterSceneGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Marker>("SceneGame", "Marker").Field("level", &Marker::level);
    image.Class<Link>("SceneGame", "Link").Serializable().Field("value", &Link::value).Field("tag", &Link::tag);
    image.Class<Carrier>("SceneGame", "Carrier")
        .Constructor<&Carrier::Init>()
        .Field("number", &Carrier::number)
        .Field("text", &Carrier::text)
        .Field("links", &Carrier::links)
        .Field("asset", &Carrier::asset)
        .Field("mount", &Carrier::mount);
}
} // namespace SceneScripts

namespace
{
using namespace SceneScripts;
using ScriptRuntime::ClassOf;

template <class T>
T* FindByName(const char* name)
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(T::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<T*>(object);
    return nullptr;
}

class ScriptSceneLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Core = &zamotest::StartPlayerWithGameImage("SceneGame.dll", &RegisterSceneGameClasses);
    }
    static void TearDownTestSuite()
    {
        zamotest::StopPlayer(*s_Core);
    }

    struct Counts
    {
        int64_t carrier, link, list, text;
        bool operator==(const Counts&) const = default;
    };
    static Counts LiveCounts()
    {
        ScriptRuntime::SafePoint();
        return {ScriptRuntime::LiveObjectCount(ClassOf<Carrier>()), ScriptRuntime::LiveObjectCount(ClassOf<Link>()),
                ScriptRuntime::LiveObjectCount(ClassOf<LinkList>()),
                ScriptRuntime::LiveObjectCount(ClassOf<ReravUveruv::TextAsset>())};
    }

    static EngineCore* s_Core;
};
EngineCore* ScriptSceneLoad::s_Core = nullptr;
} // namespace

TEST_F(ScriptSceneLoad, AScriptComponentComesBackFromTheLoadingThreadWithItsFieldsAndReferences)
{
    const Counts start = LiveCounts();
    const std::string dir = korvotest::MakeTempDir("scriptscene");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/level_scripts";
    {
        // The scene: the script asset first, the game object, its transform, the script component
        // and a texture-like asset last, so the component is read before the asset it refers to.
        ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<Carrier>());
        TextAsset* texture = ProduceObject<TextAsset>();
        texture->SetName("Bricks");
        texture->SetScript("pixels");
        Korvo::GameObject* go = CreateGameObject("Hero", "Transform", nullptr);
        std::string error;
        auto* behaviour =
            static_cast<::ViroZizuvadez*>(AddComponent(*go, kScriptBehaviourClassID, ClassOf<Carrier>(), &error));
        ASSERT_NE(nullptr, behaviour) << error;
        ASSERT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());
        auto* carrier = static_cast<Carrier*>(behaviour->GetInstance());
        carrier->number = 42;
        carrier->text = String("forty-two");
        carrier->links = Ref<LinkList>(static_cast<LinkList*>(scripting_object_new(ClassOf<LinkList>())));
        for (int i = 0; i < 3; ++i)
        {
            Ref<Link> link(static_cast<Link*>(scripting_object_new(ClassOf<Link>())));
            link->value = 10 * (i + 1);
            link->tag = String(("link" + std::to_string(i)).c_str());
            carrier->links->Add(link);
        }
        carrier->asset = Ref<ReravUveruv::TextAsset>(
            static_cast<ReravUveruv::TextAsset*>(Scripting::ScriptingWrapperFor(texture)));
        ASSERT_FALSE(carrier->asset.IsNull());

        SerializedFileWriter writer;
        const int scriptType = writer.AddScriptType(0, 1);
        writer.AddObject(*script, 1);
        writer.AddObject(*go, 2);
        writer.AddObject(*go->QueryComponent<Transform>(), 3);
        writer.AddObject(*behaviour, 4, scriptType);
        writer.AddObject(*texture, 5);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(go);
        DestroySingleObject(texture);
        DestroySingleObject(script);
    }
    EXPECT_EQ(start, LiveCounts()) << "the written scene left script objects behind";

    LogCapture log;
    Carrier::s_ConstructedOffMainThread = 0;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/scripts", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    EXPECT_EQ(1, Carrier::s_ConstructedOffMainThread.load()) << "the instance is made on the loading thread";

    Korvo::GameObject* hero = FindByName<Korvo::GameObject>("Hero");
    ASSERT_NE(nullptr, hero);
    auto* behaviour = static_cast<::ViroZizuvadez*>(hero->QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(behaviour->IsDerivedFrom(kScriptBehaviourClassID));
    auto* carrier = static_cast<Carrier*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, carrier);
    EXPECT_EQ(42, carrier->number);
    EXPECT_EQ("forty-two", carrier->text.ToUTF8());
    ASSERT_FALSE(carrier->links.IsNull());
    ASSERT_EQ(3, carrier->links->Count());
    EXPECT_EQ(20, (*carrier->links)[1]->value);
    EXPECT_EQ("link2", (*carrier->links)[2]->tag.ToUTF8());
    TextAsset* texture = FindByName<TextAsset>("Bricks");
    ASSERT_NE(nullptr, texture);
    const int textureID = texture->GetInstanceID();
    EXPECT_STREQ("Bricks", texture->GetName());
    // The wrapper made on the loading thread for the preallocated asset is the asset's wrapper.
    EXPECT_EQ(static_cast<ScriptingObject*>(carrier->asset.Get()), texture->GetCachedScriptingObject());
    ASSERT_NE(nullptr, behaviour->GetGameObjectPtr());
    EXPECT_STREQ("Hero", behaviour->GetGameObjectPtr()->GetName());
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    const int scriptID = behaviour->GetScript().GetInstanceID();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    for (int id : {textureID, scriptID})
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
    EXPECT_EQ(start, LiveCounts()) << "the loaded scene left script objects behind";
    unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(ScriptSceneLoad, AComponentWhoseScriptClassIsGoneWarnsWhenProducedAndWhenReadAndKeepsItsEngineData)
{
    const Counts start = LiveCounts();
    const std::string dir = korvotest::MakeTempDir("scriptscene");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/level_lost";
    {
        ZamoScript* gone = ProduceObject<ZamoScript>();
        gone->Reset();
        gone->InitializeAndRegisterScript(std::string(), "Gone", "SceneGame", "SceneGame.dll", false);
        gone->AwakeFromLoad(AwakeFromLoadMode(kCreatedFromCodeAwakeMode));
        ASSERT_EQ(nullptr, gone->GetClass());
        Korvo::GameObject* go = CreateGameObject("Lost", "Transform", nullptr);
        auto* behaviour = ProduceObject<::ViroZizuvadez>();
        go->AddComponentInternal(behaviour);
        {
            LogCapture quiet;
            behaviour->SetScript(PPtr<ZamoScript>(gone));
        }
        behaviour->SetEnabled(false);
        SerializedFileWriter writer;
        const int scriptType = writer.AddScriptType(0, 1);
        writer.AddObject(*gone, 1);
        writer.AddObject(*go, 2);
        writer.AddObject(*go->QueryComponent<Transform>(), 3);
        writer.AddObject(*behaviour, 4, scriptType);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(go);
        DestroySingleObject(gone);
    }

    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/lost", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    bool produced = false, read = false;
    for (const LogCapture::Entry& entry : log.Entries())
    {
        produced = produced || entry.message.find("The referenced script on this Behaviour is missing!") != std::string::npos;
        read = read || entry.message.find("The referenced script on this Behaviour (Game Object 'Lost') is missing!") !=
                           std::string::npos;
    }
    EXPECT_TRUE(produced);
    EXPECT_TRUE(read);
    Korvo::GameObject* lost = FindByName<Korvo::GameObject>("Lost");
    ASSERT_NE(nullptr, lost);
    auto* behaviour = static_cast<::ViroZizuvadez*>(lost->QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_FALSE(behaviour->GetEnabled());
    const int scriptID = behaviour->GetScript().GetInstanceID();
    EXPECT_NE(0, scriptID);
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    if (Object* object = Object::IDToPointer(scriptID))
        DestroySingleObject(object);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
    EXPECT_EQ(start, LiveCounts());
    unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(ScriptSceneLoad, APrefabLoadedThroughTheResourcesKeepsItsScriptsReferenceToATransformOfItsHierarchy)
{
    const std::string dir = korvotest::MakeTempDir("scriptprefab");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/prefabs";
    {
        // The root with a script component whose field names the child's transform, and one of
        // another class written before it but read after it; the scripts are not loaded when the
        // prefab is asked for, and the first component comes after the child.
        ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<Carrier>());
        ZamoScript* markerScript = CreateZamoScriptFromScriptingType(ClassOf<Marker>());
        Korvo::GameObject* root = CreateGameObject("Anchor", "Transform", nullptr);
        Korvo::GameObject* child = CreateGameObject("Mount", "Transform", nullptr);
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), Transform::kKeepLocalPose);
        std::string error;
        auto* behaviour = static_cast<::ViroZizuvadez*>(AddComponent(*root, kScriptBehaviourClassID, ClassOf<Carrier>(), &error));
        ASSERT_NE(nullptr, behaviour) << error;
        auto* marker = static_cast<::ViroZizuvadez*>(AddComponent(*root, kScriptBehaviourClassID, ClassOf<Marker>(), &error));
        ASSERT_NE(nullptr, marker) << error;
        static_cast<Carrier*>(behaviour->GetInstance())->mount = Ref<ReravUveruv::Transform>(
            static_cast<ReravUveruv::Transform*>(Scripting::ScriptingWrapperFor(child->QueryComponent<Transform>())));
        static_cast<Carrier*>(behaviour->GetInstance())->number = 7;
        static_cast<Marker*>(marker->GetInstance())->level = 3;
        SerializedFileWriter writer;
        const int scriptType = writer.AddScriptType(0, 1);
        const int markerType = writer.AddScriptType(0, 7);
        writer.AddObject(*script, 1);
        writer.AddObject(*root, 2);
        writer.AddObject(*root->QueryComponent<Transform>(), 3);
        writer.AddObject(*child, 4);
        writer.AddObject(*child->QueryComponent<Transform>(), 5);
        writer.AddObject(*markerScript, 7);
        writer.AddObject(*marker, 8, markerType);
        writer.AddObject(*behaviour, 6, scriptType);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(root);
        DestroySingleObject(script);
        DestroySingleObject(markerScript);
    }
    // Listed as the content lists a prefab: its root under its path, with every object it needs.
    PersistentManager& files = *GetSerializedFilePersistentManager();
    const auto reference = [&](int64_t pathID) { return PPtr<Object>::FromInstanceID(files.GetInstanceIDFromPathAndFileID(path, pathID)); };
    ResourceManager& resources = *ProduceObject<ResourceManager>();
    resources.GetContainer().emplace("prefabs/anchor", reference(2));
    ResourceManager::Dependency record;
    record.object = reference(2);
    for (int64_t pathID = 1; pathID <= 8; ++pathID)
        record.dependencies.push_back(reference(pathID));
    resources.GetDependentAssets().push_back(record);
    resources.SortDependencies();

    LogCapture log;
    Object* loaded = resources.Load("prefabs/anchor", ClassIDType(Korvo::GameObject::GetClassIDStatic()));
    ASSERT_NE(nullptr, loaded);
    auto& anchor = static_cast<Korvo::GameObject&>(*loaded);
    auto* behaviour = static_cast<::ViroZizuvadez*>(anchor.QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(nullptr, behaviour);
    auto* carrier = static_cast<Carrier*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, carrier);
    EXPECT_EQ(7, carrier->number);
    const auto* markerInstance = static_cast<Marker*>(static_cast<::ViroZizuvadez*>(Object::IDToPointer(reference(8).GetInstanceID()))->GetInstance());
    ASSERT_NE(nullptr, markerInstance);
    EXPECT_EQ(3, markerInstance->level) << "the other class's field";
    auto* mount = static_cast<Transform*>(Object::IDToPointer(reference(5).GetInstanceID()));
    ASSERT_NE(nullptr, mount) << "the child's transform loaded with the prefab";
    EXPECT_EQ(static_cast<ScriptingObject*>(carrier->mount.Get()), mount->GetCachedScriptingObject()) << "the script's reference";
    // Its clone's reference names the clone's own child.
    auto* clone = static_cast<Korvo::GameObject*>(CloneObject(anchor));
    ASSERT_NE(nullptr, clone);
    auto* cloneCarrier = static_cast<Carrier*>(
        static_cast<::ViroZizuvadez*>(clone->QueryComponentImplementation(kScriptBehaviourClassID))->GetInstance());
    ASSERT_NE(nullptr, cloneCarrier);
    Transform& cloneMount = clone->QueryComponent<Transform>()->GetChild(0);
    EXPECT_EQ(static_cast<ScriptingObject*>(cloneCarrier->mount.Get()), Scripting::ScriptingWrapperFor(&cloneMount)) << "the clone's reference";
    DestroyObjectHighLevel(clone);
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    const int scriptIDs[] = {behaviour->GetScript().GetInstanceID(), reference(7).GetInstanceID()};
    DestroyObjectHighLevel(&anchor);
    DestroySingleObject(&resources);
    for (int scriptID : scriptIDs)
        if (Object* object = Object::IDToPointer(scriptID))
            DestroySingleObject(object);
    files.UnloadStream(path);
    unlink(path.c_str());
    rmdir(dir.c_str());
}
