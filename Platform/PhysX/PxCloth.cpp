#include "Platform/PhysX/PxCloth.h"

#include <algorithm>
#include <atomic>

namespace physx
{
namespace
{
std::atomic<PxClothFabricFactory> gFabricFactory{nullptr};
}

PxClothFabric* PxClothFabricCreate(PxPhysics&, const PxClothMeshDesc& desc, const PxVec3& gravity, bool geodesic)
{
    PxClothFabricFactory factory = gFabricFactory.load();
    return factory != nullptr ? factory(desc, gravity, geodesic) : nullptr;
}

PxClothFabricFactory PxSetClothFabricFactory(PxClothFabricFactory factory) { return gFabricFactory.exchange(factory); }

PxCloth* PxCreateCloth(PxPhysics&, const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles,
                       PxU32 particleCount)
{
    if (particles == nullptr || particleCount == 0 || particleCount != fabric.getNbParticles())
        return nullptr;
    PxCloth* cloth = new PxCloth();
    cloth->m_Pose = pose;
    cloth->m_Particles.assign(particles, particles + particleCount);
    return cloth;
}

void PxCloth::setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count)
{
    m_Spheres.assign(spheres, spheres + (spheres != nullptr ? count : 0));
}

void PxCloth::setVirtualParticles(PxU32 count, const PxU32*, PxU32, const PxVec3*) { m_VirtualParticles = count; }

PxBounds3 PxCloth::getWorldBounds(float inflation) const
{
    PxBounds3 b;
    if (m_Particles.empty())
        return b;
    b.minimum = b.maximum = m_Pose.transform(m_Particles[0].pos);
    for (const PxClothParticle& p : m_Particles)
    {
        const PxVec3 w = m_Pose.transform(p.pos);
        b.minimum = PxVec3(std::min(b.minimum.x, w.x), std::min(b.minimum.y, w.y), std::min(b.minimum.z, w.z));
        b.maximum = PxVec3(std::max(b.maximum.x, w.x), std::max(b.maximum.y, w.y), std::max(b.maximum.z, w.z));
    }
    const PxVec3 c = b.getCenter(), e = b.getExtents() * inflation;
    b.minimum = c - e;
    b.maximum = c + e;
    return b;
}
} // namespace physx
