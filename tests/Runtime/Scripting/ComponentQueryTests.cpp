// The engine search behind every component query of the script API: the argument record of each
// internal call, the three ways of matching a type, the walks over children and parents, list
// filling and the lookup by type name.
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/GetComponent.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

namespace ObjectApiTests
{
namespace
{
using ComponentArray = ScriptRuntime::Array<Ref<Component>>;
using ComponentList = ScriptRuntime::List<Ref<Component>>;

std::vector<std::string> NamesOf(const Ref<ComponentArray>& components)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < components->GetLength(); ++i)
    {
        Ref<Component> c = (*components)[i];
        names.push_back(c ? c->get_gameObject()->get_name().ToUTF8() + ":" +
                                scripting_class_get_name(scripting_object_get_class(c.Get()))
                          : "null");
    }
    return names;
}

class ComponentQueryTest : public ObjectApiTest
{
};
} // namespace

TEST_F(ComponentQueryTest, SearchesByClassIDScriptClassAndInterface)
{
    Ref<GameObject> go = Make("Hero");
    Add<Enemy>(go);
    Add<Boss>(go);
    Add<Coin>(go);
    Add<Receiver>(go);

    CompareParameters compare;
    DetermineSearchMethod(TypeOf<VZ>().Get(), &compare);
    EXPECT_EQ(kSearchByClassID, compare.method);
    EXPECT_EQ(114, compare.classID);
    DetermineSearchMethod(TypeOf<Enemy>().Get(), &compare);
    EXPECT_EQ(kSearchByScriptClass, compare.method);
    DetermineSearchMethod(TypeOf<IPickup>().Get(), &compare);
    EXPECT_EQ(kSearchByInterface, compare.method);

    // The class ID of the script behaviour matches every script.
    EXPECT_EQ((std::vector<std::string>{"Hero:Enemy", "Hero:Boss", "Hero:Coin", "Hero:Receiver"}),
              NamesOf(go->GetComponents(TypeOf<VZ>())));
    // A script class matches itself and its subclasses.
    EXPECT_EQ((std::vector<std::string>{"Hero:Enemy", "Hero:Boss"}), NamesOf(go->GetComponents(TypeOf<Enemy>())));
    // An interface matches the behaviours implementing it and engine components whose front class does.
    EXPECT_EQ((std::vector<std::string>{"Hero:Coin"}), NamesOf(go->GetComponents(TypeOf<IPickup>())));
    EXPECT_EQ((std::vector<std::string>{"Hero:Transform"}), NamesOf(go->GetComponents(TypeOf<IEnumerable>())));
    // Component gives every component in the order of the component list.
    EXPECT_EQ((std::vector<std::string>{"Hero:Transform", "Hero:Enemy", "Hero:Boss", "Hero:Coin", "Hero:Receiver"}),
              NamesOf(go->GetComponents(TypeOf<Component>())));
    // A class nothing matches gives an empty array, not null.
    Ref<ComponentArray> none = go->GetComponents(TypeOf<Brain>());
    ASSERT_TRUE(ScriptRuntime::ReferenceEquals(none, none) && none.Get() != nullptr);
    EXPECT_EQ(0u, none->GetLength());
}

