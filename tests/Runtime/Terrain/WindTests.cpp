// Wind zones for a box of world space: the directional forward, the spherical reach to the box's
// upper middle, and the sum over the zones of one mode.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Terrain/Wind.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class WindZones : public ParticleWorld
{
protected:
    WindZone& Zone(int mode, const Vector3f& position, float strength, float radius)
    {
        Transform& t = *static_cast<Transform*>(MakeObject("Zone")->QueryComponentTransform());
        t.SetPosition(position);
        zones.emplace_back(new WindZone(&t));
        WindZone& zone = *zones.back();
        zone.mode = mode;
        zone.strength = strength;
        zone.radius = radius;
        WindManager::GetInstance().AddZone(zone);
        return zone;
    }
    ~WindZones() override
    {
        for (WindZone* zone : zones)
        {
            WindManager::RemoveZone(*zone);
            delete zone;
        }
    }
    std::vector<WindZone*> zones;
};

TEST_F(WindZones, ComputeWindVectorForABox)
{
    // A box centred at the origin, extent 1: its nearest point to (7, 0, 0) is (1, 0, 0).
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    WindZone& far = Zone(WindZone::Spherical, Vector3f(7, 0, 0), 2.0f, 5.0f);
    Vector4f out(9, 9, 9, 9);
    EXPECT_FALSE(far.ComputeWindVector(box, out));
    EXPECT_EQ(out.x, 9.0f) << "left unchanged";
    far.transform->SetPosition(Vector3f(4, 0, 0));
    ASSERT_TRUE(far.ComputeWindVector(box, out));
    const Vector3f expected = Normalize(Vector3f(0, 0.5f, 0) - Vector3f(4, 0, 0));
    EXPECT_NEAR(out.x, expected.x, 1e-5f);
    EXPECT_NEAR(out.y, expected.y, 1e-5f);
    EXPECT_EQ(out.w, 2.0f) << "no falloff";

    WindZone& directional = Zone(WindZone::Directional, Vector3f(0, 0, 0), 3.0f, 1.0f);
    directional.transform->SetLocalScale(Vector3f(1, 1, 5));
    ASSERT_TRUE(directional.ComputeWindVector(box, out));
    EXPECT_NEAR(out.z, 1.0f, 1e-6f) << "normalised forward";
    EXPECT_EQ(out.w, 3.0f);

    const Vector3f sum = ComputeAccumulatedWindVector(box, WindZone::Directional);
    EXPECT_NEAR(sum.z, 3.0f, 1e-5f);
    const Vector3f radial = ComputeAccumulatedWindVector(box, WindZone::Spherical);
    EXPECT_NEAR(Magnitude(radial), 2.0f, 1e-5f);
}
} // namespace
