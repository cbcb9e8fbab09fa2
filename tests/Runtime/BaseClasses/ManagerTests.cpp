#include "tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/RecordingTransfer.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Interfaces/IGameManagers.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Strings;

const char* const kManagers = "globalgamemanagers";
const char* const kAssets = "globalgamemanagers.assets";

// A settings file: the fake persistent manager serves one object per (path, file ID).
class SettingsFile
{
public:
    explicit SettingsFile(FakePersistentManager& pm) : m_PM(pm) {}
    ~SettingsFile()
    {
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        m_PM.served.clear();
        m_PM.fileIDs.clear();
        for (int id : m_Objects) // a test may have destroyed some already
            DestroySingleObject(Object::IDToPointer(id));
    }
    template <class T>
    T* Put(const char* path, int fileID)
    {
        T* object = ProduceObject<T>(m_NextID);
        m_PM.fileIDs[{path, fileID}] = m_NextID;
        m_NextID += 2;
        m_PM.served.push_back(object);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    void PutEarlyManagers(bool withTagManager)
    {
        Put<PlayerSettings>(kManagers, 1);
        Put<InputManager>(kManagers, 2);
        if (withTagManager)
            Put<TagManager>(kManagers, 3);
        Put<GraphicsSettings>(kManagers, 7);
        Put<TimeManager>(kManagers, 8);
        Put<BuildSettings>(kManagers, 11);
        Put<QualitySettings>(kManagers, 12);
        Put<RuntimeInitializeOnLoadManager>(kManagers, 20);
    }

private:
    FakePersistentManager& m_PM;
    std::vector<int> m_Objects;
    int m_NextID = 30000;
};

void PreloadIDs(Object& preload, dynamic_array<int>& out)
{
    const std::vector<int>& ids = static_cast<PreloadData&>(preload).m_Assets;
    out.insert(out.end(), ids.data(), ids.data() + ids.size());
}
}

TEST(ManagerContext, SlotClassIDsComeFromTheRegisteredNames)
{
    const int expected[kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5,  98,  55,  141, 47, 147, 149,
                                         155, -1, 19, -1, -1, 300, -1, -1, -1, -1, 104, 157, -1};
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(expected[slot], GetManagerContext().m_ManagerClassIDs[slot]) << ManagerContext::GetSlotClassName(slot);
    EXPECT_FALSE(IsManagerContextAvailable(kNavMeshAreas));
    EXPECT_TRUE(IsWorldPlaying());
}

TEST(ManagerLoading, SettingsThenGlobalManagersThroughThePersistentManager)
{
    FakePersistentManagerScope scope;
    SettingsFile file(scope.Get());
    file.PutEarlyManagers(false); // no tag manager: not among the six early slots
    PreloadData* preload = file.Put<PreloadData>(kAssets, 1);
    preload->m_Assets = {40000, 40002};
    SetPreloadDataInstanceIDsFunction(&PreloadIDs);

    EXPECT_EQ("", GetObjectModelGameManagers().PlayerLoadSettingsAndInput(kManagers));
    EXPECT_TRUE(IsManagerContextAvailable(kBuildSettings));
    EXPECT_FALSE(IsManagerContextAvailable(kTimeManager)); // loaded with the global managers
    EXPECT_TRUE(GetObjectModelGameManagers().BuildSettingsExist());

    const int before = GetLowestInstanceIDForTesting();
    SetLowestInstanceIDForTesting(std::max(before, -5000));
    EXPECT_EQ("", PlayerLoadGlobalManagers(kManagers, kAssets, 0xFFFFFFFFu));
    EXPECT_TRUE(IsManagerContextAvailable(kTimeManager));
    EXPECT_FALSE(IsManagerContextAvailable(kTagManager));
    EXPECT_EQ((std::vector<int>{40000, 40002}), scope.Get().threadedLoads);
    EXPECT_EQ((Strings{kAssets}), scope.Get().completeLoads);
    EXPECT_EQ(1, scope.Get().doneLoadingManagersCalls);
    EXPECT_LE(GetLowestInstanceIDForTesting(), -10000);
    SetLowestInstanceIDForTesting(std::min(before, -10000));

    // Destroying a manager empties its slot.
    DestroySingleObject(GetManagerFromContext(kTimeManager));
    EXPECT_FALSE(IsManagerContextAvailable(kTimeManager));
    SetPreloadDataInstanceIDsFunction(nullptr);
}

