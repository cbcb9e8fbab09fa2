#pragma once
// The kit's character-controller nouns as far as the engine uses them: a controller manager bound to
// a scene, controllers with their actor and user data, the hit records and the two callbacks. A stub:
// no controller moves here, so hits only arrive when something reports them.

#include "Platform/PhysX/PxPhysics.h"

#include <vector>

namespace physx
{
struct PxExtendedVec3
{
    double x = 0, y = 0, z = 0;
};

class PxController
{
public:
    PxRigidDynamic* getActor() const { return m_Actor; }
    void setActor(PxRigidDynamic* actor) { m_Actor = actor; }
    void* getUserData() const { return m_UserData; }
    void setUserData(void* data) { m_UserData = data; }

private:
    PxRigidDynamic* m_Actor = nullptr;
    void* m_UserData = nullptr;
};

struct PxControllerHit
{
    PxController* controller = nullptr; // the one that moved
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal, dir;
    float length = 0;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual ~PxUserControllerHitReport() = default;
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;
};

class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() = default;
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

class PxControllerManager
{
public:
    PxScene& getScene() const { return *m_Scene; }
    void release() { delete this; }

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(&scene) {}
    PxScene* m_Scene;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physx
