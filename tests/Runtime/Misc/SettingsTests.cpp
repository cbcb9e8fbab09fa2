#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/KorvoVersion.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Log;
void RecordLog(const std::string& message, const std::string&, int, bool) { s_Log.push_back(message); }

// The object model with the three settings classes, once per binary; a quiet console and a log
// recorder per test.
class SettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        InitializeGlobalNameConversion();
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_BuildSettings();
        RegisterClass_PlayerSettings();
        RegisterClass_RuntimeInitializeOnLoadManager();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        SetConsoleFile(nullptr);
        fclose(quiet);
    }
    void SetUp() override
    {
        s_Log.clear();
        m_Quiet = fopen("/dev/null", "w");
        SetConsoleFile(m_Quiet);
        GlobalCallbacks::Get().logMessage.Register(&RecordLog);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        for (int slot : {int(kPlayerSettings), int(kBuildSettings), int(kRuntimeInitializeOnLoadManager)})
            SetManagerPtrInContext(slot, nullptr);
        GlobalCallbacks::Get().logMessage.Unregister(&RecordLog);
        SetConsoleFile(nullptr);
        fclose(m_Quiet);
    }
    template <class T>
    T* Make(int slot)
    {
        T* object = ProduceObject<T>();
        m_Objects.push_back(object);
        SetManagerPtrInContext(slot, object);
        return object;
    }
    template <class T>
    T* RoundTrip(T& source, int slot)
    {
        dynamic_array<uint8_t> bytes;
        EXPECT_TRUE(WriteObjectToVector(source, &bytes));
        T* copy = ProduceObject<T>();
        m_Objects.push_back(copy);
        EXPECT_TRUE(ReadObjectFromVector(copy, bytes));
        return copy;
    }
    FILE* m_Quiet = nullptr;
    std::vector<Object*> m_Objects;
};

Hash128 MakeHash(uint64_t a, uint64_t b) { return Hash128(a, b); }

std::pair<int, SerializedHash128> ClassHash(int id, uint64_t value)
{
    SerializedHash128 h;
    h.value = MakeHash(value, ~value);
    return {id, h};
}
}

// [SECTION] Build settings

TEST_F(SettingsTest, BuildSettingsDefaultsStreamLayoutAndRoundTrip)
{
    BuildSettings* build = Make<BuildSettings>(kBuildSettings);
    EXPECT_EQ("1.6.0", build->GetVersion());
    EXPECT_EQ(int(GetNumericVersion("1.6.0")), build->GetNumericVersion());
    EXPECT_TRUE(build->hasShadows && build->hasSoftShadows && build->hasLocalLightShadows &&
                build->enableDynamicBatching && build->isDebugBuild && build->usesOnMouseEvents);
    EXPECT_FALSE(build->hasClusterRendering);
    EXPECT_EQ(build, GetBuildSettingsPtr());

    // Empty lists: two counts, seven bools and a pad, the version, the token, two maps, the APIs.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*build, &bytes));
    const uint8_t expected[] = {0, 0, 0, 0, 0, 0, 0, 0,  1, 1, 1, 1, 1, 1, 0, 0,  5, 0, 0, 0, '1', '.', '6', '.',
                                '0', 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0};
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, memcmp(expected, bytes.data(), bytes.size()));

    build->scenes = {"Assets/A.korvo", "Assets/Sub/A.korvo"};
    build->m_Version = "5.3.4f1";
    build->hasSoftShadows = false;
    build->m_GraphicsAPIs = {16, 11, 8};
    build->runtimeClassHashes.insert(ClassHash(4, 40));
    build->runtimeClassHashes.insert(ClassHash(1, 10));
    SerializedHash128 script, layout;
    script.value = MakeHash(7, 7);
    layout.value = MakeHash(8, 9);
    build->scriptHashes.insert({script, layout});
    BuildSettings* copy = RoundTrip(*build, kBuildSettings);
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(build->scenes, copy->scenes);
    EXPECT_EQ((std::vector<std::string>{"level0", "level1"}), copy->GetLevelNames());
    EXPECT_EQ(int(GetNumericVersion("5.3.4f1")), copy->GetNumericVersion());
    EXPECT_FALSE(copy->hasSoftShadows);
    EXPECT_EQ((std::vector<int>{16, 11, 8}), copy->GetGraphicsAPIs());
    EXPECT_EQ(MakeHash(10, ~10ull), copy->GetHashOfClass(1));
    EXPECT_EQ(MakeHash(40, ~40ull), copy->GetHashOfClass(4));
    EXPECT_FALSE(copy->GetHashOfClass(2).IsValid());
    EXPECT_EQ(MakeHash(8, 9), copy->GetHashOfScript(MakeHash(7, 7)));
    EXPECT_FALSE(copy->GetHashOfScript(MakeHash(7, 8)).IsValid());
}

