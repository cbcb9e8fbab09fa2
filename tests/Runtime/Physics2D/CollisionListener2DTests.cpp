// The contact filter, the per-pair contact modes and the delivery of the 2D collision and trigger
// messages.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Texts = std::vector<std::string>;

class CollisionListener2DTest : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
    Korvo::GameObject* MakeBox(const char* name, const Vector3f& position, b2BodyType type, bool trigger = false,
                               bool withBody = true)
    {
        Korvo::GameObject* go = MakeObject(name, position);
        if (withBody)
            AddBody(*go, type);
        AddBox(*go, Vector2f(1, 1), trigger);
        AddRecorder(*go);
        return go;
    }
    static TestBoxCollider2D* BoxOf(Korvo::GameObject& go) { return go.QueryComponent<TestBoxCollider2D>(); }
    const Collision2D* Record(Korvo::GameObject& a, Korvo::GameObject& b)
    {
        const auto& map = GetCollisionListener2D()->GetCollisions();
        auto found = map.find(Collider2D::ColliderPair(BoxOf(a), BoxOf(b)));
        return found != map.end() ? &found->second : nullptr;
    }
    // The messages of one step, in order.
    Texts StepTexts()
    {
        MessageRecorder2D::Log().clear();
        Step();
        return MessageRecorder2D::Texts();
    }
};

