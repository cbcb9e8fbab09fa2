#pragma once
// The physics kit: foundation, physics, scene, static and dynamic actors, shapes with filter data,
// materials, a stepped simulation with report callbacks and mesh cooking, over Bullet.
// See README.md beside this file for how the kit's values map onto Bullet.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btDiscreteDynamicsWorld;
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physx
{
typedef std::uint32_t PxU32;
typedef float PxReal;

constexpr PxU32 PX_PHYSICS_VERSION = 0x03030100;

struct PxVec3
{
    float x = 0, y = 0, z = 0;
    PxVec3() = default;
    PxVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitude() const;
    bool isFinite() const;
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

struct PxQuat
{
    float x = 0, y = 0, z = 0, w = 1;
    PxQuat() = default;
    PxQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool isFinite() const;
    bool isUnit() const; // within 1e-3 of unit length
    PxQuat operator*(const PxQuat& o) const;
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    PxVec3 rotate(const PxVec3& v) const;
};

struct PxTransform
{
    PxVec3 p;
    PxQuat q;
    PxTransform() = default;
    explicit PxTransform(const PxVec3& p_, const PxQuat& q_ = PxQuat()) : p(p_), q(q_) {}
    PxTransform operator*(const PxTransform& o) const { return PxTransform(q.rotate(o.p) + p, q * o.q); }
    PxTransform getInverse() const;
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    bool isValid() const { return p.isFinite() && q.isFinite() && q.isUnit(); }
};

struct PxBounds3
{
    PxVec3 minimum, maximum;
    PxVec3 getCenter() const { return (minimum + maximum) * 0.5f; }
    PxVec3 getExtents() const { return (maximum - minimum) * 0.5f; }
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    PxFilterData() = default;
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData& o) const = default;
};

struct PxTolerancesScale
{
    PxReal length = 1, mass = 1000, speed = 10;
};

namespace PxErrorCode
{
enum Enum
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
    eMASK_ALL = 255
};
}

namespace PxShapeFlag
{
enum Enum
{
    eSIMULATION_SHAPE = 1,
    eSCENE_QUERY_SHAPE = 2,
    eTRIGGER_SHAPE = 4,
    eVISUALIZATION = 8
};
}

namespace PxPairFlag
{
enum Enum
{
    eRESOLVE_CONTACTS = 1,
    eMODIFY_CONTACTS = 2,
    eNOTIFY_TOUCH_FOUND = 4,
    eNOTIFY_TOUCH_PERSISTS = 8,
    eNOTIFY_TOUCH_LOST = 16,
    eNOTIFY_CONTACT_POINTS = 512,
    eDETECT_DISCRETE_CONTACT = 1024,
    eDETECT_CCD_CONTACT = 2048
};
}

namespace PxFilterFlag
{
enum Enum
{
    eDEFAULT = 0,
    eKILL = 1,
    eSUPPRESS = 2
};
}

// Filter object attribute of a trigger shape, as the pair filter sees it.
constexpr PxU32 kPxFilterObjectFlagTrigger = 0x20;

namespace PxForceMode
{
enum Enum
{
    eFORCE = 0,
    eIMPULSE = 1,
    eVELOCITY_CHANGE = 2,
    eACCELERATION = 3
};
}

namespace PxSceneFlag
{
enum Enum
{
    eENABLE_CCD = 4,
    eADAPTIVE_FORCE = 16
};
}

namespace PxActorType
{
enum Enum
{
    eRIGID_STATIC = 1,
    eRIGID_DYNAMIC = 2
};
}

namespace PxGeometryType
{
enum Enum
{
    eSPHERE,
    ePLANE,
    eCAPSULE,
    eBOX,
    eCONVEXMESH,
    eTRIANGLEMESH,
    eHEIGHTFIELD
};
}

namespace PxCombineMode
{
enum Enum
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3
};
}

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

// Allocations of the kit's own objects go through it; a null answer makes the creation fail.
class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(std::size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxFoundation
{
public:
    PxErrorCallback& getErrorCallback() { return *m_Error; }
    void setErrorLevel(PxU32 mask) { m_ErrorLevel = mask; }
    PxU32 getErrorLevel() const { return m_ErrorLevel; }
    PxAllocatorCallback& getAllocator() { return *m_Allocator; }
    void release();
    // Passes an error to the callback when its code is in the error level.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* message);

private:
    friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& a, PxErrorCallback& e) : m_Allocator(&a), m_Error(&e) {}
    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_Error;
    PxU32 m_ErrorLevel = PxErrorCode::eMASK_ALL;
    void* m_Block = nullptr;
};

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors);

