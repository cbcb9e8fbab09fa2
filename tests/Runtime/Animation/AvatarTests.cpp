#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace arkimo;
using serializetest::LogRecorder;

// A user of avatars that records the messages it gets.
class AvatarUserProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(AvatarUserProbe, Korvo::Component, 324)
public:
    AvatarUserProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode), node(this) {}
    static void InitializeClass()
    {
        Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyAvatar, &OnModified, 0);
    }
    static void OnModified(void*, int, MessageData&) { s_Count++; }
    UserListNode node;
    static int s_Count;
};
int AvatarUserProbe::s_Count = 0;
KORVO_IMPLEMENT_CLASS_INIT(AvatarUserProbe, false, &AvatarUserProbe::InitializeClass, nullptr, nullptr)

namespace
{
void StartUpAvatars()
{
    static bool s_Started = [] {
        Object::StaticInitialize();
        InitializeGlobalNameConversion();
        RegisterObjectModelClasses();
        RegisterClass_Avatar();
        RegisterClass_AvatarUserProbe();
        RegisterClass_Transform();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)s_Started;
}

class AvatarAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { StartUpAvatars(); }
    void TearDown() override
    {
        for (Object* o : m_Objects)
            DestroySingleObject(o);
    }
    Avatar* NewAvatar()
    {
        Avatar* a = ProduceObject<Avatar>();
        m_Objects.push_back(a);
        return a;
    }
    // A human avatar with a root-motion node, two paths and some human settings.
    Avatar* NewHumanAvatar(bool withLeftHand = true)
    {
        Avatar* a = NewAvatar();
        animation::AvatarConstant* c = korvotest::BuildAvatar(a->GetAllocator(), true, 2);
        c->m_Human->m_FeetSpacing = 0.125f;
        if (!withLeftHand)
        {
            c->m_Human->m_LeftHand.Reset(nullptr);
            c->m_Human->m_HasLeftHand = false;
        }
        a->SetAsset(c, 4096);
        a->GetTOS()[30] = "Hips/Spine";
        a->GetTOS()[7] = "Hips";
        return a;
    }
    bool ReadInto(Avatar& a, const dynamic_array<uint8_t>& bytes) { return cliptest::Read(a, bytes.data(), bytes.size()); }

    std::vector<Object*> m_Objects;
};

template <class T>
void Put(dynamic_array<uint8_t>& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}
}

TEST_F(AvatarAssetTest, RegisteredAsConcreteClass90)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(90);
    ASSERT_NE(rtti, nullptr);
    EXPECT_STREQ(rtti->className, "Avatar");
    EXPECT_FALSE(rtti->isAbstract);
    EXPECT_TRUE(Object::IsDerivedFromClassID(90, 130));
}

TEST_F(AvatarAssetTest, StreamsTheConstantAndThePathTableAndReadsTwiceIntoOneConstant)
{
    Avatar* written = NewHumanAvatar();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*written);
    Avatar* back = NewAvatar();
    ASSERT_TRUE(ReadInto(*back, bytes));
    ASSERT_TRUE(back->IsValid());
    EXPECT_TRUE(back->IsHuman());
    EXPECT_TRUE(back->HasRootMotion());
    EXPECT_EQ(back->GetAssetSize(), 4096u);
    EXPECT_EQ(back->GetAsset()->m_Human->m_FeetSpacing, 0.125f);
    EXPECT_EQ(back->GetAsset()->m_AvatarSkeleton->m_Count, written->GetAsset()->m_AvatarSkeleton->m_Count);
    ASSERT_EQ(back->GetTOS().size(), 2u);
    EXPECT_EQ(back->GetTOS().begin()->first, 7u);
    EXPECT_EQ(back->GetTOS().at(30), "Hips/Spine");

    // A second read reuses the constant in place.
    const animation::AvatarConstant* first = back->GetAsset();
    ASSERT_TRUE(ReadInto(*back, bytes));
    EXPECT_EQ(back->GetAsset(), first);
    EXPECT_TRUE(back->IsHuman());

    TypeTree tree;
    cliptest::GenerateTree(*written, tree);
    EXPECT_STREQ("AvatarConstant", serializetest::FindNode(tree, "m_Avatar").Type().c_str());
    EXPECT_STREQ("unsigned int", serializetest::FindNode(tree, "m_AvatarSize").Type().c_str());
    EXPECT_STREQ("map", serializetest::FindNode(tree, "m_TOS").Type().c_str());
    EXPECT_STREQ("pair", serializetest::FindNode(tree, "m_TOS.Array.data").Type().c_str());
    EXPECT_STREQ("string", serializetest::FindNode(tree, "m_TOS.Array.data.second").Type().c_str());
    Avatar* tolerant = NewAvatar();
    ASSERT_TRUE(cliptest::SafeRead(*tolerant, tree, bytes));
    EXPECT_TRUE(tolerant->IsHuman());
    EXPECT_EQ(tolerant->GetTOS().at(7), "Hips");
}

