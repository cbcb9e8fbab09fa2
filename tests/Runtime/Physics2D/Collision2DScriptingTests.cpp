// The script side of 2D physics: the Collision2D a script's OnCollisionEnter2D receives on each side
// and its getters; Physics2D's queries, RaycastHit2D and Collider2D.attachedRigidbody through their
// internal calls; the refusal of both records to be marshalled.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingMarshal.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <string>

using namespace ScriptComponentTests;

namespace
{
// Keeps what each receiver got.
struct Received
{
    std::string receiver;
    Ref<ReravUveruv::Collision2D> collision;
};
std::vector<Received>& Log()
{
    static std::vector<Received> s_Log;
    return s_Log;
}

class CollisionProbe : public VZ
{
    KORVO_SCRIPT_CLASS(CollisionProbe, VZ)
public:
    void OnCollisionEnter2D(Ref<ReravUveruv::Collision2D> c)
    {
        Log().push_back({NativeOf(this)->GetGameObject().GetName(), c});
    }
};

void RegisterProbeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CollisionProbe>("Game", "CollisionProbe").Method<&CollisionProbe::OnCollisionEnter2D>("OnCollisionEnter2D");
}

ScriptingClass* FrontClass(int classID)
{
    switch (classID)
    {
        case 1: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 4: return ScriptRuntime::ClassOf<ReravUveruv::Transform>();
        case 50: return ScriptRuntime::ClassOf<ReravUveruv::Component>();
        case 321: return ScriptRuntime::ClassOf<ReravUveruv::Collider2D>();
        default: return nullptr;
    }
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Physics2DSettings();
        RegisterClass_Collider2D();
        RegisterClass_Rigidbody2D();
        RegisterClass_TestBoxCollider2D();
    };
    return true;
}();

class Collision2DScriptingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("Physics2DGame.dll"))
            ScriptRuntime::RegisterImage("Physics2DGame.dll", &RegisterProbeClasses);
        Scripting::SetClassIDToScriptingClassLookup(&FrontClass);
        if (registerCalls)
            RegisterAllInternalCalls();
        settings = StartPhysics2DModule();
    }
    void TearDown() override
    {
        for (int id : objectIDs)
            if (Object* go = Object::IDToPointer(id))
                DestroyObjectHighLevel(go);
        objectIDs.clear();
        StopPhysics2DModule(settings);
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ScriptComponentTest::TearDown();
    }
    Korvo::GameObject* Box(const char* name, float x, float vx, Korvo::GameObject* parent = nullptr)
    {
        Korvo::GameObject* go = MakeGameObject(name);
        Transform& transform = *static_cast<Transform*>(go->QueryComponentTransform());
        if (parent != nullptr)
            transform.SetParent(static_cast<Transform*>(parent->QueryComponentTransform()));
        transform.SetPosition(Vector3f(x, 0, 0));
        AddTestBox(*go);
        if (parent == nullptr)
        {
            Rigidbody2D* body = ProduceObject<Rigidbody2D>();
            go->AddComponentInternal(body);
            body->CreateBody(b2_dynamicBody);
            body->GetBody()->SetLinearVelocity(b2Vec2(vx, 0));
        }
        return go;
    }
    Physics2DSettings* settings = nullptr;
    bool registerCalls = true;
};

ScriptingObject* WrapperOf(Object* object) { return Scripting::ScriptingWrapperFor(object); }