// ---- Tasks ----

class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void release() {}
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() = default;
    // Runs task.run() and then task.release() somewhere, without waiting.
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

// A task that is submitted to the dispatcher when its last reference goes.
class PxLightCpuTask : public PxBaseTask
{
public:
    void setContinuation(PxCpuDispatcher* dispatcher) { m_Dispatcher = dispatcher; m_Refs.store(1); }
    void addReference() { m_Refs.fetch_add(1); }
    void removeReference();
    int getReference() const { return m_Refs.load(); }

private:
    PxCpuDispatcher* m_Dispatcher = nullptr;
    std::atomic<int> m_Refs{0};
};

// ---- Geometry ----

class PxConvexMesh
{
public:
    void release();
    PxU32 getNbVertices() const { return PxU32(m_Points.size()); }
    const std::vector<PxVec3>& points() const { return m_Points; }

private:
    friend class PxPhysics;
    friend class PxShape;
    std::vector<PxVec3> m_Points; // the hull's points, reduced
};

// ---- Triangle meshes and height fields (cooked through PxCooking.h) ----

// A static triangle mesh; triangles keep the cooked order (the face remap is the identity).
class PxTriangleMesh
{
public:
    void release();
    PxU32 getNbVertices() const { return PxU32(m_Vertices.size()); }
    PxU32 getNbTriangles() const { return PxU32(m_Indices.size() / 3); }
    const std::vector<PxVec3>& vertices() const { return m_Vertices; }
    const std::vector<PxU32>& indices() const { return m_Indices; } // wound as simulated
    // Whether the stream's winding was flipped on load (each triangle's last two corners swapped).
    bool flipped() const { return m_Flipped; }
    btBvhTriangleMeshShape* bulletShape() const { return m_Shape.get(); }

private:
    friend class PxPhysics;
    PxTriangleMesh();
    ~PxTriangleMesh();
    std::vector<PxVec3> m_Vertices;
    std::vector<PxU32> m_Indices;
    bool m_Flipped = false;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

struct PxHeightFieldSample
{
    std::int16_t height = 0;
    std::uint8_t materialIndex0 = 0, materialIndex1 = 0;
};

struct PxHeightFieldDesc
{
    PxU32 nbRows = 0, nbColumns = 0;
    const PxHeightFieldSample* samples = nullptr;
};

// A grid of samples, rows along x and columns along z; a shape takes it through
// PxHeightFieldGeometry. Released by its owner once no shape uses it.
class PxHeightField
{
public:
    void release() { delete this; }
    PxU32 getNbRows() const { return m_Rows; }
    PxU32 getNbColumns() const { return m_Columns; }
    // The sample's height (unscaled); 0 outside the grid.
    float getHeight(PxU32 row, PxU32 column) const
    {
        return row < m_Rows && column < m_Columns ? float(m_Samples[std::size_t(row) * m_Columns + column].height) : 0.0f;
    }
    float getMinHeight() const { return m_MinHeight; }
    float getMaxHeight() const { return m_MaxHeight; }

private:
    friend class PxPhysics;
    PxU32 m_Rows = 0, m_Columns = 0;
    std::vector<PxHeightFieldSample> m_Samples;
    float m_MinHeight = 0, m_MaxHeight = 0;
};

struct PxGeometry
{
    PxGeometryType::Enum type;
    PxVec3 halfExtents;   // box
    float radius = 0;     // sphere, capsule
    float halfHeight = 0; // capsule, along x
    PxConvexMesh* convexMesh = nullptr;
    PxTriangleMesh* triangleMesh = nullptr;
    PxVec3 meshScale{1, 1, 1};
    PxHeightField* heightField = nullptr;
    // A height field's sample (row r, column c, height h) sits at (r * rowScale, h * heightScale,
    // c * columnScale); each cell is two triangles.
    float heightScale = 1, rowScale = 1, columnScale = 1;

protected:
    explicit PxGeometry(PxGeometryType::Enum t) : type(t) {}
};
struct PxBoxGeometry : PxGeometry
{
    explicit PxBoxGeometry(const PxVec3& h) : PxGeometry(PxGeometryType::eBOX) { halfExtents = h; }
};
struct PxSphereGeometry : PxGeometry
{
    explicit PxSphereGeometry(float r) : PxGeometry(PxGeometryType::eSPHERE) { radius = r; }
};
struct PxCapsuleGeometry : PxGeometry
{
    PxCapsuleGeometry(float r, float h) : PxGeometry(PxGeometryType::eCAPSULE) { radius = r; halfHeight = h; }
};
struct PxConvexMeshGeometry : PxGeometry
{
    explicit PxConvexMeshGeometry(PxConvexMesh* m, const PxVec3& scale = {1, 1, 1})
        : PxGeometry(PxGeometryType::eCONVEXMESH)
    {
        convexMesh = m;
        meshScale = scale;
    }
};

struct PxTriangleMeshGeometry : PxGeometry
{
    explicit PxTriangleMeshGeometry(PxTriangleMesh* m, const PxVec3& scale = {1, 1, 1})
        : PxGeometry(PxGeometryType::eTRIANGLEMESH)
    {
        triangleMesh = m;
        meshScale = scale;
    }
};

struct PxHeightFieldGeometry : PxGeometry
{
    PxHeightFieldGeometry(PxHeightField* field, float heightScale_, float rowScale_, float columnScale_)
        : PxGeometry(PxGeometryType::eHEIGHTFIELD)
    {
        heightField = field;
        heightScale = heightScale_;
        rowScale = rowScale_;
        columnScale = columnScale_;
    }
};

namespace PxGeometryQuery
{
PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
}

// ---- Materials ----

class PxMaterial
{
public:
    void setStaticFriction(float v) { m_Static = v; }
    void setDynamicFriction(float v) { m_Dynamic = v; }
    void setRestitution(float v) { m_Restitution = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float getStaticFriction() const { return m_Static; }
    float getDynamicFriction() const { return m_Dynamic; }
    float getRestitution() const { return m_Restitution; }
    void setFrictionCombineMode(PxCombineMode::Enum m) { m_FrictionCombine = m; }
    void setRestitutionCombineMode(PxCombineMode::Enum m) { m_RestitutionCombine = m; }
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }
    void setDisableFriction(bool v) { m_DisableFriction = v; }
    bool getDisableFriction() const { return m_DisableFriction; }
    void release();
    void* userData = nullptr;

private:
    friend class PxPhysics;
    class PxPhysics* m_Physics = nullptr;
    float m_Static = 0, m_Dynamic = 0, m_Restitution = 0;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
    bool m_DisableFriction = false;
};

// ---- Actors and shapes ----

class PxRigidActor;
class PxRigidDynamic;
class PxScene;

namespace PxRigidBodyExt
{
// Mass, centre of mass and inertia from the simulation shapes, for the given total mass.
bool setMassAndUpdateInertia(PxRigidDynamic& body, float mass, const PxVec3* massLocalPose = nullptr);
void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& pos,
                   PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
}

class PxShape
{
public:
    PxRigidActor* getActor() const { return m_Actor; }
    const PxGeometry& getGeometry() const { return m_Geometry; }
    PxGeometryType::Enum getGeometryType() const { return m_Geometry.type; }
    // Resizes in place: the same type only, with finite positive sizes.
    void setGeometry(const PxGeometry& geometry);
    void setSimulationFilterData(const PxFilterData& d) { m_SimFilter = d; }
    PxFilterData getSimulationFilterData() const { return m_SimFilter; }
    void setQueryFilterData(const PxFilterData& d) { m_QueryFilter = d; }
    PxFilterData getQueryFilterData() const { return m_QueryFilter; }
    void setFlags(PxU32 flags);
    PxU32 getFlags() const { return m_Flags; }
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }
    void setMaterials(PxMaterial* const* materials, PxU32 count);
    PxMaterial* getMaterial() const { return m_Material; }
    void setContactOffset(float v) { if (v > 0 && v == v) m_ContactOffset = v; }
    float getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(float v) { if (v == v) m_RestOffset = v; }
    float getRestOffset() const { return m_RestOffset; }
    void* userData = nullptr;

private:
    friend class PxRigidActor;
    friend class PxScene;
    PxShape(PxRigidActor* actor, const PxGeometry& g, PxMaterial* m, PxU32 flags);
    ~PxShape();
    PxRigidActor* m_Actor;
    PxGeometry m_Geometry;
    PxMaterial* m_Material;
    PxU32 m_Flags;
    PxTransform m_LocalPose;
    PxFilterData m_SimFilter, m_QueryFilter;
    float m_ContactOffset = 0.02f, m_RestOffset = 0;
    std::unique_ptr<btCollisionShape> m_Bullet; // the geometry
    std::unique_ptr<btCollisionObject> m_TriggerObject; // while a trigger in a scene
};

