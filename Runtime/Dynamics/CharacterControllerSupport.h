#pragma once
// What the kit's character controllers need from the engine: one controller manager that follows the
// 3D scene, the controller-pair filter and the hit report that records OnControllerColliderHit hits
// for the component that moves the controller to drain. A controller's user data is its component (a
// collider). The character-controller component itself is not part of this system.

#include "Platform/PhysX/PxController.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Collider;

namespace CharacterController
{
// The manager for the current scene (call when the kit has started).
void CreateControllerManager();
// Releases a manager and makes one for the current scene; nothing without a manager.
void UpdateControllerManager();
void CleanupControllerManager();
physx::PxControllerManager* GetControllerManager();
} // namespace CharacterController

class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    // The layer matrix first, then the shapes' layer and ignore rules.
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};

struct RecordedControllerColliderHit
{
    Collider* collider = nullptr;
    int colliderID = 0; // checked before use: the collider may be gone by the drain
    Vector3f point, normal, motionDirection;
    float motionLength = 0;
};

class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}
    void onHit(const physx::PxControllerHit& hit, Collider* collider);

    // The recorded hits whose collider still exists, in order; the list is emptied.
    std::vector<RecordedControllerColliderHit> DrainHits();
    const std::vector<RecordedControllerColliderHit>& GetHits() const { return m_Hits; }

private:
    std::vector<RecordedControllerColliderHit> m_Hits;
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
