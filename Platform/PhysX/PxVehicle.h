#pragma once
// The kit's vehicle library as far as the engine drives it: no-drive vehicles with their wheel data,
// the wheel query results, the batched suspension raycasts and the vehicle update (both stubs that
// touch nothing: no vehicle solver backs them), the friction pairs and the sprung-mass computation.

#include "Platform/PhysX/PxPhysics.h"

#include <vector>

namespace physx
{
struct PxVehicleWheelData
{
    float radius = 0.5f;
};

struct PxVehicleSuspensionData
{
    float sprungMass = 0;
    float maxCompression = 0.3f;
    float maxDroop = 0.1f;
};

// Per-wheel placement and suspension, relative to the body's centre of mass.
class PxVehicleWheelsSimData
{
public:
    explicit PxVehicleWheelsSimData(PxU32 wheels) : m_Wheels(wheels) {}
    PxU32 getNbWheels() const { return PxU32(m_Wheels.size()); }
    void setWheelCentreOffset(PxU32 i, const PxVec3& v) { m_Wheels[i].centreOffset = v; }
    PxVec3 getWheelCentreOffset(PxU32 i) const { return m_Wheels[i].centreOffset; }
    void setSuspTravelDirection(PxU32 i, const PxVec3& v) { m_Wheels[i].travel = v; }
    PxVec3 getSuspTravelDirection(PxU32 i) const { return m_Wheels[i].travel; }
    void setSuspForceAppPointOffset(PxU32 i, const PxVec3& v) { m_Wheels[i].suspensionPoint = v; }
    PxVec3 getSuspForceAppPointOffset(PxU32 i) const { return m_Wheels[i].suspensionPoint; }
    void setTireForceAppPointOffset(PxU32 i, const PxVec3& v) { m_Wheels[i].tirePoint = v; }
    PxVec3 getTireForceAppPointOffset(PxU32 i) const { return m_Wheels[i].tirePoint; }
    void setSuspensionData(PxU32 i, const PxVehicleSuspensionData& d) { m_Wheels[i].suspension = d; }
    const PxVehicleSuspensionData& getSuspensionData(PxU32 i) const { return m_Wheels[i].suspension; }
    void setWheelData(PxU32 i, const PxVehicleWheelData& d) { m_Wheels[i].wheel = d; }
    const PxVehicleWheelData& getWheelData(PxU32 i) const { return m_Wheels[i].wheel; }
    void setWheelShapeMapping(PxU32 i, int shapeIndex) { m_Wheels[i].shape = shapeIndex; }
    int getWheelShapeMapping(PxU32 i) const { return m_Wheels[i].shape; }

private:
    struct Wheel
    {
        PxVec3 centreOffset, travel{0, -1, 0}, suspensionPoint, tirePoint;
        PxVehicleSuspensionData suspension;
        PxVehicleWheelData wheel;
        int shape = -1;
    };
    std::vector<Wheel> m_Wheels;
};

class PxVehicleNoDrive
{
public:
    static PxVehicleNoDrive* allocate(PxU32 wheels);
    void setup(PxPhysics* physics, PxRigidDynamic* actor, const PxVehicleWheelsSimData& data);
    void free() { delete this; }
    PxRigidDynamic* getRigidDynamicActor() const { return m_Actor; }
    PxVehicleWheelsSimData mWheelsSimData{0};

private:
    PxVehicleNoDrive() = default;
    PxRigidDynamic* m_Actor = nullptr;
};

struct PxWheelQueryResult
{
    PxShape* tireContactShape = nullptr; // null: no contact
    bool isInAir = true;
};

struct PxVehicleWheelQueryResult
{
    std::vector<PxWheelQueryResult> wheels;
};

// Suspension raycast buffers: room for a number of raycasts, with the pre-filter that decides per
// candidate shape.
typedef PxU32 (*PxBatchQueryPreFilterShader)(PxFilterData queryFilter, PxFilterData objectFilter,
                                             const void* constantBlock, PxU32 constantBlockSize, PxU32& hitFlags);

// The pre-filter answers a PxQueryHitType (PxPhysics.h).
class PxBatchQuery
{
public:
    PxU32 getRaycastCapacity() const { return m_Capacity; }
    PxBatchQueryPreFilterShader getPreFilterShader() const { return m_PreFilter; }
    void release() { delete this; }

private:
    friend PxBatchQuery* PxCreateBatchQuery(PxScene&, PxU32, PxBatchQueryPreFilterShader);
    PxU32 m_Capacity = 0;
    PxBatchQueryPreFilterShader m_PreFilter = nullptr;
};

// Null for a capacity of 0.
PxBatchQuery* PxCreateBatchQuery(PxScene& scene, PxU32 raycastCapacity, PxBatchQueryPreFilterShader preFilter);

class PxVehicleDrivableSurfaceToTireFrictionPairs
{
public:
    static PxVehicleDrivableSurfaceToTireFrictionPairs* allocate(PxU32 tireTypes, PxU32 surfaceTypes);
    PxU32 getNbTireTypes() const { return m_Tires; }
    PxU32 getNbSurfaceTypes() const { return m_Surfaces; }
    void release() { delete this; }

private:
    PxVehicleDrivableSurfaceToTireFrictionPairs() = default;
    PxU32 m_Tires = 0, m_Surfaces = 0;
};

// Stubs: no vehicle solver; every wheel stays in the air and the bodies are not touched.
void PxVehicleSuspensionRaycasts(PxBatchQuery* query, PxU32 count, PxVehicleNoDrive* const* vehicles,
                                 PxVehicleWheelQueryResult* results);
void PxVehicleUpdates(float dt, const PxVec3& gravity, const PxVehicleDrivableSurfaceToTireFrictionPairs& pairs,
                      PxU32 count, PxVehicleNoDrive* const* vehicles, PxVehicleWheelQueryResult* results);

// The masses resting on each of `count` points so that they sum to totalMass and balance about the
// centre of mass (offsets relative to it, gravity along upAxis 0/1/2); as even as that allows. A
// centre outside the points' support gives negative masses. False for no points or a bad axis.
bool PxVehicleComputeSprungMasses(PxU32 count, const PxVec3* offsets, const PxVec3& centreOfMass, float totalMass,
                                  PxU32 upAxis, float* masses);
} // namespace physx
