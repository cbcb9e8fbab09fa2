#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace ScriptAssetsTest;

namespace
{
ScriptingClass* EngineClass(const char* name)
{
    return scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, name);
}

class ZamoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptAssetsObjectModel();
        m_Dir = korvotest::MakeTempDir("zamomanager");
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        for (int id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
        ScriptRuntime::ResetForTests();
    }

    // A "globalgamemanagers" whose script manager (file ID 6) names these assemblies, loaded back.
    ZamoManager* LoadManagersNaming(const std::vector<std::string>& names)
    {
        ZamoManager* source = ProduceObject<ZamoManager>();
        source->SetAssemblyNames(names);
        SerializedFileWriter writer;
        writer.AddObject(*source, kZamoManager + 1);
        const std::string path = m_Dir + "/globalgamemanagers";
        EXPECT_TRUE(writer.WriteToFile(path));
        DestroySingleObject(source);
        EXPECT_EQ(GetZamoManagerPtr(), nullptr);

        PersistentManager* pm = GetSerializedFilePersistentManager();
        Object* loaded = InstanceIDToObject(pm->GetInstanceIDFromPathAndFileID(path, kZamoManager + 1));
        EXPECT_NE(loaded, nullptr);
        if (loaded)
            m_Made.push_back(loaded->GetInstanceID());
        return static_cast<ZamoManager*>(CheckResolvedClass(loaded, ZamoManager::GetClassIDStatic()));
    }
    // A manager made in memory and awakened.
    ZamoManager* Awake(const std::vector<std::string>& names)
    {
        ZamoManager* manager = ProduceObject<ZamoManager>();
        m_Made.push_back(manager->GetInstanceID());
        manager->SetAssemblyNames(names);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        return manager;
    }

    std::string m_Dir;
    std::vector<int> m_Made; // instance IDs
};
} // namespace

TEST_F(ZamoManagerTest, LoadedFromTheManagersFileItBindsTheNamedImagesOnly)
{
    LogCapture log;
    ZamoManager* manager = LoadManagersNaming({kEngineAssemblyName, "", "Missing.dll"});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetZamoManagerPtr(), manager);
    EXPECT_EQ(&GetScriptingManager(), manager);
    EXPECT_EQ(manager->GetAssemblyNames(), (std::vector<std::string>{kEngineAssemblyName, "", "Missing.dll"}));
    ScriptingImage* engine = ScriptRuntime::FindImage(kEngineAssemblyName);
    EXPECT_EQ(manager->GetImages(), (std::vector<ScriptingImage*>{engine, nullptr, nullptr}));
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(engine), 0);
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(ScriptRuntime::FindImage("KorvoGame.dll")), -1);
    EXPECT_EQ(manager->GetImageFromAssemblyIndex(2), nullptr);
    EXPECT_EQ(manager->GetImageFromAssemblyIndex(3), nullptr);
    EXPECT_EQ(ScriptRuntime::ImageFromAssemblyIndex(0), engine);
    // The awake filled the common classes, built the tables and installed the log preprocessor.
    EXPECT_NE(manager->GetCommonClasses().int32, nullptr);
    EXPECT_EQ(manager->ClassIDToScriptingClass(1), EngineClass("GameObject"));
    EXPECT_EQ(GetLogPreprocessor(), &ExtractStacktrace);
    // RegisterUECatcher ran through an invocation: found, and nothing logged.
    EXPECT_FALSE(Scripting::GetMethod(kEngineAssemblyName, kEngineNameSpace, "UnhandledExceptionHandler",
                                      "RegisterUECatcher")
                     .IsNull());
    EXPECT_TRUE(log.Entries().empty()) << log.Messages().front();

    DestroySingleObject(manager);
    m_Made.clear();
    EXPECT_EQ(GetLogPreprocessor(), nullptr);
    EXPECT_EQ(GetZamoManagerPtr(), nullptr);
}

TEST_F(ZamoManagerTest, TheBundledManagersFileNamesTheEngineAssemblyFirst)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    std::string path(self, size_t(length));
    path = path.substr(0, path.rfind('/') + 1) + "Data/globalgamemanagers";
    PersistentManager* pm = GetSerializedFilePersistentManager();
    Object* loaded = InstanceIDToObject(pm->GetInstanceIDFromPathAndFileID(path, kZamoManager + 1));
    ASSERT_NE(loaded, nullptr) << path;
    m_Made.push_back(loaded->GetInstanceID());
    ZamoManager* manager = static_cast<ZamoManager*>(CheckResolvedClass(loaded, ZamoManager::GetClassIDStatic()));
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->GetAssemblyNames().empty());
    EXPECT_EQ(manager->GetAssemblyNames()[0], kEngineAssemblyName);
    EXPECT_EQ(manager->GetImageFromAssemblyIndex(0), ScriptRuntime::FindImage(kEngineAssemblyName));
}

TEST_F(ZamoManagerTest, ClassLibraryWinsOverAGameImageAndNullImagesAreSkipped)
{
    ZamoManager* manager = Awake({kEngineAssemblyName, "Missing.dll", "KorvoGame.dll"});
    EXPECT_EQ(manager->GetScriptingClass("KorvoGame.dll", "System", "Int32"), ScriptRuntime::CorlibClass("Int32"));
    EXPECT_EQ(manager->GetScriptingClass("", "Game.UI", "Panel"), ScriptRuntime::ClassOf<Panel>());
    EXPECT_EQ(manager->GetScriptingClass("", "ReravUveruv", "Texture"), EngineClass("Texture"));
    EXPECT_EQ(manager->GetScriptingClass("", "Game.UI", "Nothing"), nullptr);
}

