#include "Platform/PhysX/PxPhysics.h"

#include "Platform/PhysX/PxBullet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx
{
namespace
{
using namespace bullet;

// Energy per unit mass to the speed Bullet compares with.
float SleepSpeed(float energy) { return std::sqrt(2.0f * std::max(energy, 0.0f)); }

// A height field's grid as Bullet triangles in the shape's frame, with the scales applied; the shape
// owns its vertex and index arrays.
struct HeightFieldTriangles
{
    explicit HeightFieldTriangles(const PxGeometry& g)
    {
        const PxHeightField& field = *g.heightField;
        const PxU32 rows = field.getNbRows(), columns = field.getNbColumns();
        vertices.reserve(std::size_t(rows) * columns * 3);
        for (PxU32 r = 0; r < rows; ++r)
            for (PxU32 c = 0; c < columns; ++c)
            {
                vertices.push_back(float(r) * g.rowScale);
                vertices.push_back(field.getHeight(r, c) * g.heightScale);
                vertices.push_back(float(c) * g.columnScale);
            }
        for (PxU32 r = 0; r + 1 < rows; ++r)
            for (PxU32 c = 0; c + 1 < columns; ++c)
            {
                const int v00 = int(r * columns + c), v01 = v00 + 1, v10 = v00 + int(columns), v11 = v10 + 1;
                indices.insert(indices.end(), {v00, v01, v10, v01, v11, v10});
            }
        array = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 12,
                                                             int(vertices.size() / 3), vertices.data(), 12);
    }
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct HeightFieldShape : private HeightFieldTriangles, public btBvhTriangleMeshShape
{
    explicit HeightFieldShape(const PxGeometry& g) : HeightFieldTriangles(g), btBvhTriangleMeshShape(array.get(), true) {}
};

std::unique_ptr<btCollisionShape> MakeShape(const PxGeometry& g)
{
    switch (g.type)
    {
    case PxGeometryType::eBOX: return std::make_unique<btBoxShape>(ToBt(g.halfExtents));
    case PxGeometryType::eSPHERE: return std::make_unique<btSphereShape>(g.radius);
    case PxGeometryType::eCAPSULE: return std::make_unique<btCapsuleShapeX>(g.radius, 2 * g.halfHeight);
    case PxGeometryType::eCONVEXMESH:
    {
        if (!g.convexMesh)
            return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        for (const PxVec3& p : g.convexMesh->points())
            hull->addPoint(ToBt(p), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(g.meshScale));
        hull->setMargin(0.01f);
        return hull;
    }
    case PxGeometryType::eTRIANGLEMESH:
        if (!g.triangleMesh)
            return nullptr;
        return std::make_unique<btScaledBvhTriangleMeshShape>(g.triangleMesh->bulletShape(), ToBt(g.meshScale));
    case PxGeometryType::eHEIGHTFIELD:
        if (!g.heightField)
            return nullptr;
        return std::make_unique<HeightFieldShape>(g);
    default: return nullptr;
    }
}

// Sizes past this would overflow Bullet's bounds of a turned shape.
constexpr float kMaxExtent = 1e18f;

bool ValidGeometry(const PxGeometry& g)
{
    auto pos = [](float v) { return std::isfinite(v) && v > 0 && v <= kMaxExtent; };
    switch (g.type)
    {
    case PxGeometryType::eBOX: return pos(g.halfExtents.x) && pos(g.halfExtents.y) && pos(g.halfExtents.z);
    case PxGeometryType::eSPHERE: return pos(g.radius);
    case PxGeometryType::eCAPSULE: return pos(g.radius) && std::isfinite(g.halfHeight) && g.halfHeight >= 0 &&
                                          g.halfHeight <= kMaxExtent;
    case PxGeometryType::eCONVEXMESH:
        return g.convexMesh && g.meshScale.isFinite() && g.meshScale.x != 0 && g.meshScale.y != 0 && g.meshScale.z != 0;
    case PxGeometryType::eTRIANGLEMESH:
        return g.triangleMesh && g.meshScale.isFinite() && g.meshScale.x != 0 && g.meshScale.y != 0 &&
               g.meshScale.z != 0;
    case PxGeometryType::eHEIGHTFIELD:
        return g.heightField && g.heightField->getNbRows() >= 2 && g.heightField->getNbColumns() >= 2 &&
               pos(g.rowScale) && pos(g.columnScale) && std::isfinite(g.heightScale) && g.heightScale != 0 &&
               std::fabs(g.heightScale) <= kMaxExtent;
    default: return false;
    }
}
} // namespace

// ---- Math ----

float PxVec3::magnitude() const { return std::sqrt(x * x + y * y + z * z); }
bool PxVec3::isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
bool PxQuat::isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
bool PxQuat::isUnit() const { return std::fabs(std::sqrt(x * x + y * y + z * z + w * w) - 1.0f) < 1e-3f; }
PxQuat PxQuat::operator*(const PxQuat& q) const
{
    return PxQuat(w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
                  w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z);
}
PxVec3 PxQuat::rotate(const PxVec3& v) const { return FromBt(quatRotate(ToBt(*this), ToBt(v))); }
PxTransform PxTransform::getInverse() const
{
    PxQuat c = q.getConjugate();
    return PxTransform(c.rotate(p * -1.0f), c);
}

// ---- Foundation ----

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors)
{
    if (version != PX_PHYSICS_VERSION)
    {
        errors.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version of the physics kit", __FILE__, __LINE__);
        return nullptr;
    }
    // The kit's own start-up block; an allocator that refuses it makes the start fail.
    void* block = allocator.allocate(256, "PxFoundation", __FILE__, __LINE__);
    if (!block)
        return nullptr;
    PxFoundation* f = new PxFoundation(allocator, errors);
    f->m_Block = block;
    return f;
}

