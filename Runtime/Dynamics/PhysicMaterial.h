#pragma once
// The values of a physic material and their transfer onto a kit material. The class (134) is not
// registered, so no such material exists at run time; the manager's defaults apply instead.

#include "Platform/PhysX/PxPhysics.h"

class PhysicMaterial
{
public:
    ~PhysicMaterial() { ReleasePxMaterial(); }

    // Onto `target`, else onto the material's own kit material; nothing when both are missing.
    void InitPxMaterial(physx::PxMaterial* target = nullptr) const;
    // Onto the kit's first material, the default one.
    void CopyMaterialToDefault() const;
    void ReleasePxMaterial();

    int frictionCombine = physx::PxCombineMode::eAVERAGE;
    int bounceCombine = physx::PxCombineMode::eAVERAGE;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;
    physx::PxMaterial* material = nullptr; // owned
};
