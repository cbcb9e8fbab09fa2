#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ScriptAssetsTest;

namespace
{
// The stored layout of version 1: the assembly named by an identifier.
struct ZamoScriptVersion1
{
    std::string m_Name = "OldScript";
    int m_ExecutionOrder = 7;
    SerializedHash128 m_PropertiesHash;
    std::string m_ClassName = "Panel";
    std::string m_Namespace = "Game.UI";
    std::string m_AssemblyIdentifier;
    static const char* GetTypeString() { return "ZamoScript"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Transfer(m_Namespace, "m_Namespace");
        transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier");
    }
};

class ZamoScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptAssetsObjectModel();
        GetZamoScriptManager().GetScripts().clear();
    }
    void TearDown() override
    {
        for (int id : made)
            if (Object* script = Object::IDToPointer(id))
            {
                script->MainThreadCleanup();
                DestroySingleObject(script);
            }
        GetZamoScriptManager().GetScripts().clear();
        ScriptRuntime::ResetForTests();
    }
    ZamoScript* Make()
    {
        ZamoScript* script = ProduceObject<ZamoScript>();
        made.push_back(script->GetInstanceID());
        return script;
    }
    // An asset naming the class, registered and awake.
    ZamoScript* MakeFor(const char* nameSpace, const char* className, int mode = 0)
    {
        ZamoScript* script = Make();
        script->InitializeAndRegisterScript("", className, nameSpace, "KorvoGame.dll", false);
        script->AwakeFromLoad(AwakeFromLoadMode(mode));
        return script;
    }
    static ScriptingClass* PanelClass() { return ScriptRuntime::ClassOf<Panel>(); }
    std::vector<int> made; // instance IDs: a test may destroy its assets
};
} // namespace

TEST_F(ZamoScriptTest, EveryStoredFieldRoundTripsInTheExactLayout)
{
    ZamoScript* source = Make();
    source->SetName("PanelScript");
    source->InitializeAndRegisterScript("not stored", "Panel", "Game.UI", "KorvoGame.dll", true);
    source->SetExecutionOrder(-150);
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(0xA0 + i);
    source->SetPropertiesHash(hash);

    const dynamic_array<uint8_t> bytes = WriteExact(*source);
    // name 4+11+1, order 4, hash 16, class 4+5+3, namespace 4+7+1, assembly 4+13+3, flag 1.
    EXPECT_EQ(bytes.size(), 16u + 4u + 16u + 12u + 12u + 20u + 1u);
    EXPECT_EQ(bytes[20], 0xA0);
    EXPECT_EQ(bytes[35], 0xAF);

    ZamoScript* copy = Make();
    ASSERT_TRUE(ReadExact(*copy, bytes));
    EXPECT_STREQ(copy->GetName(), "PanelScript");
    EXPECT_EQ(copy->GetExecutionOrder(), -150);
    EXPECT_EQ(copy->GetPropertiesHash(), hash);
    EXPECT_EQ(copy->GetScriptClassName(), "Panel");
    EXPECT_EQ(copy->GetNameSpace(), "Game.UI");
    EXPECT_EQ(copy->GetAssemblyName(), "KorvoGame.dll");
    EXPECT_TRUE(copy->IsEditorScript());
    EXPECT_EQ(copy->GetScript(), ""); // the text-asset text is not part of the stored form
}

TEST_F(ZamoScriptTest, TypeTreeIsVersionFourWithAHash128OfSixteenBytes)
{
    ZamoScript* script = Make();
    TypeTree tree;
    GenerateTree(*script, tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type().c_str(), "ZamoScript");
    EXPECT_EQ(root.GetNode().m_Version, 4);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
    {
        fields.push_back(child.Name());
        const std::string name = child.Name();
        if (name == "m_ExecutionOrder")
        {
            EXPECT_STREQ(child.Type().c_str(), "int");
            EXPECT_EQ(child.GetNode().m_ByteSize, 4);
        }
        if (name == "m_IsEditorScript")
        {
            EXPECT_STREQ(child.Type().c_str(), "bool");
            EXPECT_EQ(child.GetNode().m_ByteSize, 1);
        }
        if (name == "m_PropertiesHash")
        {
            EXPECT_STREQ(child.Type().c_str(), "Hash128");
            int index = 0;
            for (TypeTreeIterator byte = child.Children(); !byte.IsNull(); byte = byte.Next(), ++index)
            {
                EXPECT_EQ(std::string(byte.Name()), "bytes[" + std::to_string(index) + "]");
                EXPECT_STREQ(byte.Type().c_str(), "UInt8");
            }
            EXPECT_EQ(index, 16);
        }
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName",
                                                "m_Namespace", "m_AssemblyName", "m_IsEditorScript"}));
}