void PxFoundation::release()
{
    m_Allocator->deallocate(m_Block);
    delete this;
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* message)
{
    if (m_ErrorLevel & PxU32(code))
        m_Error->reportError(code, message, file, line);
}

void PxLightCpuTask::removeReference()
{
    if (m_Refs.fetch_sub(1) != 1)
        return;
    if (m_Dispatcher)
        m_Dispatcher->submitTask(*this);
    else
    {
        run();
        release();
    }
}

// ---- Physics ----

namespace
{
bool gExtensions = false;
}

PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale)
{
    if (version != PX_PHYSICS_VERSION || !(scale.length > 0) || !(scale.mass > 0) || !(scale.speed > 0))
        return nullptr;
    // Bodies fall asleep after a short rest, as the kit's wake counter does.
    gDeactivationTime = 0.4f;
    return new PxPhysics(foundation, scale);
}

bool PxInitExtensions(PxPhysics&)
{
    gExtensions = true;
    return true;
}
void PxCloseExtensions() { gExtensions = false; }

PxPhysics::~PxPhysics()
{
    for (PxMaterial* m : m_Materials)
        delete m;
}
void PxPhysics::release() { delete this; }

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (!desc.gravity.isFinite())
    {
        error(PxErrorCode::eINVALID_PARAMETER, "PxSceneDesc: gravity is not finite");
        return nullptr;
    }
    return new PxScene(*this, desc);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createRigidDynamic: invalid pose");
        return nullptr;
    }
    return new PxRigidDynamic(*this, PxActorType::eRIGID_DYNAMIC, pose);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createRigidStatic: invalid pose");
        return nullptr;
    }
    return new PxRigidStatic(*this, PxActorType::eRIGID_STATIC, pose);
}

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    if (!std::isfinite(staticFriction) || !std::isfinite(dynamicFriction) || !std::isfinite(restitution))
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createMaterial: values are not finite");
        return nullptr;
    }
    PxMaterial* m = new PxMaterial();
    m->m_Physics = this;
    m->setStaticFriction(staticFriction);
    m->setDynamicFriction(dynamicFriction);
    m->setRestitution(restitution);
    m_Materials.push_back(m);
    return m;
}