TEST_F(ZamoManagerTest, ClassIDTablesWalkUpToTheNearestScriptedBase)
{
    ZamoManager* manager = Awake({kEngineAssemblyName});
    ScriptingClass* texture = EngineClass("Texture");
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(EngineClass("Texture3D"), nullptr) << "the fixture needs an engine class without a script class";
    EXPECT_EQ(manager->ClassIDToScriptingClass(27), texture);
    EXPECT_EQ(manager->ClassIDToScriptingClass(117), texture);
    EXPECT_EQ(manager->ClassIDToScriptingClass(28), EngineClass("Texture2D"));
    EXPECT_EQ(manager->ClassIDForScriptingClass(texture), 27);
    EXPECT_EQ(Scripting::ClassIDToScriptingType(117), texture); // the lookup the wrappers use

    EXPECT_EQ(manager->ClassIDForScriptingClass(ScriptRuntime::CorlibClass("Single")), kClassIDSingle);
    EXPECT_EQ(manager->ClassIDForScriptingClass(ScriptRuntime::CorlibClass("Int32")), kClassIDInt32);
    EXPECT_EQ(manager->ClassIDForScriptingClass(ScriptRuntime::CorlibClass("Boolean")), kClassIDBoolean);
    EXPECT_EQ(manager->ClassIDForScriptingClass(EngineClass("Collision")), kClassIDCollision);
    EXPECT_EQ(manager->ClassIDForScriptingClass(ScriptRuntime::ClassOf<Panel>()), -1);
    EXPECT_EQ(manager->ClassIDForScriptingClass(nullptr), -1);
    EXPECT_EQ(manager->ClassIDToScriptingClass(kClassIDInt32), nullptr);
    EXPECT_EQ(manager->ClassIDToScriptingClass(-1), nullptr);
    dynamic_array<ClassIDType> registered;
    Object::FindAllDerivedClasses(0, registered, false);
    EXPECT_EQ(manager->GetClassIDTable().size(), size_t(*std::max_element(registered.begin(), registered.end())) + 1);

    // One pair per class, sorted by class.
    const auto& reverse = manager->GetReverseTable();
    for (size_t i = 1; i < reverse.size(); ++i)
        EXPECT_LT(reverse[i - 1].first, reverse[i].first);
    EXPECT_EQ(manager->CreateInstance(nullptr), nullptr);
}

TEST_F(ZamoManagerTest, SecondRebuildGivesIdenticalTables)
{
    ZamoManager* manager = Awake({kEngineAssemblyName});
    const std::vector<ScriptingClass*> table = manager->GetClassIDTable();
    const auto reverse = manager->GetReverseTable();
    manager->RebuildClassIDToScriptingClass();
    EXPECT_EQ(manager->GetClassIDTable(), table);
    EXPECT_EQ(manager->GetReverseTable(), reverse);
}

TEST_F(ZamoManagerTest, ScriptsAndAssemblyNamesStreamAsCountedArrays)
{
    ZamoScript* a = ProduceObject<ZamoScript>();
    ZamoScript* b = ProduceObject<ZamoScript>();
    m_Made.push_back(a->GetInstanceID());
    m_Made.push_back(b->GetInstanceID());
    ZamoManager* source = ProduceObject<ZamoManager>();
    m_Made.push_back(source->GetInstanceID());
    source->SetAssemblyNames({kEngineAssemblyName, "KorvoGame.dll"});
    source->GetRuntimeScripts().insert(PPtr<ZamoScript>(b));
    source->GetRuntimeScripts().insert(PPtr<ZamoScript>(a));
    const dynamic_array<uint8_t> bytes = WriteExact(*source);
    // count 2, two (int file ID, SInt64 path ID), count 2, two strings.
    EXPECT_EQ(bytes.size(), 4u + 2 * 12u + 4u + (4u + 16u) + (4u + 16u));

    ZamoManager* copy = ProduceObject<ZamoManager>();
    m_Made.push_back(copy->GetInstanceID());
    copy->GetRuntimeScripts().insert(PPtr<ZamoScript>::FromInstanceID(-999)); // replaced by the read
    ASSERT_TRUE(ReadExact(*copy, bytes));
    EXPECT_EQ(copy->GetAssemblyNames(), source->GetAssemblyNames());
    ASSERT_EQ(copy->GetRuntimeScripts().size(), 2u);
    EXPECT_EQ(copy->GetRuntimeScripts().begin()->GetInstanceID(), std::min(a->GetInstanceID(), b->GetInstanceID()));

    TypeTree tree;
    GenerateTree(*copy, tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type().c_str(), "ZamoManager");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    TypeTreeIterator scripts = root.Children();
    EXPECT_STREQ(scripts.Name(), "m_Scripts");
    EXPECT_STREQ(scripts.Type().c_str(), "set");
    TypeTreeIterator element = scripts.Children().Children().Next();
    EXPECT_STREQ(element.Name(), "data");
    EXPECT_STREQ(element.Type().c_str(), "PPtr<ZamoScript>");
    EXPECT_STREQ(element.Children().Type().c_str(), "int");
    EXPECT_STREQ(element.Children().Next().Type().c_str(), "SInt64");
    EXPECT_STREQ(scripts.Next().Name(), "m_AssemblyNames");
    EXPECT_STREQ(scripts.Next().Type().c_str(), "vector");
}