TEST_F(Collision2DScriptingTest, EachSideIsToldAboutTheOther)
{
    Korvo::GameObject* left = Box("left", 0, 1);
    Korvo::GameObject* right = Box("right", 0.9f, -1);
    AddScript<CollisionProbe>(*left);
    AddScript<CollisionProbe>(*right);
    Log().clear();
    GetPhysics2DManagerPtr()->FixedUpdate();
    ASSERT_EQ(Log().size(), 2u);
    for (const Received& got : Log())
    {
        SCOPED_TRACE(got.receiver);
        const bool isLeft = got.receiver == "left";
        Korvo::GameObject* self = isLeft ? left : right;
        Korvo::GameObject* other = isLeft ? right : left;
        const ReravUveruv::Collision2D& c = *got.collision.Get();
        // The other side's rigidbody and collider; the normal from the other side towards the
        // receiver; the receiver's velocity relative to the other side.
        EXPECT_EQ(c.get_rigidbody().Get(), WrapperOf(other->QueryComponent<Rigidbody2D>()));
        EXPECT_EQ(c.get_collider().Get(), WrapperOf(other->QueryComponent<TestBoxCollider2D>()));
        ASSERT_EQ(c.get_contacts()->GetLength(), 2u);
        const ReravUveruv::ContactPoint2D& point = (*c.get_contacts())[0];
        EXPECT_NEAR(point.m_Normal.x, isLeft ? -1 : 1, 1e-5f);
        EXPECT_EQ(point.m_Collider, WrapperOf(other->QueryComponent<TestBoxCollider2D>()));
        EXPECT_EQ(point.m_OtherCollider, WrapperOf(self->QueryComponent<TestBoxCollider2D>()));
        EXPECT_NEAR(c.get_relativeVelocity().x, isLeft ? 2 : -2, 0.01f);
        EXPECT_TRUE(c.get_enabled());
    }
    Log().clear();
}

TEST_F(Collision2DScriptingTest, ChildColliderHitNamesTheBody)
{
    Korvo::GameObject* body = Box("body", 2.3f, 0);
    Korvo::GameObject* child = Box("child", 3.2f, 0, body); // the child's box sits on the body
    Korvo::GameObject* wall = MakeGameObject("wall");
    static_cast<Transform*>(wall->QueryComponentTransform())->SetPosition(Vector3f(4, 0, 0));
    AddTestBox(*wall);
    AddScript<CollisionProbe>(*wall);
    Log().clear();
    GetPhysics2DManagerPtr()->FixedUpdate();
    ASSERT_EQ(Log().size(), 1u);
    const ReravUveruv::Collision2D& c = *Log()[0].collision.Get();
    // The rigidbody is the body's, so transform and gameObject are the body's; the collider the child's.
    EXPECT_EQ(c.get_rigidbody().Get(), WrapperOf(body->QueryComponent<Rigidbody2D>()));
    EXPECT_EQ(c.get_collider().Get(), WrapperOf(child->QueryComponent<TestBoxCollider2D>()));
    EXPECT_EQ(c.get_gameObject()->get_name().ToUTF8(), "body");
    EXPECT_EQ(c.get_transform().Get(), WrapperOf(body->QueryComponentTransform()));
    Log().clear();
}

TEST_F(Collision2DScriptingTest, RecordsWithScriptReferencesRefuseToBeMarshalled)
{
    const std::pair<ScriptingClass*, const char*> cases[] = {
        {ScriptRuntime::ClassOf<ReravUveruv::Collision2D>(),
         "Cannot marshal field 'm_Rigidbody' of type 'Collision2D': Reference type field marshaling is not supported."},
        {ScriptRuntime::ClassOf<ReravUveruv::RaycastHit2D>(),
         "Cannot marshal field 'm_Collider' of type 'RaycastHit2D': Reference type field marshaling is not supported."},
    };
    for (const auto& [klass, message] : cases)
    {
        SCOPED_TRACE(message);
        unsigned char fields[128] = {};
        unsigned char native[128];
        try
        {
            ScriptRuntime::MarshalStructureToNative(klass, fields, native);
            ADD_FAILURE() << "no exception";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(thrown.GetException()->message.ToUTF8(), message);
        }
    }
}

// [SECTION] Queries, hits and the attached rigidbody

using ReravUveruv::Physics2D;
using ScriptHit = ReravUveruv::RaycastHit2D;

