// The engine side of the front classes' internal calls, driven through the facade: what each call
// raises, logs and leaves behind on dead, detached and unusual arguments.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Export/Scripting/ObjectInternalCalls.h"
#include "Runtime/Export/Zamo/ZamoInternalCalls.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace ObjectApiTests
{
namespace
{
using ReravUveruv::Object;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;

// "Type: message" of the script exception the body raises, or "none".
std::string Raised(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName() + ": " + thrown.GetException()->message.ToUTF8();
    }
    return "none";
}

const std::string kNullReference = "System.NullReferenceException: ";
const std::string kKorvo = "ReravUveruv.KorvoException: ";

KORVO_COROUTINE ReravUveruv::IEnumeratorRef Idle()
{
    for (;;)
        co_yield nullptr;
}

class EngineThunkTest : public ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        tags = ProduceObject<TagManager>();
        tags->Reset();
        SetManagerPtrInContext(kTagManager, tags);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTagManager, nullptr);
        DestroySingleObject(tags);
        for (::Object* object : loose)
            DestroySingleObject(object);
        ObjectApiTest::TearDown();
    }
    // A live transform that belongs to no game object, and its wrapper.
    Ref<Transform> Detached()
    {
        ::Transform* transform = ProduceObject<::Transform>();
        loose.push_back(transform);
        return Ref<Transform>(static_cast<Transform*>(Scripting::ScriptingWrapperFor(transform)));
    }
    static Korvo::GameObject& Engine(const Ref<GameObject>& go)
    {
        return *static_cast<Korvo::GameObject*>(go->GetCachedPtr());
    }
    TagManager* tags = nullptr;
    std::vector<::Object*> loose;
};
} // namespace

