#include "tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/RecordingTransfer.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"

#include <gtest/gtest.h>

#include <vector>

using Korvo::Component;
using Korvo::GameObject;

namespace
{
typedef std::vector<std::string> Strings;

// A game object with a transform and one recording component, named `name`.
GameObject* MakeRecorded(const char* name, bool active)
{
    GameObject* go = MakeGameObject(name);
    go->AddComponentInternal(ProduceObject<MeshFilter>());
    if (active)
        go->Activate();
    return go;
}

class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEvents().clear(); }
    void TearDown() override
    {
        for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
            DestroyGameObjectForTest(*it);
    }
    GameObject* Own(GameObject* go)
    {
        m_Owned.push_back(go);
        return go;
    }
    std::vector<GameObject*> m_Owned;
};
}

TEST_F(GameObjectTest, ActivationAwakensTheSubtreeChildrenFirstAndDeactivatesDepthFirst)
{
    GameObject* parent = Own(MakeRecorded("P", false));
    GameObject* c1 = Own(MakeRecorded("C1", false));
    GameObject* c2 = Own(MakeRecorded("C2", false));
    GameObject* d = Own(MakeRecorded("D", false));
    TransformOf(*c1)->SetParent(TransformOf(*parent));
    TransformOf(*c2)->SetParent(TransformOf(*parent));
    TransformOf(*d)->SetParent(TransformOf(*c1));
    TestEvents().clear();
    for (GameObject* child : {c1, c2, d})
        child->Activate(); // own flag set, father inactive
    EXPECT_FALSE(d->IsActive());
    EXPECT_TRUE(d->IsSelfActive());
    EXPECT_TRUE(TestEvents().empty());

    parent->Activate();
    EXPECT_EQ((Strings{"D/MeshFilter:awake8", "C1/MeshFilter:awake8", "C2/MeshFilter:awake8", "P/MeshFilter:awake8"}),
              TestEvents());
    EXPECT_TRUE(d->IsActive());
    TestEvents().clear();
    parent->Activate(); // already active: nothing
    EXPECT_TRUE(TestEvents().empty());

    parent->Deactivate(kWillDestroyGameObjectDeactivate);
    EXPECT_EQ((Strings{"D/MeshFilter:deactivate3", "C1/MeshFilter:deactivate3", "C2/MeshFilter:deactivate3",
                       "P/MeshFilter:deactivate3"}),
              TestEvents());
    TestEvents().clear();
    c1->Deactivate(kNormalDeactivate); // inactive only through its father
    EXPECT_TRUE(TestEvents().empty());
    EXPECT_FALSE(c1->IsSelfActive());
    parent->Activate();
    EXPECT_EQ((Strings{"C2/MeshFilter:awake8", "P/MeshFilter:awake8"}), TestEvents());
    EXPECT_FALSE(d->IsActive());
}

TEST_F(GameObjectTest, ReparentingReRunsTheActivationPass)
{
    GameObject* root = Own(MakeRecorded("R", true));
    GameObject* child = Own(MakeRecorded("C", true));
    TestEvents().clear();
    root->Deactivate(kNormalDeactivate);
    TransformOf(*child)->SetParent(TransformOf(*root));
    child->TransformParentHasChanged();
    EXPECT_EQ((Strings{"R/MeshFilter:deactivate0", "C/MeshFilter:deactivate0"}), TestEvents());
    EXPECT_FALSE(child->IsActive());
}

TEST_F(GameObjectTest, ReentrantActivationIsRefused)
{
    GameObject* go = Own(MakeRecorded("G", true));
    static_cast<MeshFilter*>(go->GetComponentPtrAtIndex(1))->m_ReenterOnDeactivate = go;
    LogCapture log;
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ((Strings{"GameObject is already being activated or deactivated."}), log.Messages());
    static_cast<MeshFilter*>(go->GetComponentPtrAtIndex(1))->m_ReenterOnDeactivate = nullptr;
}

