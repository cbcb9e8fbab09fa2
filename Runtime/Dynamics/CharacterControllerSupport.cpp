#include "Runtime/Dynamics/CharacterControllerSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PxConversions.h"

using namespace physx;

namespace
{
PxControllerManager* gControllerManager = nullptr;

Collider* ComponentOf(const PxController& controller) { return static_cast<Collider*>(controller.getUserData()); }

bool FirstShapeQueryFilter(const PxController& controller, PxFilterData& out)
{
    PxRigidDynamic* actor = controller.getActor();
    PxShape* shape = nullptr;
    if (actor == nullptr || actor->getShapes(&shape, 1) == 0 || shape == nullptr)
        return false;
    out = shape->getQueryFilterData();
    return true;
}
} // namespace

void CharacterController::CreateControllerManager()
{
    if (gControllerManager != nullptr)
        return;
    if (PxScene* scene = PhysicsManager::GetDynamicsScene())
        gControllerManager = PxCreateControllerManager(*scene);
}

void CharacterController::UpdateControllerManager()
{
    if (gControllerManager == nullptr)
        return;
    gControllerManager->release();
    gControllerManager = nullptr;
    CreateControllerManager();
}

void CharacterController::CleanupControllerManager()
{
    if (gControllerManager != nullptr)
        gControllerManager->release();
    gControllerManager = nullptr;
}

PxControllerManager* CharacterController::GetControllerManager() { return gControllerManager; }

bool ControllerFilterCallback::filter(const PxController& a, const PxController& b)
{
    const Collider* ca = ComponentOf(a);
    const Collider* cb = ComponentOf(b);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (ca == nullptr || cb == nullptr || manager == nullptr || ca->GetGameObjectPtr() == nullptr ||
        cb->GetGameObjectPtr() == nullptr)
        return true;
    if (manager->GetIgnoreCollision(int(ca->GetGameObject().GetLayer()), int(cb->GetGameObject().GetLayer())))
        return false;
    PxFilterData fa, fb;
    if (!FirstShapeQueryFilter(a, fa) || !FirstShapeQueryFilter(b, fb))
        return true;
    if (manager->GetIgnoreCollision(fa, fb) || ca->ShouldIgnoreCollision(cb))
        return false;
    return true;
}

void ControllerHitReport::onShapeHit(const PxControllerShapeHit& hit)
{
    onHit(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const PxControllersHit& hit)
{
    onHit(hit, hit.other != nullptr ? ComponentOf(*hit.other) : nullptr);
}

void ControllerHitReport::onHit(const PxControllerHit& hit, Collider* collider)
{
    Collider* mover = hit.controller != nullptr ? ComponentOf(*hit.controller) : nullptr;
    if (mover == nullptr || mover->GetGameObjectPtr() == nullptr ||
        !mover->GetGameObject().WillHandleMessage(kControllerColliderHit))
        return;
    RecordedControllerColliderHit record;
    record.collider = collider;
    record.colliderID = collider != nullptr ? collider->GetInstanceID() : 0;
    record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
    record.normal = FromPx(hit.worldNormal);
    record.motionDirection = FromPx(hit.dir);
    record.motionLength = hit.length;
    m_Hits.push_back(record);
}

std::vector<RecordedControllerColliderHit> ControllerHitReport::DrainHits()
{
    std::vector<RecordedControllerColliderHit> hits;
    for (const RecordedControllerColliderHit& hit : m_Hits)
        if (hit.collider == nullptr || Object::IDToPointer(hit.colliderID) == hit.collider)
            hits.push_back(hit);
    m_Hits.clear();
    return hits;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    static ControllerFilterCallback s_Filter;
    return s_Filter;
}

ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport s_Report;
    return s_Report;
}