// [SECTION] Object
TEST_F(EngineThunkTest, ObjectNamingDestructionAndExistence)
{
    Ref<GameObject> hero = Make("Hero");
    Ref<Enemy> enemy = Add<Enemy>(hero);
    Ref<GameObject> doomed = Make("Doomed");
    const int doomedID = doomed->GetInstanceID();
    Object::DestroyImmediate(doomed);

    ConsoleCapture console;
    const struct
    {
        const char* what;
        std::function<std::string()> actual;
        std::string expected;
    } cases[] = {
        {"destroyed ToString", [&] { return doomed->ToString().ToUTF8(); }, "null"},
        {"engine class", [&] { return hero->get_transform()->ToString().ToUTF8(); }, "Hero (ReravUveruv.Transform)"},
        {"script class", [&] { return enemy->ToString().ToUTF8(); }, "Hero (Game.Enemy)"},
        {"clone name", [&] { return Object::Instantiate(hero)->get_name().ToUTF8(); }, "Hero(Clone)"},
        {"Destroy(null)", [&] { return Raised([] { Object::Destroy(nullptr); }); }, "none"},
        {"Destroy twice", [&] { return Raised([&] { Object::Destroy(doomed); Object::DestroyObject(doomed, 1.0f); }); }, "none"},
        {"DestroyImmediate of a destroyed object", [&] { return Raised([&] { Object::DestroyImmediate(doomed); }); }, "none"},
        {"DontDestroyOnLoad of a destroyed object", [&] { return Raised([&] { Object::DontDestroyOnLoad(doomed); }); }, "none"},
        {"hide flags", [&] { hero->set_hideFlags(ReravUveruv::HideFlags(61)); return std::to_string(int(hero->get_hideFlags())); }, "61"},
        {"ID 0", [&] { return std::to_string(Object::DoesObjectWithInstanceIDExist(0)); }, "0"},
        {"live ID", [&] { return std::to_string(Object::DoesObjectWithInstanceIDExist(hero->GetInstanceID())); }, "1"},
        {"destroyed ID", [&] { return std::to_string(Object::DoesObjectWithInstanceIDExist(doomedID)); }, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual()) << c.what;
    EXPECT_EQ("", console.Text());
}

// [SECTION] Component
TEST_F(EngineThunkTest, ComponentCallsOnDetachedAndDestroyedComponents)
{
    Ref<GameObject> hero = Make("Hero");
    Ref<Transform> transform = hero->get_transform();
    Ref<Enemy> enemy = Add<Enemy>(hero);
    EXPECT_EQ(transform.Get(), enemy->get_transform().Get()); // the existing wrapper
    EXPECT_TRUE(enemy->CompareTag(String("Untagged")));
    EXPECT_FALSE(enemy->CompareTag(String("Player")));

    Ref<Transform> detached = Detached();
    Ref<GameObject> gone = Make("Gone");
    Ref<Enemy> dead = Add<Enemy>(gone);
    Object::DestroyImmediate(dead);
    const std::string notAttached = kKorvo + "The component is not attached to any game object!";
    const struct
    {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"transform", [&] { detached->get_transform(); }, notAttached},
        {"gameObject", [&] { EXPECT_TRUE(detached->get_gameObject() == nullptr); }, "none"},
        {"CompareTag", [&] { detached->CompareTag(String("Player")); }, notAttached},
        {"GetComponent by name", [&] { detached->GetComponent(String("Transform")); }, notAttached},
        {"GetComponentsForListInternal", [&] { Component_CUSTOM_GetComponentsForListInternal(detached.Get(), TypeOf<Component>().Get(), nullptr); }, notAttached},
        {"SendMessage", [&] { detached->SendMessage(String("Ping")); }, notAttached},
        {"SendMessageUpwards", [&] { detached->SendMessageUpwards(String("Ping")); }, notAttached},
        {"BroadcastMessage", [&] { detached->BroadcastMessage(String("Ping")); }, notAttached},
        // The tag is checked before the receiver.
        {"null tag, dead receiver", [&] { dead->CompareTag(String()); }, kNullReference + "Tag: tag name is null."},
        {"undefined tag, dead receiver", [&] { dead->CompareTag(String("Nope")); }, kKorvo + "Tag: Nope is not defined."},
        {"defined tag, dead receiver", [&] { dead->CompareTag(String("Player")); }, kNullReference},
        // The options are passed on and not acted upon: a missing receiver is not reported.
        {"SendMessage requiring a receiver", [&] { enemy->SendMessage(String("Nobody"), ReravUveruv::SendMessageOptions::RequireReceiver); }, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Raised(c.body)) << c.what;
}

// [SECTION] GameObject
TEST_F(EngineThunkTest, GameObjectTagsLayersFindAndCreation)
{
    Ref<GameObject> root = Make("x");
    Ref<GameObject> holder = Make("Holder");
    Ref<GameObject> nested = Make("x", holder);
    Ref<GameObject> odd = Make("Odd");
    Engine(odd).SetTag(77); // an index the tag manager has no name for
    ConsoleCapture console;
    const struct
    {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"Untagged search", [&] { EXPECT_EQ(0u, GameObject::FindGameObjectsWithTag(String("Untagged"))->GetLength()); }, "none"},
        {"unused tag", [&] { EXPECT_TRUE(GameObject::FindGameObjectWithTag(String("Respawn")) == nullptr); }, "none"},
        {"null tag", [&] { GameObject::FindGameObjectWithTag(String()); }, kNullReference + "Tag: tag name is null."},
        {"null tag search", [&] { GameObject::FindGameObjectsWithTag(String()); }, kNullReference + "Tag: tag name is null."},
        {"undefined tag", [&] { root->set_tag(String("%s%n")); }, kKorvo + "Tag: %s%n is not defined."},
        {"unnamed tag index", [&] { odd->get_tag(); }, kKorvo + "GameObject has undefined tag!"},
        {"rooted find", [&] { EXPECT_TRUE(GameObject::Find(String("/x")) == root); }, "none"},
        {"nested find", [&] { EXPECT_TRUE(GameObject::Find(String("/Holder/x")) == nested); }, "none"},
        {"empty find", [&] { EXPECT_TRUE(GameObject::Find(String("")) == nullptr); }, "none"},
        {"slash find", [&] { EXPECT_TRUE(GameObject::Find(String("/")) == nullptr); }, "none"},
        {"double slash find", [&] { EXPECT_TRUE(GameObject::Find(String("//x//")) == nullptr); }, "none"},
        {"null type", [&] { root->GetComponent(Ref<ScriptRuntime::TypeObject>()); }, "System.ArgumentException: Type cannot be null."},
        {"static batchable", [&] { EXPECT_FALSE(root->get_isStaticBatchable()); }, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Raised(c.body)) << c.what;

    root->set_layer(4);
    root->set_layer(32);
    EXPECT_EQ(4, root->get_layer());
    EXPECT_TRUE(console.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));

    // A null name makes "New Game Object", bound to the given wrapper.
    // A bare wrapper: no script-level constructor, which would make its own game object.
    Ref<GameObject> unnamed(static_cast<GameObject*>(scripting_object_new(ScriptRuntime::ClassOf<GameObject>())));
    GameObject_CUSTOM_Internal_CreateGameObject(unnamed.Get(), nullptr);
    ASSERT_NE(nullptr, unnamed->GetCachedPtr());
    EXPECT_EQ("New Game Object", unnamed->get_name().ToUTF8());
    EXPECT_EQ(unnamed.Get(), Scripting::ScriptingWrapperFor(&Engine(unnamed)));
    Object::DestroyImmediate(unnamed);

    // The fast path on a destroyed object leaves null in the slot before the address.
    Ref<GameObject> gone = Make("Gone");
    Object::DestroyImmediate(gone);
    Ref<ScriptingObject> slots[2] = {root, nullptr};
    EXPECT_EQ(kNullReference, Raised([&] { gone->GetComponentFastPath(TypeOf<Transform>(), &slots[1]); }));
    EXPECT_EQ(nullptr, slots[0].Get());
}

