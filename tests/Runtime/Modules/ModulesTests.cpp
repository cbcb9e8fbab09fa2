// Module registration, module interfaces, the ray-batch helpers and the frame's callback table.

#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}
void AfterLoad() { Trace().push_back("after load"); }

class ModuleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModuleManager::Get().ResetForTests();
        Trace().clear();
    }
    void TearDown() override { ModuleManager::Get().ResetForTests(); }
};
}

TEST_F(ModuleManagerTest, LoadRegistersTheStaticModulesOnceInTheirOrder)
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_AfterLoad.Register(&AfterLoad);
    EXPECT_FALSE(manager.IsLoaded());
    manager.Load();
    manager.Load();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(std::vector<std::string>{"after load"}, Trace());

    const char* const order[] = {"Animation", "Audio", "ParticleSystem", "Physics",
                                 "Physics2D", "TextRendering", "UI", "IMGUI"};
    ASSERT_EQ(8u, manager.m_Setup.Count());
    ASSERT_EQ(8u, manager.m_InternalCalls.Count());
    ASSERT_EQ(8u, manager.m_Cleanup.Count());
    for (int i = 0; i < kStaticModuleCount; ++i)
    {
        EXPECT_STREQ(order[i], kStaticModules[i].name);
        EXPECT_EQ(kStaticModules[i].setup, manager.m_Setup[i]) << order[i];
        EXPECT_EQ(kStaticModules[i].registerInternalCalls, manager.m_InternalCalls[i]) << order[i];
        EXPECT_EQ(kStaticModules[i].cleanup, manager.m_Cleanup[i]) << order[i];
    }
    EXPECT_EQ(1u, manager.m_AfterLoad.Count());
}

TEST_F(ModuleManagerTest, SetupAndCleanupLoadFirstAndLeaveEveryModuleAbsent)
{
    // Of the optional modules the text, audio, animation, particle, 3D and 2D physics and GUI modules
    // have libraries, which hand their functions over when they are loaded (a program linking one gets
    // them, as a shared engine does); here the text module's are a recorder, then none.
    SetAnimationModuleFunctions(nullptr, nullptr);
    SetAudioModuleFunctions(nullptr, nullptr);
    SetPhysics2DModuleFunctions(nullptr, nullptr);
    SetParticleSystemModuleFunctions(nullptr, nullptr);
    SetPhysicsModuleFunctions(nullptr, nullptr);
    SetIMGUIModuleFunctions(nullptr, nullptr);
    SetTextRenderingModuleFunctions([] { Trace().push_back("text set-up"); },
                                    [] { Trace().push_back("text clean-up"); });
    ModuleManager& manager = ModuleManager::Get();
    manager.InvokeSetup();
    manager.InvokeCleanupAllModules();
    EXPECT_EQ((std::vector<std::string>{"text set-up", "text clean-up"}), Trace());
    SetTextRenderingModuleFunctions(nullptr, nullptr);
    manager.ResetForTests();

    manager.InvokeSetup();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(8u, manager.m_Setup.Count());
    // With no module functions handed over, set-up installs nothing.
    EXPECT_EQ(nullptr, GetIAnimation());
    EXPECT_EQ(nullptr, GetIAudio());
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(nullptr, GetRaycastInterface());
    EXPECT_EQ(nullptr, GetIPhysics2D());
    EXPECT_EQ(nullptr, GetIParticleSystem());
    EXPECT_EQ(nullptr, GetIIMGUI());
    EXPECT_EQ(nullptr, TextRendering::GetITextRendering());
    const PlayerLoopCallbacks empty = {};
    EXPECT_EQ(0, memcmp(&empty, &gPlayerLoopCallbacks, sizeof(empty)));

    manager.ResetForTests();
    manager.InvokeCleanupAllModules();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(8u, manager.m_Cleanup.Count());
}

TEST(ModuleInterfaces, InstalledPointersAndAlwaysAbsentOnes)
{
    struct Physics : IPhysics
    {
    } physics;
    struct Text : TextRendering::ITextRendering
    {
    } text;
    SetIPhysics(&physics);
    TextRendering::SetITextRendering(&text);
    EXPECT_EQ(&physics, GetIPhysics());
    EXPECT_EQ(&text, TextRendering::GetITextRendering());
    SetIPhysics(nullptr);
    TextRendering::SetITextRendering(nullptr);
    EXPECT_EQ(nullptr, GetIPhysics());

    EXPECT_EQ(nullptr, GetIApplication());
    EXPECT_EQ(nullptr, GetIClusterRenderer());
    EXPECT_EQ(nullptr, GetITerrainManager());
    EXPECT_EQ(nullptr, GetIUmbra());
    EXPECT_EQ(nullptr, GetIVRDevice());
}