PxU32 PxPhysics::getMaterials(PxMaterial** out, PxU32 capacity) const
{
    PxU32 n = std::min<PxU32>(capacity, PxU32(m_Materials.size()));
    std::copy_n(m_Materials.begin(), n, out);
    return n;
}

void PxMaterial::release()
{
    auto& list = m_Physics->m_Materials;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete this;
}

PxConvexMesh* PxPhysics::createConvexMesh(const PxVec3* points, PxU32 count)
{
    std::vector<PxVec3> kept;
    for (PxU32 i = 0; i < count; ++i)
        if (points[i].isFinite())
            kept.push_back(points[i]);
    if (kept.size() < 4)
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createConvexMesh: fewer than four finite points");
        return nullptr;
    }
    btConvexHullShape hull;
    for (const PxVec3& p : kept)
        hull.addPoint(ToBt(p), false);
    hull.recalcLocalAabb();
    hull.optimizeConvexHull();
    PxConvexMesh* mesh = new PxConvexMesh();
    for (int i = 0; i < hull.getNumPoints() && i < 255; ++i)
        mesh->m_Points.push_back(FromBt(hull.getUnscaledPoints()[i]));
    return mesh;
}

void PxConvexMesh::release() { delete this; }

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    PxBounds3 b;
    b.minimum = b.maximum = pose.p;
    if (!ValidGeometry(geometry) || !pose.isValid())
        return b;
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (geometry.type == PxGeometryType::eCONVEXMESH)
        shape->setMargin(0);
    btVector3 lo, hi;
    shape->getAabb(ToBt(pose), lo, hi);
    // Halved first, so bounds far out do not overflow.
    PxVec3 c = FromBt(lo * 0.5f + hi * 0.5f), e = FromBt((hi * 0.5f - lo * 0.5f) * inflation);
    b.minimum = c - e;
    b.maximum = c + e;
    return b;
}

// ---- Shapes ----

PxShape::PxShape(PxRigidActor* actor, const PxGeometry& g, PxMaterial* m, PxU32 flags)
    : m_Actor(actor), m_Geometry(g), m_Material(m), m_Flags(flags), m_Bullet(MakeShape(g))
{
}

PxShape::~PxShape() = default;

void PxShape::setFlags(PxU32 flags)
{
    // A shape cannot both simulate and trigger.
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) && (flags & PxShapeFlag::eTRIGGER_SHAPE))
    {
        m_Actor->m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxShape::setFlags: simulation and trigger together");
        return;
    }
    if (flags == m_Flags)
        return;
    m_Flags = flags;
    m_Actor->ShapesChanged();
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    if (geometry.type != m_Geometry.type || !ValidGeometry(geometry))
    {
        m_Actor->m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: invalid geometry");
        return;
    }
    std::unique_ptr<btCollisionShape> old = std::move(m_Bullet);
    m_Bullet = MakeShape(geometry);
    m_Geometry = geometry;
    if (m_TriggerObject)
    {
        // Re-added so the broad phase drops pairs that still point at the old shape.
        btDiscreteDynamicsWorld* world = m_Actor->m_Scene ? m_Actor->m_Scene->m_World.get() : nullptr;
        if (world)
            world->removeCollisionObject(m_TriggerObject.get());
        m_TriggerObject->setCollisionShape(m_Bullet.get());
        if (world)
            world->addCollisionObject(m_TriggerObject.get());
    }
    m_Actor->ShapesChanged(); // the old shape outlives the compound that held it
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        m_Actor->m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxShape::setLocalPose: invalid pose");
        return;
    }
    m_LocalPose = pose;
    m_Actor->ShapesChanged();
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU32 count)
{
    if (count == 0 || !materials[0])
        return;
    m_Material = materials[0];
    m_Actor->ShapesChanged();
}