class PxRigidActor
{
public:
    virtual ~PxRigidActor();
    PxActorType::Enum getType() const { return m_Type; }
    PxScene* getScene() const { return m_Scene; }
    PxTransform getGlobalPose() const;
    void setGlobalPose(const PxTransform& pose, bool autowake = true);
    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, PxU32 flags = 0x0B);
    // Detaches and destroys a shape; touching bodies are woken.
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return PxU32(m_Shapes.size()); }
    PxU32 getShapes(PxShape** out, PxU32 capacity, PxU32 start = 0) const;
    void setActorFlagDisableGravity(bool v);
    bool getDisableGravity() const { return m_DisableGravity; }
    void release();
    void* userData = nullptr;

    // Bridge to Bullet, used by the kit and by benchmarks that compare with Bullet.
    btRigidBody* bulletBody() const { return m_Body.get(); }

protected:
    friend class PxPhysics;
    friend class PxScene;
    friend class PxShape;
    friend bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic&, float, const PxVec3*);
    friend void PxRigidBodyExt::addForceAtPos(PxRigidDynamic&, const PxVec3&, const PxVec3&, PxForceMode::Enum, bool);
    PxRigidActor(class PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose);
    void ShapesChanged();   // rebuilds the body's compound and trigger objects
    void SyncTriggers();    // moves trigger objects to the actor's pose
    void ApplyBodyMass();   // mass and inertia into the Bullet body
    bool CanCollide() const { return m_Type == PxActorType::eRIGID_DYNAMIC && !m_Kinematic; }

    PxPhysics* m_Physics;
    PxActorType::Enum m_Type;
    PxScene* m_Scene = nullptr;
    std::vector<PxShape*> m_Shapes;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::vector<PxShape*> m_Children; // compound child index -> shape
    bool m_InWorld = false;
    std::unique_ptr<btRigidBody> m_Body;
    PxTransform m_CMassLocal; // centre-of-mass frame in actor space
    bool m_DisableGravity = false;
    // Dynamic state kept apart from Bullet (a kinematic Bullet body has no mass).
    float m_Mass = 1;
    PxVec3 m_Inertia{1, 1, 1};
    bool m_Kinematic = false;
    bool m_HasTarget = false;
    PxTransform m_Target;
    PxU32 m_PosIters = 4, m_VelIters = 1;
    float m_SleepThreshold = 0.005f;
    bool m_Ccd = false;
};

