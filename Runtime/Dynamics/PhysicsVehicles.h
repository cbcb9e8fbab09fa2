#pragma once
// The vehicle set of the 3D scene: the kit vehicles of the bodies that carry wheels, one wheel query
// result each, the vehicles whose filter words must be refreshed, and the suspension raycast
// buffers. Made and freed with the scene; stepped just before each scene step. Main thread only.

#include "Platform/PhysX/PxVehicle.h"

#include <vector>

struct VehicleSet
{
    std::vector<physx::PxVehicleNoDrive*> vehicles;      // index = the body's vehicle index
    std::vector<std::vector<physx::PxShape*>> wheelShapes; // per vehicle
    std::vector<physx::PxVehicleWheelQueryResult> results;
    std::vector<int> dirty;
    std::vector<bool> dirtyBits;
    int wheelCount = 0;
    physx::PxU32 raycastCapacity = 0; // of the query data
    physx::PxBatchQuery* batchQuery = nullptr;
    physx::PxVehicleDrivableSurfaceToTireFrictionPairs* frictionPairs = nullptr;
    bool created = false;
};

VehicleSet& GetVehicleSet();

constexpr int kReservedVehicles = 256;
constexpr physx::PxU32 kInitialSuspensionRaycasts = 128;

void CreateVehicleSet(physx::PxScene& scene);
// Frees every vehicle and the buffers; the wheel count becomes 0.
void CleanupVehicleSet();
// Adds a vehicle (taking it) whose wheels are `wheels`; its index.
int AddVehicle(physx::PxVehicleNoDrive* vehicle, const std::vector<physx::PxShape*>& wheels);
// Queues vehicle `index` for a filter refresh once.
void InvalidateVehicleIndex(int index);
// Refreshes dirty vehicles (word2 bits 16..31 = index + 1 on the body's and the wheels' shapes),
// regrows the raycast buffer to the wheel count + 32 when it is short, then raycasts and updates.
void UpdateVehicles(physx::PxScene& scene, float dt, const physx::PxVec3& gravity);
// Wheel results touching the shape go back to no contact.
void ResetWheelQueriesTouchingShape(const physx::PxShape* shape);

// The suspension raycasts' pre-filter: no hit on the wheel's own vehicle, shapes without a collider,
// triggers, ignoring layers or colliders and never-collide shapes; a blocking hit otherwise.
physx::PxU32 VehicleWheelRaycastPreFilter(physx::PxFilterData wheel, physx::PxFilterData shape,
                                          const void* constantBlock, physx::PxU32 constantBlockSize,
                                          physx::PxU32& hitFlags);