// ---- Actors ----

PxRigidActor::PxRigidActor(PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose)
    : m_Physics(&physics), m_Type(type), m_Compound(std::make_unique<btCompoundShape>())
{
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound.get());
    info.m_startWorldTransform = ToBt(pose);
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(kActorObject);
    if (type == PxActorType::eRIGID_DYNAMIC)
    {
        m_PosIters = 4;
        ApplyBodyMass();
        m_Body->setDamping(0, 0.05f);
        m_Body->setSleepingThresholds(SleepSpeed(m_SleepThreshold), SleepSpeed(m_SleepThreshold));
    }
}

PxRigidActor::~PxRigidActor()
{
    if (m_Scene)
        m_Scene->removeActor(*this, false);
    for (PxShape* s : m_Shapes)
        delete s;
}

void PxRigidActor::release() { delete this; }

PxTransform PxRigidActor::getGlobalPose() const
{
    return FromBt(m_Body->getWorldTransform()) * m_CMassLocal.getInverse();
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isValid())
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: invalid pose");
        return;
    }
    btTransform t = ToBt(pose * m_CMassLocal);
    m_Body->setWorldTransform(t);
    m_Body->setInterpolationWorldTransform(t);
    if (m_Scene && m_InWorld)
        m_Scene->m_World->updateSingleAabb(m_Body.get());
    SyncTriggers();
    if (autowake && CanCollide() && m_Scene)
        m_Body->activate(true);
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial& material, PxU32 flags)
{
    if (!ValidGeometry(geometry))
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "createShape: invalid geometry");
        return nullptr;
    }
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) && (flags & PxShapeFlag::eTRIGGER_SHAPE))
        flags &= ~PxU32(PxShapeFlag::eTRIGGER_SHAPE);
    PxShape* s = new PxShape(this, geometry, &material, flags);
    m_Shapes.push_back(s);
    ShapesChanged();
    return s;
}

void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    if (m_Scene)
        m_Scene->ShapeRemoved(&shape);
    if (shape.m_TriggerObject && m_Scene)
        m_Scene->m_World->removeCollisionObject(shape.m_TriggerObject.get());
    m_Shapes.erase(it);
    delete &shape;
    ShapesChanged();
    if (wakeOnLostTouch && m_Scene && CanCollide())
        m_Body->activate(true);
}

PxU32 PxRigidActor::getShapes(PxShape** out, PxU32 capacity, PxU32 start) const
{
    PxU32 n = 0;
    for (PxU32 i = start; i < m_Shapes.size() && n < capacity; ++i)
        out[n++] = m_Shapes[i];
    return n;
}

void PxRigidActor::setActorFlagDisableGravity(bool v)
{
    m_DisableGravity = v;
    if (m_Type != PxActorType::eRIGID_DYNAMIC)
        return;
    int flags = m_Body->getFlags();
    m_Body->setFlags(v ? (flags | BT_DISABLE_WORLD_GRAVITY) : (flags & ~BT_DISABLE_WORLD_GRAVITY));
    m_Body->setGravity(v || !m_Scene ? btVector3(0, 0, 0) : ToBt(m_Scene->m_Gravity));
}