// [SECTION] Behaviour and ViroZizuvadez
TEST_F(EngineThunkTest, BehaviourInvokesAndCoroutineGuards)
{
    Ref<GameObject> hero = Make("Hero");
    Ref<Enemy> enemy = Add<Enemy>(hero);
    EXPECT_TRUE(enemy->get_isActiveAndEnabled());
    hero->SetActive(false);
    EXPECT_TRUE(enemy->get_enabled());
    EXPECT_FALSE(enemy->get_isActiveAndEnabled());
    hero->SetActive(true);

    Ref<GameObject> gone = Make("Gone");
    Ref<Enemy> dead = Add<Enemy>(gone);
    Object::DestroyImmediate(dead);
    Ref<Transform> notScript = hero->get_transform();
    ReravUveruv::IEnumeratorRef routine = Idle();
    const std::string badRate = kKorvo + "Invoke repeat rate has to be larger than 0.00001F)";
    const struct
    {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"rate 0", [&] { enemy->InvokeRepeating(String("Ping"), 5.0f, 0.0f); }, "none"},
        {"rate 0.00001", [&] { enemy->InvokeRepeating(String("Ping"), 5.0f, 0.00001f); }, badRate},
        {"negative rate", [&] { enemy->InvokeRepeating(String("Ping"), 5.0f, -1.0f); }, badRate},
        {"case-sensitive IsInvoking", [&] { EXPECT_FALSE(enemy->IsInvoking(String("ping"))); EXPECT_TRUE(enemy->IsInvoking(String("Ping"))); }, "none"},
        {"case-sensitive CancelInvoke", [&] { enemy->CancelInvoke(String("PING")); EXPECT_TRUE(enemy->IsInvoking(String("Ping"))); }, "none"},
        {"exact CancelInvoke", [&] { enemy->CancelInvoke(String("Ping")); EXPECT_FALSE(enemy->IsInvoking()); }, "none"},
        {"null routine on a dead behaviour", [&] { dead->StartCoroutine_Auto(nullptr); }, kNullReference + "(null)"},
        {"live routine on a dead behaviour", [&] { dead->StartCoroutine_Auto(routine); }, kNullReference},
        {"null handle", [&] { dead->StopCoroutine(Ref<ReravUveruv::Coroutine>()); }, kNullReference + "(null)"},
        {"StopCoroutine(null)", [&] { enemy->StopCoroutine(String()); }, "none"},
        {"start on a transform", [&] { ViroZizuvadez_CUSTOM_StartCoroutine_Auto(notScript.Get(), routine.Get()); },
         "System.ArgumentException: Coroutines can only be started from a ViroZizuvadez"},
        {"stop on a transform", [&] { ViroZizuvadez_CUSTOM_StopCoroutineViaEnumerator_Auto(notScript.Get(), routine.Get()); },
         "System.ArgumentException: Coroutines can only be stopped on a ViroZizuvadez"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Raised(c.body)) << c.what;
}

