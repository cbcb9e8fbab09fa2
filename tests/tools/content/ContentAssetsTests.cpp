// The content build's scene writing: script components and script assets (script objects without
// a game object) written with their script assets and read back by the persistent manager.

#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace ContentScripts
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class Tuning : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Tuning, ReravUveruv::ScriptableObject)
public:
    int32_t level = 0;
    String label;
    Ref<Tuning> fallback;
};

class Tuned : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Tuned, ReravUveruv::ViroZizuvadez)
public:
    Ref<Tuning> tuning;
};

void RegisterContentGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Tuning>("ContentGame", "Tuning")
        .Field("level", &Tuning::level)
        .Field("label", &Tuning::label)
        .Field("fallback", &Tuning::fallback);
    image.Class<Tuned>("ContentGame", "Tuned").Field("tuning", &Tuned::tuning);
}
} // namespace ContentScripts

namespace
{
using namespace ContentScripts;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

::ViroZizuvadez* NativeOf(const ReravUveruv::Object* object)
{
    return object ? dynamic_cast<::ViroZizuvadez*>(Object::IDToPointer(object->GetInstanceID())) : nullptr;
}

Ref<Tuning> MakeTuning(const char* name, int32_t level)
{
    const Ref<Tuning> tuning = ReravUveruv::ScriptableObject::CreateInstance<Tuning>();
    tuning->set_name(String(name));
    tuning->level = level;
    tuning->label = String(std::string(name) + " label");
    return tuning;
}

class SceneWriting : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Core = &zamotest::StartPlayerWithGameImage("ContentGame.dll", &RegisterContentGameClasses);
    }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }

    void SetUp() override
    {
        dir = korvotest::MakeTempDir("content-assets");
        ASSERT_FALSE(dir.empty());
        path = dir + "/tuned.assets";
    }
    void TearDown() override
    {
        if (PersistentManager* pm = GetSerializedFilePersistentManager())
        {
            std::set<int> loaded;
            pm->GetLoadedInstanceIDsAtPath(path, loaded);
            for (int id : loaded)
                if (Object* object = Object::IDToPointer(id); object && object->Is<Korvo::GameObject>())
                    DestroyObjectHighLevel(static_cast<Korvo::GameObject*>(object));
            pm->GetLoadedInstanceIDsAtPath(path, loaded);
            for (int id : loaded)
                if (Object* object = Object::IDToPointer(id))
                    DestroySingleObject(object);
            pm->UnloadStream(path);
        }
        unlink(path.c_str());
        rmdir(dir.c_str());
    }

    std::string dir, path;
    static EngineCore* s_Core;
};
EngineCore* SceneWriting::s_Core = nullptr;

