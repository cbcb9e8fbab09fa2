#pragma once
// The pair filter of the 3D scene and the collider address carried in a shape's filter words.
//
// Filter words: word0 bits 0-7 the layer, bits 8 and up the requested pair flags shifted left by 8;
// word1 and word3 the owning collider's address (low and high half); word2 bit 0x10 never collide,
// the other bits collision-detection masks.

#include "Platform/PhysX/PxPhysics.h"

#include <cstdint>

class Collider;

// The one place the collider address is split into and read back from the filter words.
inline void PointerToWords(const Collider* collider, physx::PxFilterData& data)
{
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(collider);
    data.word1 = physx::PxU32(address & 0xFFFFFFFFu);
    data.word3 = physx::PxU32(address >> 32);
}

inline Collider* WordsToPointer(physx::PxU32 word1, physx::PxU32 word3)
{
    const std::uint64_t address = (std::uint64_t(word3) << 32) | word1;
    return reinterpret_cast<Collider*>(std::uintptr_t(address));
}

// Whether collider a ignores b; installed by the collider code, null until then.
typedef bool (*ColliderIgnoreTest)(const Collider* a, const Collider* b);
void SetColliderIgnoreTest(ColliderIgnoreTest test);

// The scene's pair filter: suppress, or keep with pair flags (layer matrix of the physics manager).
physx::PxU32 _SimulationFilterShader(physx::PxU32 attributes0, physx::PxFilterData data0,
                                     physx::PxU32 attributes1, physx::PxFilterData data1,
                                     physx::PxU32& pairFlags);
