// The script side of 2D collisions: the Collision2D a script's OnCollisionEnter2D receives on each
// side, its getters, and its refusal to be marshalled.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingMarshal.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace ScriptComponentTests;

namespace
{
// Keeps what each receiver got; the test reads it natively (the component getters' internal calls
// are not bound in this world).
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
        settings = ProduceObject<Physics2DSettings>();
        settings->Reset();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        settings->SetGravity(Vector2f(0, 0));
        SetManagerPtrInContext(kPhysics2DSettings, settings);
        InitializePhysics2DModule();
    }
    void TearDown() override
    {
        for (int id : objectIDs)
            if (Object* go = Object::IDToPointer(id))
                DestroyObjectHighLevel(go);
        objectIDs.clear();
        CleanupPhysics2DModule();
        SetManagerPtrInContext(kPhysics2DSettings, nullptr);
        DestroySingleObject(settings);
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
        TestBoxCollider2D* box = ProduceObject<TestBoxCollider2D>();
        go->AddComponentInternal(box);
        go->SetSupportedMessagesDirty();
        box->AwakeFromLoad(kDefaultAwakeFromLoad);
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
    TestBoxCollider2D* box = ProduceObject<TestBoxCollider2D>();
    wall->AddComponentInternal(box);
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    AddScript<CollisionProbe>(*wall);
    Log().clear();
    GetPhysics2DManagerPtr()->FixedUpdate();
    ASSERT_EQ(Log().size(), 1u);
    const ReravUveruv::Collision2D& c = *Log()[0].collision.Get();
    // The rigidbody is the body's, so transform and gameObject are the body's; the collider the child's.
    EXPECT_EQ(c.get_rigidbody().Get(), WrapperOf(body->QueryComponent<Rigidbody2D>()));
    EXPECT_EQ(c.get_collider().Get(), WrapperOf(child->QueryComponent<TestBoxCollider2D>()));
    Log().clear();
}

TEST_F(Collision2DScriptingTest, CollisionRefusesToBeMarshalled)
{
    unsigned char fields[128] = {};
    unsigned char native[128];
    try
    {
        ScriptRuntime::MarshalStructureToNative(ScriptRuntime::ClassOf<ReravUveruv::Collision2D>(), fields, native);
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(thrown.GetException()->message.ToUTF8(),
                  "Cannot marshal field 'm_Rigidbody' of type 'Collision2D': Reference type field marshaling is not "
                  "supported.");
    }
}
} // namespace