TEST_F(ZamoScriptTest, VersionOneAssemblyIdentifiersConvert)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    const Case cases[] = {
        {"Korvo Editor Special", "KorvoEditor.dll", "KorvoEditor"},
        {"Korvo Engine Special", "ReravUveruv.dll", "ReravUveruv"},
        {"Plugins", "Assembly - Plugins.dll", "Game.UI"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        ZamoScriptVersion1 old;
        old.m_AssemblyIdentifier = c.identifier;
        TypeTree tree;
        GenerateValueTree(old, tree);
        ZamoScript* script = Make();
        ReadTolerant(*script, tree, WriteValue(old));
        EXPECT_STREQ(script->GetName(), "OldScript");
        EXPECT_EQ(script->GetExecutionOrder(), 7);
        EXPECT_EQ(script->GetScriptClassName(), "Panel");
        EXPECT_EQ(script->GetAssemblyName(), c.assembly);
        EXPECT_EQ(script->GetNameSpace(), c.nameSpace);
    }
}

TEST_F(ZamoScriptTest, CurrentVersionIgnoresAStoredAssemblyIdentifier)
{
    ZamoScript* source = Make();
    source->InitializeAndRegisterScript("", "Panel", "Game.UI", "KorvoGame.dll", false);
    TypeTree tree;
    GenerateTree(*source, tree);
    ZamoScript* copy = Make();
    ReadTolerant(*copy, tree, WriteExact(*source));
    EXPECT_EQ(copy->GetAssemblyName(), "KorvoGame.dll");
    EXPECT_EQ(copy->GetNameSpace(), "Game.UI");
}

TEST_F(ZamoScriptTest, FullNameJoinsTheNamespace)
{
    ZamoScript* panel = MakeFor("Game.UI", "Panel");
    ZamoScript* spinner = MakeFor("", "Spinner");
    EXPECT_EQ(panel->GetScriptFullClassName(), "Game.UI.Panel");
    EXPECT_EQ(spinner->GetScriptFullClassName(), "Spinner");
}

TEST_F(ZamoScriptTest, FindByNameIsExactAndCaseSensitive)
{
    ZamoScript* panel = MakeFor("Game.UI", "Panel");
    ZamoScriptManager& index = GetZamoScriptManager();
    EXPECT_EQ(index.FindRuntimeScript(std::string("Panel")), panel);
    EXPECT_EQ(index.FindRuntimeScript(std::string("panel")), nullptr);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Game.UI.Panel")), nullptr);
    EXPECT_EQ(index.FindRuntimeScript(static_cast<ScriptingClass*>(nullptr)), nullptr);
}

TEST_F(ZamoScriptTest, RuntimeAssetIsFoundByClassAndByName)
{
    ZamoScript* created = CreateZamoScriptFromScriptingType(PanelClass());
    ASSERT_NE(created, nullptr);
    made.push_back(created->GetInstanceID());
    EXPECT_EQ(created->GetClass(), PanelClass()); // awake at once
    EXPECT_EQ(created->GetScriptType(), kScriptTypeZamoBehaviourDerived);
    EXPECT_EQ(created->GetAssemblyName(), "KorvoGame.dll");
    EXPECT_EQ(GetZamoScriptManager().FindRuntimeScript(PanelClass()), created);
    EXPECT_EQ(GetZamoScriptManager().FindRuntimeScript(std::string("Panel")), created);
    // Registering again changes nothing.
    GetZamoScriptManager().RegisterRuntimeScript(*created);
    EXPECT_EQ(GetZamoScriptManager().GetScripts().size(), 1u);
}