TEST(ModuleInterfaces, VRPauseStateFollowsTheDeviceFocus)
{
    for (PlayerPause pause : {kPlayerRunning, kPlayerPausing, kPlayerPaused})
        EXPECT_EQ(pause, GetVRPlayerPauseState(pause)); // no device in this system

    struct Device : IVRDevice
    {
        bool handles = true, lost = false;
        bool HandlesFocus() const override { return handles; }
        bool HasLostFocus() const override { return lost; }
    } device;
    EXPECT_EQ(kPlayerPaused, GetVRPlayerPauseState(kPlayerPaused, &device));
    EXPECT_EQ(kPlayerPaused, GetVRPlayerPauseState(kPlayerRunning, &device)); // the last non-running state
    device.lost = true;
    EXPECT_EQ(kPlayerRunning, GetVRPlayerPauseState(kPlayerPaused, &device));
    device.handles = false;
    EXPECT_EQ(kPlayerPausing, GetVRPlayerPauseState(kPlayerPausing, &device));
}

TEST(ModuleInterfaces, RayBatchBoxAndOverlap)
{
    const MinMaxAABB none = IRaycast::ComputeBatchAABB(nullptr, 0);
    EXPECT_TRUE(std::isinf(none.m_Min.x) && none.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(none.m_Max.z) && none.m_Max.z < 0);

    const BatchedRaycast rays[] = {{0, Vector3f(1, 2, 3), Vector3f(-1, 5, 3)}, {1, Vector3f(0, -4, 9), Vector3f(2, 0, 0)}};
    const MinMaxAABB box = IRaycast::ComputeBatchAABB(rays, 2);
    EXPECT_EQ(Vector3f(-1, -4, 0), box.m_Min);
    EXPECT_EQ(Vector3f(2, 5, 9), box.m_Max);

    // The segment (0,0,0)-(2,2,0) spans the box centre (1,1,0) with half-extents (1,1,0).
    const BatchedRaycast ray = {0, Vector3f(0, 0, 0), Vector3f(2, 2, 0)};
    const AABB far(Vector3f(10, 10, 10), Vector3f(1, 1, 1));
    const AABB touching(Vector3f(3, 1, 0), Vector3f(1, 1, 1)); // faces meet at x = 2: inclusive
    const AABB boxes[] = {far, touching};
    EXPECT_FALSE(IRaycast::IntersectAny(ray, boxes, 1));
    EXPECT_TRUE(IRaycast::IntersectAny(ray, boxes, 2));
    EXPECT_FALSE(IRaycast::IntersectAny(ray, boxes, 0));
}

TEST(PlayerLoopCallbackTable, FortyFourEmptySlotsThirtyOneNamed)
{
    const PlayerLoopCallbacks empty = {};
    EXPECT_EQ(0, memcmp(&empty, &gPlayerLoopCallbacks, sizeof(empty))); // static zero state
    int named = 0;
    for (int slot = 0; slot < kPlayerLoopCallbackCount; ++slot)
        named += *GetPlayerLoopCallbackName(slot) != '\0';
    EXPECT_EQ(31, named);

    const struct
    {
        int slot;
        const char* name;
    } spots[] = {{0, ""},
                 {2, "PhysicsFixedUpdate"},
                 {9, "LegacyFixedAnimationUpdate"},
                 {12, "CanvasmanagerEmitScreenSpaceCameraGeometry"},
                 {13, "CanvasManagerRenderOverlays"},
                 {17, ""},
                 {19, "TextRenderingGarbageCollect"},
                 {22, ""},
                 {31, "DirectorFixedAdvanceTime"},
                 {32, "WindUpdate"},
                 {33, "UpdateEnlightenRuntimeManager"},
                 {39, ""},
                 {42, "IMGUIRenderOverlays"},
                 {43, "IMGUISendQueuedEvents"},
                 {44, ""},
                 {-1, ""}};
    for (const auto& spot : spots)
        EXPECT_STREQ(spot.name, GetPlayerLoopCallbackName(spot.slot)) << spot.slot;

    // The named members sit at their slot numbers.
    gPlayerLoopCallbacks.WindUpdate = [] {};
    const void* const* slots = reinterpret_cast<const void* const*>(&gPlayerLoopCallbacks);
    EXPECT_NE(nullptr, slots[32]);
    ClearPlayerLoopCallbacks();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.WindUpdate);
}