TEST_F(CollisionListener2DTest, FilterDecidesWhichPairsTouch)
{
    // The library itself never pairs two bodies of which none is dynamic, whatever the filter
    // answers: a static or kinematic trigger meets dynamic bodies only.
    struct Case
    {
        const char* what;
        b2BodyType a, b;
        bool triggerA, bodyB;
        bool filterAccepts, touches;
    } cases[] = {
        {"dynamic and static", b2_dynamicBody, b2_staticBody, false, true, true, true},
        {"two static", b2_staticBody, b2_staticBody, false, true, false, false},
        {"static and kinematic", b2_staticBody, b2_kinematicBody, false, true, false, false},
        {"two kinematic", b2_kinematicBody, b2_kinematicBody, false, true, false, false},
        {"static trigger and static", b2_staticBody, b2_staticBody, true, true, true, false},
        {"kinematic trigger and ground", b2_kinematicBody, b2_staticBody, true, false, true, false},
        {"static trigger and dynamic", b2_staticBody, b2_dynamicBody, true, true, true, true},
        {"dynamic and ground", b2_dynamicBody, b2_staticBody, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Korvo::GameObject* a = MakeBox("a", Vector3f(0, 0, 0), c.a, c.triggerA);
        Korvo::GameObject* b = MakeBox("b", Vector3f(0.5f, 0, 0), c.b, false, c.bodyB);
        EXPECT_EQ(g_Physics2DState->contactFilter.ShouldCollide(BoxOf(*a)->GetFixtures()[0], BoxOf(*b)->GetFixtures()[0]),
                  c.filterAccepts);
        Step();
        EXPECT_EQ(Record(*a, *b) != nullptr, c.touches);
        DestroyObjectHighLevel(a);
        DestroyObjectHighLevel(b);
        Step();
    }
}

TEST_F(CollisionListener2DTest, DisabledLayerAndIgnoredPairsNeverTouch)
{
    Korvo::GameObject* a = MakeBox("a", Vector3f(0, 0, 0), b2_dynamicBody);
    Korvo::GameObject* b = MakeBox("b", Vector3f(0.5f, 0, 0), b2_dynamicBody);
    ContactFilter2D& filter = g_Physics2DState->contactFilter;
    b2Fixture* fa = BoxOf(*a)->GetFixtures()[0];
    b2Fixture* fb = BoxOf(*b)->GetFixtures()[0];
    EXPECT_TRUE(filter.ShouldCollide(fa, fb));

    manager->SetIgnoreCollision(BoxOf(*b), BoxOf(*a), true);
    EXPECT_TRUE(manager->GetIgnoreCollision(BoxOf(*a), BoxOf(*b)));
    EXPECT_FALSE(manager->GetIgnoreCollision(BoxOf(*a), BoxOf(*a)));
    EXPECT_FALSE(manager->GetIgnoreCollision(BoxOf(*a), nullptr));
    EXPECT_FALSE(filter.ShouldCollide(fa, fb));
    manager->SetIgnoreCollision(BoxOf(*a), BoxOf(*b), false);
    EXPECT_TRUE(filter.ShouldCollide(fa, fb));

    a->SetLayer(3);
    b->SetLayer(5);
    Physics2DFlags flags;
    flags.m_LayerCollisionMatrix[3] &= ~(1u << 5);
    Apply(flags);
    EXPECT_FALSE(filter.ShouldCollide(fa, fb));
    Apply(Physics2DFlags());
    EXPECT_TRUE(filter.ShouldCollide(fa, fb));

    // A disabled collider has no fixtures to test; the filter still refuses a disabled one.
    BoxOf(*b)->SetEnabled(false);
    EXPECT_FALSE(filter.ShouldCollide(fa, fb));
    Step();
    EXPECT_EQ(Record(*a, *b), nullptr);
}

// Drives a standalone listener with the real contact of two touching boxes. The end with a side
// disabled is the world's own listener's (disabling destroys the contact): see
// DisablingGivesNoExitAndRecreatingKeepsTheContact.
class ContactModeTable : public CollisionListener2DTest
{
protected:
    void SetUp() override
    {
        CollisionListener2DTest::SetUp();
        a = MakeBox("a", Vector3f(0, 0, 0), b2_dynamicBody);
        b = MakeBox("b", Vector3f(0.5f, 0, 0), b2_dynamicBody);
        Step();
        contact = GetPhysicsWorld2D()->GetContactList();
        ASSERT_NE(contact, nullptr);
        ASSERT_TRUE(contact->IsTouching());
        MessageRecorder2D::Log().clear();
    }
    const Collision2D* Find() const
    {
        auto found = listener.GetCollisions().find(Collider2D::ColliderPair(BoxOf(*a), BoxOf(*b)));
        return found != listener.GetCollisions().end() ? &found->second : nullptr;
    }
    void Run(const std::string& ops)
    {
        for (char op : ops)
            switch (op)
            {
            case 'b': listener.BeginContact(contact); break;
            case 'e': listener.EndContact(contact); break;
            case 'r': listener.ReportCollisions(); break;
            case '5': listener.SetColliderCollisions(BoxOf(*a), Collision2D::kRecreating); break;
            case '0': listener.SetColliderCollisions(BoxOf(*a), Collision2D::kNone); break;
            case 's': a->QueryComponent<Rigidbody2D>()->GetBody()->SetAwake(false);
                      b->QueryComponent<Rigidbody2D>()->GetBody()->SetAwake(false); break;
            }
    }
    CollisionListener2D listener;
    Korvo::GameObject* a = nullptr;
    Korvo::GameObject* b = nullptr;
    b2Contact* contact = nullptr;
};

TEST_F(ContactModeTable, Transitions)
{
    struct Row
    {
        const char* what;
        const char* setup; // to the "from" state
        const char* event;
        int mode; // -1: no record
        int count;
        bool reported;
        Texts messages; // of the event, on a's object
    } rows[] = {
        {"absent, begin", "", "b", 1, 1, false, {}},
        {"1, begin", "b", "b", 1, 2, false, {}},
        {"4, begin", "br", "b", 4, 2, true, {}},
        {"5, begin", "br5", "b", 4, 1, true, {}},
        {"0, begin", "br0", "b", 1, 1, false, {}},
        {"2, begin", "bre", "b", 1, 1, false, {}},
        {"3, begin", "be", "b", 1, 1, false, {}},
        {"end, count still above 0", "bb", "e", 1, 1, false, {}},
        {"0, end, count 0", "b0", "e", 0, 0, false, {}},
        {"5, end, count 0", "br5", "e", 5, 0, true, {}},
        {"1, end, count 0", "b", "e", 3, 0, false, {}},
        {"4, end, count 0", "br", "e", 2, 0, true, {}},
        {"cleaned up while enabled", "br", "5", 5, 1, true, {}},
        {"cleaned up", "br", "0", 0, 1, true, {}},
        {"0 stays 0 when cleaned up", "b0", "5", 0, 1, false, {}},
        {"1, report", "b", "r", 4, 1, true, {"a OnCollisionEnter2D b"}},
        {"4, report", "br", "r", 4, 1, true, {"a OnCollisionStay2D b"}},
        {"4, report, both asleep", "brs", "r", 4, 1, true, {}},
        {"2, report", "bre", "r", -1, 0, false, {"a OnCollisionExit2D b"}},
        {"3, report", "be", "r", -1, 0, false, {"a OnCollisionEnter2D b", "a OnCollisionExit2D b"}},
        {"5, report", "br5", "r", -1, 0, false, {"a OnCollisionExit2D b"}},
        {"0, report", "b0", "r", -1, 0, false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Run(row.setup);
        MessageRecorder2D::Log().clear();
        Run(row.event);
        Texts onA;
        for (const std::string& text : MessageRecorder2D::Texts())
            if (text.rfind("a ", 0) == 0)
                onA.push_back(text);
        EXPECT_EQ(onA, row.messages);
        const Collision2D* record = Find();
        ASSERT_EQ(record != nullptr, row.mode >= 0);
        if (record != nullptr)
        {
            EXPECT_EQ(record->contactMode, row.mode);
            EXPECT_EQ(record->contactCount, row.count);
            EXPECT_EQ(record->reported, row.reported);
        }
        // Back to no record, both boxes awake.
        listener.SetColliderCollisions(BoxOf(*a), Collision2D::kNone);
        MessageRecorder2D::Log().clear();
        listener.ReportCollisions();
        a->QueryComponent<Rigidbody2D>()->GetBody()->SetAwake(true);
        b->QueryComponent<Rigidbody2D>()->GetBody()->SetAwake(true);
        Step();
        contact = GetPhysicsWorld2D()->GetContactList();
        ASSERT_NE(contact, nullptr);
    }
}

TEST_F(CollisionListener2DTest, RestingBodyStaysUntilBothSleepWithoutExit)
{
    settings->SetGravity(Vector2f(0, -9.81f));
    Korvo::GameObject* ground = MakeBox("ground", Vector3f(0, 0, 0), b2_staticBody);
    BoxOf(*ground)->size = Vector2f(10, 1);
    BoxOf(*ground)->RecreateCollider(false, nullptr);
    Korvo::GameObject* box = MakeBox("box", Vector3f(0, 1.0f, 0), b2_dynamicBody);
    Texts first = StepTexts();
    EXPECT_NE(std::find(first.begin(), first.end(), "box OnCollisionEnter2D ground"), first.end());
    int stays = 0;
    int quietSteps = 0;
    for (int i = 0; i < 200; ++i)
    {
        const Texts texts = StepTexts();
        for (const std::string& text : texts)
        {
            EXPECT_EQ(text.find("Exit"), std::string::npos) << text;
            stays += text == "box OnCollisionStay2D ground";
        }
        quietSteps = texts.empty() ? quietSteps + 1 : 0;
    }
    EXPECT_GT(stays, 10);
    EXPECT_FALSE(box->QueryComponent<Rigidbody2D>()->GetBody()->IsAwake());
    EXPECT_GT(quietSteps, 50);
    ASSERT_NE(Record(*ground, *box), nullptr);
    EXPECT_EQ(Record(*ground, *box)->contactMode, Collision2D::kStay);
}

TEST_F(CollisionListener2DTest, DisablingGivesNoExitAndRecreatingKeepsTheContact)
{
    Korvo::GameObject* a = MakeBox("a", Vector3f(0, 0, 0), b2_dynamicBody);
    Korvo::GameObject* b = MakeBox("b", Vector3f(0.5f, 0, 0), b2_dynamicBody);
    EXPECT_EQ(StepTexts(), (Texts{"a OnCollisionEnter2D b", "b OnCollisionEnter2D a"}));
    EXPECT_EQ(StepTexts(), (Texts{"a OnCollisionStay2D b", "b OnCollisionStay2D a"}));

    BoxOf(*a)->RecreateCollider(true, nullptr); // re-created in contact: still staying
    EXPECT_EQ(StepTexts(), (Texts{"a OnCollisionStay2D b", "b OnCollisionStay2D a"}));

    BoxOf(*a)->SetEnabled(false);
    EXPECT_EQ(StepTexts(), Texts{});
    EXPECT_EQ(Record(*a, *b), nullptr);

    BoxOf(*a)->SetEnabled(true);
    EXPECT_EQ(StepTexts(), (Texts{"a OnCollisionEnter2D b", "b OnCollisionEnter2D a"}));
    // Re-created away from the other box: the pair ends with an Exit.
    TransformOf(*a).SetPosition(Vector3f(-5, 0, 0));
    a->QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(-5, 0), 0);
    BoxOf(*a)->RecreateCollider(true, nullptr);
    EXPECT_EQ(StepTexts(), (Texts{"a OnCollisionExit2D b", "b OnCollisionExit2D a"}));
}

TEST_F(CollisionListener2DTest, ReceiversOfBodyAndChildColliders)
{
    Korvo::GameObject* body = MakeObject("body", Vector3f(0, 0, 0));
    AddBody(*body);
    AddBox(*body);
    AddRecorder(*body);
    Korvo::GameObject* child = MakeObject("child", Vector3f(0, 3, 0), &TransformOf(*body));
    AddBox(*child);
    AddRecorder(*child);
    Korvo::GameObject* wall = MakeBox("wall", Vector3f(0.5f, 0, 0), b2_staticBody, false, false);
    Korvo::GameObject* high = MakeBox("high", Vector3f(0.5f, 3, 0), b2_staticBody, false, false);
    Texts texts = StepTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (Texts{"body OnCollisionEnter2D high", "body OnCollisionEnter2D wall", "child OnCollisionEnter2D high",
                            "high OnCollisionEnter2D child", "wall OnCollisionEnter2D body"}));
    (void)wall;
    (void)high;
}

