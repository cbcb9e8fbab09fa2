#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <cmath>
#include <vector>

using namespace physx;

KORVO_IMPLEMENT_CLASS_INIT(MeshCollider, false, &MeshCollider::InitializeClass, nullptr, &MeshCollider::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(MeshCollider)

// The physics module's start-up goes with this file, which every player links (the mesh collider
// is a registered class).
static struct LinkPhysicsModuleAtLoad
{
    LinkPhysicsModuleAtLoad() { LinkPhysicsModule(); }
} s_LinkPhysicsModule;

namespace
{
const char* kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
const char* kConcaveOnBody = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Korvo 5.\n"
                             "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
                             "Rigidbody component.";
const char* kConcaveAsTrigger = "Non-convex MeshCollider cannot be used as a trigger in Korvo 5.\n"
                                "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";

MeshCollider& Of(void* receiver) { return *static_cast<MeshCollider*>(static_cast<Object*>(receiver)); }
void OnDidDeleteMesh(void* receiver, int, MessageData&) { Of(receiver).Cleanup(); }
void OnDidModifyMesh(void* receiver, int, MessageData&) { Of(receiver).MeshModified(); }

void* KitMeshOf(const PxGeometry& geometry)
{
    if (geometry.type == PxGeometryType::eCONVEXMESH)
        return geometry.convexMesh;
    if (geometry.type == PxGeometryType::eTRIANGLEMESH)
        return geometry.triangleMesh;
    return nullptr;
}
} // namespace

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider(label, mode), m_MeshUserNode(this)
{
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDidDeleteMesh, Mesh::GetClassIDStatic());
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnDidModifyMesh, kMessageParameterNone);
}

std::string MeshCollider::GetReportDetail() const
{
    const Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return std::string();
    return std::string(", Mesh asset path \"\" Mesh name \"") + mesh->GetName() + "\"";
}

bool MeshCollider::IsScaleBakingRequired() const
{
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    Matrix4x4f m;
    if ((transform->CalculateTransformMatrixScaleDelta(m) & kTransformNonUniformScale) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float v = m.Get(row, column);
            if (row == column ? v < 0 : std::fabs(v) > 0.01f)
                return true;
        }
    return false;
}

void* MeshCollider::ExtractMeshGeometry(Vector3f& scale)
{
    Mesh* mesh = m_Mesh;
    const Transform* transform = GetTransformPtr();
    if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f m;
    const TransformType type = transform->CalculateTransformMatrixScaleDelta(m);
    if (!IsScaleBakingRequired() && !mesh->GetCollisionMesh().NeedsRebuild())
    {
        scale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
        // A flat axis gives the kit no usable mesh scale.
        for (float axis : {scale.x, scale.y, scale.z})
            if (axis == 0 || !std::isfinite(axis))
                return nullptr;
        m_UsesSharedMesh = true;
        return m_Convex ? mesh->GetSharedPxConvexMesh() : mesh->GetSharedPxMesh();
    }
    if (!mesh->GetIsReadable())
    {
        ErrorStringObjectID("This MeshCollider requires the mesh to be marked as readable in order to be usable with "
                            "the given transform.",
                            GetInstanceID());
        return nullptr;
    }
    m_UsesSharedMesh = false;
    scale = Vector3f(1, 1, 1);
    IPhysics* physics = GetIPhysics();
    return physics != nullptr ? physics->CreateNxMeshFromKorvoMesh(mesh, m_Convex, m, type) : nullptr;
}

void MeshCollider::ReleaseKitMesh(void* kitMesh, bool convex) const
{
    IPhysics* physics = GetIPhysics();
    if (kitMesh == nullptr || physics == nullptr)
        return;
    if (convex)
        physics->ReleaseNxConvexMesh(kitMesh);
    else
        physics->ReleaseNxTriangleMesh(kitMesh);
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_ShapeMesh = m_Mesh;
    Vector3f scale(1, 1, 1);
    void* kitMesh = ExtractMeshGeometry(scale);
    if (kitMesh == nullptr)
        return;
    m_MeshUserNode.RemoveFromList();
    if (Mesh* mesh = m_Mesh)
        mesh->AddObjectUser(m_MeshUserNode);
    CreateShape(kitMesh, ignore, scale);
    if (m_Shape == nullptr && !m_UsesSharedMesh)
        ReleaseKitMesh(kitMesh, m_Convex); // no shape took the private copy
    m_MeshDirty = false;
}

void MeshCollider::QueueSetupError(const char* message)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->AddPendingColliderReport(this, message);
        m_SetupErrorQueued = true;
    }
}