TEST(ManagerLoading, EachFailureHasItsText)
{
    FakePersistentManagerScope scope;
    {
        // The object at file ID 2 is a tag manager: slot 1 fails.
        SettingsFile file(scope.Get());
        file.Put<PlayerSettings>(kManagers, 1);
        file.Put<TagManager>(kManagers, 2);
        EXPECT_EQ("Failed to load InputManager (internal index #1).\r\nMost likely data file is corrupted, or built "
                  "with mismatching\r\neditor and platform support versions.",
                  PlayerLoadSettingsAndInput(kManagers));
    }
    {
        SettingsFile file(scope.Get());
        EXPECT_EQ("Failed to load PlayerSettings (internal index #0).\r\nMost likely data file is corrupted, or built "
                  "with mismatching\r\neditor and platform support versions.",
                  PlayerLoadSettingsAndInput("missing"));
    }
    {
        SettingsFile file(scope.Get());
        file.PutEarlyManagers(true);
        file.Put<TextAsset>(kAssets, 1); // not preload data
        EXPECT_EQ("PreloadData is missing. It should always be there.", PlayerLoadGlobalManagers(kManagers, kAssets, ~0u));
        EXPECT_EQ("TagManager", std::string(GetTagManager().GetName()));
    }
    {
        SettingsFile file(scope.Get());
        file.PutEarlyManagers(true);
        file.Put<PreloadData>(kAssets, 1);
        scope.Get().loadFileResult = 1;
        EXPECT_EQ("PlayerInitEngineGraphics: Loading game manager assets failed",
                  PlayerLoadGlobalManagers(kManagers, kAssets, 1u << kTagManager));
        EXPECT_EQ(0, scope.Get().doneLoadingManagersCalls);
        EXPECT_FALSE(IsManagerContextAvailable(kTimeManager)); // not in the mask
    }
    {
        // A global manager of the wrong class stays out of its slot.
        SettingsFile file(scope.Get());
        file.Put<InputManager>(kManagers, 8);
        LogCapture log;
        PlayerLoadGlobalManagers(kManagers, kAssets, 1u << kTimeManager);
        EXPECT_FALSE(IsManagerContextAvailable(kTimeManager));
        EXPECT_EQ(1u, log.Entries().size());
    }
}

namespace
{
class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Tags = ProduceObject<TagManager>(); m_Tags->Reset(); }
    void TearDown() override { DestroySingleObject(m_Tags); }
    void Read(RecordingTransfer& read) { m_Tags->Transfer(read); }
    TagManager* m_Tags = nullptr;
};
}

TEST_F(TagManagerTest, BuiltInTagsAndLayers)
{
    struct TagCase
    {
        const char* name;
        unsigned tag;
    } tags[] = {{"Untagged", 0},   {"Respawn", 1}, {"Finish", 2},       {"EditorOnly", 3},
                {"MainCamera", 5}, {"Player", 6},  {"GameController", 7}, {"Enemy", 0xFFFFFFFFu}};
    for (const TagCase& c : tags)
        EXPECT_EQ(c.tag, m_Tags->StringToTag(c.name)) << c.name;
    EXPECT_EQ("", m_Tags->TagToString(4));
    EXPECT_EQ("Player", m_Tags->TagToString(6));
    EXPECT_EQ(2, m_Tags->StringToLayer("Ignore Raycast"));
    EXPECT_EQ(5, m_Tags->StringToLayer("UI"));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Nothing"));
    EXPECT_EQ("Water", m_Tags->LayerToString(4));
    EXPECT_EQ("", m_Tags->LayerToString(3));
    LogCapture log;
    EXPECT_EQ("", m_Tags->LayerToString(32));
    EXPECT_EQ((Strings{"Layer index out of bounds"}), log.Messages());
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
}

TEST_F(TagManagerTest, ReadingRegistersUserTagsFromTwentyThousand)
{
    LogCapture log;
    RecordingTransfer read(true);
    read.stringLists["tags"] = {"", "Enemy", "Player", "Boss"};
    Read(read);
    EXPECT_EQ(20000u, m_Tags->StringToTag("Enemy"));
    EXPECT_EQ(6u, m_Tags->StringToTag("Player"));
    EXPECT_EQ(20002u, m_Tags->StringToTag("Boss"));
    EXPECT_EQ((Strings{"Default GameObject Tag: Player already registered"}), log.Messages());
    EXPECT_EQ(LogType_Log, log.Entries()[0].type);

    // Writing emits only the user tags, in number order, then the 32 layer names.
    RecordingTransfer write(false);
    m_Tags->Transfer(write);
    EXPECT_EQ((Strings{"Enemy", "Player", "Boss"}), write.stringLists["tags"]);
    EXPECT_EQ(32u, write.stringLists["layers"].size());
    EXPECT_EQ((Strings{"version 2", "tags vector 0x800", "layers vector 0x800", "m_SortingLayers vector",
                       "m_SortingLayers.name string", "m_SortingLayers.uniqueID unsigned int", "m_SortingLayers.align"}),
              write.m_Fields);
}

