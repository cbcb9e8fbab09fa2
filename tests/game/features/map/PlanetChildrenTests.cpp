// A planet's asteroid belt and rings: the built child's name, transform and bounds, what reaches its
// material copy and in which order, the sun-aligned matrix, and replacing or not building them.
#include "tests/game/features/map/SpaceDressingTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/util/Extensions.h"

#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using D = SpaceDressing;

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PlanetChildrenTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SpaceDressingClasses);
        GameUITest::SetUp();
        Korvo::Material::SetWriteLog(&writes);
        planet = GameObject::New(String("Planet"))->get_transform();
        planet->set_position(Vector3(10, 0, 0));
        planet->set_localScale(Vector3(2, 2, 2));
        texture = ReravUveruv::Texture2D::New(4, 4);
    }
    void TearDown() override
    {
        Korvo::Material::SetWriteLog(nullptr);
        planet = nullptr;
        texture = nullptr;
        GameUITest::TearDown();
    }
    AsteroidDescriptor Belt(float width)
    {
        AsteroidDescriptor belt;
        belt.frequency = 0.5f;
        belt.diffuse = texture;
        belt.height = texture;
        belt.shape = ReravUveruv::Vector2(1, 2);
        belt.shading = ReravUveruv::Vector4(3, 4, 5, 6);
        belt.beltPrefab = D::MeshObject("BeltMesh", width, UIMaterial());
        return belt;
    }
    RingDescriptor Ring()
    {
        RingDescriptor ring;
        ring.ringTexture = texture;
        ring.ringValue1 = 1.5f;
        ring.ringValue2 = 2.5f;
        ring.beltPrefab = D::MeshObject("RingMesh", 30, UIMaterial());
        return ring;
    }
    int Named(const char* name) const
    {
        int count = 0;
        for (int32_t i = 0; i < planet->get_childCount(); ++i)
            if (IsLiveObject(planet->GetChild(i).Get()) && std::string(planet->GetChild(i)->get_name().ToUTF8().c_str()) == name)
                ++count;
        return count;
    }
    static float BoundsWidth(const Ref<GameObject>& object)
    {
        return object->GetComponent<ReravUveruv::MeshFilter>()->get_sharedMesh()->get_bounds().size().x;
    }

    std::vector<std::string> writes;
    Ref<Transform> planet;
    Ref<ReravUveruv::Texture2D> texture;
};

TEST_F(PlanetChildrenTest, ABeltIsLitByTheSunAndMapsWorldSpaceIntoItsFrame)
{
    D::Sun(Vector3(0, 0, 0), Color(0.2f, 0.2f, 0.2f, 1), Color(1, 0.8f, 0.6f, 1));
    const AsteroidDescriptor descriptor = Belt(4);
    writes.clear();
    PlanetDescriptor::ApplyChildren(planet, descriptor, RingDescriptor());
    ASSERT_EQ(Named(AsteroidDescriptor::objectName), 1);
    const Ref<GameObject> belt = planet->Find(String(AsteroidDescriptor::objectName))->get_gameObject();
    EXPECT_NEAR(BoundsWidth(belt), 40, 1e-4f);
    ExpectVector(belt->get_transform()->get_localScale(), Vector3(0.01f, 0.01f, 0.01f), 1e-7f);
    ExpectVector(belt->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    const std::vector<std::string> expected = {
        "vector _SunColor 0.2 0.2 0.2 1", "vector _SunTint 0.48 0.41 0.34 1", "texture _Diffuse 1", "texture _Height 1",
        "float _ShapeX 1", "float _ShapeY 2", "float _ShadingX 3", "float _ShadingY 4", "float _ShadingZ 5", "float _Speed 6",
        "float _Frequency 0.5", "vector _SunPosition 0 0 0 0", "vector _BeltPosition 10 0 0 0", "float _FadeDistance 40",
        "float _FadeWidth 0.08", "matrix _SunMatrix"};
    EXPECT_EQ(writes, expected);
    // The renderer has its own copy of the prefab's material.
    EXPECT_NE(belt->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial(),
              descriptor.beltPrefab->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial());

    // Scale 1 / (2 × 0.03) after turning the sun's direction onto +Z and moving the belt to 0.
    const ReravUveruv::Matrix4x4 m = BeltMatrices::SunAligned(Vector3(10, 0, 0), Vector3(0, 0, 0), 2);
    ExpectVector(m.MultiplyPoint3x4(Vector3(10, 0, 0)), Vector3(0, 0, 0));
    ExpectVector(m.MultiplyPoint3x4(Vector3(11, 0, 0)), Vector3(0, 0, 16.6667f), 1e-3f);
    // Bad scales and a belt on the sun stay finite.
    for (const ReravUveruv::Matrix4x4& bad :
         {BeltMatrices::SunAligned(Vector3(0, 0, 0), Vector3(0, 0, 0), 0), BeltMatrices::SunAligned(Vector3(1, 2, 3), Vector3(0, 0, 0), NAN)})
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(bad[i])) << i;

    // Re-applying replaces it with its material copy; 12 wide bounds are kept.
    const Ref<ReravUveruv::Material> copy = belt->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
    PlanetDescriptor::ApplyChildren(planet, Belt(12), RingDescriptor());
    EXPECT_FALSE(IsLiveObject(copy.Get()));
    RunFrames(1);
    EXPECT_EQ(Named(AsteroidDescriptor::objectName), 1);
    EXPECT_NEAR(BoundsWidth(planet->Find(String(AsteroidDescriptor::objectName))->get_gameObject()), 12, 1e-4f);
}

