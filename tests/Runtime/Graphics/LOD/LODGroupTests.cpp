// LODGroup: its stored layout and the version-1 form, its resets and consistency check, and its
// registration: claiming renderers and their scene nodes, conflicting owners, transform changes,
// slot moves in the manager and renderers or groups that go away.

#include "tests/Runtime/Graphics/LOD/LODTestSupport.h"

#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using lodtest::MakeLOD;
using lodtest::MakeLODs;
using Strings = std::vector<std::string>;

namespace
{
class LODGroupTest : public LODWorldFixture
{
};

std::string FieldLine(const TypeTreeIterator& it)
{
    char flags[16];
    std::snprintf(flags, sizeof flags, "%x", unsigned(it.GetNode().m_MetaFlag));
    return std::string(it.Name()) + " " + it.Type().c_str() + " " + flags;
}

std::vector<float> Heights(const LODGroup& group)
{
    std::vector<float> out;
    for (const LODGroup::LOD& lod : group.GetLODs())
        out.push_back(lod.screenRelativeHeight);
    return out;
}

// A group as files of version 1 stored it: each LOD with its own fade mode, no group mode.
struct StoredGroupVersion1
{
    struct OldLOD
    {
        float screenRelativeHeight = 0.0f;
        int32_t fadeMode = 0;
        float fadeTransitionWidth = 0.0f;
        std::vector<LODGroup::LODRenderer> renderers;
        static const char* GetTypeString() { return "LOD"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
            transfer.Transfer(fadeMode, "fadeMode");
            transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
            transfer.Transfer(renderers, "renderers");
        }
    };
    float m_Size = 3.0f;
    std::vector<OldLOD> m_LODs;
    bool m_Enabled = false;
    static const char* GetTypeString() { return "LODGroup"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_LODs, "m_LODs");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }
};
} // namespace

// [SECTION] Class, stored layout and resets

TEST_F(LODGroupTest, ClassDefaultsAndResets)
{
    ASSERT_NE(Object::ClassIDToRTTI(205), nullptr);
    EXPECT_EQ(Object::GetSuperClassID(205), 2);
    EXPECT_STREQ(Object::ClassIDToRTTI(205)->className, "LODGroup");

    LODGroup* group = ProduceObject<LODGroup>();
    loose.push_back(group);
    EXPECT_EQ(group->GetFadeMode(), 0);
    EXPECT_FALSE(group->GetAnimateCrossFading());
    EXPECT_EQ(group->GetLODCount(), 0);
    EXPECT_EQ(group->GetLODGroupManagerIndex(), -1);
    EXPECT_TRUE(group->GetEnabled());
    EXPECT_TRUE(group->ShouldIgnoreInGarbageDependencyTracking());

    group->SmartReset();
    EXPECT_EQ(Heights(*group), (std::vector<float>{0.6f, 0.3f, 0.1f}));
    for (const LODGroup::LOD& lod : group->GetLODs())
    {
        EXPECT_EQ(lod.fadeTransitionWidth, 0.0f);
        EXPECT_TRUE(lod.renderers.empty());
    }

    group->SetLocalReferencePoint(Vector3f(1, 2, 3));
    group->SetSize(7.0f);
    group->Reset();
    EXPECT_EQ(group->GetLocalReferencePoint(), Vector3f(0, 0, 0));
    EXPECT_EQ(group->GetSize(), 1.0f);
    EXPECT_EQ(group->GetLODCount(), 0);
}

TEST_F(LODGroupTest, ConsistencyCheckCutsTheListToEightLODs)
{
    LODGroup* group = ProduceObject<LODGroup>();
    loose.push_back(group);
    group->SetLODs(MakeLODs({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}));
    group->CheckConsistency();
    EXPECT_EQ(Heights(*group), (std::vector<float>{0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}));
    group->CheckConsistency(); // eight stay eight
    EXPECT_EQ(group->GetLODCount(), 8);
}