TEST_F(SettingsTest, BuildSettingsSceneNamesAndIndices)
{
    BuildSettings* build = Make<BuildSettings>(kBuildSettings);
    build->scenes = {"Assets/A.korvo", "Assets/Sub/A.korvo", "Assets/Scenes/Main.korvo"};
    build->AwakeFromLoad(kDefaultAwakeFromLoad);
    struct
    {
        const char* name;
        int index;
    } cases[] = {{"a", 0}, {"A", 0}, {"sub/a", 1}, {"Main", 2}, {"Scenes/Main", 2}, {"SCENES/MAIN", 2},
                 {"Assets/Scenes/Main", -1}, {"Main.korvo", -1}, {"", -1}, {"Sub", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, build->GetSceneIndex(c.name)) << c.name;
    EXPECT_EQ("level0", build->GetScenePathName(0));
    EXPECT_EQ("level2", build->GetScenePathName(2));
    EXPECT_EQ("", build->GetScenePathName(-1));
    EXPECT_EQ("", build->GetScenePathName(3));

    // The preloaded-plugin forwarder is registered once, however many build settings exist.
    const unsigned count = GlobalCallbacks::Get().initializedPreloadedPlugins.Count();
    Make<BuildSettings>(kBuildSettings);
    EXPECT_EQ(count, GlobalCallbacks::Get().initializedPreloadedPlugins.Count());
    EXPECT_GE(count, 1u);
}

// [SECTION] Player settings

namespace
{
// Data written by an older version: the analytics flag under its old name.
struct OldPlayerSettings
{
    bool enableHWStatistics = false;
    int m_ActiveColorSpace = 7;
    std::string iPhoneBundleIdentifier = "com.old.id";
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        transfer.Align();
        transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    }
};

bool s_LinearSupported = false;
}

TEST_F(SettingsTest, PlayerSettingsDefaultsRoundTripAndOldNames)
{
    PlayerSettings* settings = Make<PlayerSettings>(kPlayerSettings);
    EXPECT_EQ(4, settings->defaultScreenOrientation);
    EXPECT_EQ(60, settings->accelerometerFrequency);
    EXPECT_EQ(-1, settings->iosShowActivityIndicatorOnLoading);
    EXPECT_EQ("com.Company.ProductName", settings->bundleIdentifier);
    EXPECT_EQ("1.0", settings->bundleVersion);
    EXPECT_TRUE(settings->submitAnalytics);
    EXPECT_TRUE(settings->n3dsEnableSharedListOpt);
    EXPECT_EQ(1, settings->GetRenderingPathRuntime());

    settings->productName = "Game";
    settings->defaultScreenOrientation = 3;
    settings->allowedAutorotateToLandscapeLeft = false;
    settings->cursorHotspot.x = 2.5f;
    settings->m_SupportedAspectRatios.m_16_10 = false;
    settings->xboxSpeechDB = 0xFFFFFFFFu;
    settings->cloudEnabled = true;
    settings->preloadedAssets.push_back(PPtr<Object>::FromInstanceID(12));
    PlayerSettings* copy = RoundTrip(*settings, kPlayerSettings);
    EXPECT_EQ("Game", copy->productName);
    EXPECT_EQ(3, copy->defaultScreenOrientation);
    EXPECT_FALSE(copy->allowedAutorotateToLandscapeLeft);
    EXPECT_EQ(2.5f, copy->cursorHotspot.x);
    EXPECT_FALSE(copy->m_SupportedAspectRatios.m_16_10);
    EXPECT_TRUE(copy->m_SupportedAspectRatios.m_Others);
    EXPECT_EQ(0xFFFFFFFFu, copy->xboxSpeechDB);
    EXPECT_TRUE(copy->cloudEnabled);
    ASSERT_EQ(1u, copy->preloadedAssets.size());
    EXPECT_EQ(12, copy->preloadedAssets[0].GetInstanceID());

    // The type tree carries the fields under their stored names, version 8.
    TypeTree tree;
    GenerateTypeTree(*settings, &tree);
    EXPECT_EQ(8, tree.Root().GetNode().m_Version);
    EXPECT_TRUE(serializetest::FindNode(tree, "Override IPod Music"));
    EXPECT_TRUE(serializetest::FindNode(tree, "m_SupportedAspectRatios.16:10"));

    // Old data: renamed fields land in their current ones; the colour space is clamped on load.
    OldPlayerSettings old;
    TypeTree oldTree;
    serializetest::GenerateTree(old, oldTree);
    dynamic_array<uint8_t> oldBytes = serializetest::WriteToBytes(old);
    PlayerSettings* loaded = Make<PlayerSettings>(kPlayerSettings);
    loaded->submitAnalytics = true;
    MemoryCacheReader cacher(oldBytes);
    SafeBinaryRead reader;
    reader.Init(oldTree.Root(), 0, oldBytes.size(), 0).InitRead(cacher, 0, oldBytes.size());
    loaded->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_FALSE(reader.HasError());
    EXPECT_FALSE(loaded->submitAnalytics);
    EXPECT_EQ("com.old.id", loaded->bundleIdentifier);
    EXPECT_EQ(7, loaded->m_ActiveColorSpace);
    loaded->CheckConsistency();
    EXPECT_EQ(1, loaded->m_ActiveColorSpace);
    loaded->m_RenderingPath = -4;
    loaded->CheckConsistency();
    EXPECT_EQ(0, loaded->m_RenderingPath);
}