TEST_F(PlanetChildrenTest, RingsLieFlatAndGetTheirValuesAndSunDirection)
{
    D::Sun(Vector3(0, 0, 0), Color(0.2f, 0.2f, 0.2f, 1), Color(1, 0.8f, 0.6f, 1));
    writes.clear();
    PlanetDescriptor::ApplyChildren(planet, AsteroidDescriptor(), Ring());
    ASSERT_EQ(Named(RingDescriptor::objectName), 1);
    const Ref<Transform> ring = planet->Find(String(RingDescriptor::objectName));
    const ReravUveruv::Quaternion expected = ReravUveruv::Quaternion::Euler(-90, 0, 0);
    EXPECT_NEAR(std::abs(ReravUveruv::Quaternion::Dot(ring->get_localRotation(), expected)), 1, 1e-5f);
    const std::vector<std::string> order = {"vector _SunColor 0.2 0.2 0.2 1",
                                            "vector _SunTint 0.48 0.41 0.34 1",
                                            "float _RingValue2 2.5",
                                            "float _RingValue1 1.5",
                                            "texture _RingTexture 1",
                                            "float _FadeDistance 40",
                                            "float _FadeWidth 0.08",
                                            "matrix _SunMatrix",
                                            "vector _SunDirection -1 0 0 0"};
    EXPECT_EQ(writes, order);
    PlanetDescriptor::ApplyChildren(planet, Belt(4), Ring());
    EXPECT_EQ(Named(RingDescriptor::objectName), 1);
    EXPECT_EQ(Named(AsteroidDescriptor::objectName), 1);
}

TEST_F(PlanetChildrenTest, NothingIsBuiltWithoutSunTextureOrPrefabAndTheOldOneIsGone)
{
    D::Sun(Vector3(0, 0, 0), Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    PlanetDescriptor::ApplyChildren(planet, Belt(4), Ring());
    ASSERT_EQ(Named(AsteroidDescriptor::objectName) + Named(RingDescriptor::objectName), 2);

    AsteroidDescriptor noPrefab = Belt(4);
    noPrefab.beltPrefab = nullptr;
    RingDescriptor noTexture = Ring();
    noTexture.ringTexture = nullptr;
    PlanetDescriptor::ApplyChildren(planet, noPrefab, noTexture);
    EXPECT_EQ(Named(AsteroidDescriptor::objectName) + Named(RingDescriptor::objectName), 0);

    PlanetDescriptor::ApplyChildren(planet, Belt(4), Ring());
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(SunLight::get_instance()->get_gameObject().Get()));
    EXPECT_FALSE(Belt(4).Apply(planet));
    EXPECT_FALSE(Ring().Apply(planet));
    EXPECT_EQ(Named(AsteroidDescriptor::objectName) + Named(RingDescriptor::objectName), 0);
}
}
}