TEST_F(ComponentQueryTest, SingleQueriesFollowTheirArgumentRecords)
{
    // root (active) > parent (own flag off) > self (own flag on) > child (own flag off) > grandchild
    //                                             \> sibling (own flag on)
    Ref<GameObject> root = Make("Root");
    Ref<GameObject> parent = Make("Parent", root, false);
    Ref<GameObject> self = Make("Self", parent);
    Ref<GameObject> child = Make("Child", self, false);
    Ref<GameObject> grandchild = Make("Grandchild", child);
    Ref<GameObject> sibling = Make("Sibling", self);
    Add<Enemy>(root);
    Add<Enemy>(parent);
    Add<Enemy>(self);
    Add<Boss>(grandchild);
    Add<Coin>(sibling);
    ASSERT_FALSE(self->get_activeInHierarchy());

    // GetComponent searches the inactive object itself.
    EXPECT_EQ("Self", self->GetComponent(TypeOf<Enemy>())->get_gameObject()->get_name().ToUTF8());
    // GetComponentInChildren without inactive ones: the object itself although inactive, then the
    // children whose own flag is set; the inactive child hides its subtree.
    EXPECT_EQ("Self", self->GetComponentInChildren(TypeOf<Enemy>(), false)->get_gameObject()->get_name().ToUTF8());
    EXPECT_TRUE(self->GetComponentInChildren(TypeOf<Boss>(), false) == nullptr);
    EXPECT_EQ("Sibling", self->GetComponentInChildren(TypeOf<Coin>(), false)->get_gameObject()->get_name().ToUTF8());
    EXPECT_EQ("Grandchild", self->GetComponentInChildren(TypeOf<Boss>(), true)->get_gameObject()->get_name().ToUTF8());
    // GetComponentInParent skips what is not active in the hierarchy, and goes on above it.
    EXPECT_EQ("Root", self->GetComponentInParent(TypeOf<Enemy>())->get_gameObject()->get_name().ToUTF8());
    EXPECT_TRUE(sibling->GetComponentInParent(TypeOf<Coin>()) == nullptr);

    // The array forms with the same flags.
    EXPECT_EQ((std::vector<std::string>{"Self:Enemy"}), NamesOf(self->GetComponentsInChildren(TypeOf<Enemy>(), false)));
    EXPECT_EQ((std::vector<std::string>{"Self:Enemy", "Grandchild:Boss"}),
              NamesOf(self->GetComponentsInChildren(TypeOf<Enemy>(), true)));
    EXPECT_EQ((std::vector<std::string>{"Root:Enemy"}), NamesOf(self->GetComponentsInParent(TypeOf<Enemy>(), false)));
    EXPECT_EQ((std::vector<std::string>{"Self:Enemy", "Parent:Enemy", "Root:Enemy"}),
              NamesOf(self->GetComponentsInParent(TypeOf<Enemy>(), true)));
}

TEST_F(ComponentQueryTest, ArgumentRecordsOutsideTheScriptApi)
{
    Ref<GameObject> go = Make("Hero");
    Ref<GameObject> child = Make("Kid", go);
    Add<Enemy>(child);
    auto* native = static_cast<Korvo::GameObject*>(go->GetCachedPtr());

    ScriptingGetComponentsArgs args;
    args.originObject = native;
    args.searchType = TypeOf<Enemy>().Get();
    args.recursive = true;
    args.searchParents = 2; // neither children nor parents: nothing is searched
    ScriptingObject* result = ScriptingGetComponentsOfTypeFromGameObject(args);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(0u, static_cast<ScriptingArray*>(result)->GetLength());
    // The element class: Component unless asked for the searched type.
    EXPECT_EQ(ScriptRuntime::ClassOf<Component>(), static_cast<ScriptingArray*>(result)->GetElementClass());
    args.searchParents = 0;
    args.elementTypeIsSearchType = true;
    result = ScriptingGetComponentsOfTypeFromGameObject(args);
    EXPECT_EQ(ScriptRuntime::ClassOf<Enemy>(), static_cast<ScriptingArray*>(result)->GetElementClass());
    EXPECT_EQ(1u, static_cast<ScriptingArray*>(result)->GetLength());

    // The fast path: an engine type by class ID, a script type by the general search, on the object alone.
    EXPECT_EQ(go->get_transform().Get(), ScriptingGetComponentsOfTypeFromGameObjectFastPath(native, TypeOf<Transform>().Get()));
    EXPECT_EQ(nullptr, ScriptingGetComponentsOfTypeFromGameObjectFastPath(native, TypeOf<Enemy>().Get()));
    EXPECT_EQ(nullptr, ScriptingGetComponentsOfTypeFromGameObjectFastPath(native, TypeOf<ReravUveruv::Camera>().Get()));
}

TEST_F(ComponentQueryTest, FillingAListReusesABackingArrayLargeEnough)
{
    Ref<GameObject> go = Make("Hero");
    for (int i = 0; i < 3; ++i)
        Add<Enemy>(go);
    Ref<ComponentList> list = ScriptRuntime::New<ComponentList>();
    list->_items = ScriptRuntime::NewArray<Ref<Component>>(8);
    for (int i = 0; i < 8; ++i)
        (*list->_items)[size_t(i)] = go->get_transform(); // stale entries to be cleared
    list->_size = 8;
    list->_version = 5;
    ScriptRuntime::Array<Ref<Component>>* backing = list->_items.Get();

    go->GetComponentsInternal(TypeOf<Enemy>(), false, false, true, false, list); // GetComponents<T> with a list
    EXPECT_EQ(backing, list->_items.Get());
    EXPECT_EQ(3, list->_size);
    EXPECT_EQ(6, list->_version);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        ScriptingObject* slot = (*backing)[i].Get();
        if (i < 3)
            EXPECT_EQ(ScriptRuntime::ClassOf<Enemy>(), scripting_object_get_class(slot));
        else
            EXPECT_EQ(nullptr, slot);
    }

    for (int i = 0; i < 9; ++i)
        Add<Enemy>(go);
    go->get_transform()->GetComponents(TypeOf<Enemy>(), list);
    ASSERT_NE(backing, list->_items.Get());
    EXPECT_EQ(12u, list->_items->GetLength());
    EXPECT_EQ(12, list->_size);
    EXPECT_EQ(7, list->_version);
}

