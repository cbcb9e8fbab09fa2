#pragma once
// The kit's cloth nouns as far as the engine drives them: fabrics cooked from a cloth mesh, cloths
// with particles, motion and separation constraints, collision spheres and capsules, virtual
// particles and phase settings. No cloth solver backs them: by default fabric creation fails (the
// caller reports it), and a test can install a fabric factory that succeeds; a cloth's particles
// only move when someone writes them.

#include "Platform/PhysX/PxPhysics.h"

#include <cstdint>
#include <vector>

namespace physx
{
struct PxClothParticle
{
    PxVec3 pos;
    float invWeight = 0;
};
static_assert(sizeof(PxClothParticle) == 16, "particles have a 16-byte stride");

struct PxClothParticleMotionConstraint
{
    PxVec3 pos;
    float radius = 0;
};

struct PxClothParticleSeparationConstraint
{
    PxVec3 pos;
    float radius = 0;
};

struct PxClothCollisionSphere
{
    PxVec3 pos;
    float radius = 0;
};

struct PxClothMeshDesc
{
    const PxClothParticle* particles = nullptr;
    PxU32 particleCount = 0;
    const std::uint16_t* triangles = nullptr; // 3 per triangle
    PxU32 triangleCount = 0;
};

class PxClothFabric
{
public:
    PxU32 getNbParticles() const { return m_Particles; }
    PxU32 getNbTriangles() const { return m_Triangles; }
    void release() { delete this; }

    PxClothFabric(PxU32 particles, PxU32 triangles) : m_Particles(particles), m_Triangles(triangles) {}

private:
    PxU32 m_Particles, m_Triangles;
};

// Makes a fabric from a cloth mesh; the default one fails (null).
typedef PxClothFabric* (*PxClothFabricFactory)(const PxClothMeshDesc& desc, const PxVec3& gravity, bool geodesicTethers);
PxClothFabric* PxClothFabricCreate(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                   bool geodesicTethers);
// Installs a factory (null: the default that fails); returns the previous one.
PxClothFabricFactory PxSetClothFabricFactory(PxClothFabricFactory factory);

namespace PxClothFlag
{
enum Enum
{
    eSWEPT_CONTACT = 2
};
}

struct PxClothStretchConfig
{
    float stiffness = 1;
};

struct PxClothTetherConfig
{
    float stiffness = 1, stretchLimit = 1;
};

class PxCloth
{
public:
    PxU32 getNbParticles() const { return PxU32(m_Particles.size()); }
    // The particle array, to read or write between steps.
    PxClothParticle* lockParticleData() { return m_Particles.data(); }
    void unlockParticleData() {}
    void setMotionConstraints(const PxClothParticleMotionConstraint* c) { Assign(m_Motion, c); }
    PxU32 getNbMotionConstraints() const { return PxU32(m_Motion.size()); }
    const std::vector<PxClothParticleMotionConstraint>& motionConstraints() const { return m_Motion; }
    void setSeparationConstraints(const PxClothParticleSeparationConstraint* c) { Assign(m_Separation, c); }
    PxU32 getNbSeparationConstraints() const { return PxU32(m_Separation.size()); }
    const std::vector<PxClothParticleSeparationConstraint>& separationConstraints() const { return m_Separation; }
    void setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count);
    PxU32 getNbCollisionSpheres() const { return PxU32(m_Spheres.size()); }
    void addCollisionCapsule(PxU32 first, PxU32 second) { m_Capsules.push_back({first, second}); }
    PxU32 getNbCollisionCapsules() const { return PxU32(m_Capsules.size()); }
    void setVirtualParticles(PxU32 count, const PxU32* indices, PxU32 weightCount, const PxVec3* weights);
    PxU32 getNbVirtualParticles() const { return m_VirtualParticles; }
    // The phase stiffnesses: bending, vertical and horizontal.
    void setBendingConfig(const PxClothStretchConfig& c) { m_Bending = c; }
    void setVerticalConfig(const PxClothStretchConfig& c) { m_Vertical = c; }
    void setHorizontalConfig(const PxClothStretchConfig& c) { m_Horizontal = c; }
    PxClothStretchConfig getBendingConfig() const { return m_Bending; }
    PxClothStretchConfig getVerticalConfig() const { return m_Vertical; }
    PxClothStretchConfig getHorizontalConfig() const { return m_Horizontal; }
    void setTetherConfig(const PxClothTetherConfig& c) { m_Tether = c; }
    PxClothTetherConfig getTetherConfig() const { return m_Tether; }
    void setDisableGravity(bool v) { m_DisableGravity = v; }
    bool getDisableGravity() const { return m_DisableGravity; }
    void setDampingCoefficient(const PxVec3& d) { m_Damping = d; }
    PxVec3 getDampingCoefficient() const { return m_Damping; }
    void setInertiaScale(float v) { m_InertiaScale = v; }
    void setFrictionCoefficient(float v) { m_Friction = v; }
    float getFrictionCoefficient() const { return m_Friction; }
    void setCollisionMassScale(float v) { m_CollisionMassScale = v; }
    void setClothFlag(PxClothFlag::Enum flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~PxU32(flag)); }
    PxU32 getClothFlags() const { return m_Flags; }
    void setSolverFrequency(float v) { m_SolverFrequency = v; }
    float getSolverFrequency() const { return m_SolverFrequency; }
    void setSleepThreshold(float v) { m_SleepThreshold = v; }
    // The particles' box, grown by `inflation` about its centre.
    PxBounds3 getWorldBounds(float inflation = 1.01f) const;
    void release() { delete this; }
    void* userData = nullptr;

private:
    friend PxCloth* PxCreateCloth(PxPhysics&, const PxTransform&, PxClothFabric&, const PxClothParticle*, PxU32);
    PxCloth() = default;
    template <class T>
    void Assign(std::vector<T>& out, const T* c)
    {
        if (c == nullptr)
            out.clear();
        else
            out.assign(c, c + m_Particles.size());
    }
    PxTransform m_Pose;
    std::vector<PxClothParticle> m_Particles;
    std::vector<PxClothParticleMotionConstraint> m_Motion;
    std::vector<PxClothParticleSeparationConstraint> m_Separation;
    std::vector<PxClothCollisionSphere> m_Spheres;
    std::vector<std::pair<PxU32, PxU32>> m_Capsules;
    PxU32 m_VirtualParticles = 0;
    PxClothStretchConfig m_Bending, m_Vertical, m_Horizontal;
    PxClothTetherConfig m_Tether;
    bool m_DisableGravity = false;
    PxVec3 m_Damping;
    float m_InertiaScale = 1, m_Friction = 0, m_CollisionMassScale = 0, m_SolverFrequency = 60, m_SleepThreshold = 0;
    PxU32 m_Flags = 0;
};

// A cloth of the fabric's particles (one per fabric particle) at `pose`; null for a count mismatch.
PxCloth* PxCreateCloth(PxPhysics& physics, const PxTransform& pose, PxClothFabric& fabric,
                       const PxClothParticle* particles, PxU32 particleCount);
} // namespace physx