TEST_F(TagManagerTest, ReadingRegistersOnlyUserLayers)
{
    struct Case
    {
        size_t count;
        bool expectLayer8;
        bool expectLayer31;
    } cases[] = {{40, true, true}, {5, false, false}, {9, true, false}};
    for (const Case& c : cases)
    {
        Strings layers(c.count);
        for (size_t i = 0; i < c.count; ++i)
            layers[i] = "L" + std::to_string(i);
        RecordingTransfer read(true);
        read.stringLists["layers"] = layers;
        LogCapture log;
        Read(read);
        EXPECT_EQ(c.expectLayer8 ? 8 : -1, m_Tags->StringToLayer("L8")) << c.count;
        EXPECT_EQ(c.expectLayer31 ? 31 : -1, m_Tags->StringToLayer("L31")) << c.count;
        EXPECT_EQ(-1, m_Tags->StringToLayer("L32"));
        EXPECT_EQ(-1, m_Tags->StringToLayer("L0"));
        EXPECT_EQ("Default", m_Tags->LayerToString(0));
    }

    RecordingTransfer old(true, 0, 1);
    old.strings["User Layer 8"] = "Enemies";
    old.strings["Builtin Layer 0"] = "Replaced";
    Read(old);
    EXPECT_EQ(8, m_Tags->StringToLayer("Enemies"));
    EXPECT_EQ("Default", m_Tags->LayerToString(0));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Replaced"));
}

TEST_F(TagManagerTest, SortingLayersOrderAroundDefault)
{
    RecordingTransfer read(true);
    read.hasSortingLayers = true;
    read.sortingLayers = {{"Background", 7}, {"Default", 0}, {"Foreground", 3}, {"", 9}};
    Read(read);
    EXPECT_EQ(1, m_Tags->GetDefaultSortingLayerIndex());
    EXPECT_EQ(-1, m_Tags->GetSortingLayerValueFromUniqueID(7));
    EXPECT_EQ(0, m_Tags->GetSortingLayerValueFromUniqueID(0));
    EXPECT_EQ(1, m_Tags->GetSortingLayerValueFromUniqueID(3));
    EXPECT_EQ(0, m_Tags->GetSortingLayerValueFromUniqueID(42));
    EXPECT_EQ(7, m_Tags->GetSortingLayerUniqueIDFromName("Background"));
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromName(""));
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromName("Missing"));
    EXPECT_TRUE(m_Tags->IsSortingLayerUniqueIDValid(3));
    EXPECT_TRUE(m_Tags->IsSortingLayerUniqueIDValid(0));
    EXPECT_FALSE(m_Tags->IsSortingLayerUniqueIDValid(42));

    RecordingTransfer noDefault(true);
    noDefault.hasSortingLayers = true;
    noDefault.sortingLayers = {{"Back", 7}, {"Front", 3}};
    Read(noDefault);
    ASSERT_EQ(3u, m_Tags->GetSortingLayers().size());
    EXPECT_EQ("Default", m_Tags->GetSortingLayers()[0].name);
    EXPECT_EQ(0, m_Tags->GetDefaultSortingLayerIndex());
    EXPECT_EQ(2, m_Tags->GetSortingLayerValueFromUniqueID(3));

    m_Tags->Reset();
    EXPECT_EQ(1u, m_Tags->GetSortingLayers().size());
    EXPECT_EQ(0xFFFFFFFFu, m_Tags->StringToTag("Back"));
}

TEST(ManagerServices, MessagesReachEveryGameObject)
{
    Korvo::GameObject* a = MakeGameObject("A");
    a->AddComponentInternal(ProduceObject<MeshFilter>());
    Korvo::GameObject* b = MakeGameObject("B");
    b->AddComponentInternal(ProduceObject<MeshFilter>());
    TestEvents().clear();
    IGameManagers& managers = GetObjectModelGameManagers();
    managers.SendMessageToEveryObject(kPlayerPauseMessage, true, true);
    managers.SendMessageToEveryObject("NoSuchMessage", false, false);
    // Ascending instance IDs: the later run-time object first.
    EXPECT_EQ((Strings{"B/MeshFilter:OnApplicationPause:100001=1", "A/MeshFilter:OnApplicationPause:100001=1"}),
              TestEvents());
    DestroyGameObjectForTest(b);
    DestroyGameObjectForTest(a);
}
