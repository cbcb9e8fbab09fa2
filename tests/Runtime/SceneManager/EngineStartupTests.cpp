// The engine's start-up and shutdown steps in their order: the core's own steps (through the step
// observer), fake modules in the module manager and recording services for the steps whose owners
// are not built, all in one trace.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Trace;
int s_KeptID = 0, s_SceneID = 0;
bool s_KeptAliveAfterFirstPass = false, s_SceneGoneAfterFirstPass = false, s_KeptGoneAfterSecondPass = false;

void OnStep(const char* step)
{
    s_Trace.push_back(step);
    const std::string name = step;
    if (name == "DestroyDontSaveGameObjects")
    {
        s_KeptAliveAfterFirstPass = Object::IDToPointer(s_KeptID) != nullptr;
        s_SceneGoneAfterFirstPass = Object::IDToPointer(s_SceneID) == nullptr;
    }
    if (name == "ReleaseCaches")
        s_KeptGoneAfterSecondPass = Object::IDToPointer(s_KeptID) == nullptr;
}

// A manager that traces its slot when it is deleted.
class SlotProbe : public GameManager
{
    KORVO_DECLARE_OBJECT(SlotProbe, GameManager, 321)
public:
    SlotProbe(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~SlotProbe() override { s_Trace.push_back("manager " + std::to_string(slot)); }
    int slot = -1;
};
KORVO_IMPLEMENT_CLASS(SlotProbe, false)

void PutProbe(int slot)
{
    SlotProbe* probe = ProduceObject<SlotProbe>();
    probe->slot = slot;
    SetManagerPtrInContext(slot, probe);
}

void FakeModuleASetup() { s_Trace.push_back("module A setup"); }
void FakeModuleBSetup() { s_Trace.push_back("module B setup"); }
void FakeModuleACleanup() { s_Trace.push_back("module A cleanup"); }
void FakeModuleBCleanup() { s_Trace.push_back("module B cleanup"); }

class RecordingStartupServices : public EngineStartupServices
{
public:
    void InitializeScreenManager() override { s_Trace.push_back("svc InitializeScreenManager"); }
    void ReleaseScreenManager() override { s_Trace.push_back("svc ReleaseScreenManager"); }
    void InitializeDisplayManager() override { s_Trace.push_back("svc InitializeDisplayManager"); }
    void SetFloatingPointExceptionMode() override { s_Trace.push_back("svc SetFloatingPointExceptionMode"); }
    void WarmupPreloadedShaders() override { s_Trace.push_back("svc WarmupPreloadedShaders"); }
    void ClearIntermediateRenderers() override { s_Trace.push_back("svc ClearIntermediateRenderers"); }
    void ReleaseSkyboxVertexBuffers() override { s_Trace.push_back("svc ReleaseSkyboxVertexBuffers"); }
};

// The trace from `first` on, without the steps of the graphics clean-up's inner parts.
std::vector<std::string> From(size_t first) { return {s_Trace.begin() + first, s_Trace.end()}; }

TEST(EngineStartup, StepsRunInTheirOrderAndShutdownLeavesNoObjectAndNoManager)
{
    RegisterClass_SlotProbe();
    RuntimeInitialize();
    EngineCore& core = InstallEngineCore();
    RecordingStartupServices services;
    SetEngineStartupServices(&services);
    SetEngineStepObserver(&OnStep);
    ModuleManager::Get().Load();
    ModuleManager::Get().AddModule(&FakeModuleASetup, nullptr, &FakeModuleACleanup);
    ModuleManager::Get().AddModule(&FakeModuleBSetup, nullptr, &FakeModuleBCleanup);

    ASSERT_TRUE(core.InitializeEngineNoGraphics());
    const std::vector<std::string> noGraphics = {
        "RecordMainThread", "InitializeBatchDelete", "RegisterAllClasses", "InitializeAsyncReadManager",
        "InitializeMessageIdentifiers", "ManagerContextInitializeClasses", "InitializeRenderBufferManager",
        "ModuleSetup", "module A setup", "module B setup",
        "InitializeScreenManager", "svc InitializeScreenManager", "InitializeDisplayManager",
        "svc InitializeDisplayManager", "svc SetFloatingPointExceptionMode", "CallInitializeClass"};
    // Modules the build links set themselves up too; only the fake ones are traced.
    EXPECT_EQ(s_Trace, noGraphics);
    EXPECT_NE(GetRenderBufferManagerPtr(), nullptr) << "the temporary render texture pool is made at start-up";

    {
        ConsoleCapture console;
        const size_t first = s_Trace.size();
        ASSERT_TRUE(core.InitializeEngineGraphics(false));
        // Without data files the default shaders also log that they are missing.
        ASSERT_FALSE(console.Lines().empty());
        EXPECT_EQ(console.Lines()[0], "Initialize engine version: 5.3.6p1 (5a0eb137beb7)\n");
        const std::vector<std::string> graphics = {
            "CreateJobSystem", "InitVistrel", "CallPostInitializeClass", "InitializeMessageHandlers",
            "InitializeAllResources", "LoadDefaultShaders", "WarmupPreloadedShaders", "svc WarmupPreloadedShaders",
            "RegisterExitPlayMode", "InitializedEngineGraphics"};
        EXPECT_EQ(From(first), graphics);
    }
    {
        ConsoleCapture console;
        const size_t first = s_Trace.size();
        ASSERT_TRUE(core.InitializeEngineGraphics(false));
        EXPECT_EQ(console.Text(), "");
        EXPECT_TRUE(From(first).empty());
    }
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_EQ(s_Trace.back(), "svc ClearIntermediateRenderers");

    // A scene object, a don't-save one, a manager in slot 7 and probes that trace their slot.
    Korvo::GameObject* scene = CreateGameObject("scene", nullptr);
    Korvo::GameObject* kept = CreateGameObjectWithHideFlags("kept", true, 4, nullptr);
    ASSERT_TRUE(scene && kept);
    s_SceneID = scene->GetInstanceID();
    s_KeptID = kept->GetInstanceID();
    SetManagerPtrInContext(kTimeManager, ProduceObject<TimeManager>());
    for (int slot : {0, 1, 12, 23, 26})
        PutProbe(slot);

    const size_t first = s_Trace.size();
    core.CleanupEngine();
    const std::vector<std::string> cleanup = {
        "FinishRendering", "CleanupAllObjects", "BeforeCleanupAllObjects", "DestroySceneGameObjects",
        "DestroyDontSaveGameObjects", "ReleaseCaches",
        "DeleteSavedNonManagers", "MidCleanup", "DeleteNonManagers",
        "DeleteManagers", "manager 26", "manager 23", "manager 12", "manager 1", "DeleteRemaining", "manager 0",
        "ClearMaterialProperties", "FinishAllCaptureScreenshot",
        "CleanupAllClasses", "ModuleCleanup", "module A cleanup", "module B cleanup", "ReleaseSkyboxVertexBuffers",
        "svc ReleaseSkyboxVertexBuffers", "CleanupRenderBufferManager",
        "CleanupEngineGraphics", "CleanupShaders", "DestroyAllResources", "CleanupBatchDelete",
        "ShutdownBackgroundJobQueue", "DestroyJobSystem", "CleanupCursors", "ReleaseScreenManager",
        "svc ReleaseScreenManager"};
    EXPECT_EQ(From(first), cleanup);
    EXPECT_EQ(GetRenderBufferManagerPtr(), nullptr);
    EXPECT_TRUE(s_KeptAliveAfterFirstPass);
    EXPECT_TRUE(s_SceneGoneAfterFirstPass);
    EXPECT_TRUE(s_KeptGoneAfterSecondPass);

    dynamic_array<int> alive;
    Object::FindInstanceIDsOfType(0, alive, false);
    EXPECT_EQ(alive.size(), 0u);
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromContext(slot), nullptr) << slot;

    SetEngineStepObserver(nullptr);
    SetEngineStartupServices(nullptr);
    SetEngineCore(nullptr);
    RuntimeCleanup();
}
} // namespace
