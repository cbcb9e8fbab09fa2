// Adding script behaviours through a small test script layer: script-type refusals, the
// one-per-game-object rule and the component types a script class requires.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <cstring>

struct ScriptingClass
{
    const char* name;
    const char* space;
    ScriptingClass* base;
    ScriptingClass* disallowing;
    std::vector<ScriptingClass*> required;
    int scriptType;
    bool hasScript;
};

namespace
{
using Korvo::Component;
using Korvo::GameObject;

ScriptingClass* ClassOf(Component& c)
{
    return static_cast<ViroZizuvadez&>(c).m_Class;
}
void SetClass(Component& c, ScriptingClass* cls)
{
    static_cast<ViroZizuvadez&>(c).m_Class = cls;
}
const char* Name(ScriptingClass* cls)
{
    return cls->name;
}
const char* Space(ScriptingClass* cls)
{
    return cls->space;
}
bool IsSubclassOf(ScriptingClass* cls, ScriptingClass* base)
{
    for (ScriptingClass* c = cls; c != nullptr; c = c->base)
        if (c == base)
            return true;
    return false;
}
ScriptingClass* Disallowing(ScriptingClass* cls)
{
    return cls->disallowing;
}
int Required(ScriptingClass* cls, ScriptingClass** out, int capacity)
{
    int n = 0;
    for (ScriptingClass* r : cls->required)
        if (n < capacity)
            out[n++] = r;
    return n;
}
const void* FindScript(ScriptingClass* cls)
{
    return cls->hasScript ? cls : nullptr;
}
int ScriptType(const void* script)
{
    return static_cast<const ScriptingClass*>(script)->scriptType;
}
const char* ScriptName(const void* script)
{
    return static_cast<const ScriptingClass*>(script)->name;
}
// The script class fronting the engine's MeshRenderer.
ScriptingClass s_Renderer{"MeshRenderer", "ReravUveruv", nullptr, nullptr, {}, 0, false};
ScriptingClass* FrontOf(int classID)
{
    return classID == 23 ? &s_Renderer : nullptr;
}

const char* BehaviourClassName(Component& c)
{
    return ClassOf(c)->name;
}

// Script assets found by class name.
std::vector<ScriptingClass*> s_Named;
ScriptingClass* FindByName(const char* name)
{
    for (ScriptingClass* cls : s_Named)
        if (std::strcmp(cls->name, name) == 0)
            return cls;
    return nullptr;
}

Component* s_BeingDestroyed = nullptr;
bool IsBeingDestroyed(Component& c)
{
    return &c == s_BeingDestroyed;
}

std::vector<std::string> s_Destroyed;
void RecordDestroyed(GameObject& go)
{
    s_Destroyed.push_back(std::string(go.GetName()) + (go.IsDestroying() ? " marked" : ""));
}

class ScriptComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameObjectUtilityScriptHooks hooks;
        hooks.scriptClassOf = &ClassOf;
        hooks.scriptClassName = &BehaviourClassName;
        hooks.setClass = &SetClass;
        hooks.className = &Name;
        hooks.classNamespace = &Space;
        hooks.isSubclassOf = &IsSubclassOf;
        hooks.parentTypeDisallowingMultipleInclusion = &Disallowing;
        hooks.requiredComponentsOf = &Required;
        hooks.findRuntimeScript = &FindScript;
        hooks.scriptType = &ScriptType;
        hooks.scriptName = &ScriptName;
        hooks.classIDToScriptingClass = &FrontOf;
        hooks.findScriptClassByName = &FindByName;
        hooks.isBeingDestroyed = &IsBeingDestroyed;
        hooks.gameObjectDestroyed = &RecordDestroyed;
        SetGameObjectUtilityScriptHooks(hooks);
        m_Go = CreateGameObject("Hero", "Transform", nullptr);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(m_Go);
        SetGameObjectUtilityScriptHooks(GameObjectUtilityScriptHooks());
    }
    GameObject* m_Go;
};