TEST_F(LODGroupTest, TypeTreeHoldsTheFieldsInOrderWithTheirFlags)
{
    LODGroup* group = ProduceObject<LODGroup>();
    loose.push_back(group);
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, group, int(sizeof(LODGroup)));
    group->VirtualRedirectTransfer(proxy);
    Strings fields;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        fields.push_back(FieldLine(it));
    EXPECT_EQ(fields, (Strings{"m_GameObject PPtr<GameObject> 10041", "m_LocalReferencePoint Vector3f 200000",
                               "m_Size float 0", "m_FadeMode int 0", "m_AnimateCrossFading bool 4000",
                               "m_LODs vector 0", "m_Enabled bool 4001"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_LocalReferencePoint.z")), "z float 200000");
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_LODs.Array.data")), "data LOD 0");
    Strings lod;
    for (TypeTreeIterator it = serializetest::FindNode(tree, "m_LODs.Array.data").Children(); it; it = it.Next())
        lod.push_back(FieldLine(it));
    EXPECT_EQ(lod, (Strings{"screenRelativeHeight float 0", "fadeTransitionWidth float 0", "renderers vector 0"}));
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_LODs.Array.data.renderers.Array.data")),
              "data LODRenderer 0");
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_LODs.Array.data.renderers.Array.data.renderer")),
              "renderer PPtr<Renderer> 0");
}

TEST_F(LODGroupTest, StoredFieldsReadBackInBothByteOrders)
{
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    LODGroup* source = ProduceObject<LODGroup>();
    loose.push_back(source);
    source->SetLocalReferencePoint(Vector3f(1, -2, 3));
    source->SetSize(4.5f);
    source->SetFadeMode(2);
    source->SetAnimateCrossFading(true);
    source->SetEnabled(false);
    source->SetLODs({MakeLOD(0.5f, 0.25f, {a, b}), MakeLOD(0.125f, 0.0f, {b})});
    const TransferInstructionFlags flags = kTransferSkipHierarchyLinks;
    for (bool swap : {false, true})
    {
        LODGroup* target = ProduceObject<LODGroup>();
        loose.push_back(target);
        if (swap)
        {
            dynamic_array<uint8_t> bytes = serializetest::WriteToBytes<LODGroup, true>(*source, flags);
            EXPECT_TRUE((serializetest::ReadFromBytes<LODGroup, true>(*target, bytes, flags)));
        }
        else
        {
            dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*source, flags);
            EXPECT_TRUE(serializetest::ReadFromBytes(*target, bytes, flags));
        }
        EXPECT_EQ(target->GetLocalReferencePoint(), Vector3f(1, -2, 3));
        EXPECT_EQ(target->GetSize(), 4.5f);
        EXPECT_EQ(target->GetFadeMode(), 2);
        EXPECT_TRUE(target->GetAnimateCrossFading());
        EXPECT_FALSE(target->GetEnabled());
        ASSERT_EQ(target->GetLODCount(), 2);
        EXPECT_EQ(target->GetLOD(0).fadeTransitionWidth, 0.25f);
        EXPECT_EQ(target->GetLOD(1).screenRelativeHeight, 0.125f);
        ASSERT_EQ(target->GetLOD(0).renderers.size(), 2u);
        EXPECT_EQ(target->GetLOD(0).renderers[1].renderer, PPtr<Renderer>(b));
        EXPECT_EQ(target->GetLOD(1).renderers[0].renderer, PPtr<Renderer>(b));
    }
}

TEST_F(LODGroupTest, VersionOneLODsConvertAndTheFirstLODsModeBecomesTheGroupMode)
{
    MeshRenderer* r = MakeRenderer();
    struct Case
    {
        int oldMode;
        int readMode; // the group's mode before the read
        int expected;
    } cases[] = {{1, 0, 2}, {2, 0, 1}, {0, 1, 1}, {3, 2, 2}};
    for (const Case& c : cases)
    {
        StoredGroupVersion1 stored;
        StoredGroupVersion1::OldLOD first;
        first.screenRelativeHeight = 0.4f;
        first.fadeMode = c.oldMode;
        first.fadeTransitionWidth = 0.3f;
        first.renderers.push_back({PPtr<Renderer>(r)});
        StoredGroupVersion1::OldLOD second;
        second.screenRelativeHeight = 0.2f;
        second.fadeMode = 1; // only the first LOD's mode counts
        stored.m_LODs = {first, second};
        LODGroup* target = ProduceObject<LODGroup>();
        loose.push_back(target);
        target->SetFadeMode(c.readMode);
        SafeReadObject(stored, *target, kTransferSkipHierarchyLinks);
        EXPECT_EQ(target->GetFadeMode(), c.expected) << c.oldMode;
        EXPECT_EQ(target->GetSize(), 3.0f);
        EXPECT_FALSE(target->GetEnabled());
        ASSERT_EQ(target->GetLODCount(), 2);
        EXPECT_EQ(target->GetLOD(0).screenRelativeHeight, 0.4f);
        EXPECT_EQ(target->GetLOD(0).fadeTransitionWidth, 0.3f);
        ASSERT_EQ(target->GetLOD(0).renderers.size(), 1u);
        EXPECT_EQ(target->GetLOD(0).renderers[0].renderer, PPtr<Renderer>(r));
        EXPECT_EQ(target->GetLOD(1).screenRelativeHeight, 0.2f);
    }

    // No LODs: the mode stays as read.
    StoredGroupVersion1 empty;
    LODGroup* target = ProduceObject<LODGroup>();
    loose.push_back(target);
    target->SetFadeMode(1);
    SafeReadObject(empty, *target, kTransferSkipHierarchyLinks);
    EXPECT_EQ(target->GetFadeMode(), 1);
    EXPECT_EQ(target->GetLODCount(), 0);
}