constexpr float kInf = std::numeric_limits<float>::infinity();

ReravUveruv::Collider2D* ColliderWrapper(Korvo::GameObject* go)
{
    return static_cast<ReravUveruv::Collider2D*>(WrapperOf(go->QueryComponent<TestBoxCollider2D>()));
}

TEST_F(Collision2DScriptingTest, TheHitRecordHasTheNativeLayout)
{
    const std::pair<const char*, size_t> fields[] = {{"m_Centroid", 0},  {"m_Point", 8},     {"m_Normal", 16},
                                                     {"m_Distance", 24}, {"m_Fraction", 28}, {"m_Collider", 32}};
    for (const auto& [name, offset] : fields)
    {
        SCOPED_TRACE(name);
        ScriptingField* field = scripting_class_get_field_from_name(ScriptRuntime::ClassOf<ScriptHit>(), name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset - kObjectHeaderSize, offset);
    }
    EXPECT_EQ(offsetof(::RaycastHit2D, collider), offsetof(ScriptHit, m_Collider));
    EXPECT_EQ(sizeof(::RaycastHit2D), sizeof(ScriptHit));
}

TEST_F(Collision2DScriptingTest, RaycastFindsTheNearestColliderAtAnyDepthUnlessARangeIsGiven)
{
    Korvo::GameObject* wall = MakeGameObject("wall");
    static_cast<Transform*>(wall->QueryComponentTransform())->SetPosition(Vector3f(2, 0, 5));
    AddTestBox(*wall);
    const ReravUveruv::Vector2 origin(0, 0), right(1, 0);

    const ScriptHit four = Physics2D::Raycast(origin, right, 10, -1);
    const ScriptHit six = Physics2D::Raycast(origin, right, 10, -1, -kInf, kInf);
    for (const ScriptHit* hit : {&four, &six})
    {
        EXPECT_EQ(hit->get_collider().Get(), ColliderWrapper(wall));
        EXPECT_NEAR(hit->get_point().x, 1.5f, 1e-4f);
        EXPECT_NEAR(hit->get_normal().x, -1, 1e-4f);
        EXPECT_NEAR(hit->get_distance(), 1.5f, 1e-4f);
        EXPECT_NEAR(hit->get_fraction(), 0.15f, 1e-4f);
        EXPECT_EQ(hit->get_centroid(), ReravUveruv::Vector2(0, 0));
    }
    // Outside the depth range, beyond the distance, off the mask or the other way: a zero miss.
    const ScriptHit misses[] = {Physics2D::Raycast(origin, right, 10, -1, 6, kInf),
                                Physics2D::Raycast(origin, right, 1, -1), Physics2D::Raycast(origin, right, 10, 0),
                                Physics2D::Raycast(origin, ReravUveruv::Vector2(-1, 0))};
    for (const ScriptHit& miss : misses)
    {
        EXPECT_EQ(miss.get_collider().Get(), nullptr);
        EXPECT_EQ(miss.get_point(), ReravUveruv::Vector2(0, 0));
        EXPECT_EQ(miss.get_fraction(), 0);
        EXPECT_EQ(miss.get_transform().Get(), nullptr);
        EXPECT_EQ(miss.get_rigidbody().Get(), nullptr);
    }
}