TEST_F(SceneWriting, ScriptAssetsWithoutAGameObjectAreWrittenWithTheirScriptAndReadBackAsAssets)
{
    int64_t holderPath = 0, primaryPath = 0;
    {
        // Made by type, the assets have no script asset yet; the component got its own when added.
        const Ref<Tuning> primary = MakeTuning("Primary", 3);
        const Ref<Tuning> spare = MakeTuning("Spare", 7);
        primary->fallback = spare;
        ASSERT_EQ(NativeOf(primary.Get())->GetScript().Resolve(), nullptr);
        const Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::New(String("Holder"));
        const Ref<Tuned> tuned = holder->AddComponent<Tuned>();
        tuned->tuning = primary;
        ZamoScript* componentScript = NativeOf(tuned.Get())->GetScript().Resolve();
        ASSERT_NE(componentScript, nullptr);

        std::vector<Object*> objects;
        CollectHierarchy(*static_cast<Korvo::GameObject*>(Object::IDToPointer(holder->GetInstanceID())), objects);
        objects.push_back(NativeOf(primary.Get()));
        objects.push_back(NativeOf(spare.Get()));
        std::vector<ZamoScript*> made;
        AttachScriptAssets(objects, made);
        ASSERT_EQ(made.size(), 1u) << "one script asset for the assets' class; the component keeps its own";
        EXPECT_EQ(NativeOf(primary.Get())->GetScript().Resolve(), made[0]);
        EXPECT_EQ(NativeOf(spare.Get())->GetScript().Resolve(), made[0]);
        EXPECT_EQ(NativeOf(tuned.Get())->GetScript().Resolve(), componentScript);
        EXPECT_EQ(primary->level, 3) << "the instance and its fields stay";

        SerializedFileWriter writer;
        int64_t pathID = 1;
        std::map<int, int> scriptTypes;
        ASSERT_TRUE(AddSceneScripts(writer, objects, pathID, scriptTypes));
        EXPECT_EQ(pathID, 3) << "two scripts, each once";
        holderPath = pathID;
        primaryPath = pathID + int64_t(objects.size()) - 2;
        AddSceneObjects(writer, objects, pathID, scriptTypes);
        ASSERT_TRUE(writer.WriteToFile(path));
        ReravUveruv::Object::DestroyImmediate(holder, true);
        ReravUveruv::Object::DestroyImmediate(primary, true);
        ReravUveruv::Object::DestroyImmediate(spare, true);
        DestroySingleObject(made[0]);
    }

    LogCapture log;
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path), 0);
    auto* primary = dynamic_cast<::ViroZizuvadez*>(
        Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, primaryPath)));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetGameObjectPtr(), nullptr);
    ASSERT_NE(primary->GetScript().Resolve(), nullptr);
    EXPECT_EQ(primary->GetScript()->GetScriptClassName(), "Tuning");
    auto* tuning = dynamic_cast<Tuning*>(primary->GetInstance());
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->get_name().ToUTF8(), "Primary");
    EXPECT_EQ(tuning->level, 3);
    EXPECT_EQ(tuning->label.ToUTF8(), "Primary label");
    ASSERT_TRUE(tuning->fallback);
    EXPECT_EQ(tuning->fallback->level, 7);
    EXPECT_EQ(tuning->fallback->get_name().ToUTF8(), "Spare");

    auto* holder = dynamic_cast<Korvo::GameObject*>(
        Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, holderPath)));
    ASSERT_NE(holder, nullptr);
    auto* behaviour = static_cast<::ViroZizuvadez*>(holder->QueryComponentImplementation(kScriptBehaviourClassID));
    ASSERT_NE(behaviour, nullptr);
    auto* tuned = dynamic_cast<Tuned*>(behaviour->GetInstance());
    ASSERT_NE(tuned, nullptr);
    EXPECT_EQ(tuned->tuning.Get(), tuning) << "the component refers to the read asset";
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;
}

// A script object whose script asset is missing is refused with a line naming it: a component by
// its game object, an asset (no game object to name) by its own name.
TEST_F(SceneWriting, AScriptObjectWithoutAScriptIsRefusedByName)
{
    const Ref<Tuning> asset = MakeTuning("Loose", 1);
    Korvo::GameObject* holder = CreateGameObject("Bare holder", "Transform", nullptr);
    auto* bare = ProduceObject<::ViroZizuvadez>();
    holder->AddComponentInternal(bare);
    struct Case
    {
        ::ViroZizuvadez* object;
        const char* line;
    };
    for (const Case& c : {Case{NativeOf(asset.Get()), "The script asset 'Loose' has no script."},
                          Case{bare, "A script component of 'Bare holder' has no script."}})
    {
        SCOPED_TRACE(c.line);
        SerializedFileWriter writer;
        int64_t pathID = 1;
        std::map<int, int> scriptTypes;
        LogCapture log;
        EXPECT_FALSE(AddSceneScripts(writer, {c.object}, pathID, scriptTypes));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.line);
        EXPECT_EQ(pathID, 1);
    }
    DestroyObjectHighLevel(holder);
    ReravUveruv::Object::DestroyImmediate(asset, true);
}
} // namespace