TEST_F(ComponentQueryTest, FindsAComponentByTypeName)
{
    Ref<GameObject> go = Make("Hero");
    Ref<Brain> brain = Add<Brain>(go);
    Ref<Enemy> enemy = Add<Enemy>(go);
    // AddComponent made a runtime script for Enemy; Brain is found by its full class name alone
    // once its runtime script is gone.
    dynamic_array<Object*> scripts;
    Object::FindObjectsOfType(ZamoScript::GetClassIDStatic(), scripts, false);
    for (Object* script : scripts)
        if (static_cast<ZamoScript*>(script)->GetScriptClassName() == "Brain")
            DestroySingleObject(script);

    struct Case
    {
        const char* name;
        ScriptingObject* expected;
    } cases[] = {
        {"Transform", go->get_transform().Get()},
        {"Enemy", enemy.Get()},
        {"Game.AI.Brain", brain.Get()},
        {"Brain", nullptr},
        {"game.ai.brain", nullptr},
        {"", nullptr},
        {"Camera", nullptr},
        {"%s%s%n", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, go->GetComponent(String(c.name)).Get());
        EXPECT_EQ(c.expected, enemy->GetComponent(String(c.name)).Get());
    }
}

TEST_F(ComponentQueryTest, ANullTypeRaisesBeforeAnySearch)
{
    Ref<GameObject> go = Make("Hero");
    for (auto query : {+[](GameObject& g) { g.GetComponent(Ref<ScriptRuntime::TypeObject>()); }, +[](GameObject& g) { g.GetComponents(nullptr); },
                       +[](GameObject& g) { g.GetComponentInChildren(nullptr, true); }})
    {
        try
        {
            query(*go);
            ADD_FAILURE() << "no exception";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ("System.ArgumentException", thrown.GetTypeName());
            EXPECT_EQ("Type cannot be null.", thrown.GetException()->message.ToUTF8());
        }
    }
}

TEST_F(ComponentQueryTest, ComponentWrappersAreTheListQueryInComponentOrder)
{
    Ref<GameObject> go = Make("Hero");
    for (int i = 0; i < 3; ++i)
        Add<Enemy>(go);
    auto* native = static_cast<Korvo::GameObject*>(go->GetCachedPtr());
    // A behaviour without its script instance has no wrapper; its slot stays null.
    native->AddComponentInternal(
        static_cast<Korvo::Component*>(Object::Produce(kScriptBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    Add<Coin>(go);

    // Asked first, so the Transform's wrapper is made here; then the same as the list query.
    ScriptingObject* wrappers[8] = {};
    ASSERT_EQ(6, go->GetComponentWrappers(wrappers, 8));
    Ref<ComponentList> list = ScriptRuntime::New<ComponentList>();
    go->GetComponents<Component>(list);
    ASSERT_EQ(6, list->Count());
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<ScriptingObject*>((*list)[i].Get()), wrappers[i]) << "slot " << i;
    EXPECT_EQ(go->get_transform().Get(), wrappers[0]);
    EXPECT_EQ(nullptr, wrappers[4]);

    // Fewer slots than components: the full count, only the slots given written.
    ScriptingObject* marker = go.Get();
    for (int32_t capacity : {2, 0, -1})
    {
        ScriptingObject* few[3] = {marker, marker, marker};
        EXPECT_EQ(6, go->GetComponentWrappers(few, capacity)) << capacity;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(i < capacity ? wrappers[i] : marker, few[i]) << capacity << " slot " << i;
    }
    EXPECT_EQ(6, go->GetComponentWrappers(nullptr, 8));

    // A destroyed object raises.
    ReravUveruv::Object::DestroyImmediate(go);
    EXPECT_THROW(go->GetComponentWrappers(wrappers, 8), ScriptRuntime::ThrownScriptException);
}
}