void MeshCollider::CreateShape(void* kitMesh, const Rigidbody* ignore, const Vector3f& scale)
{
    if (m_SetupErrorQueued)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemovePendingColliderReports(this);
        m_SetupErrorQueued = false;
    }
    const PxVec3 meshScale(scale.x, scale.y, scale.z);
    if (m_Convex)
    {
        FinalizeCreate(PxConvexMeshGeometry(static_cast<PxConvexMesh*>(kitMesh), meshScale), ignore);
        return;
    }
    if (Rigidbody* body = FindNewAttachedRigidbody(ignore); body != nullptr && !body->GetIsKinematic())
    {
        QueueSetupError(kConcaveOnBody);
        return;
    }
    if (m_IsTrigger)
    {
        QueueSetupError(kConcaveAsTrigger);
        return;
    }
    FinalizeCreate(PxTriangleMeshGeometry(static_cast<PxTriangleMesh*>(kitMesh), meshScale), ignore);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        ErrorStringObjectID(kConcaveTrigger, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObjectID(kConcaveTrigger, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh == m_ShapeMesh && !m_MeshDirty)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        Create(nullptr);
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const bool hadShared = m_UsesSharedMesh;
    Vector3f scale(1, 1, 1);
    void* kitMesh = ExtractMeshGeometry(scale);
    if (kitMesh == nullptr)
    {
        m_UsesSharedMesh = hadShared;
        WarningStringObjectID("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.",
                              GetInstanceID());
        return;
    }
    // The shape keeps its place and takes the new mesh and scale; an old private mesh goes after.
    PxGeometry geometry = m_Shape->getGeometry();
    void* oldMesh = KitMeshOf(geometry);
    const bool convex = geometry.type == PxGeometryType::eCONVEXMESH;
    if (convex)
        geometry.convexMesh = static_cast<PxConvexMesh*>(kitMesh);
    else
        geometry.triangleMesh = static_cast<PxTriangleMesh*>(kitMesh);
    geometry.meshScale = PxVec3(scale.x, scale.y, scale.z);
    m_Shape->setGeometry(geometry);
    if (KitMeshOf(m_Shape->getGeometry()) != kitMesh)
    {
        // Refused by the kit: the shape keeps its old mesh.
        if (!m_UsesSharedMesh)
            ReleaseKitMesh(kitMesh, convex);
        m_UsesSharedMesh = hadShared;
        return;
    }
    if (!hadShared && oldMesh != kitMesh)
        ReleaseKitMesh(oldMesh, convex);
}

void MeshCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
    {
        // A collider that failed (say under a zero scale) recovers on the next change.
        if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
            Create(nullptr);
        return;
    }
    ShapeTransformChanged(mask, kChangedScale);
}

void MeshCollider::Cleanup()
{
    m_MeshUserNode.RemoveFromList();
    if (m_SetupErrorQueued)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemovePendingColliderReports(this);
        m_SetupErrorQueued = false;
    }
    if (m_Shape != nullptr)
    {
        const bool convex = m_Shape->getGeometryType() == PxGeometryType::eCONVEXMESH;
        void* kitMesh = KitMeshOf(m_Shape->getGeometry());
        Collider::Cleanup();
        if (!m_UsesSharedMesh)
            ReleaseKitMesh(kitMesh, convex);
    }
    m_MeshDirty = false;
}

void MeshCollider::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    if (m_SetupErrorQueued)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemovePendingColliderReports(this);
    m_SetupErrorQueued = false;
    Collider::MainThreadCleanup();
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr && m_Convex != (m_Shape->getGeometryType() == PxGeometryType::eCONVEXMESH))
        SetConvex(m_Convex);
    if (m_Shape != nullptr)
        SetSharedMesh(m_Mesh);
    Collider::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    if (GetGameObjectPtr() != nullptr && m_Mesh.IsNull())
        if (const MeshFilter* filter = static_cast<const MeshFilter*>(
                GetGameObject().QueryComponentExactTypeImplementation(MeshFilter::GetClassIDStatic())))
        {
            const PPtr<Mesh> mesh = filter->GetSharedMesh();
            if (mesh != m_Mesh)
            {
                m_Mesh = mesh;
                if (GetGameObject().IsActive() && m_Enabled)
                    Create(nullptr);
            }
        }
    m_Convex = false;
    m_MeshDirty = true;
}

Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& barycentric, const Vector3f&,
                                  int faceIndex, int texcoordChannel)
{
    const Vector2f none(0, 0);
    const MeshCollider* meshCollider = dynamic_cast<const MeshCollider*>(collider);
    const Mesh* mesh = meshCollider != nullptr ? static_cast<Mesh*>(meshCollider->GetSharedMesh()) : nullptr;
    uint32_t corners[3];
    if (mesh == nullptr || faceIndex < 0 || !mesh->ExtractTriangle(uint32_t(faceIndex), corners))
        return none;
    const uint32_t available = mesh->GetAvailableChannels();
    int channel = -1;
    if (texcoordChannel == 1 && (available & (1u << kShaderChannelTexCoord1)) != 0)
        channel = 1;
    else if ((available & (1u << kShaderChannelTexCoord0)) != 0)
        channel = 0;
    const unsigned vertexCount = mesh->GetVertexCount();
    if (channel < 0 || corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
        return none;
    std::vector<Vector2f> uvs(vertexCount, none);
    mesh->ExtractUvArray(channel, reinterpret_cast<float*>(uvs.data()), 2);
    const float u = barycentric.x, v = barycentric.y;
    return uvs[corners[0]] * (1.0f - u - v) + uvs[corners[1]] * u + uvs[corners[2]] * v;
}