TEST_F(GameObjectTest, ActiveListsFollowActivationAndTag)
{
    Korvo::GameObjectManager& manager = Korvo::GetGameObjectManager();
    const size_t untagged = manager.m_ActiveNodes.count;
    const size_t tagged = manager.m_TaggedNodes.count;
    GameObject* a = Own(MakeRecorded("A", true));
    GameObject* b = Own(MakeRecorded("B", true));
    EXPECT_EQ(untagged + 2, manager.m_ActiveNodes.count);
    EXPECT_EQ(b, manager.m_ActiveNodes.last);

    TestEvents().clear();
    a->SetTag(5);
    EXPECT_EQ(tagged + 1, manager.m_TaggedNodes.count);
    EXPECT_EQ(a, manager.m_TaggedNodes.last);
    EXPECT_EQ(untagged + 1, manager.m_ActiveNodes.count);
    EXPECT_EQ((Strings{"A/MeshFilter:own:OnLayersChanged"}), TestEvents());

    a->Deactivate(kNormalDeactivate);
    EXPECT_EQ(tagged, manager.m_TaggedNodes.count);
    // A game object destroyed while listed leaves the list.
    GameObject* c = MakeRecorded("C", true);
    DestroyGameObjectForTest(c);
    EXPECT_EQ(untagged + 1, manager.m_ActiveNodes.count);
    EXPECT_EQ(b, manager.m_ActiveNodes.last);
}

TEST_F(GameObjectTest, LayerOutsideTheRangeIsRefused)
{
    GameObject* go = Own(MakeRecorded("L", false));
    TestEvents().clear();
    go->SetLayer(3);
    EXPECT_EQ(3, go->GetLayer());
    EXPECT_EQ((Strings{"L/MeshFilter:own:OnLayersChanged"}), TestEvents());
    LogCapture log;
    for (int layer : {32, -1})
        go->SetLayer(layer);
    const std::string text = "A game object can only be in one layer. The layer needs to be in the range [0...31]";
    EXPECT_EQ((Strings{text, text}), log.Messages());
    EXPECT_EQ(3, go->GetLayer());
}

TEST_F(GameObjectTest, SupportedMessagesAreTheUnionAndStayZeroWhileDestroying)
{
    GameObject* go = Own(MakeGameObject("M"));
    MeshFilter* a = ProduceObject<MeshFilter>();
    Rigidbody* b = ProduceObject<Rigidbody>();
    a->m_Mask = kHasCollisionStay;
    b->m_Mask = kHasOnTriggerStay | kHasCollision2D;
    go->AddComponentInternal(a);
    EXPECT_EQ(kHasCollisionStay, go->GetSupportedMessages());
    EXPECT_EQ(kHasCollisionStay, a->m_ToldMask);
    go->AddComponentInternal(b);
    EXPECT_EQ(0x301, go->GetSupportedMessages());
    EXPECT_EQ(0x301, a->m_ToldMask);
    EXPECT_EQ(0x301, b->m_ToldMask);
    a->m_ToldMask = -1;
    go->SetSupportedMessagesDirty(); // unchanged: nobody is told
    EXPECT_EQ(-1, a->m_ToldMask);

    go->WillDestroyGameObject();
    EXPECT_EQ(1, a->m_WillDestroyCalls);
    EXPECT_EQ(1, b->m_WillDestroyCalls);
    go->SetSupportedMessagesDirty();
    EXPECT_EQ(0, go->GetSupportedMessages());
    EXPECT_EQ(0x301, go->GetSupportedMessagesRecalculate());
}

