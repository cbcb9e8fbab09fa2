#include "Runtime/Dynamics/Cloth.h"

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/Dynamics/PhysicsCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PxConversions.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace physx;

namespace
{
constexpr float kUnconstrained = std::numeric_limits<float>::max();
const char* kAtLeast0 = "value must be greater than or equal to 0";
const char* kAtMost1 = "value must be smaller than or equal to 1";

// Clamps to [0, 1] with the range messages.
float UnitRange(float v)
{
    if (v < 0)
    {
        ErrorString(kAtLeast0);
        return 0;
    }
    if (v > 1)
    {
        ErrorString(kAtMost1);
        return 1;
    }
    return v;
}

float NonNegative(float v)
{
    if (v < 0)
    {
        ErrorString(kAtLeast0);
        return 0;
    }
    return v;
}

Vector3f ReadVector(const std::uint8_t* base, int stride, std::size_t i)
{
    Vector3f v;
    std::memcpy(&v, base + i * std::size_t(stride), sizeof(v));
    return v;
}

void WriteVector(std::uint8_t* base, int stride, std::size_t i, const Vector3f& v)
{
    std::memcpy(base + i * std::size_t(stride), &v, sizeof(v));
}
} // namespace

namespace Korvo
{
// [SECTION] Settings

void Cloth::SetBendingStiffness(float v)
{
    m_BendingStiffness = UnitRange(v);
    if (m_Cloth)
        m_Cloth->setBendingConfig({m_BendingStiffness});
}

void Cloth::SetStretchingStiffness(float v)
{
    if (v <= 0)
    {
        ErrorString("value must be greater than 0");
        v = 0;
    }
    else if (v > 1)
    {
        ErrorString(kAtMost1);
        v = 1;
    }
    m_StretchingStiffness = v;
    if (m_Cloth)
    {
        m_Cloth->setVerticalConfig({v});
        m_Cloth->setHorizontalConfig({v});
    }
}

void Cloth::SetUseTethers(bool v)
{
    m_UseTethers = v;
    if (m_Cloth)
        m_Cloth->setTetherConfig({v && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f});
}

void Cloth::SetUseGravity(bool v)
{
    m_UseGravity = v;
    if (m_Cloth)
        m_Cloth->setDisableGravity(!v);
}

void Cloth::SetDamping(float v)
{
    m_Damping = UnitRange(v);
    if (m_Cloth)
        m_Cloth->setDampingCoefficient(PxVec3(m_Damping, m_Damping, m_Damping));
}

void Cloth::SetInertiaScale(float v)
{
    m_InertiaScale = v;
    if (m_Cloth)
        m_Cloth->setInertiaScale(v);
}

void Cloth::SetFriction(float v)
{
    m_Friction = UnitRange(v);
    if (m_Cloth)
        m_Cloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float v)
{
    m_CollisionMassScale = NonNegative(v);
    if (m_Cloth)
        m_Cloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool v)
{
    m_UseContinuousCollision = v;
    if (m_Cloth)
        m_Cloth->setClothFlag(PxClothFlag::eSWEPT_CONTACT, v);
}

void Cloth::SetUseVirtualParticles(bool v)
{
    m_UseVirtualParticles = v;
    if (m_Cloth == nullptr)
        return;
    static const PxVec3 kWeights[] = {PxVec3(1.0f / 3, 1.0f / 3, 1.0f / 3)};
    std::vector<PxU32> indices;
    if (v)
        for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
            indices.insert(indices.end(), {m_Triangles[t], m_Triangles[t + 1], m_Triangles[t + 2], 0u});
    m_Cloth->setVirtualParticles(PxU32(indices.size() / 4), indices.data(), 1, kWeights);
}

void Cloth::SetSolverFrequency(unsigned v)
{
    if (v < 1)
    {
        ErrorString("value must be greater than or equal to 1");
        v = 1;
    }
    m_SolverFrequency = v;
    if (m_Cloth)
        m_Cloth->setSolverFrequency(float(v));
}

void Cloth::SetSleepThreshold(float v)
{
    m_SleepThreshold = NonNegative(v);
    if (m_Cloth)
        m_Cloth->setSleepThreshold(m_SleepThreshold);
}

void Cloth::ApplyConfiguration()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetInertiaScale(m_InertiaScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// [SECTION] Life

namespace
{
std::vector<Cloth*>& LiveCloths()
{
    static std::vector<Cloth*> s_Cloths;
    return s_Cloths;
}
} // namespace

Cloth::Cloth(GameObject& gameObject) : m_GameObject(&gameObject) { LiveCloths().push_back(this); }

Cloth::~Cloth()
{
    Cleanup();
    std::vector<Cloth*>& cloths = LiveCloths();
    cloths.erase(std::remove(cloths.begin(), cloths.end(), this), cloths.end());
}

Cloth* Cloth::Find(const GameObject& gameObject)
{
    for (Cloth* cloth : LiveCloths())
        if (cloth->m_GameObject == &gameObject)
            return cloth;
    return nullptr;
}

SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    return static_cast<SkinnedMeshRenderer*>(
        m_GameObject->QueryComponentExactTypeImplementation(SkinnedMeshRenderer::GetClassIDStatic()));
}

Transform* Cloth::GetRootBone() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return nullptr;
    Transform* root = renderer->GetRootBone();
    return root != nullptr ? root : static_cast<Transform*>(m_GameObject->QueryComponentTransform());
}

void Cloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        ErrorString("Cannot initialize Cloth: Missing SkinnedMeshRenderer component");
        return;
    }
    Mesh* mesh = renderer->GetMesh();
    if (mesh != m_CoefficientsMesh || (mesh != nullptr && mesh->GetVertexCount() != m_CoefficientsVertexCount))
    {
        m_MaxDistances.clear();
        m_SphereDistances.clear();
    }
    m_CoefficientsMesh = mesh;
    m_CoefficientsVertexCount = mesh != nullptr ? mesh->GetVertexCount() : 0;
    if (mesh == nullptr || !ExtractDataFromMesh(*mesh, m_Vertices, m_Triangles, m_Remap))
    {
        ErrorString("Cannot initialize Cloth: Unable to extract collision mesh");
        return;
    }
    // Degenerate triangles never reach the fabric: the last one takes the slot, which is looked at again.
    for (std::size_t t = 0; t + 2 < m_Triangles.size();)
    {
        const std::uint32_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a != b && b != c && a != c)
        {
            t += 3;
            continue;
        }
        const std::size_t last = m_Triangles.size() - 3;
        for (int k = 0; k < 3; ++k)
            m_Triangles[t + k] = m_Triangles[last + k];
        m_Triangles.resize_uninitialized(last);
    }
    UpdateNormals();

    PhysicsManager* manager = GetPhysicsManagerPtr();
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxScene* scene = manager != nullptr ? manager->GetClothingScene() : nullptr;
    Transform* root = GetRootBone();
    if (scene == nullptr || sdk == nullptr || root == nullptr)
        return;
    const Vector3f gravity = RotateVectorByQuat(Inverse(root->GetRotation()), FromPx(scene->getGravity()));

    const std::size_t count = m_Vertices.size();
    m_MaxDistances.resize(count, kUnconstrained);
    m_SphereDistances.resize(count, kUnconstrained);
    m_HasFixedParticles = false;
    const Vector3f scale = root->GetWorldScaleLossy();
    std::vector<PxClothParticle> particles(count);
    bool anyFree = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        m_Vertices[i] = Vector3f(m_Vertices[i].x * scale.x, m_Vertices[i].y * scale.y, m_Vertices[i].z * scale.z);
        particles[i].pos = ToPx(m_Vertices[i]);
        particles[i].invWeight = m_MaxDistances[i] > 0 ? 1.0f : 0.0f;
        if (particles[i].invWeight == 0)
            m_HasFixedParticles = true;
        else
            anyFree = true;
    }
    if (!anyFree)
    {
        LogString("All cloth particles are fixed so the Cloth component is not initialized");
        return;
    }
    std::vector<std::uint16_t> triangles(m_Triangles.begin(), m_Triangles.end());
    PxClothMeshDesc desc;
    desc.particles = particles.data();
    desc.particleCount = PxU32(count);
    desc.triangles = triangles.data();
    desc.triangleCount = PxU32(triangles.size() / 3);
    m_Fabric = PxClothFabricCreate(*sdk, desc, ToPx(gravity), true);
    if (m_Fabric == nullptr)
    {
        ErrorString("Cannot initialize Cloth: Could not create PhysX PxClothFabric");
        return;
    }
    m_Cloth = PxCreateCloth(*sdk, PxTransform(), *m_Fabric, particles.data(), PxU32(count));
    if (m_Cloth == nullptr)
    {
        m_Fabric->release();
        m_Fabric = nullptr;
        ErrorString("Cannot initialize Cloth: Could not create PhysX PxClothFabric");
        return;
    }
    SetupColliders();
    m_Cloth->userData = this;
    PhysicsManager::AddToClothingScene(this);
    m_InScene = true;
    m_Positions = m_SkinnedNormals = nullptr;
    m_Stride = 0;
    RefreshBounds();
    ApplyConfiguration();
}