void PxRigidActor::ShapesChanged()
{
    const bool inWorld = m_InWorld;
    if (m_Scene && inWorld)
        m_Scene->RemoveFromWorld(*this);
    auto compound = std::make_unique<btCompoundShape>();
    m_Children.clear();
    PxTransform toMass = m_CMassLocal.getInverse();
    PxMaterial* first = nullptr;
    for (PxShape* s : m_Shapes)
    {
        const bool trigger = s->m_Flags & PxShapeFlag::eTRIGGER_SHAPE;
        if (!trigger && (s->m_Flags & PxShapeFlag::eSIMULATION_SHAPE))
        {
            compound->addChildShape(ToBt(toMass * s->m_LocalPose), s->m_Bullet.get());
            m_Children.push_back(s);
            if (!first)
                first = s->m_Material;
        }
        if (trigger && !s->m_TriggerObject)
        {
            s->m_TriggerObject = std::make_unique<btCollisionObject>();
            s->m_TriggerObject->setCollisionShape(s->m_Bullet.get());
            s->m_TriggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s->m_TriggerObject->setUserPointer(s);
            s->m_TriggerObject->setUserIndex(kTriggerObject);
            if (m_Scene)
                m_Scene->m_World->addCollisionObject(s->m_TriggerObject.get());
        }
        else if (!trigger && s->m_TriggerObject)
        {
            if (m_Scene)
            {
                m_Scene->ShapeRemoved(s);
                m_Scene->m_World->removeCollisionObject(s->m_TriggerObject.get());
            }
            s->m_TriggerObject.reset();
        }
    }
    m_Body->setCollisionShape(compound.get());
    m_Compound = std::move(compound);
    if (first)
    {
        m_Body->setFriction(first->getDisableFriction() ? 0 : first->getDynamicFriction());
        m_Body->setRestitution(first->getRestitution());
    }
    SyncTriggers();
    if (m_Scene)
        m_Scene->AddToWorld(*this);
    (void)inWorld;
}

void PxRigidActor::SyncTriggers()
{
    PxTransform pose = getGlobalPose();
    for (PxShape* s : m_Shapes)
        if (s->m_TriggerObject)
            s->m_TriggerObject->setWorldTransform(ToBt(pose * s->m_LocalPose));
}

void PxRigidActor::ApplyBodyMass()
{
    if (m_Type != PxActorType::eRIGID_DYNAMIC)
        return;
    int flags = m_Body->getCollisionFlags();
    if (m_Kinematic)
    {
        m_Body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Body->setMassProps(0, btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Body->setMassProps(m_Mass, ToBt(m_Inertia));
        if (m_DisableGravity || !m_Scene)
            m_Body->setGravity(btVector3(0, 0, 0));
        else
            m_Body->setGravity(ToBt(m_Scene->m_Gravity));
    }
    m_Body->updateInertiaTensor();
}

// ---- Dynamic bodies ----

bool PxRigidDynamic::Check(const PxVec3& v, const char* what) const
{
    if (v.isFinite())
        return true;
    m_Physics->error(PxErrorCode::eINVALID_PARAMETER, what);
    return false;
}

void PxRigidDynamic::setMass(float m)
{
    if (!std::isfinite(m) || m < 0)
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMass: mass must be finite and not negative");
        return;
    }
    m_Mass = m;
    ApplyBodyMass();
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setCMassLocalPose: invalid pose");
        return;
    }
    PxTransform actorPose = getGlobalPose();
    m_CMassLocal = pose;
    btTransform t = ToBt(actorPose * m_CMassLocal);
    m_Body->setWorldTransform(t);
    m_Body->setInterpolationWorldTransform(t);
    ShapesChanged();
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& m)
{
    if (!Check(m, "PxRigidDynamic::setMassSpaceInertiaTensor: not finite") || m.x < 0 || m.y < 0 || m.z < 0)
        return;
    m_Inertia = m;
    ApplyBodyMass();
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& v, bool autowake)
{
    if (!Check(v, "PxRigidDynamic::setLinearVelocity: not finite"))
        return;
    m_Body->setLinearVelocity(ToBt(v));
    if (autowake && m_Scene && !m_Kinematic)
        m_Body->activate(true);
}
PxVec3 PxRigidDynamic::getLinearVelocity() const { return FromBt(m_Body->getLinearVelocity()); }

void PxRigidDynamic::setAngularVelocity(const PxVec3& v, bool autowake)
{
    if (!Check(v, "PxRigidDynamic::setAngularVelocity: not finite"))
        return;
    m_Body->setAngularVelocity(ToBt(v));
    if (autowake && m_Scene && !m_Kinematic)
        m_Body->activate(true);
}
PxVec3 PxRigidDynamic::getAngularVelocity() const { return FromBt(m_Body->getAngularVelocity()); }

