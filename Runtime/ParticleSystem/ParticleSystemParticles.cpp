#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <utility>

namespace
{
template <class T>
void SizeAndFill(dynamic_array<T>& array, size_t count, const T& value)
{
    array.resize_uninitialized(count);
    std::fill(array.begin(), array.end(), value);
}
} // namespace

ParticleSystemParticles::ParticleSystemParticles()
{
    auto label = [](auto& array) { array.set_memory_label(kMemParticles); };
    label(position);
    label(velocity);
    label(animatedVelocity);
    label(initialVelocity);
    label(axisOfRotation);
    for (int i = 0; i < 3; ++i)
    {
        label(rotation[i]);
        label(rotationalSpeed[i]);
    }
    label(size);
    label(color);
    label(randomSeed);
    label(agePercent);
    label(invStartLifetime);
    for (auto& accumulator : emitAccumulator)
        label(accumulator);
}

template <class F>
void ParticleSystemParticles::ForEachMaintained(F&& f)
{
    f(position);
    f(velocity);
    f(animatedVelocity);
    f(rotation[2]);
    f(size);
    f(color);
    f(randomSeed);
    f(agePercent);
    f(invStartLifetime);
    if (uses3DRotation)
    {
        f(rotation[0]);
        f(rotation[1]);
    }
    if (usesRotationalSpeed)
    {
        f(rotationalSpeed[2]);
        if (uses3DRotation)
        {
            f(rotationalSpeed[0]);
            f(rotationalSpeed[1]);
        }
    }
    if (usesInitialVelocity)
        f(initialVelocity);
    if (usesAxisOfRotation)
        f(axisOfRotation);
    for (int i = 0; i < numEmitAccumulators; ++i)
        f(emitAccumulator[i]);
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    SizeAndFill(axisOfRotation, array_size(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    usesRotationalSpeed = true;
    SizeAndFill(rotationalSpeed[2], array_size(), 0.0f);
    if (uses3DRotation)
    {
        SizeAndFill(rotationalSpeed[0], array_size(), 0.0f);
        SizeAndFill(rotationalSpeed[1], array_size(), 0.0f);
    }
}

void ParticleSystemParticles::SetUses3DRotation()
{
    uses3DRotation = true;
    SizeAndFill(rotation[0], array_size(), 0.0f);
    SizeAndFill(rotation[1], array_size(), 0.0f);
    if (usesRotationalSpeed)
        SetUsesRotationalSpeed();
}

void ParticleSystemParticles::SetUsesInitialVelocity()
{
    usesInitialVelocity = true;
    SizeAndFill(initialVelocity, array_size(), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    if (on == usesCollisionEvents)
        return;
    usesCollisionEvents = on;
    if (!on)
        collisionEvents.Clear();
}

void ParticleSystemParticles::SetUsesEmitAccumulator(int n)
{
    n = std::clamp(n, 0, int(kMaxNumEmitAccumulators));
    for (int i = numEmitAccumulators; i < n; ++i)
        SizeAndFill(emitAccumulator[i], array_size(), 0.0f);
    numEmitAccumulators = n;
}

void ParticleSystemParticles::array_reserve(size_t capacity)
{
    ForEachMaintained([capacity](auto& array) { array.reserve(capacity); });
}

void ParticleSystemParticles::array_resize(size_t count)
{
    ForEachMaintained([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleSystemParticles::element_swap(size_t i, size_t j)
{
    ForEachMaintained([i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleSystemParticles::element_assign(size_t i, size_t j)
{
    ForEachMaintained([i, j](auto& array) { array[i] = array[j]; });
}

void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& source, int p,
                                                       bool copyAxisOfRotation, bool copyEmitAccumulators)
{
    const size_t count = source.array_size();
    if (p < 0 || size_t(p) + count > array_size())
        return;
    const size_t at = size_t(p);
    // Arrays the source does not hold (its flags may be behind) are left as they are.
    auto copy = [&](auto& to, const auto& from) {
        if (from.size() >= count)
        {
            if (count != 0)
                std::memcpy(to.data() + at, from.data(), count * sizeof(*from.data()));
        }
    };
    copy(position, source.position);
    copy(velocity, source.velocity);
    copy(animatedVelocity, source.animatedVelocity);
    copy(rotation[2], source.rotation[2]);
    copy(size, source.size);
    copy(color, source.color);
    copy(randomSeed, source.randomSeed);
    copy(agePercent, source.agePercent);
    copy(invStartLifetime, source.invStartLifetime);
    if (uses3DRotation)
    {
        copy(rotation[0], source.rotation[0]);
        copy(rotation[1], source.rotation[1]);
    }
    if (usesRotationalSpeed)
    {
        copy(rotationalSpeed[2], source.rotationalSpeed[2]);
        if (uses3DRotation)
        {
            copy(rotationalSpeed[0], source.rotationalSpeed[0]);
            copy(rotationalSpeed[1], source.rotationalSpeed[1]);
        }
    }
    if (usesInitialVelocity)
        copy(initialVelocity, source.initialVelocity);
    if (usesAxisOfRotation && copyAxisOfRotation)
        copy(axisOfRotation, source.axisOfRotation);
    if (copyEmitAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
            copy(emitAccumulator[i], source.emitAccumulator[i]);
}

size_t AddNewParticles(ParticleSystemParticles& particles, size_t n, size_t maxParticles)
{
    const size_t oldLength = particles.array_size();
    // n is capped first so that a huge n cannot wrap the sum.
    const size_t newLength = std::min(maxParticles, oldLength + std::min(n, maxParticles));
    particles.array_reserve((newLength + 63) & ~size_t(63));
    particles.array_resize(newLength);
    return std::min(newLength, oldLength);
}

void KillParticleSlot(ParticleSystemParticles& particles, size_t i, size_t& n)
{
    if (n == 0 || i >= n)
        return;
    particles.element_assign(i, n - 1);
    --n;
}

void AppendStagingParticles(ParticleSystemParticles& live, ParticleSystemParticles& staging)
{
    const size_t staged = staging.array_size();
    if (staged == 0)
        return;
    const size_t at = live.array_size();
    live.array_resize(at + staged);
    live.array_merge_preallocated(staging, int(at), live.usesAxisOfRotation, live.numEmitAccumulators > 0);
    staging.array_resize(0);
}
