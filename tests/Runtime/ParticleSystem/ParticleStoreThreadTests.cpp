// The live store's holder count: two holders release it at once and exactly one frees it.

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(ParticleSystemParticlesThreads, WhicheverHolderDropsTheCountFreesTheStore)
{
    for (int round = 0; round < 200; ++round)
    {
        ParticleSystemParticles* store = new ParticleSystemParticles();
        store->Retain();
        std::atomic<int> frees{0};
        auto release = [&] {
            if (store->Release())
            {
                frees.fetch_add(1);
                delete store;
            }
        };
        std::thread other(release);
        release();
        other.join();
        ASSERT_EQ(frees.load(), 1);
    }
}
} // namespace