TEST_F(SettingsTest, PlayerSettingsOrientationColourSpaceAndShellQueries)
{
    PlayerSettings* settings = Make<PlayerSettings>(kPlayerSettings);
    settings->allowedAutorotateToPortraitUpsideDown = false;
    EXPECT_TRUE(settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(settings->GetAutoRotationAllowed(3));
    EXPECT_TRUE(s_Log.empty());
    for (int bad : {4, -1})
    {
        s_Log.clear();
        EXPECT_FALSE(settings->GetAutoRotationAllowed(bad));
        ASSERT_EQ(1u, s_Log.size());
        EXPECT_EQ("orientation out of range", s_Log[0]);
    }

    settings->m_ActiveColorSpace = 1;
    SetLinearRenderingSupportQuery(nullptr);
    EXPECT_EQ(0, settings->GetValidatedColorSpace());
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    SetLinearRenderingSupportQuery([] { return s_LinearSupported; });
    s_LinearSupported = true;
    EXPECT_EQ(1, settings->GetValidatedColorSpace());
    EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
    s_LinearSupported = false;
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    SetLinearRenderingSupportQuery(nullptr);

    // What the player and the shell read comes from the loaded managers.
    IGameManagers& managers = GetSettingsGameManagers();
    settings->defaultScreenOrientation = 1;
    settings->accelerometerFrequency = 0;
    settings->iosAppInBackgroundBehavior = 2;
    settings->disableDepthAndStencilBuffers = true;
    settings->useOSAutorotation = false;
    EXPECT_EQ(1, managers.GetDefaultScreenOrientation());
    EXPECT_EQ(0, managers.GetAccelerometerFrequency());
    EXPECT_EQ(2, managers.GetAppBackgroundBehavior());
    EXPECT_TRUE(managers.GetDisableDepthAndStencilBuffers());
    EXPECT_FALSE(managers.GetUseOSAutorotation());
    EXPECT_TRUE(managers.GetGraphicsAPIs().empty()); // no build settings: the shell's defaults
    BuildSettings* build = Make<BuildSettings>(kBuildSettings);
    build->m_GraphicsAPIs = {11};
    build->scenes = {"Assets/First.korvo"};
    EXPECT_EQ((std::vector<int>{11}), managers.GetGraphicsAPIs());
    EXPECT_EQ(build->scenes, managers.GetBuildSettingsScenes());
    EXPECT_EQ("1.6.0", managers.GetBuildSettingsVersion());
    EXPECT_TRUE(managers.BuildSettingsExist());
}

// [SECTION] Runtime initialize-on-load manager

namespace
{
// A script runtime that knows a few classes by full name and records each invocation; a method
// named "Throw" logs a script exception as the runtime would and returns.
class FakeScripts : public IScriptRuntime
{
public:
    struct Method
    {
        std::string fullName;
    };
    std::vector<std::string> classes; // "assembly|namespace|class"
    std::vector<std::string> calls;
    std::vector<Method> methods;

    void* ClassFromFullName(const char* assembly, const char* nameSpace, const char* className) override
    {
        const std::string key = std::string(assembly) + "|" + nameSpace + "|" + className;
        for (std::string& c : classes)
            if (c == key)
                return &c;
        return nullptr;
    }
    void* GetMethodFromName(void* scriptClass, const char* name, int argumentCount) override
    {
        EXPECT_EQ(-1, argumentCount);
        if (std::string(name) == "Missing")
            return nullptr;
        methods.push_back({*static_cast<std::string*>(scriptClass) + "." + name});
        return reinterpret_cast<void*>(methods.size());
    }
    void InvokeStaticMethod(void* method) override
    {
        const std::string& name = methods[reinterpret_cast<size_t>(method) - 1].fullName;
        calls.push_back(name);
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, "Throw") == 0)
            DebugStringToFile("Exception: thrown", 0, "", 0, 0x20104);
    }
};