void PxRigidDynamic::addForce(const PxVec3& f, PxForceMode::Enum mode, bool autowake)
{
    if (!Check(f, "PxRigidDynamic::addForce: not finite") || m_Kinematic || !m_Scene)
        return;
    btVector3 v = ToBt(f);
    switch (mode)
    {
    case PxForceMode::eIMPULSE: m_Body->applyCentralImpulse(v); break;
    case PxForceMode::eVELOCITY_CHANGE: m_Body->setLinearVelocity(m_Body->getLinearVelocity() + v); break;
    case PxForceMode::eACCELERATION: m_Body->applyCentralForce(v * m_Mass); break;
    default: m_Body->applyCentralForce(v); break;
    }
    if (autowake)
        m_Body->activate(true);
}

void PxRigidDynamic::addTorque(const PxVec3& t, PxForceMode::Enum mode, bool autowake)
{
    if (!Check(t, "PxRigidDynamic::addTorque: not finite") || m_Kinematic || !m_Scene)
        return;
    btVector3 v = ToBt(t);
    switch (mode)
    {
    case PxForceMode::eIMPULSE: m_Body->applyTorqueImpulse(v); break;
    case PxForceMode::eVELOCITY_CHANGE: m_Body->setAngularVelocity(m_Body->getAngularVelocity() + v); break;
    case PxForceMode::eACCELERATION:
    {
        // Torque that gives this angular acceleration: I * a in world space.
        btMatrix3x3 r = m_Body->getWorldTransform().getBasis();
        btVector3 local = r.transpose() * v;
        btVector3 inertia = ToBt(m_Inertia);
        m_Body->applyTorque(r * (local * inertia));
        break;
    }
    default: m_Body->applyTorque(v); break;
    }
    if (autowake)
        m_Body->activate(true);
}

void PxRigidDynamic::setLinearDamping(float d)
{
    if (std::isfinite(d) && d >= 0)
        m_Body->setDamping(std::min(d, 1e6f), m_Body->getAngularDamping());
}
float PxRigidDynamic::getLinearDamping() const { return m_Body->getLinearDamping(); }
void PxRigidDynamic::setAngularDamping(float d)
{
    if (std::isfinite(d) && d >= 0)
        m_Body->setDamping(m_Body->getLinearDamping(), std::min(d, 1e6f));
}
float PxRigidDynamic::getAngularDamping() const { return m_Body->getAngularDamping(); }

void PxRigidDynamic::setKinematic(bool k)
{
    if (k == m_Kinematic)
        return;
    m_Kinematic = k;
    m_HasTarget = false;
    const bool inWorld = m_InWorld;
    if (m_Scene && inWorld)
        m_Scene->RemoveFromWorld(*this);
    ApplyBodyMass();
    if (k)
    {
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
        m_Body->forceActivationState(ACTIVE_TAG);
    if (m_Scene)
        m_Scene->AddToWorld(*this);
}

void PxRigidDynamic::setCcd(bool enabled)
{
    m_Ccd = enabled;
    if (!enabled)
    {
        m_Body->setCcdMotionThreshold(0);
        return;
    }
    // Swept sphere inside the smallest extent of the body's shapes.
    btVector3 lo, hi;
    m_Compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = (hi - lo) * 0.5f;
    float r = m_Compound->getNumChildShapes() ? std::max(0.01f, std::min({e.x(), e.y(), e.z()})) : 0.05f;
    m_Body->setCcdMotionThreshold(r * 0.5f);
    m_Body->setCcdSweptSphereRadius(r * 0.8f);
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if (!m_Kinematic || !m_Scene)
    {
        m_Physics->error(PxErrorCode::eINVALID_OPERATION, "setKinematicTarget: the body is not kinematic in a scene");
        return;
    }
    if (!target.isValid())
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "setKinematicTarget: invalid pose");
        return;
    }
    m_Target = target;
    m_HasTarget = true;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& out) const
{
    if (!m_HasTarget)
        return false;
    out = m_Target;
    return true;
}