TEST_F(GameObjectTest, ComponentsAreQueriedByDerivationExactClassAndRules)
{
    GameObject* go = Own(MakeGameObject("Q", true, 224));
    Rigidbody* body = ProduceObject<Rigidbody>();
    ViroZizuvadez* s1 = ProduceObject<ViroZizuvadez>();
    ViroZizuvadez* s2 = ProduceObject<ViroZizuvadez>();
    for (Component* c : {static_cast<Component*>(body), static_cast<Component*>(s1), static_cast<Component*>(s2)})
        go->AddComponentInternal(c);

    EXPECT_EQ(go->GetComponentPtrAtIndex(0), go->QueryComponentImplementation(4));
    EXPECT_EQ(nullptr, go->QueryComponentExactTypeImplementation(4));
    EXPECT_EQ(go->GetComponentPtrAtIndex(0), go->QueryComponentTransform());
    EXPECT_EQ(s1, go->QueryComponentImplementation(8));
    EXPECT_EQ(s1, go->QueryComponent<Behaviour>());
    EXPECT_EQ(2, go->CountDerivedComponents(8));
    EXPECT_EQ(4, go->CountDerivedComponents(2));
    EXPECT_EQ(2, go->GetComponentIndex(s1));
    EXPECT_EQ(-1, go->GetComponentIndex(nullptr));
    EXPECT_EQ(body, go->FindConflictingComponentPtr(53)); // a 2D collider cannot join a rigid body
    EXPECT_EQ(nullptr, go->FindConflictingComponentPtr(33));

    // The collector's roots: a game object marks its components, a component its game object.
    std::vector<int> marked;
    go->MarkGameObjectAndComponentDependencies([&](int id) { marked.push_back(id); });
    EXPECT_EQ((std::vector<int>{go->GetComponentPtrAtIndex(0)->GetInstanceID(), body->GetInstanceID(),
                                s1->GetInstanceID(), s2->GetInstanceID()}),
              marked);
    marked.clear();
    s1->MarkGameObjectAndComponentDependencies([&](int id) { marked.push_back(id); });
    EXPECT_EQ(std::vector<int>{go->GetInstanceID()}, marked);

    go->SetHideFlags(0x41); // low six bits only, given to every component
    EXPECT_EQ(1, s2->GetHideFlags());
    EXPECT_STREQ("Q", s2->GetName());
    s2->SetName("Renamed");
    EXPECT_STREQ("Renamed", go->GetName());

    TestEvents().clear();
    go->RemoveComponentAtIndex(2);
    EXPECT_EQ(nullptr, s1->GetGameObjectPtr());
    EXPECT_STREQ("ViroZizuvadez", s1->GetName());
    marked.clear();
    s1->MarkGameObjectAndComponentDependencies([&](int id) { marked.push_back(id); });
    EXPECT_EQ(std::vector<int>{0}, marked);
    EXPECT_EQ((Strings{}), TestEvents()); // Rigidbody's handler was refused; the script has no bit
    DestroySingleObject(s1);
}

TEST(ComponentRules, RequirementsConflictsAndMultipleInclusion)
{
    struct SetCase
    {
        ClassIDType classID;
        ClassIDSet expected;
    };
    const SetCase required[] = {{102, {4, 23}}, {23, {4}},   {65, {4}},  {223, {224}}, {124, {20}},
                                {1, {}},        {9999, {}}, {137, {4}}, {183, {4, 137}}};
    for (const SetCase& c : required)
        EXPECT_EQ(c.expected, FindRequiredComponentsForComponent(c.classID)) << c.classID;
    const SetCase conflicting[] = {{33, {102, 212}}, {135, {50, 53, 230}}, {53, {54, 56, 57, 75}}, {212, {23, 33}},
                                   {4, {}}};
    for (const SetCase& c : conflicting)
        EXPECT_EQ(c.expected, FindConflictingComponents(c.classID)) << c.classID;
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(114));
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(65));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(56));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(4));
}