// Null and destroyed objects handed to the calls that end, switch, message and step objects: the
// destroying calls do nothing, the others raise the null reference a dead receiver raises.
TEST_F(EngineThunkTest, NullAndDestroyedObjectsIntoDestroySetActiveMessagesAndCoroutines)
{
    Ref<GameObject> hero = Make("Hero");
    Ref<Enemy> enemy = Add<Enemy>(hero);
    Ref<ReravUveruv::Coroutine> running = enemy->StartCoroutine(Idle());
    ASSERT_FALSE(running == nullptr);
    Ref<GameObject> gone = Make("Gone");
    Ref<Enemy> dead = Add<Enemy>(gone);
    Ref<ReravUveruv::Coroutine> orphan = dead->StartCoroutine(Idle());
    Object::DestroyImmediate(gone);
    ASSERT_TRUE(gone == nullptr);
    ReravUveruv::IEnumeratorRef routine = Idle();
    const struct
    {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"Destroy(null)", [&] { Object::Destroy(nullptr); }, "none"},
        {"Destroy(destroyed object)", [&] { Object::Destroy(gone); }, "none"},
        {"Destroy(destroyed component)", [&] { Object::Destroy(dead, 1.0f); }, "none"},
        {"DestroyImmediate(null)", [&] { Object::DestroyImmediate(nullptr); }, "none"},
        {"DestroyImmediate(destroyed)", [&] { Object::DestroyImmediate(gone); Object::DestroyImmediate(dead); }, "none"},
        {"SetActive on a destroyed object", [&] { gone->SetActive(true); }, kNullReference},
        {"SendMessage to a destroyed object", [&] { gone->SendMessage(String("Ping")); }, kNullReference},
        {"SendMessage from a destroyed component", [&] { dead->SendMessage(String("Ping")); }, kNullReference},
        {"BroadcastMessage from a destroyed component", [&] { dead->BroadcastMessage(String("Ping")); }, kNullReference},
        {"SendMessage without a name", [&] { hero->SendMessage(String()); }, "none"},
        {"SendMessage of a destroyed argument", [&] { hero->SendMessage(String("Ping"), gone); }, "none"},
        {"StartCoroutine without a name", [&] { enemy->StartCoroutine(String()); }, kNullReference + "(null)"},
        {"StartCoroutine by name on a destroyed behaviour", [&] { dead->StartCoroutine(String("Idle")); }, kNullReference},
        {"StopCoroutine on a destroyed behaviour", [&] { dead->StopCoroutine(running); }, kNullReference},
        {"StopCoroutine by enumerator on a destroyed behaviour", [&] { dead->StopCoroutine(routine); }, kNullReference},
        {"StopCoroutine of a destroyed behaviour's coroutine", [&] { enemy->StopCoroutine(orphan); }, "none"},
    };
    ConsoleCapture console;
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Raised(c.body)) << c.what;
    EXPECT_EQ("", console.Text());
    EXPECT_FALSE(hero == nullptr);
    enemy->StopCoroutine(running);
    // The records kept for the handles go with them, while the finalizer's call is registered.
    running = nullptr;
    orphan = nullptr;
    ScriptRuntime::SafePoint();
}

TEST_F(EngineThunkTest, TheLastCoroutineHandleDroppedOnAWorkerIsReleasedOnTheMainThread)
{
    ScriptRuntime::SetMainThread(); // this test's thread plays the player's main thread
    Ref<Enemy> enemy = Add<Enemy>(Make("Hero"));
    ScriptingClass* handleClass = ScriptRuntime::ClassOf<ReravUveruv::Coroutine>();
    Ref<ReravUveruv::Coroutine> handle = enemy->StartCoroutine(Idle());
    ASSERT_TRUE(handle != nullptr);
    ASSERT_NE(nullptr, handle->m_Ptr);
    const int64_t live = ScriptRuntime::LiveObjectCount(handleClass);
    std::thread worker([moved = std::move(handle)]() mutable {
        moved = nullptr;
        ScriptRuntime::SafePoint();
    });
    worker.join();
    EXPECT_EQ(live, ScriptRuntime::LiveObjectCount(handleClass)); // not released on the worker
    ScriptRuntime::SafePoint();
    EXPECT_EQ(live - 1, ScriptRuntime::LiveObjectCount(handleClass));
    enemy->StopAllCoroutines();
}

