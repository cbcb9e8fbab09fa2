// The front classes Object, ScriptableObject, Behaviour, TrackedReference, Component and GameObject:
// the null semantics of destroyed objects, instantiation, search and the typed component queries.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/SceneManager/SceneManager.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

namespace ObjectApiTests
{
namespace
{
using ReravUveruv::Object;
using ReravUveruv::TrackedReference;
using ScriptRuntime::ReferenceEquals;

class ObjectFrontTest : public ObjectApiTest
{
};

std::string ExceptionOf(void (*body)(const Ref<GameObject>&), const Ref<GameObject>& go)
{
    try
    {
        body(go);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName();
    }
    return "none";
}
} // namespace

// [SECTION] Object
TEST_F(ObjectFrontTest, ADestroyedObjectComparesEqualToNullWhileItsReferenceIsNotNull)
{
    Ref<GameObject> doomed = Make("Doomed");
    Ref<GameObject> other = Make("Other");
    Ref<GameObject> live = Make("Live");
    const Ref<Object> sameWrapper = doomed;
    EXPECT_NE(0, doomed->GetInstanceID());
    EXPECT_TRUE(doomed == sameWrapper);
    EXPECT_FALSE(doomed == live);

    Object::DestroyImmediate(doomed);
    Object::DestroyImmediate(other);
    EXPECT_TRUE(doomed == nullptr);
    EXPECT_FALSE(bool(doomed));
    EXPECT_FALSE(Object::op_Implicit(doomed));
    EXPECT_TRUE(Object::op_Equality(doomed, nullptr));
    EXPECT_FALSE(ReferenceEquals(doomed, Ref<GameObject>()));
    EXPECT_EQ(0, doomed->GetInstanceID());
    EXPECT_EQ(0, doomed->GetHashCode());
    EXPECT_EQ(nullptr, doomed->GetCachedPtr());

    // Equals with an argument that is no Object compares it as null.
    String text("Doomed");
    EXPECT_TRUE(doomed->Equals(text.Get()));
    EXPECT_FALSE(live->Equals(text.Get()));
    EXPECT_TRUE(live->Equals(live.Get()));
    // Two destroyed objects are equal; a destroyed and a live one are not.
    EXPECT_TRUE(doomed == other);
    EXPECT_TRUE(Object::op_Equality(doomed, other));
    EXPECT_FALSE(doomed == live);
    EXPECT_TRUE(Object::op_Inequality(live, doomed));
    EXPECT_TRUE(Object::CompareBaseObjects(nullptr, nullptr));
}

TEST_F(ObjectFrontTest, InstantiateChecksItsArgumentBeforeAnyEngineCallAndCastsTheClone)
{
    Ref<GameObject> go = Make("Hero");
    Add<Enemy>(go);
    // The clone call would raise NullReferenceException for a null original: the argument check
    // comes first.
    try
    {
        Object::Instantiate(Ref<Object>());
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ("System.ArgumentException", thrown.GetTypeName());
    }
    EXPECT_THROW(Object::Instantiate<GameObject>(Ref<GameObject>()), ScriptRuntime::ThrownScriptException);

    Ref<GameObject> clone = Object::Instantiate<GameObject>(go);
    ASSERT_FALSE(clone == nullptr);
    EXPECT_EQ("Hero(Clone)", clone->get_name().ToUTF8());
    EXPECT_FALSE(clone == go);
    EXPECT_FALSE(clone->GetComponent<Enemy>() == nullptr);
    Ref<Object> placed = Object::Instantiate(go, ReravUveruv::Vector3(1, 2, 3), ReravUveruv::Quaternion::identity());
    EXPECT_EQ(2.0f, ScriptRuntime::StaticRefCast<GameObject>(placed)->get_transform()->get_position().y);
    // The clone of a game object is no Transform.
    try
    {
        Object::Instantiate<Transform>(go);
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ("System.InvalidCastException", thrown.GetTypeName());
    }
}

TEST_F(ObjectFrontTest, FindObjectOfTypeAndTheNameAndFlags)
{
    EXPECT_TRUE(Object::FindObjectOfType<Boss>() == nullptr);
    EXPECT_TRUE(Object::FindObjectOfType(TypeOf<Boss>()) == nullptr);
    Ref<GameObject> go = Make("Hero");
    Ref<Boss> boss = Add<Boss>(go);
    EXPECT_TRUE(Object::FindObjectOfType<Boss>() == boss);
    Ref<ScriptRuntime::Array<Ref<Enemy>>> enemies = Object::FindObjectsOfType<Enemy>();
    ASSERT_EQ(1u, enemies->GetLength());
    EXPECT_TRUE((*enemies)[0] == boss);

    go->set_name(String("Renamed"));
    EXPECT_EQ("Renamed", go->get_name().ToUTF8());
    go->set_hideFlags(ReravUveruv::HideFlags::DontSave);
    EXPECT_EQ(ReravUveruv::HideFlags::DontSave, go->get_hideFlags());
    EXPECT_EQ("Renamed (ReravUveruv.GameObject)", go->ToString().ToUTF8());
    EXPECT_TRUE(Object::DoesObjectWithInstanceIDExist(go->GetInstanceID()));
    const int id = go->GetInstanceID();
    Object::DontDestroyOnLoad(boss);
    const std::vector<int>& kept = GetSceneManager().GetDontDestroyOnLoadObjects();
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), id));
    GetSceneManager().ClearDontDestroyOnLoadObjects();
    // Hidden objects (flag 4 of DontSave) are left out of the searches.
    EXPECT_EQ(0u, Object::FindObjectsOfTypeIncludingAssets(TypeOf<GameObject>())->GetLength());
    go->set_hideFlags(ReravUveruv::HideFlags::None);
    EXPECT_EQ(1u, Object::FindObjectsOfTypeIncludingAssets(TypeOf<GameObject>())->GetLength());
    EXPECT_EQ(1u, Object::FindSceneObjectsOfType(TypeOf<Boss>())->GetLength());
    Object::DestroyImmediate(go);
    EXPECT_FALSE(Object::DoesObjectWithInstanceIDExist(id));
    // Calls through a destroyed receiver raise NullReferenceException.
    EXPECT_EQ("System.NullReferenceException", ExceptionOf([](const Ref<GameObject>& g) { g->get_name(); }, go));
}