TEST_F(GameObjectTest, EnsureUniqueTransformMergesIntoTheSurvivorAndMovesItFirst)
{
    // Transform at 0, RectTransform at 2: the rect transform survives, takes the children and
    // values, and ends first.
    GameObject* go = Own(MakeGameObject("T"));
    Transform* plain = TransformOf(*go);
    plain->m_LocalX = 7.0f;
    GameObject* child = Own(MakeGameObject("child"));
    TransformOf(*child)->SetParent(plain);
    go->AddComponentInternal(ProduceObject<MeshFilter>());
    RectTransform* rect = ProduceObject<RectTransform>();
    go->AddComponentInternal(rect);
    const int plainID = plain->GetInstanceID();

    EXPECT_FALSE(go->EnsureUniqueTransform(false, false));
    ASSERT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(rect, go->GetComponentPtrAtIndex(0));
    EXPECT_EQ(33, go->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(7.0f, rect->m_LocalX);
    EXPECT_TRUE(rect->m_MergeCopiedValues);
    EXPECT_EQ(rect, TransformOf(*child)->m_Father);
    EXPECT_EQ(nullptr, Object::IDToPointer(plainID));
    EXPECT_TRUE(go->EnsureUniqueTransform(false, false));

    // Two of the same class: the first stays, values untouched.
    GameObject* twice = Own(MakeGameObject("T2"));
    Transform* second = ProduceObject<Transform>();
    second->m_LocalX = 3.0f;
    twice->AddComponentInternal(second);
    EXPECT_FALSE(twice->EnsureUniqueTransform(false, false));
    EXPECT_EQ(1, twice->GetComponentCount());
    EXPECT_EQ(0.0f, TransformOf(*twice)->m_LocalX);

    // None at all: one is added at index 0.
    GameObject* bare = Own(MakeGameObject("bare", false));
    bare->AddComponentInternal(ProduceObject<MeshFilter>());
    LogCapture log;
    EXPECT_FALSE(bare->EnsureUniqueTransform(false, false));
    EXPECT_EQ((Strings{"Transform component could not be found on game object. Adding one!"}), log.Messages());
    EXPECT_EQ(4, bare->GetComponentClassIDAtIndex(0));

    // A persistent game object is left alone unless allowed.
    GameObject* prefab = Own(MakeGameObject("prefab"));
    prefab->AddComponentInternal(ProduceObject<Transform>());
    prefab->SetIsPersistent(true);
    EXPECT_FALSE(prefab->EnsureUniqueTransform(false, false));
    EXPECT_EQ(2, prefab->GetComponentCount());
    prefab->SetIsPersistent(false);
}

TEST_F(GameObjectTest, CheckConsistencyRepairsTheComponentListWithItsMessages)
{
    GameObject* go = Own(MakeGameObject("broken"));
    GameObject* other = Own(MakeGameObject("other"));
    MeshFilter* shared = ProduceObject<MeshFilter>();
    go->AddComponentInternal(shared);
    GameObject::Container& list = go->GetComponentContainerInternal();
    list.push_back(Korvo::ComponentPair::FromComponent(shared)); // listed twice
    Rigidbody* orphan = ProduceObject<Rigidbody>(); // listed but pointing nowhere
    list.push_back(Korvo::ComponentPair::FromComponent(orphan));
    Rigidbody* foreign = ProduceObject<Rigidbody>(); // belongs to another game object
    other->AddComponentInternal(foreign);
    list.push_back(Korvo::ComponentPair::FromComponent(foreign));
    Korvo::ComponentPair missing;
    missing.typeID = 54;
    list.push_back(missing); // cannot be loaded
    list[1].typeID = 54; // a stale class ID is corrected

    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ((Strings{"Object GameObject (named 'broken') has multiple entries of the same MeshFilter component. Removing it!",
                       "Component Rigidbody could not be loaded when loading game object. Cleaning up!",
                       "Component (Rigidbody) has a broken GameObject reference. Fixing!",
                       "Failed to load component (Rigidbody)! Removing it!"}),
              log.Messages());
    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ(33, go->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(orphan, go->GetComponentPtrAtIndex(2));
    EXPECT_EQ(go, orphan->GetGameObjectPtr());
    EXPECT_EQ(other, foreign->GetGameObjectPtr()); // the other game object keeps its component
    EXPECT_EQ(61, foreign->GetHideFlags());

    // An unloadable entry of class 17 is detached from its file without a message.
    {
        FakePersistentManagerScope scope;
        GameObject* legacyOwner = Own(MakeGameObject("legacy"));
        Korvo::ComponentPair legacy;
        legacy.typeID = 17;
        legacyOwner->GetComponentContainerInternal().push_back(legacy);
        log.Clear();
        legacyOwner->CheckConsistency();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(1, legacyOwner->GetComponentCount());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}}), scope.Get().unpersisted);
    }

    // Multiple transforms: merged on a scene object, refused on a prefab.
    GameObject* doubled = Own(MakeGameObject("doubled"));
    doubled->AddComponentInternal(ProduceObject<Transform>());
    log.Clear();
    doubled->CheckConsistency();
    EXPECT_EQ((Strings{"GameObject has multiple Transform components! Merged into single one."}), log.Messages());
    GameObject* prefab = Own(MakeGameObject("prefab"));
    prefab->AddComponentInternal(ProduceObject<Transform>());
    prefab->SetIsPersistent(true);
    log.Clear();
    prefab->CheckConsistency();
    EXPECT_EQ((Strings{"Prefab has multiple Transform components! Removing them automatically would not be safe."}),
              log.Messages());
    prefab->SetIsPersistent(false);

    // A component whose game object does not list it adds itself back.
    MeshFilter* lost = ProduceObject<MeshFilter>();
    lost->m_GameObject = other;
    log.Clear();
    lost->CheckConsistency();
    EXPECT_EQ((Strings{"CheckConsistency: GameObject does not reference component MeshFilter. Fixing."}), log.Messages());
    EXPECT_EQ(lost, other->GetComponentPtrAtIndex(other->GetComponentCount() - 1));
}