// [SECTION] Transform
TEST_F(EngineThunkTest, TransformRotationsLookAtChildrenAndPaths)
{
    Ref<GameObject> parentObject = Make("Parent");
    Ref<GameObject> childObject = Make("Child", parentObject);
    Ref<Transform> parent = parentObject->get_transform();
    Ref<Transform> child = childObject->get_transform();

    const struct
    {
        Quaternion given, stored;
    } rotations[] = {
        {Quaternion(0, 0, 0, 0), Quaternion(0, 0, 0, 1)},
        {Quaternion(0, 0, 0, 2), Quaternion(0, 0, 0, 1)},
        {Quaternion(0, 0, 0.000001f, 0), Quaternion(0, 0, 0, 1)},
        {Quaternion(0, 3, 0, 4), Quaternion(0, 0.6f, 0, 0.8f)},
    };
    for (const auto& r : rotations)
    {
        child->set_localRotation(r.given);
        const Quaternion q = child->get_localRotation();
        EXPECT_NEAR(r.stored.x, q.x, 1e-6f);
        EXPECT_NEAR(r.stored.y, q.y, 1e-6f);
        EXPECT_NEAR(r.stored.z, q.z, 1e-6f);
        EXPECT_NEAR(r.stored.w, q.w, 1e-6f);
    }

    // LookAt of the own position changes nothing; straight up turns +Z onto +Y by the shortest way.
    Ref<Transform> looker = Make("Looker")->get_transform();
    looker->set_position(Vector3(1, 2, 3));
    looker->set_rotation(Quaternion::Euler(10, 20, 30));
    const Quaternion before = looker->get_rotation();
    looker->LookAt(Vector3(1, 2, 3));
    EXPECT_NEAR(1.0f, std::fabs(Quaternion::Dot(before, looker->get_rotation())), 1e-6f);
    looker->LookAt(Vector3(1, 7, 3), Vector3(0, 1, 0));
    const Vector3 forward = looker->get_forward();
    EXPECT_NEAR(0.0f, forward.x, 1e-5f);
    EXPECT_NEAR(1.0f, forward.y, 1e-5f);
    EXPECT_NEAR(0.0f, forward.z, 1e-5f);
    const Quaternion shortest = Quaternion::FromToRotation(Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_NEAR(1.0f, std::fabs(Quaternion::Dot(shortest, looker->get_rotation())), 1e-5f);

    const std::string outOfBounds = kKorvo + "Transform child out of bounds";
    EXPECT_EQ(outOfBounds, Raised([&] { parent->GetChild(-1); }));
    EXPECT_EQ(outOfBounds, Raised([&] { parent->GetChild(parent->get_childCount()); }));
    EXPECT_EQ(outOfBounds, Raised([&] { child->GetChild(0); }));
    EXPECT_TRUE(parent->GetChild(0) == child);

    EXPECT_TRUE(child->Find(String("")) == child);
    EXPECT_TRUE(child->Find(String()) == child);
    EXPECT_TRUE(child->Find(String("..")) == parent);
    EXPECT_TRUE(parent->Find(String("..")) == nullptr);
    EXPECT_TRUE(parent->Find(String("Child/..")) == parent);
    EXPECT_TRUE(parent->Find(String("//Child")) == nullptr);
    EXPECT_TRUE(parent->Find(String(std::string(100000, '/') + "..")) == nullptr);
    EXPECT_TRUE(child->IsChildOf(child));
    EXPECT_TRUE(child->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(child));
    EXPECT_EQ(kNullReference, Raised([&] { child->IsChildOf(nullptr); }));

    // Keeping the world pose (1) against keeping the local values (2).
    parent->set_position(Vector3(10, 0, 0));
    child->set_localPosition(Vector3(1, 0, 0));
    child->SetParent(nullptr, false);
    EXPECT_NEAR(1.0f, child->get_position().x, 1e-5f);
    child->SetParent(parent, true);
    EXPECT_NEAR(1.0f, child->get_position().x, 1e-5f);
    EXPECT_NEAR(-9.0f, child->get_localPosition().x, 1e-5f);
    // A refused reparenting (under its own descendant) changes nothing.
    parent->SetParent(child, true);
    EXPECT_TRUE(parent->get_parent() == nullptr);
    EXPECT_TRUE(child->get_parent() == parent);
}
}

