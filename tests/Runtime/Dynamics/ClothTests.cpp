// Cloth over a skinned mesh renderer: the initialization messages with the default fabric stub,
// the settings' clamps, and with a fabric factory that succeeds: degenerate triangles dropped,
// tethers, constraints from the skinned buffers, the blended read-back, normals and bounds.

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PxConversions.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace physx;
using serializetest::LogRecorder;

namespace
{
PxU32 gFabricTriangles = 0;

PxClothFabric* SucceedingFabric(const PxClothMeshDesc& desc, const PxVec3&, bool)
{
    gFabricTriangles = desc.triangleCount;
    for (PxU32 i = 0; i < desc.triangleCount * 3; i += 3)
        EXPECT_TRUE(desc.triangles[i] != desc.triangles[i + 1] && desc.triangles[i + 1] != desc.triangles[i + 2] &&
                    desc.triangles[i] != desc.triangles[i + 2]);
    return new PxClothFabric(desc.particleCount, desc.triangleCount);
}

class SucceedingFabrics
{
public:
    SucceedingFabrics() : m_Previous(PxSetClothFabricFactory(&SucceedingFabric)) {}
    ~SucceedingFabrics() { PxSetClothFabricFactory(m_Previous); }

private:
    PxClothFabricFactory m_Previous;
};

// A 2 x 1 sheet of four vertices in the xz plane, two triangles and a degenerate one.
Mesh* MakeSheet()
{
    const Vector3f points[] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}};
    const uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 1, 1, 3};
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetVertices(points, 4);
    mesh->SetIndices(triangles, 9, 0, kPrimitiveTriangles);
    return mesh;
}

class ClothTest : public ::testing::Test, public MeshColliderWorld
{
protected:
    Korvo::GameObject* MakeClothObject(Mesh* mesh)
    {
        Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
        if (mesh != nullptr)
        {
            SkinnedMeshRenderer* renderer = ProduceObject<SkinnedMeshRenderer>();
            go->AddComponentInternal(renderer);
            renderer->SetMesh(mesh);
        }
        return go;
    }
};
} // namespace

TEST_F(ClothTest, InitializationMessagesWithTheDefaultFabricStub)
{
    {
        Korvo::Cloth cloth(*MakeClothObject(nullptr));
        LogRecorder log;
        cloth.Create();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"), 1u);
    }
    Mesh* quads = Own(ProduceObject<Mesh>());
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const uint32_t quad[] = {0, 1, 2, 3};
    quads->SetVertices(points, 4);
    quads->SetIndices(quad, 4, 0, kPrimitiveQuads);
    {
        Korvo::Cloth cloth(*MakeClothObject(quads));
        LogRecorder log;
        cloth.Create();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Unable to extract collision mesh"), 1u);
    }
    Korvo::Cloth cloth(*MakeClothObject(Own(MakeSheet())));
    {
        LogRecorder log;
        cloth.Create();
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Could not create PhysX PxClothFabric"), 1u);
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    }
    // Every particle fixed: the plain message and no cloth.
    ASSERT_EQ(cloth.MaxDistances().size(), 4u);
    for (float& d : cloth.MaxDistances())
        d = 0;
    LogRecorder log;
    cloth.Create();
    EXPECT_EQ(log.Count("All cloth particles are fixed so the Cloth component is not initialized"), 1u);
    EXPECT_EQ(log.Count("Could not create"), 0u);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
}

TEST_F(ClothTest, SettingsClampWithTheirMessages)
{
    Korvo::Cloth cloth(*MakeClothObject(nullptr));
    struct Case
    {
        void (Korvo::Cloth::*set)(float);
        float (Korvo::Cloth::*get)() const;
        float value, stored;
        const char* text;
    };
    const Case cases[] = {
        {&Korvo::Cloth::SetStretchingStiffness, &Korvo::Cloth::GetStretchingStiffness, 0, 0, "value must be greater than 0"},
        {&Korvo::Cloth::SetStretchingStiffness, &Korvo::Cloth::GetStretchingStiffness, 1.5f, 1,
         "value must be smaller than or equal to 1"},
        {&Korvo::Cloth::SetBendingStiffness, &Korvo::Cloth::GetBendingStiffness, -1, 0,
         "value must be greater than or equal to 0"},
        {&Korvo::Cloth::SetDamping, &Korvo::Cloth::GetDamping, 2, 1, "value must be smaller than or equal to 1"},
        {&Korvo::Cloth::SetFriction, &Korvo::Cloth::GetFriction, 0.25f, 0.25f, nullptr},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        (cloth.*c.set)(c.value);
        EXPECT_EQ((cloth.*c.get)(), c.stored) << c.value;
        EXPECT_EQ(log.Lines().size(), c.text ? 1u : 0u);
        if (c.text)
            EXPECT_EQ(log.Count(c.text), 1u);
    }
    LogRecorder log;
    cloth.SetSolverFrequency(0);
    EXPECT_EQ(cloth.GetSolverFrequency(), 1u);
    EXPECT_EQ(log.Count("value must be greater than or equal to 1"), 1u);
}