class PxRigidStatic : public PxRigidActor
{
private:
    friend class PxPhysics;
    using PxRigidActor::PxRigidActor;
};

class PxRigidDynamic : public PxRigidActor
{
public:
    void setMass(float m);
    float getMass() const { return m_Mass; }
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return m_CMassLocal; }
    // A zero component locks rotation about that axis of the mass frame.
    void setMassSpaceInertiaTensor(const PxVec3& m);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setLinearVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getLinearVelocity() const;
    void setAngularVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void addForce(const PxVec3& f, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& t, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void setLinearDamping(float d);
    float getLinearDamping() const;
    void setAngularDamping(float d);
    float getAngularDamping() const;
    void setKinematic(bool k);
    bool isKinematic() const { return m_Kinematic; }
    void setCcd(bool enabled);
    bool getCcd() const { return m_Ccd; }
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& out) const;
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    void setSolverIterationCounts(PxU32 position, PxU32 velocity = 1);
    void getSolverIterationCounts(PxU32& position, PxU32& velocity) const { position = m_PosIters; velocity = m_VelIters; }
    void setSleepThreshold(float t);
    float getSleepThreshold() const { return m_SleepThreshold; }

private:
    friend class PxPhysics;
    using PxRigidActor::PxRigidActor;
    bool Check(const PxVec3& v, const char* what) const;
};