void Fill(RuntimeInitializeOnLoadManager& m)
{
    m.m_AssemblyNames = {"Korvo.Engine", "Game"};
    m.m_NamespaceNames = {"", "Korvo"};
    RuntimeInitializeClassInfo engine;
    engine.m_AssemblyNameIndex = 0;
    engine.m_NamespaceIndex = 1;
    engine.m_ClassName = "Boot";
    RuntimeInitializeClassInfo game;
    game.m_AssemblyNameIndex = 1;
    game.m_ClassName = "Init";
    RuntimeInitializeClassInfo gone;
    gone.m_AssemblyNameIndex = 1;
    gone.m_ClassName = "Removed";
    RuntimeInitializeClassInfo broken;
    broken.m_AssemblyNameIndex = 5;
    broken.m_ClassName = "Broken";
    m.m_ClassInfos = {engine, game, gone, broken};
    auto method = [](int klass, const char* name) {
        RuntimeInitializeClassMethodInfo info;
        info.m_ClassIndex = klass;
        info.m_MethodName = name;
        return info;
    };
    m.m_ClassMethodInfos = {method(0, "EngineBefore"), method(0, "EngineAfter"), method(1, "First"),
                            method(1, "Throw"),        method(1, "Second"),      method(2, "Vanished"),
                            method(1, "Missing"),      method(9, "BadClass"),    method(3, "BadAssembly"),
                            method(1, "After")};
    m.m_BeforeKorvoMethodExecutionOrders = {0};
    m.m_AfterKorvoMethodExecutionOrders = {1};
    m.m_BeforeMethodExecutionOrders = {2, 5, 6, 3, 4};
    m.m_AfterMethodExecutionOrders = {9, 42, -1, 7, 8, 9};
}
}

TEST_F(SettingsTest, InitializeOnLoadRunsTheListsInOrderAndSkipsWhatIsMissing)
{
    FakeScripts scripts;
    scripts.classes = {"Korvo.Engine|Korvo|Boot", "Game||Init"};
    SetScriptRuntime(&scripts);
    RuntimeInitializeOnLoadManager* manager = Make<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManager);
    Fill(*manager);

    // Round trip first: what runs comes from the stored data.
    RuntimeInitializeOnLoadManager* loaded = RoundTrip(*manager, kRuntimeInitializeOnLoadManager);
    ASSERT_EQ(4u, loaded->m_ClassInfos.size());
    EXPECT_EQ("Removed", loaded->m_ClassInfos[2].m_ClassName);
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, loaded);

    // The callbacks never touch the queue; any storage stands in for it.
    alignas(16) static char s_QueueStorage[64];
    AwakeFromLoadQueue* queue = reinterpret_cast<AwakeFromLoadQueue*>(s_QueueStorage);
    for (int mode : {0, 1, 3, 5})
    {
        GlobalCallbacks::Get().beforeSceneAwake.Invoke(0, *queue, mode);
        GlobalCallbacks::Get().afterSceneAwake.Invoke(0, *queue, mode);
    }
    EXPECT_TRUE(scripts.calls.empty());

    GlobalCallbacks::Get().beforeSceneAwake.Invoke(0, *queue, 2);
    EXPECT_EQ((std::vector<std::string>{"Korvo.Engine|Korvo|Boot.EngineBefore", "Game||Init.First",
                                        "Game||Init.Throw", "Game||Init.Second"}),
              scripts.calls);
    // The class that no longer exists and the missing method are skipped without a message; the
    // exception is logged and the rest ran.
    ASSERT_EQ(1u, s_Log.size());
    EXPECT_EQ("Exception: thrown", s_Log[0]);

    scripts.calls.clear();
    s_Log.clear();
    GlobalCallbacks::Get().afterSceneAwake.Invoke(0, *queue, 4);
    EXPECT_EQ((std::vector<std::string>{"Korvo.Engine|Korvo|Boot.EngineAfter", "Game||Init.After", "Game||Init.After"}),
              scripts.calls);
    // Indices outside their tables are skipped with an error each.
    ASSERT_EQ(4u, s_Log.size());
    EXPECT_NE(std::string::npos, s_Log[0].find("method index 42 is outside the method table (10 entries)"));
    EXPECT_NE(std::string::npos, s_Log[1].find("method index -1"));
    EXPECT_NE(std::string::npos, s_Log[2].find("class index 9 of method 'BadClass'"));
    EXPECT_NE(std::string::npos, s_Log[3].find("assembly index 5"));

    // Without a manager in the slot nothing runs.
    scripts.calls.clear();
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
    GlobalCallbacks::Get().beforeSceneAwake.Invoke(0, *queue, 2);
    EXPECT_TRUE(scripts.calls.empty());
    SetScriptRuntime(nullptr);
}