// [SECTION] Claiming renderers

TEST_F(LODGroupTest, RegisteredGroupClaimsItsRenderersWithItsSlotAndTheirLODs)
{
    MeshRenderer* both = MakeRenderer("Both");
    MeshRenderer* middle = MakeRenderer("Middle");
    LODGroup* group = MakeGroup({MakeLOD(0.6f, 0, {both}), MakeLOD(0.3f, 0, {middle}), MakeLOD(0.1f, 0, {both})});
    const int slot = group->GetLODGroupManagerIndex();
    ASSERT_GE(slot, 1);
    EXPECT_EQ(Manager().GetSelectionData(slot).lodGroup, group);
    EXPECT_EQ(both->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*both).lodGroupIndex, slot);
    EXPECT_EQ(NodeOf(*both).lodIndexMask, 0b101u);
    EXPECT_EQ(NodeOf(*middle).lodIndexMask, 0b010u);
    EXPECT_EQ(group->GetCachedRenderers().size(), 2u);

    uint32_t index = 99, mask = 99;
    group->GetLODGroupIndexAndMask(*both, index, mask);
    EXPECT_EQ(index, uint32_t(slot));
    EXPECT_EQ(mask, 0b101u);

    // The renderer's own update writes the same LOD data.
    both->BoundsChanged();
    both->UpdateRenderer();
    EXPECT_EQ(NodeOf(*both).lodGroupIndex, slot);
    EXPECT_EQ(NodeOf(*both).lodIndexMask, 0b101u);
}

TEST_F(LODGroupTest, DisabledGroupClaimsItsRenderersWithIndexZeroAndHoldsNoRecord)
{
    MeshRenderer* r = MakeRenderer();
    const int before = Manager().GetSelectionDataCount();
    LODGroup* group = MakeGroup({MakeLOD(0.5f, 0, {r}), MakeLOD(0.2f, 0, {r})}, "G", 1.0f, 0, false, false);
    EXPECT_EQ(group->GetLODGroupManagerIndex(), 0);
    EXPECT_TRUE(group->IsRegistered());
    EXPECT_EQ(Manager().GetSelectionDataCount(), before);
    EXPECT_EQ(r->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*r).lodGroupIndex, 0);
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 0b11u);

    group->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(group->IsRegistered());
    EXPECT_EQ(r->GetLODGroup(), nullptr);
}

TEST_F(LODGroupTest, RendererJoiningTheSceneLaterGetsItsLODDataFromTheGroup)
{
    Korvo::GameObject* go = MakeObject("Late");
    MeshRenderer* r = Add<MeshRenderer>(*go);
    ASSERT_FALSE(r->IsInScene());
    LODGroup* group = MakeGroup({MakeLOD(0.5f), MakeLOD(0.2f, 0, {r})});
    EXPECT_EQ(r->GetLODGroup(), group);
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(r->IsInScene());
    EXPECT_EQ(NodeOf(*r).lodGroupIndex, group->GetLODGroupManagerIndex());
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 0b10u);
}