TEST_F(ClothTest, WithASucceedingFabricTheClothSimulatesAndReadsBack)
{
    SucceedingFabrics fabrics;
    Korvo::Cloth cloth(*MakeClothObject(Own(MakeSheet())));
    cloth.Create();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(gFabricTriangles, 2u); // the degenerate triangle never reaches the fabric
    EXPECT_EQ(cloth.GetTriangles().size(), 6u);
    EXPECT_EQ(cloth.GetKitCloth()->getTetherConfig().stiffness, 0.0f); // no fixed particles
    EXPECT_EQ(PhysicsManager::GetClothingSceneClothCount(), 1u);
    EXPECT_FLOAT_EQ(cloth.GetNormals()[0].y, 1.0f);

    // One fixed corner: tethers apply.
    cloth.MaxDistances()[0] = 0;
    cloth.MaxDistances()[3] = 0.5f;
    cloth.Create();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->getTetherConfig().stiffness, 1.0f);

    // Skinned buffers: positions and normals interleaved, 24 bytes apart.
    float buffer[4][6] = {{0, 1, 0, 0, 1, 0}, {2, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 1, 0}, {2, 1, 1, 0, 1, 0}};
    cloth.SetUpSkinnedBuffers(&buffer[0][0], &buffer[0][3], nullptr, 24, 4);
    ASSERT_EQ(cloth.GetKitCloth()->getNbMotionConstraints(), 4u);
    EXPECT_FLOAT_EQ(cloth.GetKitCloth()->motionConstraints()[3].radius, 0.5f);
    EXPECT_FLOAT_EQ(cloth.GetKitCloth()->motionConstraints()[3].pos.y, 1.0f);

    // The "simulation" moves particle 3 down by 2; half-way blended back to the constraint.
    cloth.GetKitCloth()->lockParticleData()[3].pos = PxVec3(2, -1, 1);
    cloth.SetBlendWeight(0.5f);
    cloth.ReadBackSkinnedBuffers();
    EXPECT_FLOAT_EQ(buffer[3][1], 0.0f);
    EXPECT_FLOAT_EQ(buffer[0][1], 0.5f); // particle 0 sat at 0, its constraint at 1
    EXPECT_LT(cloth.GetWorldBounds().m_Center.y, 0.0f);
    EXPECT_NEAR(Magnitude(Vector3f(buffer[1][3], buffer[1][4], buffer[1][5])), 1.0f, 1e-5f); // normals renewed

    // Short buffers are refused without reading them; the old ones stay.
    float small[2][3] = {};
    cloth.SetUpSkinnedBuffers(&small[0][0], nullptr, nullptr, 12, 2);
    cloth.SetUpSkinnedBuffers(&small[0][0], nullptr, nullptr, 8, 4);
    cloth.ReadBackSkinnedBuffers();
    EXPECT_EQ(small[1][0], 0.0f);

    cloth.Cleanup();
    EXPECT_EQ(PhysicsManager::GetClothingSceneClothCount(), 0u);
}

