// Behaviour's enabled state and the update managers' ordered, change-tolerant passes.

#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Korvo::GameObject;

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override { BehaviourCalls().clear(); }
    void TearDown() override
    {
        for (GameObject* go : m_Objects)
            DestroyHierarchyNow(go);
    }
    Light* Make(const char* name, int order, bool active = true)
    {
        GameObject* go = MakeObject(name);
        m_Objects.push_back(go);
        if (active)
            go->Activate();
        Light* light = ProduceObject<Light>();
        light->m_ExecutionOrder = order;
        go->AddComponentInternal(light);
        return light;
    }
    std::vector<GameObject*> m_Objects;
};

TEST_F(BehaviourTest, ExecutionOrderThenAddOrder)
{
    Make("b", 100);
    Make("a", -100);
    Make("c", 0);
    Make("d", 0);
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetUpdateManager().Update(); // empty: nothing
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "b.Update",
                                                          "a.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate",
                                                          "b.FixedUpdate", "a.LateUpdate", "c.LateUpdate",
                                                          "d.LateUpdate", "b.LateUpdate"}));
}

TEST_F(BehaviourTest, EnabledStateCallsTheManagerOnce)
{
    Light* light = Make("x", 0);
    EXPECT_TRUE(light->IsAddedToManager());
    EXPECT_EQ(light->m_AddCalls, 1);
    light->SetEnabled(true);
    EXPECT_EQ(light->m_AddCalls, 1);
    light->SetEnabled(false);
    light->SetEnabled(false);
    EXPECT_EQ(light->m_RemoveCalls, 1);
    light->SetEnabled(true);
    EXPECT_EQ(light->m_AddCalls, 2);
    light->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(light->IsAddedToManager());
    EXPECT_EQ(light->m_RemoveCalls, 2);

    Light* inactive = Make("y", 0, false);
    EXPECT_FALSE(inactive->IsAddedToManager());
    inactive->SetEnabled(false);
    inactive->SetEnabled(true);
    EXPECT_EQ(inactive->m_AddCalls + inactive->m_RemoveCalls, 0);
    inactive->GetGameObject().Activate();
    EXPECT_TRUE(inactive->IsAddedToManager());
}

TEST_F(BehaviourTest, ChangesDuringAPass)
{
    Light* a = Make("a", 0);
    Light* b = Make("b", 0);
    Light* c = Make("c", 0);
    Light* late = Make("late", 0);
    late->SetEnabled(false);
    // a disables b before its turn and enables `late`; c re-enables itself.
    a->m_OnUpdate = [&] {
        b->SetEnabled(false);
        late->SetEnabled(true);
    };
    c->m_OnUpdate = [&] {
        c->SetEnabled(false);
        c->SetEnabled(true);
    };
    GetBehaviourManager().Update();
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{"a.Update", "c.Update"}));
    BehaviourCalls().clear();
    a->m_OnUpdate = nullptr;
    c->m_OnUpdate = nullptr;
    b->SetEnabled(true);
    GetBehaviourManager().Update();
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{"a.Update", "late.Update", "c.Update", "b.Update"}));
}

TEST_F(BehaviourTest, DestroyedDuringAPassIsNotCalled)
{
    Light* a = Make("a", 0);
    Make("b", 0);
    a->m_OnUpdate = [&] {
        DestroyHierarchyNow(m_Objects[1]);
        m_Objects.erase(m_Objects.begin() + 1);
    };
    GetBehaviourManager().Update();
    EXPECT_EQ(BehaviourCalls(), std::vector<std::string>{"a.Update"});
}
// A long pass: members destroyed or disabled ahead of the walk, members that had their turn leaving,
// and a nested pass of the same manager that leaves fewer members than the outer walk has visited.
TEST_F(BehaviourTest, LongPassWithChangesAheadOfTheWalk)
{
    std::vector<Light*> lights;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
    {
        names.push_back("L" + std::to_string(i));
        lights.push_back(Make(names.back().c_str(), 0));
    }
    GetBehaviourManager().Update();
    ASSERT_EQ(BehaviourCalls().size(), 40u);
    BehaviourCalls().clear();

    auto destroy = [&](int i) {
        GameObject* go = &lights[i]->GetGameObject();
        std::erase(m_Objects, go);
        DestroyHierarchyNow(go);
    };
    lights[0]->m_OnUpdate = [&] {
        destroy(5);
        destroy(13);
        lights[20]->SetEnabled(false);
    };
    bool nested = false;
    lights[30]->m_OnUpdate = [&] {
        for (int i = 0; i < 36; ++i)
            if (i != 5 && i != 13 && i != 30)
                lights[i]->SetEnabled(false);
        if (!nested)
        {
            nested = true;
            GetBehaviourManager().Update();
        }
    };
    GetBehaviourManager().Update();
    std::vector<std::string> expected;
    for (int i = 0; i <= 30; ++i)
        if (i != 5 && i != 13 && i != 20)
            expected.push_back(names[i] + ".Update");
    for (int i : {30, 36, 37, 38, 39, 36, 37, 38, 39})
        expected.push_back(names[i] + ".Update");
    EXPECT_EQ(BehaviourCalls(), expected);

    BehaviourCalls().clear();
    lights[0]->m_OnUpdate = nullptr;
    lights[30]->m_OnUpdate = nullptr;
    lights[20]->SetEnabled(true);
    lights[1]->SetEnabled(true);
    GetBehaviourManager().Update();
    EXPECT_EQ(BehaviourCalls(), (std::vector<std::string>{"L30.Update", "L36.Update", "L37.Update", "L38.Update",
                                                          "L39.Update", "L20.Update", "L1.Update"}));
}
// Members enabled during a walk and taken in by a nested pass of the same manager (the live members
// grow under the outer walk): the nested pass calls them, and the outer walk goes on from its place
// and reaches them as well; the next pass calls everyone once, in order.
TEST_F(BehaviourTest, NestedPassTakesInMembersEnabledDuringTheWalk)
{
    std::vector<std::string> names;
    std::vector<Light*> lights;
    for (int i = 0; i < 4; ++i)
    {
        names.push_back("L" + std::to_string(i));
        lights.push_back(Make(names.back().c_str(), 0));
    }
    GetBehaviourManager().Update();
    std::vector<Light*> waiting;
    for (int i = 0; i < 20; ++i)
    {
        names.push_back("N" + std::to_string(i));
        waiting.push_back(Make(names.back().c_str(), 0));
        waiting.back()->SetEnabled(false);
    }
    BehaviourCalls().clear();
    bool nested = false;
    lights[1]->m_OnUpdate = [&] {
        if (nested)
            return;
        nested = true;
        for (Light* light : waiting)
            light->SetEnabled(true);
        GetBehaviourManager().Update();
    };
    GetBehaviourManager().Update();
    std::vector<std::string> expected = {"L0.Update", "L1.Update"};
    for (const std::string& name : names)
        expected.push_back(name + ".Update");
    for (size_t i = 2; i < names.size(); ++i)
        expected.push_back(names[i] + ".Update");
    EXPECT_EQ(BehaviourCalls(), expected);

    BehaviourCalls().clear();
    lights[1]->m_OnUpdate = nullptr;
    GetBehaviourManager().Update();
    expected.clear();
    for (const std::string& name : names)
        expected.push_back(name + ".Update");
    EXPECT_EQ(BehaviourCalls(), expected);
}
}