TEST_F(ObjectFrontTest, TrackedReferencesCompareByTheirRecord)
{
    int record = 0;
    Ref<TrackedReference> a = ScriptRuntime::New<TrackedReference>();
    Ref<TrackedReference> b = ScriptRuntime::New<TrackedReference>();
    Ref<TrackedReference> gone = ScriptRuntime::New<TrackedReference>();
    a->ptr = &record;
    b->ptr = &record;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(TrackedReference::op_Equality(a.Get(), b.Get()));
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_TRUE(gone == nullptr);
    EXPECT_TRUE(TrackedReference::op_Equality(gone.Get(), nullptr));
    EXPECT_FALSE(TrackedReference::op_Implicit(gone.Get()));
    EXPECT_TRUE(TrackedReference::op_Implicit(a.Get()));
    EXPECT_FALSE(a == gone);
    EXPECT_FALSE(a->Equals(String("x").Get()));
    EXPECT_TRUE(gone->Equals(String("x").Get()));
}

// [SECTION] Behaviour, Component and GameObject
TEST_F(ObjectFrontTest, BehaviourEnabledState)
{
    Ref<GameObject> go = Make("Hero");
    Ref<Enemy> enemy = Add<Enemy>(go);
    EXPECT_TRUE(enemy->get_enabled());
    EXPECT_TRUE(enemy->get_isActiveAndEnabled());
    go->SetActive(false);
    EXPECT_FALSE(go->get_activeSelf());
    EXPECT_FALSE(enemy->get_isActiveAndEnabled());
    go->SetActive(true);
    enemy->set_enabled(false);
    EXPECT_FALSE(enemy->get_enabled());
    EXPECT_FALSE(enemy->get_isActiveAndEnabled());
}

TEST_F(ObjectFrontTest, TypedQueriesGiveNullForAbsentTypesAndFillListsAfresh)
{
    Ref<GameObject> go = Make("Hero");
    Ref<GameObject> hidden = Make("Hidden", go, false);
    Add<Enemy>(go);
    Add<Enemy>(hidden);
    EXPECT_TRUE(go->GetComponent<Boss>() == nullptr);
    EXPECT_TRUE(go->get_transform()->GetComponent<Boss>() == nullptr);
    EXPECT_TRUE(go->GetComponent<ReravUveruv::Camera>() == nullptr);
    EXPECT_TRUE(go->GetComponent<Transform>() == go->get_transform());
    EXPECT_TRUE(go->get_transform()->GetComponent<Transform>() == go->get_transform());
    EXPECT_TRUE(go->get_gameObject() == go);
    EXPECT_TRUE(ReferenceEquals(go->get_gameObject(), go));
    EXPECT_TRUE(go->get_transform()->get_gameObject() == go);

    EXPECT_EQ(1u, go->GetComponentsInChildren<Enemy>()->GetLength());
    EXPECT_EQ(2u, go->GetComponentsInChildren<Enemy>(true)->GetLength());
    EXPECT_EQ(1u, go->get_transform()->GetComponentsInChildren<Enemy>()->GetLength());
    EXPECT_EQ(2u, go->GetComponents<Component>()->GetLength());
    // The inactive object itself is passed over, its active parent is not.
    EXPECT_TRUE(hidden->GetComponentInParent<Enemy>() == go->GetComponent<Enemy>());
    EXPECT_FALSE(hidden->get_transform()->GetComponentInChildren<Enemy>(true) == nullptr);

    // The list forms keep only the latest result.
    Ref<ScriptRuntime::List<Ref<Enemy>>> enemies = ScriptRuntime::New<ScriptRuntime::List<Ref<Enemy>>>();
    go->GetComponentsInChildren<Enemy>(true, enemies);
    EXPECT_EQ(2, enemies->Count());
    go->GetComponentsInChildren<Enemy>(enemies);
    EXPECT_EQ(1, enemies->Count());
    EXPECT_EQ(nullptr, (*enemies->_items)[1].Get());
    go->get_transform()->GetComponents<Enemy>(enemies);
    EXPECT_EQ(1, enemies->Count());
    hidden->GetComponentsInParent<Enemy>(true, enemies);
    EXPECT_EQ(2, enemies->Count());
}