// ---- Reports ----

struct PxContactPairPoint
{
    PxVec3 position, normal, impulse;
    float separation = 0;
};

namespace PxContactPairFlag
{
enum Enum
{
    eREMOVED_SHAPE_0 = 1,
    eREMOVED_SHAPE_1 = 2
};
}

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr}; // null for a removed shape
    PxU32 events = 0;                         // PxPairFlag notify bits
    PxU32 flags = 0;                          // PxContactPairFlag
    std::vector<PxContactPairPoint> points;
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    PxU32 status = 0; // eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST
    PxU32 flags = 0;  // PxContactPairFlag: which side was removed
};

struct PxConstraintInfo
{
    void* externalReference = nullptr;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};

// Decides whether two shapes may touch; pairFlags receives the wanted PxPairFlag bits.
typedef PxU32 (*PxSimulationFilterShader)(PxU32 attributes0, PxFilterData data0, PxU32 attributes1,
                                          PxFilterData data1, PxU32& pairFlags);

// ---- Queries ----

namespace PxHitFlag
{
enum Enum : PxU32
{
    ePOSITION = 1,
    eNORMAL = 2,
    eDISTANCE = 4,
    eUV = 8
};
}
namespace PxQueryFlag
{
enum Enum : PxU32
{
    eSTATIC = 1,
    eDYNAMIC = 2,
    ePREFILTER = 4,
    ePOSTFILTER = 8
};
}
namespace PxQueryHitType
{
enum Enum : PxU32
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2
};
}

struct PxRaycastHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    PxVec3 position, normal;
    float distance = 0;
    float u = 0, v = 0;        // barycentric coordinates on a mesh triangle, in its cooked corner order
    PxU32 faceIndex = ~PxU32(0); // the triangle, on meshes
};

struct PxOverlapHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    PxU32 faceIndex = ~PxU32(0);
};

struct PxQueryFilterData
{
    PxQueryFilterData() = default;
    PxQueryFilterData(const PxFilterData& d, PxU32 f) : data(d), flags(f) {}
    PxFilterData data;
    PxU32 flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

// Asked per candidate shape (with ePREFILTER) and per hit found (with ePOSTFILTER).
class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() = default;
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxU32& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxRaycastHit& hit) = 0;
};

// The closest blocking hit, and the touching hits before it through the touch buffer: whenever it
// is full, and once more at the end when it holds any, processTouches gets them (in the order
// found, not sorted) and the buffer starts over.
template <class Hit>
struct PxHitCallback
{
    PxHitCallback(Hit* touchBuffer, PxU32 touchCount) : touches(touchBuffer), maxNbTouches(touchCount) {}
    virtual ~PxHitCallback() = default;
    virtual bool processTouches(const Hit* buffer, PxU32 count) { return false; }
    Hit block;
    bool hasBlock = false;
    Hit* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};
using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;
struct PxRaycastBuffer : PxRaycastCallback
{
    PxRaycastBuffer(PxRaycastHit* touchBuffer = nullptr, PxU32 touchCount = 0) : PxRaycastCallback(touchBuffer, touchCount) {}
};
struct PxOverlapBuffer : PxOverlapCallback
{
    PxOverlapBuffer(PxOverlapHit* touchBuffer = nullptr, PxU32 touchCount = 0) : PxOverlapCallback(touchBuffer, touchCount) {}
};

namespace PxGeometryQuery
{
// The ray against one geometry at `pose` up to maxDist: a ray that starts inside reports distance 0
// with the normal against the ray. Box, sphere, capsule and convex mesh; other kinds never hit.
PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose,
              float maxDist, PxU32 hitFlags, PxU32 maxHits, PxRaycastHit* hits);
}

struct PxSceneDesc
{
    explicit PxSceneDesc(const PxTolerancesScale& s) : scale(s) {}
    PxTolerancesScale scale;
    PxVec3 gravity{0, 0, 0};
    PxSimulationFilterShader filterShader = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxU32 flags = 0;
};