TEST_F(LODGroupTest, ARendererListedBySecondGroupWarnsAndStaysWithTheFirst)
{
    MeshRenderer* r = MakeRenderer("Shared");
    LODGroup* first = MakeGroup({MakeLOD(0.5f, 0, {r})}, "First");
    LODGroup* second = MakeGroup({MakeLOD(0.5f), MakeLOD(0.2f, 0, {r})}, "Second");
    EXPECT_EQ(r->GetLODGroup(), first);
    EXPECT_EQ(NodeOf(*r).lodGroupIndex, first->GetLODGroupManagerIndex());
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 0b1u);
    EXPECT_TRUE(second->GetCachedRenderers().empty());
    const std::vector<lodtest::LoggedLine> lines = Logged("more than one LODGroup");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].message, "Renderer 'Shared' is registered with more than one LODGroup ('Second' and 'First').");
    EXPECT_EQ(lines[0].instanceID, r->GetInstanceID());
}

TEST_F(LODGroupTest, DeadAndWrongClassReferencesAreSkipped)
{
    MeshRenderer* alive = MakeRenderer("Alive");
    MeshRenderer* dead = MakeRenderer("Dead");
    LODGroup::LOD lod = MakeLOD(0.5f, 0, {dead, alive});
    LODGroup::LODRenderer notARenderer;
    notARenderer.renderer = PPtr<Renderer>::FromInstanceID(alive->GetGameObject().GetInstanceID());
    lod.renderers.push_back(notARenderer);
    LODGroup::LODRenderer unknown;
    unknown.renderer = PPtr<Renderer>::FromInstanceID(123456789);
    lod.renderers.push_back(unknown);
    DestroyObjectHighLevel(&dead->GetGameObject(), true);
    objects.erase(objects.begin() + 1);

    LODGroup* group = MakeGroup({lod});
    ASSERT_EQ(group->GetCachedRenderers().size(), 1u);
    EXPECT_EQ(group->GetCachedRenderers()[0], alive);
}

// [SECTION] Transform changes

TEST_F(LODGroupTest, MovingReplacesOnlyTheReferencePointAndScalingRecomputesTheDistances)
{
    LODGroup* group = MakeGroup({MakeLOD(0.5f), MakeLOD(0.25f)}, "G", 2.0f);
    group->SetLocalReferencePoint(Vector3f(0, 1, 0));
    const int slot = group->GetLODGroupManagerIndex();
    const LODSelectionData& record = Manager().GetSelectionData(slot);
    EXPECT_EQ(record.distances[0], 4.0f);
    EXPECT_EQ(record.distances[1], 8.0f);

    // A size change alone is not applied by a move.
    group->SetSize(3.0f);
    Transform& transform = TransformOf(group->GetGameObject());
    transform.SetLocalPosition(Vector3f(10, 0, 0));
    EXPECT_EQ(Manager().GetSelectionData(slot).worldReferencePoint, Vector3f(10, 1, 0));
    EXPECT_EQ(Manager().GetSelectionData(slot).distances[0], 4.0f);
    EXPECT_EQ(Manager().GetSelectionData(slot).worldSize, 2.0f);

    transform.SetLocalScale(Vector3f(1, -2, 0.5f));
    const LODSelectionData& scaled = Manager().GetSelectionData(slot);
    EXPECT_EQ(scaled.worldSize, 6.0f); // 3 x the largest absolute scale
    EXPECT_EQ(scaled.distances[0], 12.0f);
    EXPECT_EQ(scaled.distances[1], 24.0f);
    EXPECT_EQ(scaled.maxDistance, 24.0f);
    EXPECT_EQ(scaled.worldReferencePoint, Vector3f(10, -2, 0));
    EXPECT_EQ(group->GetWorldSpaceScale(), 2.0f);
}

// [SECTION] Slots, unregistering and clean-up