TEST_F(AvatarAssetTest, PathTableKeepsTheFirstOfARepeatedKeyAndAlignsItsStrings)
{
    Avatar* written = NewHumanAvatar();
    written->GetTOS().clear();
    dynamic_array<uint8_t> bytes = cliptest::Write(*written);
    // Replace the empty table (its count ends the stream) by two entries of key 5.
    bytes.resize_uninitialized(bytes.size() - 4);
    const uint8_t table[] = {2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 'a', 'a', 0, 0};
    bytes.insert(bytes.end(), table, table + sizeof(table));
    Avatar* back = NewAvatar();
    ASSERT_TRUE(ReadInto(*back, bytes));
    ASSERT_EQ(back->GetTOS().size(), 1u);
    EXPECT_EQ(back->GetTOS().at(5), "b");
}

TEST_F(AvatarAssetTest, LoadAndCleanupNotifyUsersAndParametersDoNot)
{
    Avatar* a = NewHumanAvatar();
    AvatarUserProbe* probe = ProduceObject<AvatarUserProbe>();
    a->AddUser(probe->node);
    AvatarUserProbe::s_Count = 0;
    a->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(AvatarUserProbe::s_Count, 1);

    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 7; i++)
        a->SetParameter(i, values[i]);
    a->SetParameter(7, 9.0f);
    a->SetParameter(-1, 9.0f);
    const human::Human& h = *a->GetAsset()->m_Human;
    const float stored[] = {h.m_ArmTwist,   h.m_ForeArmTwist, h.m_UpperLegTwist, h.m_LegTwist,
                            h.m_ArmStretch, h.m_LegStretch,   h.m_FeetSpacing};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(stored[i], values[i]) << i;
    EXPECT_EQ(h.m_Scale, 1.0f);
    EXPECT_EQ(AvatarUserProbe::s_Count, 1);

    a->MainThreadCleanup();
    EXPECT_EQ(AvatarUserProbe::s_Count, 2);
    DestroySingleObject(probe);
}

TEST_F(AvatarAssetTest, QueriesWithoutConstantOrHumanAreNeutral)
{
    Avatar* empty = NewAvatar();
    EXPECT_FALSE(empty->IsValid());
    EXPECT_FALSE(empty->IsHuman());
    EXPECT_EQ(empty->GetHumanScale(), 1.0f);
    EXPECT_EQ(empty->GetLeftFeetBottomHeight(), 0.0f);
    EXPECT_EQ(empty->GetAxisLength(5), 0.0f);
    EXPECT_EQ(empty->GetPreRotation(5).w, 1.0f);
    EXPECT_EQ(empty->GetLimitSign(5).y, 1.0f);
    empty->SetParameter(0, 1.0f);

    Avatar* human = NewHumanAvatar();
    EXPECT_NEAR(human->GetLeftFeetBottomHeight(), 0.08f, 1e-6f);
    EXPECT_NEAR(human->GetRightFeetBottomHeight(), 0.09f, 1e-6f);
    EXPECT_NEAR(human->GetAxisLength(human::kLeftFoot), 0.08f, 1e-6f);
}

