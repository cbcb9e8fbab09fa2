#include "Runtime/Dynamics/PhysicsVehicles.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"

using namespace physx;

VehicleSet& GetVehicleSet()
{
    static VehicleSet s_Set;
    return s_Set;
}

void CreateVehicleSet(PxScene& scene)
{
    VehicleSet& set = GetVehicleSet();
    set.vehicles.reserve(kReservedVehicles);
    set.wheelShapes.reserve(kReservedVehicles);
    set.results.reserve(kReservedVehicles);
    set.dirty.reserve(kReservedVehicles);
    set.dirtyBits.assign(kReservedVehicles, false);
    set.wheelCount = 0;
    set.raycastCapacity = kInitialSuspensionRaycasts;
    set.batchQuery = PxCreateBatchQuery(scene, set.raycastCapacity, &VehicleWheelRaycastPreFilter);
    set.frictionPairs = PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    set.created = true;
}

void CleanupVehicleSet()
{
    VehicleSet& set = GetVehicleSet();
    if (set.batchQuery)
        set.batchQuery->release();
    set.batchQuery = nullptr;
    set.raycastCapacity = 0;
    if (set.frictionPairs)
        set.frictionPairs->release();
    set.frictionPairs = nullptr;
    for (PxVehicleNoDrive* vehicle : set.vehicles)
        if (vehicle)
            vehicle->free();
    set.vehicles.clear();
    set.wheelShapes.clear();
    set.results.clear();
    set.dirty.clear();
    set.dirtyBits.assign(set.dirtyBits.size(), false);
    set.wheelCount = 0;
    set.created = false;
}

int AddVehicle(PxVehicleNoDrive* vehicle, const std::vector<PxShape*>& wheels)
{
    VehicleSet& set = GetVehicleSet();
    set.vehicles.push_back(vehicle);
    set.wheelShapes.push_back(wheels);
    set.results.emplace_back();
    set.results.back().wheels.resize(wheels.size());
    set.wheelCount += int(wheels.size());
    return int(set.vehicles.size()) - 1;
}

void InvalidateVehicleIndex(int index)
{
    if (index < 0)
        return;
    VehicleSet& set = GetVehicleSet();
    if (set.dirtyBits.size() <= size_t(index))
        set.dirtyBits.resize(size_t(index) + 1, false);
    if (set.dirtyBits[size_t(index)])
        return;
    set.dirtyBits[size_t(index)] = true;
    set.dirty.push_back(index);
}

namespace
{
void SetVehicleID(PxShape& shape, PxU32 id)
{
    PxFilterData data = shape.getQueryFilterData();
    data.word2 = (data.word2 & 0xFFFFu) | (id << 16);
    shape.setQueryFilterData(data);
}
} // namespace

void UpdateVehicles(PxScene& scene, float dt, const PxVec3& gravity)
{
    VehicleSet& set = GetVehicleSet();
    for (int index : set.dirty)
    {
        if (index < 0 || size_t(index) >= set.dirtyBits.size() || !set.dirtyBits[size_t(index)])
            continue;
        set.dirtyBits[size_t(index)] = false;
        if (size_t(index) >= set.vehicles.size() || set.vehicles[size_t(index)] == nullptr)
            continue;
        const PxU32 id = PxU32(index + 1);
        if (PxRigidDynamic* actor = set.vehicles[size_t(index)]->getRigidDynamicActor())
        {
            std::vector<PxShape*> shapes(actor->getNbShapes());
            actor->getShapes(shapes.data(), PxU32(shapes.size()));
            for (PxShape* shape : shapes)
                SetVehicleID(*shape, id);
        }
        for (PxShape* wheel : set.wheelShapes[size_t(index)])
            if (wheel)
                SetVehicleID(*wheel, id);
    }
    set.dirty.clear();
    set.dirtyBits.assign(set.dirtyBits.size(), false);

    if (set.raycastCapacity < PxU32(set.wheelCount))
    {
        if (set.batchQuery)
            set.batchQuery->release();
        set.raycastCapacity = PxU32(set.wheelCount) + 32;
        set.batchQuery = PxCreateBatchQuery(scene, set.raycastCapacity, &VehicleWheelRaycastPreFilter);
    }
    if (set.vehicles.empty() || set.frictionPairs == nullptr)
        return;
    PxVehicleSuspensionRaycasts(set.batchQuery, PxU32(set.vehicles.size()), set.vehicles.data(), set.results.data());
    PxVehicleUpdates(dt, gravity, *set.frictionPairs, PxU32(set.vehicles.size()), set.vehicles.data(),
                     set.results.data());
}

void ResetWheelQueriesTouchingShape(const PxShape* shape)
{
    if (shape == nullptr)
        return;
    for (PxVehicleWheelQueryResult& result : GetVehicleSet().results)
        for (PxWheelQueryResult& wheel : result.wheels)
            if (wheel.tireContactShape == shape)
                wheel = PxWheelQueryResult();
}

PxU32 VehicleWheelRaycastPreFilter(PxFilterData wheel, PxFilterData shape, const void*, PxU32, PxU32&)
{
    const PxU32 wheelVehicle = wheel.word2 >> 16, shapeVehicle = shape.word2 >> 16;
    if (wheelVehicle != 0 && wheelVehicle == shapeVehicle)
        return PxQueryHitType::eNONE;
    const Collider* collider = WordsToPointer(shape.word1, shape.word3);
    if (collider == nullptr || collider->GetIsTrigger())
        return PxQueryHitType::eNONE;
    if ((wheel.word2 & 0x10) || (shape.word2 & 0x10))
        return PxQueryHitType::eNONE;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetIgnoreCollision(wheel, shape))
        return PxQueryHitType::eNONE;
    const Collider* wheelCollider = WordsToPointer(wheel.word1, wheel.word3);
    if (wheelCollider != nullptr && wheelCollider->ShouldIgnoreCollision(collider))
        return PxQueryHitType::eNONE;
    return PxQueryHitType::eBLOCK;
}
