// Effectors in contact filtering and their tracked contacts, and the manager's per-step call.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class Effector2DTest : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
    // A box on a body of the given type; with an effector when `mask` is given.
    TestBoxCollider2D* MakeBox(const Vector3f& position, b2BodyType type, int layer, TestEffector2D** effector = nullptr,
                               uint32_t mask = 0xFFFFFFFFu)
    {
        Korvo::GameObject* go = MakeObject("box", position);
        go->SetLayer(layer);
        AddBody(*go, type);
        TestBoxCollider2D* box = AddBox(*go);
        if (effector != nullptr)
        {
            *effector = AddBehaviour<TestEffector2D>(*go);
            (*effector)->SetColliderMask(mask);
            box->SetUsedByEffector(true);
        }
        return box;
    }
    bool Touch(TestBoxCollider2D* a, TestBoxCollider2D* b)
    {
        return g_Physics2DState->contactFilter.ShouldCollide(a->GetFixtures()[0], b->GetFixtures()[0]);
    }
};

TEST_F(Effector2DTest, ColliderMaskDecidesInPlaceOfTheLayerMatrix)
{
    TestEffector2D* effector = nullptr;
    TestBoxCollider2D* platform = MakeBox(Vector3f(0, 0, 0), b2_dynamicBody, 1, &effector, ~(1u << 2));
    TestBoxCollider2D* other = MakeBox(Vector3f(0.5f, 0, 0), b2_dynamicBody, 2);
    EXPECT_EQ(platform->GetEffector(), effector);
    EXPECT_FALSE(Touch(platform, other)); // the matrix lets layers 1 and 2 collide
    effector->SetColliderMask(1u << 2);
    EXPECT_TRUE(Touch(platform, other));
    Physics2DFlags flags;
    flags.m_LayerCollisionMatrix[1] &= ~(1u << 2);
    flags.m_LayerCollisionMatrix[2] &= ~(1u << 1);
    Apply(flags);
    EXPECT_TRUE(Touch(platform, other)); // the matrix does not apply
    effector->SetUseColliderMask(false);
    EXPECT_FALSE(Touch(platform, other));
    effector->SetUseColliderMask(true);
    effector->rejects = true;
    EXPECT_FALSE(Touch(platform, other));
}

TEST_F(Effector2DTest, TwoEffectorsTouchWhenBothAcceptNonStaticBodies)
{
    struct Case
    {
        uint32_t maskA, maskB;
        b2BodyType typeB;
        bool touches;
    } cases[] = {
        {1u << 4, 1u << 3, b2_dynamicBody, true},
        {1u << 4, 0, b2_dynamicBody, false},
        {0, 1u << 3, b2_dynamicBody, false},
        {1u << 4, 1u << 3, b2_kinematicBody, true},
        {1u << 4, 1u << 3, b2_staticBody, false}, // a static body is never accepted
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maskA << " " << c.maskB << " " << c.typeB);
        TestEffector2D* ea = nullptr;
        TestEffector2D* eb = nullptr;
        TestBoxCollider2D* a = MakeBox(Vector3f(0, 0, 0), b2_dynamicBody, 3, &ea, c.maskA);
        TestBoxCollider2D* b = MakeBox(Vector3f(0.5f, 0, 0), c.typeB, 4, &eb, c.maskB);
        EXPECT_EQ(Touch(a, b), c.touches);
        EXPECT_EQ(Effector2D::CheckEffectorColliderMask(a, b), c.touches);
        b->SetEnabled(false);
        EXPECT_FALSE(Effector2D::CheckEffectorColliderMask(a, b));
    }
}

TEST_F(Effector2DTest, TrackedContactsAndTheFixedUpdate)
{
    TestEffector2D* effector = nullptr;
    TestBoxCollider2D* area = MakeBox(Vector3f(0, 0, 0), b2_kinematicBody, 0, &effector);
    area->size = Vector2f(4, 1);
    area->RecreateCollider(false, nullptr);
    Step();
    EXPECT_TRUE(effector->GetContacts().empty());
    EXPECT_TRUE(effector->fixedUpdates.empty()); // nothing touches: no call

    TestBoxCollider2D* first = MakeBox(Vector3f(-1.5f, 0, 0), b2_dynamicBody, 0);
    TestBoxCollider2D* second = MakeBox(Vector3f(1.5f, 0, 0), b2_dynamicBody, 0);
    Step();
    ASSERT_EQ(effector->GetContacts().size(), 2u);
    EXPECT_EQ(effector->fixedUpdates, std::vector<float>{0.02f});
    const Effector2D::EffectorContact kept = effector->GetContacts()[1];
    EXPECT_EQ(kept.collider, area);
    const Effector2D::EffectorContact& gone = effector->GetContacts()[0];
    TestBoxCollider2D* ending = gone.otherCollider == first ? first : second;
    ending->SetEnabled(false); // ends the first tracked contact
    ASSERT_EQ(effector->GetContacts().size(), 1u);
    EXPECT_EQ(effector->GetContacts()[0].contact, kept.contact);
    EXPECT_EQ(effector->GetContacts()[0].otherCollider, kept.otherCollider);
    EXPECT_EQ(effector->GetContacts()[0].isFixtureA, kept.isFixtureA);
}
} // namespace