TEST_F(CollisionListener2DTest, ChangeStopsCallbacks)
{
    for (bool stops : {false, true})
    {
        SCOPED_TRACE(stops);
        Physics2DFlags flags;
        flags.m_ChangeStopsCallbacks = stops;
        Apply(flags);
        Korvo::GameObject* a = MakeBox("a", Vector3f(0, 0, 0), b2_dynamicBody);
        Korvo::GameObject* b = MakeBox("b", Vector3f(0.5f, 0, 0), b2_dynamicBody);
        // Whoever receives Enter first disables the other side's collider.
        for (Korvo::GameObject* go : {a, b})
            go->QueryComponent<MessageRecorder2D>()->onMessage = [a, b](MessageRecorder2D& self,
                                                                        const MessageRecorder2D::Entry&) {
                Korvo::GameObject* other = &self.GetGameObject() == a ? b : a;
                BoxOf(*other)->SetEnabled(false);
            };
        EXPECT_EQ(StepTexts().size(), stops ? 1u : 2u);
        DestroyObjectHighLevel(a);
        DestroyObjectHighLevel(b);
        Step();
    }
}

TEST_F(CollisionListener2DTest, PointsTriggersAndTheScriptSide)
{
    Korvo::GameObject* a = MakeBox("a", Vector3f(0, 0, 0), b2_dynamicBody);
    Korvo::GameObject* b = MakeBox("b", Vector3f(0.9f, 0, 0), b2_dynamicBody);
    Korvo::GameObject* t = MakeBox("t", Vector3f(-0.5f, 0, 0), b2_staticBody, true);
    a->QueryComponent<Rigidbody2D>()->GetBody()->SetLinearVelocity(b2Vec2(1, 0));
    StepTexts();
    const MessageRecorder2D::Entry* onA = nullptr;
    const MessageRecorder2D::Entry* onB = nullptr;
    Texts triggers;
    for (const MessageRecorder2D::Entry& e : MessageRecorder2D::Log())
    {
        if (e.text == "a OnCollisionEnter2D b")
            onA = &e;
        if (e.text == "b OnCollisionEnter2D a")
            onB = &e;
        if (e.text.find("Trigger") != std::string::npos)
            triggers.push_back(e.text);
    }
    std::sort(triggers.begin(), triggers.end());
    EXPECT_EQ(triggers, (Texts{"a OnTriggerEnter2D t", "t OnTriggerEnter2D a"}));
    EXPECT_EQ(Record(*a, *t)->contactPointCount, 0);
    ASSERT_TRUE(onA != nullptr && onB != nullptr);
    EXPECT_GE(onA->collision.contactPointCount, 1);
    EXPECT_LE(onA->collision.contactPointCount, 2);
    // Each side is told about the other: exactly one of the two deliveries is flipped.
    EXPECT_NE(onA->collision.flipped, onB->collision.flipped);
    const Collision2D& record = *Record(*a, *b);
    EXPECT_NEAR(std::fabs(record.normal.x), 1, 1e-5f);
    EXPECT_NE(record.relativeVelocity.x, 0);
    (void)t;
}
} // namespace