void Cloth::Cleanup()
{
    if (m_InScene)
        PhysicsManager::RemoveFromClothingScene(this);
    m_InScene = false;
    if (m_Cloth)
        m_Cloth->release();
    m_Cloth = nullptr;
    if (m_Fabric)
        m_Fabric->release();
    m_Fabric = nullptr;
    m_Positions = m_SkinnedNormals = nullptr;
    m_Stride = 0;
}

void Cloth::RefreshBounds()
{
    if (m_Cloth == nullptr)
        return;
    const PxBounds3 b = m_Cloth->getWorldBounds(1.0f);
    m_Bounds = AABB(FromPx(b.getCenter()), FromPx(b.getExtents()));
}

void Cloth::UpdateNormals()
{
    m_Normals.resize_uninitialized(m_Vertices.size());
    for (Vector3f& n : m_Normals)
        n = Vector3f(0, 0, 0);
    for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const std::uint32_t i0 = m_Triangles[t], i1 = m_Triangles[t + 1], i2 = m_Triangles[t + 2];
        if (i0 >= m_Vertices.size() || i1 >= m_Vertices.size() || i2 >= m_Vertices.size())
            continue;
        const Vector3f n = Cross(m_Vertices[i1] - m_Vertices[i0], m_Vertices[i2] - m_Vertices[i0]);
        m_Normals[i0] += n;
        m_Normals[i1] += n;
        m_Normals[i2] += n;
    }
    for (Vector3f& n : m_Normals)
        n = Magnitude(n) > 1e-5f ? Normalize(n) : Vector3f(0, 0, 0);
}

// [SECTION] Skinned buffers

void Cloth::SetUpSkinnedBuffers(void* positions, void* normals, const void*, int stride, int vertexCount)
{
    if (positions == nullptr || stride < int(sizeof(Vector3f)))
        return;
    if (m_Cloth == nullptr)
        Create();
    if (m_Cloth == nullptr || vertexCount < 0 || std::size_t(vertexCount) < m_Remap.size())
        return;
    Transform* root = GetRootBone();
    const Vector3f s = root != nullptr ? root->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    const float c = (s.x + s.y + s.z) / 3;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(positions);
    const std::size_t welded = m_Vertices.size();

    std::vector<PxClothParticleMotionConstraint> motion(welded);
    bool anyFinite = false;
    for (std::size_t j = 0; j < m_Remap.size(); ++j)
    {
        const std::size_t k = std::size_t(m_Remap[j]);
        const float d = m_MaxDistances[k];
        motion[k].pos = ToPx(ReadVector(p, stride, j));
        motion[k].radius = d < kUnconstrained ? c * d : kUnconstrained;
        anyFinite |= d < kUnconstrained;
    }
    if (anyFinite)
        m_Cloth->setMotionConstraints(motion.data());
    else if (m_BlendWeight == 1 && m_Cloth->getNbMotionConstraints() != 0)
        m_Cloth->setMotionConstraints(nullptr);

    if (normals != nullptr)
    {
        const std::uint8_t* n = static_cast<const std::uint8_t*>(normals);
        const float extents = m_CoefficientsMesh != nullptr ? Magnitude(m_CoefficientsMesh->GetLocalAABB().m_Extent) : 0;
        std::vector<PxClothParticleSeparationConstraint> separation(welded);
        bool anySeparation = false;
        for (std::size_t j = 0; j < m_Remap.size(); ++j)
        {
            const std::size_t k = std::size_t(m_Remap[j]);
            const float w = std::min(extents, 2 * m_MaxDistances[k]);
            const float d = m_SphereDistances[k] + w;
            const bool finite = d < kUnconstrained && std::isfinite(d);
            separation[k].pos = ToPx(ReadVector(p, stride, j) - ReadVector(n, stride, j) * (finite ? d : 0));
            separation[k].radius = finite ? c * w : w;
            anySeparation |= finite;
        }
        if (anySeparation)
            m_Cloth->setSeparationConstraints(separation.data());
        else if (m_Cloth->getNbSeparationConstraints() != 0)
            m_Cloth->setSeparationConstraints(nullptr);
    }
    m_Positions = static_cast<std::uint8_t*>(positions);
    m_SkinnedNormals = static_cast<std::uint8_t*>(normals);
    m_Stride = stride;
    UpdateColliders();
    m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), PxU32(m_CollisionSpheres.size()));
}

// [SECTION] Collision shapes