TEST_F(Collision2DScriptingTest, RayIntersectionsComeAsAnArrayEmptyOnAMiss)
{
    const ReravUveruv::Ray forward(ReravUveruv::Vector3(0, 0, -10), ReravUveruv::Vector3(0, 0, 1));
    const ReravUveruv::Ray flat(ReravUveruv::Vector3(-5, 0, 5), ReravUveruv::Vector3(1, 0, 0));
    // The empty world.
    for (const ReravUveruv::Ray& ray : {forward, flat})
    {
        Ref<ScriptRuntime::Array<ScriptHit>> hits = Physics2D::GetRayIntersectionAll(ray);
        ASSERT_NE(hits.Get(), nullptr);
        EXPECT_EQ(hits->GetLength(), 0u);
    }
    Korvo::GameObject* wall = MakeGameObject("wall");
    static_cast<Transform*>(wall->QueryComponentTransform())->SetPosition(Vector3f(0, 0, 5));
    AddTestBox(*wall);
    Ref<ScriptRuntime::Array<ScriptHit>> hits = Physics2D::GetRayIntersectionAll(forward, 100, -1);
    ASSERT_EQ(hits->GetLength(), 1u);
    EXPECT_EQ((*hits)[0].get_collider().Get(), ColliderWrapper(wall));
    // A ray in the plane of the box crosses it, yet finds nothing; so does a mask without its layer.
    for (const auto& [ray, mask] : {std::pair{flat, -1}, std::pair{forward, 0}})
    {
        Ref<ScriptRuntime::Array<ScriptHit>> none = Physics2D::GetRayIntersectionAll(ray, 100, mask);
        ASSERT_NE(none.Get(), nullptr);
        EXPECT_EQ(none->GetLength(), 0u);
    }
}

TEST_F(Collision2DScriptingTest, TwoCollidersOnTheRayGiveOneHitOrBothInOrder)
{
    // Two walls along +x at different depths, and a column of two at x = 10 for the 3D ray.
    const struct
    {
        const char* name;
        Vector3f at;
    } placed[] = {{"near", Vector3f(3, 0, 4)}, {"far", Vector3f(6, 0, 1)}, {"front", Vector3f(10, 0, 2)},
                  {"back", Vector3f(10, 0, 5)}};
    std::vector<Korvo::GameObject*> walls;
    for (const auto& p : placed)
    {
        walls.push_back(MakeGameObject(p.name));
        static_cast<Transform*>(walls.back()->QueryComponentTransform())->SetPosition(p.at);
        AddTestBox(*walls.back());
    }
    // The single cast asks for one result: the nearer wall, its collider a script reference.
    for (const ReravUveruv::Vector2 direction : {ReravUveruv::Vector2(1, 0), ReravUveruv::Vector2(40, 0)})
    {
        const ScriptHit hit = Physics2D::Raycast(ReravUveruv::Vector2(0, 0), direction, 100, -1);
        EXPECT_EQ(hit.get_collider().Get(), ColliderWrapper(walls[0]));
        EXPECT_NEAR(hit.get_distance(), 2.5f, 1e-4f) << "the manager normalises the direction";
    }
    // The 3D ray through the column: both, nearest first.
    Ref<ScriptRuntime::Array<ScriptHit>> hits =
        Physics2D::GetRayIntersectionAll(ReravUveruv::Ray(ReravUveruv::Vector3(10, 0, -10), ReravUveruv::Vector3(0, 0, 1)), 100, -1);
    ASSERT_EQ(hits->GetLength(), 2u);
    EXPECT_EQ((*hits)[0].get_collider().Get(), ColliderWrapper(walls[2]));
    EXPECT_EQ((*hits)[1].get_collider().Get(), ColliderWrapper(walls[3]));
    EXPECT_LT((*hits)[0].get_distance(), (*hits)[1].get_distance());
}

