// The 3D physics module: its interface's slot order, the module's set-up and clean-up installing
// and removing it, and the forwarding to the bodies and the manager on real Bullet.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

void InitializeModule_Physics();
void CleanupModule_Physics();
void RegisterModule_Physics();

namespace
{
// The byte offset of a virtual function in the table (the Itanium ABI stores offset + 1).
template <class F>
std::uintptr_t SlotOf(F member)
{
    std::uintptr_t words[2];
    static_assert(sizeof(member) == sizeof(words));
    std::memcpy(words, &member, sizeof words);
    return words[0] - 1;
}

TEST(PhysicsModule, SlotsComeInTheModuleOrder)
{
    const std::vector<std::uintptr_t> slots = {
        SlotOf(&IPhysics::SetRigidBodyState),
        SlotOf(&IPhysics::GetRigidBodyState),
        SlotOf(&IPhysics::GetRigidBodyVelocity),
        SlotOf(&IPhysics::GetGravity),
        SlotOf(&IPhysics::CapsuleColliderSetHeight),
        SlotOf(&IPhysics::ConvertContactToZamo),
        SlotOf(&IPhysics::GetColliderMaterialInstanceID),
        SlotOf(&IPhysics::GetColliderSharedMeshInstanceID),
        SlotOf(&IPhysics::CreateNxMeshFromKorvoMesh),
        SlotOf(&IPhysics::BakeNxMeshStreamFromKorvoMesh),
        SlotOf(&IPhysics::SetUpSkinnedBuffersOnSkinnedCloth),
        SlotOf(&IPhysics::ReleaseHeightField),
        SlotOf(&IPhysics::CreateNxHeightField),
        SlotOf(&IPhysics::ReleaseNxTriangleMesh),
        SlotOf(&IPhysics::ReleaseNxConvexMesh),
        SlotOf(&IPhysics::CreateNxMeshFromNxStream),
        SlotOf(&IPhysics::DeleteMemoryStream),
        SlotOf(&IPhysics::GetSkinnedCloth),
        SlotOf(&IPhysics::GetClothWorldBounds),
    };
    // Two destructor slots come first.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], (i + 2) * sizeof(void*)) << "slot " << i + 1;
}

class PhysicsModuleTest : public ::testing::Test, public ColliderWorld
{
protected:
    // The player links the module's set-up through the mesh collider's file, which a program
    // linked from the engine's archives holds only when it uses that file: linked here by name.
    PhysicsModuleTest()
    {
        LinkPhysicsModule();
        InitializeModule_Physics();
    }
    ~PhysicsModuleTest() override { CleanupModule_Physics(); }
};

TEST_F(PhysicsModuleTest, SetUpInstallsTheModuleAndCleanUpRemovesIt)
{
    ASSERT_NE(GetIPhysics(), nullptr);
    CleanupModule_Physics();
    EXPECT_EQ(GetIPhysics(), nullptr);
    InitializeModule_Physics();
    ASSERT_NE(GetIPhysics(), nullptr);
    GetIPhysics()->DeleteMemoryStream(nullptr);
    EXPECT_EQ(GetIPhysics()->ConvertContactToZamo(nullptr), nullptr);

    // Registered with the module manager, its set-up installs the interface and its clean-up removes it.
    CleanupModule_Physics();
    ModuleManager& modules = ModuleManager::Get();
    modules.ResetForTests();
    RegisterModule_Physics();
    EXPECT_EQ(GetIPhysics(), nullptr);
    modules.m_Setup.Invoke();
    EXPECT_NE(GetIPhysics(), nullptr);
    modules.m_Cleanup.Invoke();
    EXPECT_EQ(GetIPhysics(), nullptr);
    modules.ResetForTests();
    InitializeModule_Physics();
}

TEST_F(PhysicsModuleTest, ForwardsToTheBodiesAndTheManager)
{
    IPhysics& module = *GetIPhysics();
    physics->SetGravity(Vector3f(0, -3, 1));
    EXPECT_EQ(module.GetGravity(), Vector3f(0, -3, 1));

    Rigidbody* body = MakeBodyBox(Vector3f(1, 2, 3));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0.5f, 0, 0));
    body->SetAngularVelocity(Vector3f(0, 1, 0));
    Step();
    IPhysics::RigidBodyState state;
    module.GetRigidBodyState(*body, state);
    const Vector3f before = body->GetPosition();
    EXPECT_EQ(state.position, before);
    EXPECT_EQ(module.GetRigidBodyVelocity(*body), body->GetVelocity());
    module.SetRigidBodyState(*body, state);
    EXPECT_EQ(body->GetPosition(), before);
    EXPECT_EQ(body->GetVelocity(), state.velocity);
    EXPECT_EQ(body->GetAngularVelocity(), state.angularVelocity);
    EXPECT_NEAR(state.angularVelocity.y, 1, 0.01f);
    EXPECT_FALSE(body->IsSleeping());

    CapsuleCollider* capsule = ProduceObject<CapsuleCollider>();
    body->GetGameObject().AddComponentInternal(capsule);
    module.CapsuleColliderSetHeight(*capsule, 7);
    EXPECT_EQ(capsule->GetHeight(), 7);
    EXPECT_EQ(module.GetColliderMaterialInstanceID(*capsule), 0);
    physics->SetGravity(Vector3f(0, -9.81f, 0));
}
} // namespace
