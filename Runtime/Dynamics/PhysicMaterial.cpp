#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/Dynamics/PhysicsManager.h"

using namespace physx;

namespace
{
PxCombineMode::Enum CombineMode(int mode)
{
    return mode >= PxCombineMode::eAVERAGE && mode <= PxCombineMode::eMAX ? PxCombineMode::Enum(mode)
                                                                         : PxCombineMode::eAVERAGE;
}
} // namespace

void PhysicMaterial::InitPxMaterial(PxMaterial* target) const
{
    PxMaterial* m = target != nullptr ? target : material;
    if (m == nullptr)
        return;
    m->setDynamicFriction(dynamicFriction);
    m->setStaticFriction(staticFriction);
    m->setRestitution(bounciness < 0 ? 0 : (bounciness > 1 ? 1 : bounciness));
    m->setFrictionCombineMode(CombineMode(frictionCombine));
    m->setRestitutionCombineMode(CombineMode(bounceCombine));
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxMaterial* first = nullptr;
    if (sdk != nullptr && sdk->getMaterials(&first, 1) == 1)
        InitPxMaterial(first);
}

void PhysicMaterial::ReleasePxMaterial()
{
    if (material != nullptr)
        material->release();
    material = nullptr;
}