TEST_F(ScriptComponentTest, RequiredTypesComeFirst)
{
    ScriptingClass helper{"Helper", "Game", nullptr, nullptr, {}, 0, true};
    ScriptingClass missing{"NoAsset", "Game", nullptr, nullptr, {}, 0, false};
    ScriptingClass needy{"Needy", "Game", nullptr, nullptr, {&s_Renderer, &helper, &missing}, 0, true};
    std::string error;
    Component* added = AddComponent(*m_Go, 114, &needy, &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(ClassOf(*added), &needy);
    ASSERT_EQ(m_Go->GetComponentCount(), 4);
    EXPECT_EQ(m_Go->GetComponentPtrAtIndex(1)->GetClassID(), 23);
    EXPECT_EQ(ClassOf(*m_Go->GetComponentPtrAtIndex(2)), &helper);
    // Satisfied requirements are not added again.
    ASSERT_NE(AddComponent(*m_Go, 114, &needy, &error), nullptr);
    EXPECT_EQ(m_Go->GetComponentCount(), 5);
}

TEST_F(ScriptComponentTest, Refusals)
{
    ScriptingClass single{"Single", "Game", nullptr, nullptr, {}, 0, true};
    single.disallowing = &single;
    ScriptingClass other{"OtherSingle", "Game", &single, &single, {}, 0, true};
    ScriptingClass abstractOne{"Shape", "Game", nullptr, nullptr, {}, -4, true};
    ScriptingClass notBehaviour{"Data", "Game", nullptr, nullptr, {}, -2, true};
    std::string error;
    ASSERT_NE(AddComponent(*m_Go, 114, &single, &error), nullptr);
    EXPECT_EQ(AddComponent(*m_Go, 114, &single, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Single' to Hero because a 'Single' is already added to the game object!");
    EXPECT_EQ(AddComponent(*m_Go, 114, &other, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'OtherSingle' to Hero because a 'Single' is already added to the game object!");

    GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    ASSERT_NE(AddComponent(*second, 114, &other, &error), nullptr);
    EXPECT_EQ(AddComponent(*second, 114, &single, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Single' to Second because a 'OtherSingle' is already added to the game object!\n"
                     "A GameObject can only contain one 'Single' component.");
    DestroyObjectHighLevel(second);

    EXPECT_EQ(AddComponent(*m_Go, 114, &abstractOne, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour Shape. The script class can't be abstract!");
    EXPECT_EQ(AddComponent(*m_Go, 114, &notBehaviour, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour Data. The script needs to derive from ViroZizuvadez!");

    // A requirement already on the game object (here the Single behaviour) is not added again.
    ScriptingClass needy{"Needy", "Game", nullptr, nullptr, {&single}, 0, true};
    Component* needyComponent = AddComponent(*m_Go, 114, &needy, &error);
    ASSERT_NE(needyComponent, nullptr) << error;
    EXPECT_EQ(m_Go->GetComponentCount(), 3);
    EXPECT_TRUE(IsComponentSubclassOfZamoClass(*needyComponent, &needy));
    EXPECT_FALSE(IsComponentSubclassOfZamoClass(*needyComponent, &single));
}

TEST_F(ScriptComponentTest, AddingByScriptNameAndFindingByScriptClass)
{
    ScriptingClass unit{"Unit", "Game", nullptr, nullptr, {}, 0, true};
    ScriptingClass ship{"Ship", "Game", &unit, nullptr, {}, 0, true};
    ScriptingClass other{"Other", "Game", nullptr, nullptr, {}, 0, true};
    s_Named = {&unit, &ship};
    std::string error;
    Component* added = AddComponent(*m_Go, "ReravUveruv.Ship", &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(added->GetClassID(), 114);
    EXPECT_EQ(ClassOf(*added), &ship);
    EXPECT_EQ(AddComponent(*m_Go, "Boat", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Boat' doesn't exist!");
    s_Named.clear();

    // A behaviour whose script class derives from the one asked for is found.
    EXPECT_EQ(GetComponentWithScript(*m_Go, 114, &ship), added);
    EXPECT_EQ(GetComponentWithScript(*m_Go, 114, &unit), added);
    EXPECT_EQ(GetComponentWithScript(*m_Go, 114, &other), nullptr);
    EXPECT_EQ(GetComponentWithScript(*m_Go, 114, nullptr), nullptr);
    EXPECT_EQ(GetComponentWithScript(*m_Go, 4, nullptr), m_Go->QueryComponentTransform());
}

TEST_F(ScriptComponentTest, ScriptBehaviourBeingDestroyedIsNotDestroyedAgain)
{
    LogCapture log;
    ScriptingClass plain{"Plain", "Game", nullptr, nullptr, {}, 0, true};
    Component* behaviour = AddComponent(*m_Go, 114, &plain, nullptr);
    ASSERT_NE(behaviour, nullptr);
    s_BeingDestroyed = behaviour;
    DestroyObjectHighLevel(behaviour);
    s_BeingDestroyed = nullptr;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying object multiple times. Don't use DestroyImmediate "
                                                       "on the same object in OnDisable or OnDestroy."});
    EXPECT_EQ(m_Go->GetComponentCount(), 2);
    DestroyObjectHighLevel(behaviour);
    EXPECT_EQ(m_Go->GetComponentCount(), 1);
}

TEST_F(ScriptComponentTest, DestroyedCallbackRunsDepthFirstBeforeMarking)
{
    GameObject* root = CreateGameObject("R", "Transform", nullptr);
    GameObject* a = CreateGameObject("A", "Transform", nullptr);
    GameObject* a1 = CreateGameObject("A1", "Transform", nullptr);
    GameObject* b = CreateGameObject("B", "Transform", nullptr);
    Attach(*a, *root);
    Attach(*a1, *a);
    Attach(*b, *root);
    s_Destroyed.clear();
    DestroyObjectHighLevel(root);
    EXPECT_EQ(s_Destroyed, (std::vector<std::string>{"R", "A", "A1", "B"}));
}
}