TEST_F(LODGroupTest, RemovingTheGroupInSlotThreeOfFiveMovesTheLastGroupThereWithItsRenderers)
{
    std::vector<LODGroup*> groups;
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 5; ++i)
    {
        renderers.push_back(MakeRenderer());
        groups.push_back(MakeGroup({MakeLOD(0.5f, 0, {renderers.back()})}));
        EXPECT_EQ(groups.back()->GetLODGroupManagerIndex(), i + 1);
    }
    // A camera's arrays follow the records.
    int cameraKey = 0;
    const Camera* camera = reinterpret_cast<const Camera*>(&cameraKey);
    Manager().SetForceLODMask(5, 0x40);
    LODDataArray arrays = Manager().CalculateLODDataArray(lodtest::Perspective(Vector3f()), camera, 0.0f);
    ASSERT_EQ(arrays.count, 6);
    EXPECT_EQ(arrays.masks[5], 0x40);

    DestroyObjectHighLevel(groups[2], true);
    EXPECT_EQ(Manager().GetSelectionDataCount(), 5);
    EXPECT_EQ(groups[4]->GetLODGroupManagerIndex(), 3);
    EXPECT_EQ(Manager().GetSelectionData(3).lodGroup, groups[4]);
    EXPECT_EQ(NodeOf(*renderers[4]).lodGroupIndex, 3);
    EXPECT_EQ(NodeOf(*renderers[2]).lodGroupIndex, 0);
    EXPECT_EQ(NodeOf(*renderers[2]).lodIndexMask, 0u);
    EXPECT_EQ(renderers[2]->GetLODGroup(), nullptr);
    clock.Advance(0.01);
    arrays = Manager().CalculateLODDataArray(lodtest::Perspective(Vector3f()), camera, 0.0f);
    ASSERT_EQ(arrays.count, 5);
    EXPECT_EQ(arrays.masks[3], 0x40); // the forced mask moved with its record
}

TEST_F(LODGroupTest, DeactivatingReleasesTheRenderersAndActivatingClaimsThemAgain)
{
    MeshRenderer* r = MakeRenderer();
    LODGroup* group = MakeGroup({MakeLOD(0.5f, 0, {r})});
    const int records = Manager().GetSelectionDataCount();
    group->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(group->GetLODGroupManagerIndex(), -1);
    EXPECT_EQ(Manager().GetSelectionDataCount(), records - 1);
    EXPECT_EQ(r->GetLODGroup(), nullptr);
    EXPECT_EQ(NodeOf(*r).lodGroupIndex, 0);
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 0u);
    // Transform changes of an unregistered group are ignored.
    TransformOf(group->GetGameObject()).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(Manager().GetSelectionDataCount(), records - 1);

    group->GetGameObject().Activate();
    EXPECT_GE(group->GetLODGroupManagerIndex(), 1);
    EXPECT_EQ(Manager().GetSelectionData(group->GetLODGroupManagerIndex()).worldSize, 2.0f);
    EXPECT_EQ(r->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 1u);
}

TEST_F(LODGroupTest, ACleanedUpRendererLeavesTheCacheByMovingTheLastOne)
{
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    MeshRenderer* c = MakeRenderer("C");
    LODGroup* group = MakeGroup({MakeLOD(0.5f, 0, {a, b, c})});
    ASSERT_EQ(group->GetCachedRenderers().size(), 3u);
    Korvo::GameObject* go = &a->GetGameObject();
    DestroyObjectHighLevel(go, true);
    objects.erase(std::find(objects.begin(), objects.end(), go));
    ASSERT_EQ(group->GetCachedRenderers().size(), 2u);
    EXPECT_EQ(group->GetCachedRenderers()[0], c);
    EXPECT_EQ(group->GetCachedRenderers()[1], b);
}

TEST_F(LODGroupTest, AGroupDestroyedWithoutDeactivationLeavesTheManagerAndItsRenderers)
{
    MeshRenderer* r = MakeRenderer();
    LODGroup* group = MakeGroup({MakeLOD(0.5f, 0, {r})});
    const int records = Manager().GetSelectionDataCount();
    // As an unload does: off its game object and destroyed, never deactivated.
    Korvo::GameObject& go = group->GetGameObject();
    go.RemoveComponentAtIndex(go.GetComponentIndex(group));
    DestroySingleObject(group);
    EXPECT_EQ(Manager().GetSelectionDataCount(), records - 1);
    EXPECT_EQ(r->GetLODGroup(), nullptr);
    EXPECT_EQ(NodeOf(*r).lodIndexMask, 0u);
}

TEST_F(LODGroupTest, AGroupRegisteredWithAnEarlierManagerLeavesTheNewOneAlone)
{
    LODGroup* group = MakeGroup({MakeLOD(0.5f)});
    ASSERT_EQ(group->GetLODGroupManagerIndex(), 1);
    CleanupLODGroupManager();
    InitializeLODGroupManager();
    LODGroup* other = MakeGroup({MakeLOD(0.5f)});
    ASSERT_EQ(other->GetLODGroupManagerIndex(), 1);
    group->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(Manager().GetSelectionDataCount(), 2);
    EXPECT_EQ(Manager().GetSelectionData(1).lodGroup, other);
}
