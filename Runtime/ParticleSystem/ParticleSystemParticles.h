#pragma once
// ParticleSystemParticles: the particles of one system as a structure of arrays. Every maintained
// array has the particle count as its length; optional arrays are switched on by their flag (never
// off again) and filled with their neutral value when switched on.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleCollisionEvents.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct ParticleSystemParticles
{
    enum { kMaxNumEmitAccumulators = 2 };

    ParticleSystemParticles();
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t array_size() const { return position.size(); }

    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUses3DRotation();
    void SetUsesInitialVelocity();
    // Switching off clears both event arrays; an unchanged value leaves them alone.
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }
    // Arrays from the current count up to n are sized and zeroed; lowering n keeps the arrays but
    // stops maintaining those above it. n is bounded to 0 ... kMaxNumEmitAccumulators.
    void SetUsesEmitAccumulator(int n);

    void array_reserve(size_t capacity);
    // New elements are not initialised.
    void array_resize(size_t count);
    void element_swap(size_t i, size_t j);
    void element_assign(size_t i, size_t j);
    // Copies every particle of source to p onward; this store must already be long enough. The
    // destination's flags decide which arrays are copied, except the axis of rotation and the
    // accumulators, which need their switch.
    void array_merge_preallocated(const ParticleSystemParticles& source, int p, bool copyAxisOfRotation,
                                  bool copyEmitAccumulators);

    // Holders of the live store: 1 at construction. Release returns true to the holder whose call
    // dropped the count to zero; that holder frees the store.
    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    bool Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int GetRefCount() const { return refCount.load(std::memory_order_relaxed); }

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> initialVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation[3];        // X, Y, Z; Z always
    dynamic_array<float> rotationalSpeed[3]; // X, Y, Z
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[kMaxNumEmitAccumulators];

    CollisionEvents collisionEvents;
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool uses3DRotation = false;
    bool usesInitialVelocity = false;
    bool usesCollisionEvents = false;
    int numEmitAccumulators = 0;
    std::atomic<int> refCount{1};

private:
    // Calls f(array) for every maintained array.
    template <class F>
    void ForEachMaintained(F&& f);
};

// Grows the store by up to n particles without exceeding maxParticles; reserves the new length
// rounded up to a multiple of 64 first. Returns the index of the first new particle. A store above
// maxParticles is cut to it and gains nothing.
size_t AddNewParticles(ParticleSystemParticles& particles, size_t n, size_t maxParticles);
// Copies the last of the n running particles over particle i and lowers n; the store's length is the
// caller's to fix once its loop ends.
void KillParticleSlot(ParticleSystemParticles& particles, size_t i, size_t& n);
// Appends the staging store to the live store (ignoring any maximum) and empties the staging store.
void AppendStagingParticles(ParticleSystemParticles& live, ParticleSystemParticles& staging);