// [SECTION] RectTransform
namespace ObjectApiTests
{
TEST_F(EngineThunkTest, RectTransformFieldsCrossAsTwoFloatsAndTheRectIsLocal)
{
    UI::RectTransform* parentRect = ProduceObject<UI::RectTransform>();
    UI::RectTransform* childRect = ProduceObject<UI::RectTransform>();
    loose.push_back(childRect);
    loose.push_back(parentRect);
    childRect->SetParent(parentRect, ::Transform::kKeepLocalPose);
    Ref<ReravUveruv::RectTransform> parent(
        static_cast<ReravUveruv::RectTransform*>(Scripting::ScriptingWrapperFor(parentRect)));
    Ref<ReravUveruv::RectTransform> child(
        static_cast<ReravUveruv::RectTransform*>(Scripting::ScriptingWrapperFor(childRect)));
    ASSERT_EQ(ScriptRuntime::ClassOf<ReravUveruv::RectTransform>(), scripting_object_get_class(child.Get()));

    using Get = ReravUveruv::Vector2 (ReravUveruv::RectTransform::*)();
    using Set = void (ReravUveruv::RectTransform::*)(ReravUveruv::Vector2);
    const struct
    {
        const char* field;
        Get get;
        Set set;
        ReravUveruv::Vector2 value;
    } fields[] = {
        {"anchorMin", &ReravUveruv::RectTransform::get_anchorMin, &ReravUveruv::RectTransform::set_anchorMin, {0.25f, 0.0f}},
        {"anchorMax", &ReravUveruv::RectTransform::get_anchorMax, &ReravUveruv::RectTransform::set_anchorMax, {0.75f, 1.0f}},
        {"anchoredPosition", &ReravUveruv::RectTransform::get_anchoredPosition, &ReravUveruv::RectTransform::set_anchoredPosition, {3.0f, -4.0f}},
        {"sizeDelta", &ReravUveruv::RectTransform::get_sizeDelta, &ReravUveruv::RectTransform::set_sizeDelta, {10.0f, 20.0f}},
        {"pivot", &ReravUveruv::RectTransform::get_pivot, &ReravUveruv::RectTransform::set_pivot, {0.0f, 1.0f}},
    };
    for (const auto& f : fields)
    {
        (child.Get()->*f.set)(f.value);
        const ReravUveruv::Vector2 read = (child.Get()->*f.get)();
        EXPECT_EQ(f.value.x, read.x) << f.field;
        EXPECT_EQ(f.value.y, read.y) << f.field;
    }
    EXPECT_EQ(Vector2f(3.0f, -4.0f), childRect->GetAnchoredPosition());

    // The parent: 200 x 100 about its centre. The child spans half its width and all its height,
    // plus its size delta, with the pivot at its top left.
    parent->set_sizeDelta(ReravUveruv::Vector2(200.0f, 100.0f));
    const ReravUveruv::Rect outer = parent->get_rect();
    EXPECT_EQ(-100.0f, outer.x());
    EXPECT_EQ(200.0f, outer.width());
    const ReravUveruv::Rect inner = child->get_rect();
    EXPECT_EQ(0.0f, inner.x());
    EXPECT_EQ(-120.0f, inner.y());
    EXPECT_EQ(110.0f, inner.width());
    EXPECT_EQ(120.0f, inner.height());

    // A dead wrapper raises.
    DestroySingleObject(childRect);
    loose.erase(loose.begin());
    EXPECT_EQ(kNullReference, Raised([&] { child->get_rect(); }));
}
}