bool PxRigidDynamic::isSleeping() const
{
    return m_Body->getActivationState() == ISLAND_SLEEPING || !m_Scene;
}

void PxRigidDynamic::wakeUp()
{
    if (m_Scene && !m_Kinematic)
        m_Body->activate(true);
}

void PxRigidDynamic::putToSleep()
{
    if (m_Kinematic)
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 position, PxU32 velocity)
{
    m_PosIters = std::clamp<PxU32>(position, 1, 255);
    m_VelIters = std::clamp<PxU32>(velocity, 1, 255);
}

void PxRigidDynamic::setSleepThreshold(float t)
{
    if (!std::isfinite(t) || t < 0)
        return;
    m_SleepThreshold = t;
    m_Body->setSleepingThresholds(SleepSpeed(t), SleepSpeed(t));
}

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic& body, float mass, const PxVec3* massLocalPose)
{
    if (!std::isfinite(mass) || mass <= 0)
        return false;
    // Each simulation shape weighs by its volume; the inertia of each is that of its bounds.
    struct Part
    {
        PxTransform pose;
        PxVec3 half;
        float volume;
    };
    std::vector<Part> parts;
    float total = 0;
    PxShape* shapes[1];
    for (PxU32 i = 0; body.getShapes(shapes, 1, i); ++i)
    {
        PxShape* s = shapes[0];
        if (!(s->getFlags() & PxShapeFlag::eSIMULATION_SHAPE))
            continue;
        PxBounds3 b = PxGeometryQuery::getWorldBounds(s->getGeometry(), PxTransform(), 1.0f);
        PxVec3 h = b.getExtents();
        float v = std::max(8 * h.x * h.y * h.z, 1e-9f);
        if (s->getGeometryType() == PxGeometryType::eSPHERE)
            v *= 0.5235988f;
        parts.push_back({s->getLocalPose() * PxTransform(b.getCenter()), h, v});
        total += v;
    }
    PxVec3 com;
    if (massLocalPose)
        com = *massLocalPose;
    else
        for (const Part& p : parts)
            com = com + p.pose.p * (p.volume / std::max(total, 1e-9f));
    PxVec3 inertia;
    for (const Part& p : parts)
    {
        float m = mass * p.volume / total;
        PxVec3 h = p.half;
        // Box inertia about the part's centre, then the parallel axis to the common centre.
        PxVec3 d = p.pose.p - com;
        inertia.x += m * (h.y * h.y + h.z * h.z) / 3 + m * (d.y * d.y + d.z * d.z);
        inertia.y += m * (h.x * h.x + h.z * h.z) / 3 + m * (d.x * d.x + d.z * d.z);
        inertia.z += m * (h.x * h.x + h.y * h.y) / 3 + m * (d.x * d.x + d.y * d.y);
    }
    if (parts.empty())
        inertia = PxVec3(mass, mass, mass);
    body.setCMassLocalPose(PxTransform(com));
    body.m_Mass = mass;
    body.m_Inertia = inertia;
    body.ApplyBodyMass();
    return true;
}

void PxRigidBodyExt::addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& pos,
                                   PxForceMode::Enum mode, bool wakeup)
{
    if (!force.isFinite() || !pos.isFinite())
    {
        body.m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "addForceAtPos: not finite");
        return;
    }
    if (body.isKinematic() || !body.getScene())
        return;
    btRigidBody* b = body.bulletBody();
    btVector3 rel = ToBt(pos) - b->getCenterOfMassPosition();
    body.addForce(force, mode, wakeup);
    body.addTorque(FromBt(rel.cross(ToBt(force))), mode, wakeup);
}

} // namespace physx