TEST_F(ClothTest, SphereAndCapsuleCollidersBecomeCollisionSpheresInTheRootSpace)
{
    SucceedingFabrics fabrics;
    auto addSphere = [this](const Vector3f& position, float radius) {
        Korvo::GameObject* go = MakeObject(position);
        SphereCollider* sphere = ProduceObject<SphereCollider>();
        go->AddComponentInternal(sphere);
        sphere->SetRadius(radius);
        sphere->AwakeFromLoad(kDefaultAwakeFromLoad);
        return sphere;
    };
    SphereCollider* a = addSphere(Vector3f(1, 2, 3), 0.5f);
    SphereCollider* b = addSphere(Vector3f(-1, 0, 0), 0.25f);
    Korvo::GameObject* capsuleObject = MakeObject(Vector3f(0, 5, 0));
    CapsuleCollider* capsule = ProduceObject<CapsuleCollider>();
    capsuleObject->AddComponentInternal(capsule);
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3); // along y: a cylinder of 2
    capsule->SetDirection(1);
    capsule->AwakeFromLoad(kDefaultAwakeFromLoad);

    Korvo::GameObject* sheet = MakeClothObject(Own(MakeSheet()));
    MeshColliderWorld::TransformOf(*sheet).SetPosition(Vector3f(0, 1, 0)); // the root bone
    Korvo::Cloth cloth(*sheet);
    // A pair naming one sphere twice adds it once and no capsule; a pair of two a capsule.
    cloth.SphereColliders() = {{PPtr<SphereCollider>(a), PPtr<SphereCollider>(a)},
                               {PPtr<SphereCollider>(a), PPtr<SphereCollider>(b)}};
    cloth.CapsuleColliders() = {PPtr<CapsuleCollider>(capsule)};
    cloth.Create();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionSpheres(), 4u) << "a, b and the capsule's two ends";
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), 2u);
    const std::vector<PxClothCollisionSphere>& spheres = cloth.GetCollisionSpheres();
    ASSERT_EQ(spheres.size(), 4u);
    EXPECT_EQ(FromPx(spheres[0].pos), Vector3f(1, 1, 3)) << "in the root bone's space";
    EXPECT_FLOAT_EQ(spheres[0].radius, 0.5f);
    EXPECT_EQ(FromPx(spheres[1].pos), Vector3f(-1, -1, 0));
    EXPECT_NEAR(spheres[2].pos.y + spheres[3].pos.y, 8, 1e-4f) << "the ends about the capsule's centre at y 4";
    EXPECT_NEAR(std::fabs(spheres[2].pos.y - spheres[3].pos.y), 2, 1e-4f);
    EXPECT_FLOAT_EQ(spheres[2].radius, 0.5f);

    // The spheres follow their colliders with each skinned frame.
    MeshColliderWorld::TransformOf(*a->GetGameObjectPtr()).SetPosition(Vector3f(1, 3, 3));
    float buffer[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}};
    cloth.SetUpSkinnedBuffers(&buffer[0][0], nullptr, nullptr, 12, 4);
    EXPECT_EQ(FromPx(cloth.GetCollisionSpheres()[0].pos), Vector3f(1, 2, 3));
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionSpheres(), 4u);
}

TEST_F(ClothTest, TheModuleFindsTheClothAndHandsItTheRenderersBuffers)
{
    SucceedingFabrics fabrics;
    Korvo::GameObject* sheet = MakeClothObject(Own(MakeSheet()));
    PhysicsModule module;
    EXPECT_EQ(module.GetSkinnedCloth(*sheet), nullptr);
    {
        Korvo::Cloth cloth(*sheet);
        ASSERT_EQ(module.GetSkinnedCloth(*sheet), &cloth);
        AABB bounds;
        EXPECT_FALSE(module.GetClothWorldBounds(&cloth, bounds)) << "no kit cloth yet";

        // The renderer mesh's four vertices: the buffers are taken and read back at once.
        float buffer[4][3] = {{0, 1, 0}, {2, 1, 0}, {0, 1, 1}, {2, 1, 1}};
        module.SetUpSkinnedBuffersOnSkinnedCloth(&cloth, &buffer[0][0], nullptr, nullptr, 12, true);
        ASSERT_NE(cloth.GetKitCloth(), nullptr);
        EXPECT_EQ(cloth.GetKitCloth()->getNbMotionConstraints(), 0u) << "no distance limits";
        EXPECT_FLOAT_EQ(buffer[3][1], 0.0f) << "read back: the particles sit where the mesh put them";
        ASSERT_TRUE(module.GetClothWorldBounds(&cloth, bounds));
        EXPECT_FLOAT_EQ(bounds.m_Center.x, 1.0f);
    }
    EXPECT_EQ(module.GetSkinnedCloth(*sheet), nullptr) << "a destroyed cloth is forgotten";
}