class PxScene
{
public:
    ~PxScene();
    void release();
    void setSimulationEventCallback(PxSimulationEventCallback* cb) { m_Callback = cb; }
    PxSimulationEventCallback* getSimulationEventCallback() const { return m_Callback; }
    void setGravity(const PxVec3& g);
    PxVec3 getGravity() const { return m_Gravity; }
    void setBounceThresholdVelocity(float v) { if (v == v && v >= 0) m_BounceThreshold = v; }
    float getBounceThresholdVelocity() const { return m_BounceThreshold; }
    PxU32 getFlags() const { return m_Flags; }
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxU32 typeMask) const;
    PxU32 getActors(PxU32 typeMask, PxRigidActor** out, PxU32 capacity, PxU32 start = 0) const;
    // Starts one step of dt; the step runs as one task on the dispatcher, and completion loses a
    // reference when it is done.
    void simulate(float dt, PxLightCpuTask* completion = nullptr);
    bool checkResults(bool block = false);
    // Waits for the step when block is set, then delivers its reports on the calling thread.
    bool fetchResults(bool block = true);
    btDiscreteDynamicsWorld* bulletWorld() const { return m_World.get(); }

    // Scene queries over the shapes with the scene-query flag, between steps. A zero-length or
    // non-finite ray, a non-positive distance or an invalid pose finds nothing.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                 PxU32 hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    // Shapes whose world bounds overlap the box geometry at the pose (axis-aligned boxes only).
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;

private:
    friend class PxPhysics;
    friend class PxRigidActor;
    friend class PxRigidDynamic;
    friend class PxShape;
    struct StepTask;
    struct PairFilter;
    explicit PxScene(class PxPhysics& physics, const PxSceneDesc& desc);
    void Step();
    void CollectReports();
    void ShapeRemoved(PxShape* shape);
    void RemoveFromWorld(PxRigidActor& actor);
    void AddToWorld(PxRigidActor& actor);
    PxU32 Filter(const PxShape* a, const PxShape* b, PxU32& pairFlags) const;

    PxPhysics* m_Physics;
    PxSimulationFilterShader m_Shader;
    PxCpuDispatcher* m_Dispatcher;
    PxU32 m_Flags;
    PxVec3 m_Gravity;
    float m_BounceThreshold = 2;
    PxSimulationEventCallback* m_Callback = nullptr;
    std::vector<PxRigidActor*> m_Actors;
    struct BulletParts;
    std::unique_ptr<BulletParts> m_Parts;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<StepTask> m_StepTask;
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Simulating = false;
    bool m_StepDone = false;
    float m_Dt = 0;
    PxLightCpuTask* m_Completion = nullptr;
    // Shape pairs touching after the last step, with their pair flags.
    struct PairState
    {
        PxU32 pairFlags = 0;
        bool trigger = false;
    };
    std::map<std::pair<PxShape*, PxShape*>, PairState> m_Touching;
    std::vector<PxContactPair> m_RemovedContacts;
    std::vector<std::pair<PxContactPairHeader, PxContactPair>> m_LostOnRemove;
    std::vector<PxTriggerPair> m_LostTriggers;
};

class PxInputData;

class PxPhysics
{
public:
    ~PxPhysics();
    void release();
    PxFoundation& getFoundation() { return *m_Foundation; }
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    PxU32 getNbMaterials() const { return PxU32(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** out, PxU32 capacity) const;
    // Cooking: the hull of the points (at most 255 kept).
    PxConvexMesh* createConvexMesh(const PxVec3* points, PxU32 count);
    // Meshes from streams that PxCooking wrote; null (with an error) for a stream it did not write.
    PxConvexMesh* createConvexMesh(PxInputData& stream);
    PxTriangleMesh* createTriangleMesh(PxInputData& stream);
    // Null for no rows or columns or missing samples.
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc);
    void error(PxErrorCode::Enum code, const char* message) { m_Foundation->error(code, __FILE__, __LINE__, message); }

private:
    friend PxPhysics* PxCreateBasePhysics(PxU32, PxFoundation&, const PxTolerancesScale&);
    friend class PxMaterial;
    PxPhysics(PxFoundation& f, const PxTolerancesScale& s) : m_Foundation(&f), m_Scale(s) {}
    PxFoundation* m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxMaterial*> m_Materials;
};

PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale);
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

} // namespace physx