TEST_F(AvatarAssetTest, BadStreamsAreRefusedWithoutAHalfBuiltConstant)
{
    Avatar* source = NewHumanAvatar();
    const dynamic_array<uint8_t> good = cliptest::Write(*source);
    const uint32_t nodeCount = source->GetAsset()->m_AvatarSkeleton->m_Count;
    struct Case
    {
        const char* name;
        dynamic_array<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto edit) {
        dynamic_array<uint8_t> bytes = good;
        edit(bytes);
        cases.push_back({name, bytes});
    };
    // The name (empty: 4 bytes), m_AvatarSize, then the avatar skeleton's node count and nodes.
    add("truncated stream", [&](dynamic_array<uint8_t>& b) { b.resize_uninitialized(b.size() / 2); });
    add("size beyond the stream", [&](dynamic_array<uint8_t>& b) { Put<uint32_t>(b, 4, uint32_t(sizeof(arkimo::animation::AvatarConstant) + 2 * b.size())); });
    add("node and id counts differ", [&](dynamic_array<uint8_t>& b) { Put<int32_t>(b, 12 + 8 * nodeCount, int32_t(nodeCount - 1)); });
    add("fixed array of 30", [&](dynamic_array<uint8_t>& b) {
        // The human's bone index array: 24, then bones on nodes 1, 2, ...
        const uint8_t pattern[] = {24, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        auto at = std::search(b.begin(), b.end(), pattern, pattern + sizeof(pattern));
        ASSERT_NE(at, b.end());
        *at = 30;
    });
    for (Case& c : cases)
    {
        LogRecorder log;
        Avatar* back = NewAvatar();
        EXPECT_FALSE(ReadInto(*back, c.bytes)) << c.name;
        EXPECT_FALSE(back->IsValid()) << c.name;
        EXPECT_EQ(back->GetAssetSize(), 0u) << c.name;
    }

    // Constants that read but fail their check.
    struct Broken
    {
        const char* name;
        void (*breakIt)(animation::AvatarConstant&);
    };
    const Broken broken[] = {
        {"human node mapped to -1", [](animation::AvatarConstant& c) { c.m_HumanSkeletonIndexArray[3] = -1; }},
        {"parent after its child", [](animation::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[4].m_ParentId = 4; }},
        {"parent out of range", [](animation::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[4].m_ParentId = -3; }},
    };
    for (const Broken& b : broken)
    {
        Avatar* bad = NewHumanAvatar();
        b.breakIt(*bad->GetAsset());
        const dynamic_array<uint8_t> bytes = cliptest::Write(*bad);
        LogRecorder log;
        Avatar* back = NewAvatar();
        EXPECT_FALSE(ReadInto(*back, bytes)) << b.name;
        EXPECT_FALSE(back->IsValid()) << b.name;
        EXPECT_GE(log.Count("Avatar constant: "), 1u) << b.name;
    }
}

TEST_F(AvatarAssetTest, CheckConsistencyRebuildsAHumanIndexArrayOfTheWrongSize)
{
    Avatar* a = NewHumanAvatar();
    animation::AvatarConstant& c = *a->GetAsset();
    c.m_HumanSkeletonIndexCount = 3;
    a->CheckConsistency();
    ASSERT_EQ(c.m_HumanSkeletonIndexCount, c.m_Human->m_Skeleton->m_Count);
    for (uint32_t i = 0; i < c.m_HumanSkeletonIndexCount; i++)
        EXPECT_EQ(c.m_HumanSkeletonIndexArray[i], int32_t(i + 1));
}

// [SECTION] Human traits

TEST_F(AvatarAssetTest, HumanTraitNamesAndMaps)
{
    const std::vector<std::string>& bones = HumanTrait::BoneNames();
    const std::vector<std::string>& muscles = HumanTrait::MuscleNames();
    ASSERT_EQ(bones.size(), 54u);
    ASSERT_EQ(muscles.size(), 92u);
    EXPECT_EQ(bones[0], "Hips");
    EXPECT_EQ(bones[23], "Jaw");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    EXPECT_EQ(bones[53], "Right Little Distal");
    EXPECT_EQ(muscles[0], "Spine Front-Back");
    EXPECT_EQ(muscles[51], "Right Hand In-Out");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");

    EXPECT_EQ(HumanTrait::BoneFromMuscle(55), 26);
    EXPECT_EQ(HumanTrait::MuscleFromBone(26, 2), 55);
    EXPECT_EQ(HumanTrait::MuscleFromBone(3, 1), -1);
    EXPECT_EQ(HumanTrait::MuscleFromBone(1, 0), 20);
    EXPECT_EQ(HumanTrait::MuscleFromBone(42, 1), 72 + 4 * 1 + 1); // right index proximal: spread
    EXPECT_EQ(HumanTrait::MuscleFromBone(54, 0), -1);
    EXPECT_EQ(HumanTrait::MuscleFromBone(1, 3), -1);
    EXPECT_EQ(HumanTrait::BoneFromMuscle(92), -1);
    EXPECT_EQ(HumanTrait::BoneFromMuscle(-1), -1);
    // Every muscle's bone has it on one of its axes.
    for (int m = 0; m < HumanTrait::kMuscleCount; m++)
    {
        const int bone = HumanTrait::BoneFromMuscle(m);
        ASSERT_GE(bone, 0) << m;
        EXPECT_TRUE(HumanTrait::MuscleFromBone(bone, 0) == m || HumanTrait::MuscleFromBone(bone, 1) == m ||
                    HumanTrait::MuscleFromBone(bone, 2) == m)
            << m;
    }
    EXPECT_EQ(HumanTrait::GetFingerName(15, true), "Left ");
    EXPECT_EQ(HumanTrait::GetFingerMuscleName(1, false), "Right Thumb Spread");

    Avatar* noLeftHand = NewHumanAvatar(false);
    for (int b = HumanTrait::kLeftHandBoneStart; b < HumanTrait::kRightHandBoneStart; b++)
        EXPECT_EQ(HumanTrait::GetBoneId(*noLeftHand, b), -1) << b;
    EXPECT_EQ(HumanTrait::GetBoneId(*noLeftHand, human::kLeftFoot), human::kLeftFoot + 1);
    EXPECT_EQ(HumanTrait::GetBoneId(*noLeftHand, 39 + 3), human::kRightHand + 1);
    EXPECT_EQ(HumanTrait::GetBoneId(*noLeftHand, 54), -1);
}

// [SECTION] Roll and post rotations

namespace
{
Quaternionf Mul(const Quaternionf& a, const Quaternionf& b)
{
    const math::float4 r = math::quatMul(math::float4(a.x, a.y, a.z, a.w), math::float4(b.x, b.y, b.z, b.w));
    return Quaternionf(r.x, r.y, r.z, r.w);
}
Quaternionf Axis(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(x * s, y * s, z * s, std::cos(angle * 0.5f));
}
// Same rotation within a few thousandths.
void ExpectRotation(const Quaternionf& a, const Quaternionf& b, const char* what)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    EXPECT_GT(dot, 0.99999f) << what << ": " << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " "
                             << b.y << " " << b.z << " " << b.w;
}
}

