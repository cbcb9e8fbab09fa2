// Adding components with their requirements and refusals, creating game objects, destroying
// components and hierarchies, and the descriptive texts.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Korvo::Component;
using Korvo::GameObject;

std::vector<std::string> ComponentClasses(GameObject& go)
{
    std::vector<std::string> out;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        out.push_back(go.GetComponentPtrAtIndex(i)->GetClassName());
    return out;
}

std::vector<int> s_BatchRecords;
void CountBatch(int count)
{
    s_BatchRecords.push_back(count);
}

TEST(GameObjectUtility, RequirementsAreAddedFirst)
{
    GameObject* go = ProduceObject<GameObject>();
    go->SetName("Label");
    std::string error;
    Component* added = AddComponent(*go, TextMesh::GetClassIDStatic(), nullptr, &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(added->GetClassID(), TextMesh::GetClassIDStatic());
    EXPECT_EQ(ComponentClasses(*go), (std::vector<std::string>{"Transform", "MeshRenderer", "TextMesh"}));
    EXPECT_EQ(added->GetGameObjectPtr(), go);
    DestroyObjectHighLevel(go);
}

TEST(GameObjectUtility, RefusalTexts)
{
    GameObject* go = CreateGameObject("Box", "Transform", "MeshFilter", nullptr);
    ASSERT_EQ(ComponentClasses(*go), (std::vector<std::string>{"Transform", "MeshFilter"}));
    struct Case
    {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"TextMesh", "Can't add component 'TextMesh' to Box because it conflicts with the existing 'MeshFilter' "
                     "derived component!"},
        {"Behaviour", "Cannot add component of type 'Behaviour' because it is abstract. Add component of type that is "
                      "derived from 'Behaviour' instead."},
        {"Material", "Can't add component because 'Material' is not derived from Component."},
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"ReravUveruv.MeshFilter", "Can't add component 'MeshFilter' to Box because such a component is already "
                                   "added to the game object!"},
        {"AudioLowPassFilter", "Adding component failed. Add required component of type 'AudioListener' or "
                               "'AudioSource' to the game object 'Box' first."},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(AddComponent(*go, c.name, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(go->GetComponentCount(), 2) << "refusals leave the game object as it was";

    std::string error;
    EXPECT_EQ(AddComponentUnchecked(*go, 4, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    EXPECT_NE(AddComponent(*go, "ReravUveruv.Light", &error), nullptr);
    EXPECT_NE(AddComponent(*go, "AudioSource", &error), nullptr);
    EXPECT_NE(AddComponent(*go, "AudioLowPassFilter", &error), nullptr) << error;
    EXPECT_TRUE(go->IsActive());
    DestroyObjectHighLevel(go);
}

TEST(GameObjectUtility, DestroyingComponents)
{
    LogCapture log;
    GameObject* go = CreateGameObject("Label", "TextMesh", nullptr);
    Component* renderer = go->QueryComponent<MeshRenderer>();
    Component* transform = go->QueryComponentTransform();
    DestroyObjectHighLevel(renderer);
    DestroyObjectHighLevel(transform);
    EXPECT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Can't remove MeshRenderer because TextMesh depends on it",
                                        "Can't destroy Transform component of 'Label'. If you want to destroy the game "
                                        "object, please call 'Destroy' on the game object instead. Destroying the "
                                        "transform component is not allowed."}));
    DestroyObjectHighLevel(go->QueryComponent<TextMesh>());
    DestroyObjectHighLevel(renderer);
    EXPECT_EQ(ComponentClasses(*go), std::vector<std::string>{"Transform"});
    DestroyObjectHighLevel(go);
}

TEST(GameObjectUtility, DestructionRefusalsAndTheirExceptions)
{
    LogCapture log;
    GameObject* go = CreateGameObject("Label", "TextMesh", nullptr);
    Component* renderer = go->QueryComponent<MeshRenderer>();
    SetDisableImmediateDestruction(true);
    DestroyObjectHighLevel(renderer, true);
    DestroyObjectHighLevel(go);
    SetDisableImmediateDestruction(false);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Destroying components immediately is not permitted during physics trigger/contact, "
                                  "animation event callbacks or OnValidate. You must use Destroy instead.",
                                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                  "animation event callbacks or OnValidate. You must use Destroy instead.",
                              }));
    EXPECT_EQ(go->GetComponentCount(), 3);

    // A second component of the required kind may go; the last one may not.
    MeshRenderer* second = ProduceObject<MeshRenderer>();
    go->AddComponentInternal(second);
    std::string error = "stale";
    EXPECT_TRUE(CanReplaceComponent(*renderer, renderer->GetClassID(), &error));
    EXPECT_EQ(error, "");
    DestroyObjectHighLevel(renderer);
    EXPECT_FALSE(CanReplaceComponent(*second, second->GetClassID(), &error));
    EXPECT_EQ(error, "Can't remove MeshRenderer because TextMesh depends on it");
    // Skipping the dependency check removes even the Transform.
    DestroyObjectHighLevel(second, true);
    DestroyObjectHighLevel(go->QueryComponentTransform(), true);
    EXPECT_EQ(ComponentClasses(*go), std::vector<std::string>{"TextMesh"});
    DestroyObjectHighLevel(go);
}

TEST(GameObjectUtility, CreateWithHideFlags)
{
    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "Transform", "MeshRenderer", nullptr);
    GameObject* shown = CreateGameObjectWithHideFlags("Shown", true, 1, "Transform", nullptr);
    EXPECT_EQ(std::string(hidden->GetName()), "Hidden");
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(ComponentClasses(*hidden), (std::vector<std::string>{"Transform", "MeshRenderer"}));
    EXPECT_TRUE(shown->IsActive());
    DestroyObjectHighLevel(hidden);
    DestroyObjectHighLevel(shown);
}