void Cloth::SetupColliders()
{
    m_CollisionSphereColliders.clear();
    m_CollisionCapsuleColliders.clear();
    std::vector<std::pair<PxU32, PxU32>> capsules;
    auto indexOf = [this](SphereCollider* sphere) {
        for (std::size_t i = 0; i < m_CollisionSphereColliders.size(); ++i)
            if (static_cast<SphereCollider*>(m_CollisionSphereColliders[i]) == sphere)
                return PxU32(i);
        m_CollisionSphereColliders.push_back(PPtr<SphereCollider>(sphere));
        return PxU32(m_CollisionSphereColliders.size() - 1);
    };
    for (const SpherePair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first;
        SphereCollider* second = pair.second;
        const PxU32 a = first != nullptr ? indexOf(first) : ~PxU32(0);
        const PxU32 b = second != nullptr ? indexOf(second) : ~PxU32(0);
        if (first != nullptr && second != nullptr && first != second)
            capsules.push_back({a, b});
    }
    const PxU32 sphereCount = PxU32(m_CollisionSphereColliders.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
        if (static_cast<CapsuleCollider*>(capsule) != nullptr)
        {
            const PxU32 first = sphereCount + 2 * PxU32(m_CollisionCapsuleColliders.size());
            m_CollisionCapsuleColliders.push_back(capsule);
            capsules.push_back({first, first + 1});
        }
    m_CollisionSpheres.assign(m_CollisionSphereColliders.size() + 2 * m_CollisionCapsuleColliders.size(),
                              PxClothCollisionSphere());
    UpdateColliders();
    if (m_Cloth == nullptr)
        return;
    m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), PxU32(m_CollisionSpheres.size()));
    for (const auto& [first, second] : capsules)
        m_Cloth->addCollisionCapsule(first, second);
}

void Cloth::UpdateColliders()
{
    Transform* root = GetRootBone();
    const Matrix4x4f toRoot = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Vector3f unit(1, 1, 1);
    std::size_t slot = 0;
    // A collider destroyed since the set-up keeps its last sphere.
    for (const PPtr<SphereCollider>& pointer : m_CollisionSphereColliders)
    {
        if (const SphereCollider* sphere = pointer; sphere != nullptr)
        {
            m_CollisionSpheres[slot].pos = ToPx(toRoot.MultiplyPoint3(sphere->GetGlobalCenter()));
            m_CollisionSpheres[slot].radius = sphere->GetScaledRadius(unit);
        }
        ++slot;
    }
    for (const PPtr<CapsuleCollider>& pointer : m_CollisionCapsuleColliders)
    {
        if (const CapsuleCollider* capsule = pointer; capsule != nullptr)
        {
            // The kit's capsule runs along its local x axis.
            const Matrix4x4f pose = capsule->CalculateTransform();
            const Vector2f extents = capsule->GetGlobalExtents(unit);
            const float half = extents.y * 0.5f;
            m_CollisionSpheres[slot].pos = ToPx(toRoot.MultiplyPoint3(pose.MultiplyPoint3(Vector3f(-half, 0, 0))));
            m_CollisionSpheres[slot + 1].pos = ToPx(toRoot.MultiplyPoint3(pose.MultiplyPoint3(Vector3f(half, 0, 0))));
            m_CollisionSpheres[slot].radius = m_CollisionSpheres[slot + 1].radius = extents.x;
        }
        slot += 2;
    }
}

void Cloth::ReadBackSkinnedBuffers()
{
    if (m_Positions == nullptr || m_Cloth == nullptr || !m_Enabled)
        return;
    PxClothParticle* particles = m_Cloth->lockParticleData();
    const std::vector<PxClothParticleMotionConstraint>& motion = m_Cloth->motionConstraints();
    const bool blend = m_BlendWeight != 1 && !motion.empty();
    const float t = m_BlendWeight;
    for (std::size_t j = 0; j < m_Remap.size(); ++j)
    {
        const std::size_t k = std::size_t(m_Remap[j]);
        Vector3f position = FromPx(particles[k].pos);
        if (blend)
            position = FromPx(motion[k].pos) * (1 - t) + position * t;
        m_Vertices[k] = position;
        WriteVector(m_Positions, m_Stride, j, position);
    }
    if (m_SkinnedNormals != nullptr)
    {
        UpdateNormals();
        for (std::size_t j = 0; j < m_Remap.size(); ++j)
            WriteVector(m_SkinnedNormals, m_Stride, j, m_Normals[std::size_t(m_Remap[j])]);
    }
    m_Cloth->unlockParticleData();
    RefreshBounds();
}
} // namespace Korvo