TEST_F(ZamoScriptTest, FirstMatchInInstanceIDOrderWinsAndDestroyedEntriesArePruned)
{
    ZamoScript* first = MakeFor("Game.UI", "Panel");
    ZamoScript* second = MakeFor("Game.UI", "Panel");
    ZamoScript* spinner = MakeFor("", "Spinner");
    ZamoScriptManager& index = GetZamoScriptManager();
    ZamoScript* lower = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    ZamoScript* higher = lower == first ? second : first;
    EXPECT_EQ(index.FindRuntimeScript(PanelClass()), lower);

    const int lowerID = lower->GetInstanceID();
    lower->MainThreadCleanup();
    DestroySingleObject(lower);
    ASSERT_EQ(index.GetScripts().size(), 3u);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Nothing")), nullptr); // walks every entry
    EXPECT_EQ(index.GetScripts().size(), 2u);
    EXPECT_EQ(index.GetScripts().count(PPtr<ZamoScript>::FromInstanceID(lowerID)), 0u);
    EXPECT_EQ(index.FindRuntimeScript(PanelClass()), higher);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Spinner")), spinner);
}

// Repeated searches are answered from memory; every change that can alter the answer is seen.
TEST_F(ZamoScriptTest, RepeatedSearchesFollowEveryChangeOfTheIndex)
{
    ZamoScript* panel = MakeFor("Game.UI", "Panel");
    ZamoScriptManager& index = GetZamoScriptManager();
    EXPECT_EQ(index.FindRuntimeScript(PanelClass()), panel);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Panel")), panel);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Spinner")), nullptr);

    // A later asset sorts first (run-time instance IDs descend) and wins from then on.
    ZamoScript* newer = MakeFor("Game.UI", "Panel");
    ASSERT_LT(newer->GetInstanceID(), panel->GetInstanceID());
    EXPECT_EQ(index.FindRuntimeScript(PanelClass()), newer);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Panel")), newer);

    // Its class changes: the class search passes it, the name search still finds it.
    newer->Rebuild(nullptr);
    EXPECT_EQ(index.FindRuntimeScript(PanelClass()), panel);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Panel")), newer);

    // Destroyed: no longer found, and pruned by the walk.
    newer->MainThreadCleanup();
    DestroySingleObject(newer);
    EXPECT_EQ(index.FindRuntimeScript(std::string("Panel")), panel);
    EXPECT_EQ(index.GetScripts().size(), 1u);

    // An asset registered under the searched-for name of an earlier miss.
    ZamoScript* spinner = MakeFor("", "Spinner");
    EXPECT_EQ(index.FindRuntimeScript(std::string("Spinner")), spinner);
}

TEST_F(ZamoScriptTest, MissingClassGivesANullClassAndTypeMinusSeven)
{
    ZamoScript* script = Make();
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), -1); // no cache yet
    script->InitializeAndRegisterScript("", "Gone", "Game", "KorvoGame.dll", false);
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptMissing);
}

TEST_F(ZamoScriptTest, AssetsOfOneClassShareTheCacheAndCleanupReleasesIt)
{
    ZamoScript* a = MakeFor("Game.UI", "Panel");
    ZamoScript* b = MakeFor("Game.UI", "Panel");
    ASSERT_NE(a->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache(), b->GetScriptCache());
    const int count = a->GetScriptCache()->RefCount();
    b->MainThreadCleanup();
    EXPECT_EQ(b->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache()->RefCount(), count - 1);
}

TEST_F(ZamoScriptTest, ThreadedLoadResolvesTheClassOnceOnTheLoadingThread)
{
    ZamoScript* script = Make();
    script->InitializeAndRegisterScript("", "Panel", "Game.UI", "KorvoGame.dll", false);
    std::thread loading([&] { script->AwakeFromLoadThreaded(); });
    loading.join();
    ASSERT_EQ(script->GetClass(), PanelClass());

    // The main-thread awake of a threaded load does not look the names up again.
    script->InitializeAndRegisterScript("", "Gone", "Game", "KorvoGame.dll", false);
    script->AwakeFromLoad(AwakeFromLoadMode(kDidLoadThreadedAwakeMode));
    EXPECT_EQ(script->GetClass(), PanelClass());
    // Any other awake does.
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptMissing);
}