TEST(GameObjectUtility, TagQueriesAndMessagesToEveryone)
{
    GameObject* plain = CreateGameObject("Plain", "Transform", "MeshFilter", nullptr);
    GameObject* tagged = CreateGameObject("Tagged", "Transform", "MeshFilter", nullptr);
    GameObject* asleep = CreateGameObjectWithHideFlags("Asleep", false, 0, "Transform", "MeshFilter", nullptr);
    tagged->SetTag(5);
    asleep->SetTag(5);
    EXPECT_EQ(FindGameObjectWithTag(5), tagged);
    EXPECT_EQ(FindGameObjectWithTag(7), nullptr);
    EXPECT_EQ(FindMainCamera(), nullptr) << "no camera on the tagged object";

    SceneEvents().clear();
    MessageData data;
    SendMessageToEveryone(kTransformParentChanged, data);
    std::vector<std::string> events = SceneEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"Plain:OnTransformParentChanged", "Tagged:OnTransformParentChanged"}));
    for (GameObject* go : {plain, tagged, asleep})
        DestroyObjectHighLevel(go);
}

TEST(GameObjectUtility, HierarchyIsDeletedInBatches)
{
    SetBatchDeleteRecordObserver(&CountBatch);
    s_BatchRecords.clear();
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    GameObject* father = MakeObject("Father");
    Attach(*root, *father);
    std::vector<int> ids{root->GetInstanceID()};
    for (int i = 0; i < 150; ++i)
    {
        GameObject* child = MakeObject("child");
        Attach(*child, *root);
        ids.push_back(child->GetInstanceID());
    }
    DestroyObjectHighLevel(root);
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(TransformOf(*father).GetChildrenCount(), 0);
    // 302 objects: a first record of 256, then a new one of 256 for the rest.
    EXPECT_EQ(s_BatchRecords, (std::vector<int>{256, 256}));
    DestroyHierarchyNow(father);
    SetBatchDeleteRecordObserver(nullptr);
}

TEST(GameObjectUtility, HierarchyChangesRefusedWhileDeactivating)
{
    LogCapture log;
    GameObject* father = CreateGameObject("Father", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", "Light", nullptr);
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    Attach(*child, *father);
    father->Activate();
    Light* light = child->QueryComponent<Light>();
    ASSERT_TRUE(light->IsAddedToManager());
    bool reparented = true;
    light->m_OnRemove = [&] {
        reparented = TransformOf(*child).SetParent(&TransformOf(*other));
        DestroyObjectHighLevel(child);
        DestroyObjectHighLevel(light);
    };
    father->Deactivate(kNormalDeactivate);
    light->m_OnRemove = nullptr;
    EXPECT_FALSE(reparented);
    EXPECT_EQ(TransformOf(*child).GetParent(), &TransformOf(*father));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Cannot change GameObject hierarchy while activating or deactivating the parent.",
                                  "Cannot destroy GameObject while it is being activated or deactivated.",
                                  "Cannot destroy Component while GameObject is being activated or deactivated.",
                              }));
    DestroyObjectHighLevel(father);
    DestroyObjectHighLevel(other);
}

TEST(GameObjectUtility, ADeactivatingPartOfADestroyedHierarchySurvivesAsARoot)
{
    LogCapture log;
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    GameObject* father = CreateGameObject("Father", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", "Light", nullptr);
    GameObject* sibling = CreateGameObject("Sibling", "Transform", nullptr);
    Attach(*father, *root);
    Attach(*sibling, *root);
    Attach(*child, *father);
    const int rootID = root->GetInstanceID();
    const int siblingID = sibling->GetInstanceID();
    Light* light = child->QueryComponent<Light>();
    light->m_OnRemove = [&] { DestroyObjectHighLevel(root); };
    father->Deactivate(kNormalDeactivate);
    light->m_OnRemove = nullptr;
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
    EXPECT_EQ(Object::IDToPointer(siblingID), nullptr) << "the next sibling is destroyed too";
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    // The survivor no longer points at its destroyed father.
    EXPECT_EQ(TransformOf(*father).GetParent(), nullptr);
    EXPECT_EQ(TransformOf(*child).GetParent(), &TransformOf(*father));
    EXPECT_EQ(TransformOf(*child).GetPosition(), Vector3f(0, 0, 0));
    DestroyObjectHighLevel(father);
}

TEST(GameObjectUtility, Texts)
{
    GameObject* a = CreateGameObject("A", "Transform", nullptr);
    GameObject* b = CreateGameObject("B", "Transform", "MeshRenderer", nullptr);
    Attach(*b, *a);
    EXPECT_EQ(KorvoObjectToString(nullptr), "null");
    EXPECT_EQ(KorvoObjectToString(a), "A (ReravUveruv.GameObject)");
    EXPECT_EQ(KorvoObjectToString(b->QueryComponent<MeshRenderer>()), "B (ReravUveruv.MeshRenderer)");
    EXPECT_EQ(GetSceneHierarchyPath(b->QueryComponent<MeshRenderer>()), "A/B");
    EXPECT_EQ(GetSceneHierarchyPathDescriptive(b), "Scene hierarchy path \"A/B\"");
    EXPECT_EQ(GetSceneHierarchyPathDescriptive(nullptr), "");
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(*b, MeshFilter::GetClassIDStatic()), nullptr);
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(*b, 4), b->QueryComponentTransform());
    DestroyObjectHighLevel(a);
}
}