TEST_F(GameObjectTest, TransferWritesTheVersionFourLayout)
{
    GameObject* go = Own(MakeGameObject("saved"));
    RecordingTransfer write(false);
    go->Transfer(write);
    EXPECT_EQ((Strings{"version 4", "m_Component vector 0x10041", "m_Component.first int",
                       "m_Component.second PPtr<Component>", "m_Component.second.m_FileID int",
                       "m_Component.second.m_PathID SInt64", "m_Layer unsigned int", "m_Name string",
                       "m_Tag UInt16", "m_IsActive bool"}),
              write.m_Fields);

    RecordingTransfer cloning(false, kTransferSkipHierarchyLinks);
    go->Transfer(cloning);
    EXPECT_EQ("m_Layer unsigned int", cloning.m_Fields[1]);

    Component* t = go->GetComponentPtrAtIndex(0);
    RecordingTransfer component(false);
    t->Transfer(component);
    EXPECT_EQ((Strings{"m_GameObject PPtr<GameObject> 0x10041", "m_GameObject.m_FileID int",
                       "m_GameObject.m_PathID SInt64"}),
              component.m_Fields);
}

TEST_F(GameObjectTest, OldPersistentGameObjectsLoadActive)
{
    struct Case
    {
        int storedVersion;
        bool persistent;
        bool expected;
    } cases[] = {{3, true, true}, {2, true, true}, {3, false, false}, {4, true, false}, {-1, true, false}};
    for (const Case& c : cases)
    {
        GameObject* go = Own(MakeGameObject("old", false));
        go->SetIsPersistent(c.persistent);
        RecordingTransfer read(true, 0, c.storedVersion);
        read.bools["m_IsActive"] = false;
        read.strings["m_Name"] = "loaded";
        go->Transfer(read);
        EXPECT_EQ(c.expected, go->IsSelfActive()) << c.storedVersion << " " << c.persistent;
        EXPECT_STREQ("loaded", go->GetName());
        go->SetIsPersistent(false);
    }
}