TEST_F(ObjectFrontTest, TagsLayersAndFindingGameObjects)
{
    TagManager* tags = ProduceObject<TagManager>();
    tags->Reset();
    SetManagerPtrInContext(kTagManager, tags);
    Ref<GameObject> player = Make("Player");
    Ref<GameObject> child = Make("Hand", player);
    Ref<GameObject> other = Make("Other");
    EXPECT_EQ("Untagged", player->get_tag().ToUTF8());
    player->set_tag(String("Player"));
    other->set_tag(String("Player"));
    EXPECT_EQ("Player", player->get_tag().ToUTF8());
    EXPECT_TRUE(player->get_transform()->CompareTag(String("Player")));
    EXPECT_EQ("Player", player->get_transform()->get_tag().ToUTF8());
    EXPECT_TRUE(GameObject::FindGameObjectWithTag(String("Player")) != nullptr);
    EXPECT_EQ(2u, GameObject::FindGameObjectsWithTag(String("Player"))->GetLength());
    EXPECT_TRUE(GameObject::FindWithTag(String("Finish")) == nullptr);
    // An undefined tag is only looked up, and refused.
    EXPECT_THROW(player->set_tag(String("%s%n")), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ("Player", player->get_tag().ToUTF8());
    EXPECT_TRUE(GameObject::Find(String("Player/Hand")) == child);
    EXPECT_TRUE(GameObject::Find(String("Nobody")) == nullptr);
    player->set_layer(5);
    EXPECT_EQ(5, player->get_layer());
    EXPECT_FALSE(player->get_isStaticBatchable());
    SetManagerPtrInContext(kTagManager, nullptr);
    DestroySingleObject(tags);
}

TEST_F(ObjectFrontTest, TheConstructorWithTypesAddsThemInOrderAfterTheTransform)
{
    auto types = ScriptRuntime::NewArray<Ref<ScriptRuntime::TypeObject>>(3);
    (*types)[0] = TypeOf<Coin>();
    (*types)[1] = TypeOf<Enemy>();
    (*types)[2] = TypeOf<Receiver>();
    Ref<GameObject> go = GameObject::New(String("Built"), types);
    Ref<ScriptRuntime::Array<Ref<Component>>> components = go->GetComponents(TypeOf<Component>());
    ASSERT_EQ(4u, components->GetLength());
    EXPECT_EQ(ScriptRuntime::ClassOf<Transform>(), scripting_object_get_class((*components)[0].Get()));
    EXPECT_EQ(ScriptRuntime::ClassOf<Coin>(), scripting_object_get_class((*components)[1].Get()));
    EXPECT_EQ(ScriptRuntime::ClassOf<Enemy>(), scripting_object_get_class((*components)[2].Get()));
    EXPECT_EQ(ScriptRuntime::ClassOf<Receiver>(), scripting_object_get_class((*components)[3].Get()));
    // A null array raises once the game object exists.
    EXPECT_THROW(GameObject::New(String("Half"), nullptr), ScriptRuntime::ThrownScriptException);
    EXPECT_FALSE(GameObject::Find(String("Half")) == nullptr);
}

TEST_F(ObjectFrontTest, ADetachedOrDestroyedReceiverRaisesNullReference)
{
    Ref<GameObject> go = Make("Hero");
    Ref<Enemy> enemy = Add<Enemy>(go);
    Object::DestroyImmediate(enemy);
    try
    {
        enemy->GetComponent<Transform>();
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.GetTypeName());
    }
    EXPECT_THROW(enemy->get_transform(), ScriptRuntime::ThrownScriptException);
    EXPECT_THROW(enemy->GetComponents(TypeOf<Component>()), ScriptRuntime::ThrownScriptException);
}
}