TEST_F(AvatarAssetTest, ZYRollAndPostQOfTheFrameTypes)
{
    Avatar* a = NewHumanAvatar();
    const int bone = human::kLeftUpperArm;
    const int node = HumanTrait::GetBoneId(*a, bone);
    math::Axes& axes = a->GetAsset()->m_Human->m_Skeleton->m_AxesArray[a->GetAsset()->m_Human->m_Skeleton->m_Node[node].m_AxesId];
    axes.m_Limit.m_Min = math::float4(-1.0f, -1.0f, -1.0f, 0.0f);
    axes.m_Limit.m_Max = math::float4(1.0f, 1.0f, 1.0f, 0.0f);
    const Quaternionf identity;
    ExpectRotation(a->GetZYRoll(bone, Vector3f(0, 0, 0)), identity, "zero roll");
    EXPECT_EQ(a->GetZYRoll(human::kLastBone + 99, Vector3f(1, 1, 1)).w, 1.0f);

    const Quaternionf parent = Normalize(Quaternionf(0.1f, 0.3f, -0.2f, 0.9f));
    const Quaternionf pre = Normalize(Quaternionf(0.0f, 0.2f, 0.1f, 0.95f));
    for (int type = 0; type <= 3; type++)
    {
        axes.m_Type = type;
        axes.m_PreQ = math::quatIdentity();
        axes.m_PostQ = math::quatIdentity();
        ExpectRotation(a->GetZYPostQ(bone, parent, parent), parent, "q = parent");
        // A half turn about x with identity frames: w 0, all twist.
        ExpectRotation(a->GetZYPostQ(bone, identity, Quaternionf(1, 0, 0, 0)), identity, "half turn");
        // A pure twist about the bone's x axis leaves the pre-rotated parent.
        axes.m_PreQ = math::float4(pre.x, pre.y, pre.z, pre.w);
        const Quaternionf twisted = Mul(Mul(parent, pre), Axis(1, 0, 0, 0.7f));
        ExpectRotation(a->GetZYPostQ(bone, parent, twisted), Normalize(Mul(parent, pre)), "pure twist");
    }

    // Type 3 near a quarter-turn pitch drops the yaw into the twist.
    axes.m_Type = 3;
    axes.m_PreQ = math::quatIdentity();
    const Quaternionf nearPole = Mul(Axis(0, 0, 1, 0.3f), Axis(0, 1, 0, 1.5707963f - 0.001f));
    const Quaternionf away = Mul(Axis(0, 0, 1, 0.3f), Axis(0, 1, 0, 1.5707963f - 0.05f));
    const Quaternionf poleResult = a->GetZYPostQ(bone, identity, nearPole);
    EXPECT_NEAR(poleResult.z, 0.0f, 1e-3f);
    const Quaternionf awayResult = a->GetZYPostQ(bone, identity, away);
    ExpectRotation(awayResult, away, "off the pole keeps yaw and pitch");
}