TEST_F(Collision2DScriptingTest, HitTransformIsTheBodysElseTheColliders)
{
    Korvo::GameObject* loose = MakeGameObject("loose");
    static_cast<Transform*>(loose->QueryComponentTransform())->SetPosition(Vector3f(3, 0, 0));
    AddTestBox(*loose);
    Korvo::GameObject* body = Box("body", 0, 0);
    Korvo::GameObject* child = MakeGameObject("child");
    Transform& childTransform = *static_cast<Transform*>(child->QueryComponentTransform());
    childTransform.SetParent(static_cast<Transform*>(body->QueryComponentTransform()));
    childTransform.SetPosition(Vector3f(0, 3, 0));
    AddTestBox(*child);

    const ScriptHit toLoose = Physics2D::Raycast(ReravUveruv::Vector2(3, -5), ReravUveruv::Vector2(0, 1));
    EXPECT_EQ(toLoose.get_collider().Get(), ColliderWrapper(loose));
    EXPECT_EQ(toLoose.get_rigidbody().Get(), nullptr);
    EXPECT_EQ(toLoose.get_transform().Get(), WrapperOf(loose->QueryComponentTransform()));

    const ScriptHit toChild = Physics2D::Raycast(ReravUveruv::Vector2(-5, 3), ReravUveruv::Vector2(1, 0));
    EXPECT_EQ(toChild.get_collider().Get(), ColliderWrapper(child));
    EXPECT_EQ(toChild.get_rigidbody().Get(), WrapperOf(body->QueryComponent<Rigidbody2D>()));
    EXPECT_EQ(toChild.get_transform().Get(), WrapperOf(body->QueryComponentTransform()));
    EXPECT_EQ(ColliderWrapper(child)->get_attachedRigidbody().Get(), WrapperOf(body->QueryComponent<Rigidbody2D>()));

    // Once the collider is gone the hit names nothing, and its script object's rigidbody raises.
    Ref<ReravUveruv::Collider2D> kept(ColliderWrapper(child));
    DestroyObjectHighLevel(child->QueryComponent<TestBoxCollider2D>());
    EXPECT_EQ(toChild.get_rigidbody().Get(), nullptr);
    EXPECT_EQ(toChild.get_transform().Get(), nullptr);
    try
    {
        kept->get_attachedRigidbody();
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(thrown.GetTypeName(), "System.NullReferenceException");
    }
}

TEST(Physics2DCallNames, TheScriptSideAsksForTheseSignatures)
{
    const std::pair<const char*, const char*> cases[] = {
        {KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_Internal_Raycast),
         "ReravUveruv.Physics2D::INTERNAL_CALL_Internal_Raycast(ReravUveruv.Vector2&,ReravUveruv.Vector2&,"
         "System.Single,System.Int32,System.Single,System.Single,ReravUveruv.RaycastHit2D&)"},
        {KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_GetRayIntersectionAll),
         "ReravUveruv.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(ReravUveruv.Ray&,System.Single,System.Int32)"},
        {KORVO_ICALL_SIGNATURE(ReravUveruv_Collider2D_get_attachedRigidbody),
         "ReravUveruv.Collider2D::get_attachedRigidbody()"},
    };
    for (const auto& [asked, expected] : cases)
        EXPECT_STREQ(asked, expected);
}

class UnboundPhysics2DCallsTest : public Collision2DScriptingTest
{
protected:
    UnboundPhysics2DCallsTest() { registerCalls = false; }
};

TEST_F(UnboundPhysics2DCallsTest, EachCallRaisesMissingMethodNamingItsLookupText)
{
    Korvo::GameObject* wall = MakeGameObject("wall");
    AddTestBox(*wall);
    Ref<ReravUveruv::Collider2D> collider(ColliderWrapper(wall));
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { Physics2D::Raycast(ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(1, 0)); },
         KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_Internal_Raycast)},
        {[] { Physics2D::GetRayIntersectionAll(ReravUveruv::Ray()); },
         KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_GetRayIntersectionAll)},
        {[&] { collider->get_attachedRigidbody(); }, KORVO_ICALL_SIGNATURE(ReravUveruv_Collider2D_get_attachedRigidbody)},
    };
    for (const auto& [call, name] : cases)
    {
        SCOPED_TRACE(name);
        try
        {
            call();
            ADD_FAILURE() << "an unregistered call ran";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(thrown.GetTypeName(), "System.MissingMethodException");
            EXPECT_NE(std::string(thrown.what()).find(name), std::string::npos) << thrown.what();
        }
    }
}
} // namespace
