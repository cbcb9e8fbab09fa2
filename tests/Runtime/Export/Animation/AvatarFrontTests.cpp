// The script Avatar, RuntimeAnimatorController.animationClips and the animator's value types as game
// code uses them: every call by its full name, the avatar queries against the engine avatar, muscle
// limits, the controller's clips, the name tests of the state and transition infos, the parameter's
// equality, the avatar description records handed to the engine, and the edge arguments of every call.

#include "tests/Shared/ArkimoAvatar.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Export/Animation/AnimatorInternalCalls.h"
#include "Runtime/Export/Animation/AvatarInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/AnimatorValues.h"
#include "Runtime/ScriptApi/Avatar.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ObjectApiTests::Ref;
using ObjectApiTests::String;
using Exception = std::pair<std::string, std::string>;
const Exception kNothing{"nothing", ""};
const Exception kNullReference{"System.NullReferenceException", ""};

// A controller that lists the clips a test gives it.
class ClipListController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(ClipListController, RuntimeAnimatorController, 326)
public:
    ClipListController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return clips; }
    std::vector<PPtr<AnimationClip>> clips;
};
KORVO_IMPLEMENT_CLASS(ClipListController, false)

const bool s_Classes = [] {
    ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Avatar();
        RegisterClass_RuntimeAnimatorController();
        RegisterClass_ClipListController();
    };
    return true;
}();

int32_t Crc(const char* text)
{
    return int32_t(arkimo::CRC32(text));
}

ReravUveruv::AnimatorStateInfo StateInfo(const char* shortName, const char* name, const char* fullPath, const char* tag)
{
    ReravUveruv::AnimatorStateInfo info{};
    info.m_ShortNameHash = Crc(shortName);
    info.m_NameHash = Crc(name);
    info.m_FullPathHash = Crc(fullPath);
    info.m_TagHash = Crc(tag);
    return info;
}
} // namespace

class AvatarFrontTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_Classes);
        ObjectApiTest::SetUp();
    }
    void TearDown() override
    {
        for (int id : objectIDs)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        ObjectApiTest::TearDown();
    }
    template <class T>
    T& Produce()
    {
        T* object = ProduceObject<T>();
        objectIDs.push_back(object->GetInstanceID());
        return *object;
    }
    // A human avatar (the test humanoid, its left hand removed when asked), or a generic one.
    ::Avatar& NewAvatar(bool human, bool leftHand = true)
    {
        ::Avatar& avatar = Produce<::Avatar>();
        arkimo::animation::AvatarConstant* c = korvotest::BuildAvatar(avatar.GetAllocator(), human);
        if (human && !leftHand)
        {
            c->m_Human->m_LeftHand.Reset(nullptr);
            c->m_Human->m_HasLeftHand = false;
        }
        avatar.SetAsset(c, 4096);
        return avatar;
    }
    template <class T>
    static Ref<T> Wrap(Object& object)
    {
        return ReravUveruv::As<T>(Scripting::ScriptingWrapperFor(&object));
    }
    static math::Limit& LimitOf(::Avatar& avatar, int bone)
    {
        arkimo::skeleton::Skeleton* s = avatar.GetAsset()->m_Human->m_Skeleton.Get();
        return s->m_AxesArray[s->m_Node[HumanTrait::GetBoneId(avatar, bone)].m_AxesId].m_Limit;
    }

    std::vector<int> objectIDs;
};

TEST_F(AvatarFrontTest, EveryCallResolvesByItsSignature)
{
    using namespace ReravUveruv;
    const std::vector<std::pair<std::string, const void*>> calls = {
        {"ReravUveruv.Avatar::get_isValid()", (const void*)&Avatar_Get_Custom_PropIsValid},
        {"ReravUveruv.Avatar::get_isHuman()", (const void*)&Avatar_Get_Custom_PropIsHuman},
        {"ReravUveruv.Avatar::SetMuscleMinMax(System.Int32,System.Single,System.Single)",
         (const void*)&Avatar_CUSTOM_SetMuscleMinMax},
        {"ReravUveruv.Avatar::SetParameter(System.Int32,System.Single)", (const void*)&Avatar_CUSTOM_SetParameter},
        {"ReravUveruv.Avatar::GetAxisLength(System.Int32)", (const void*)&Avatar_CUSTOM_GetAxisLength},
        {"ReravUveruv.Avatar::INTERNAL_CALL_GetPreRotation(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&)",
         (const void*)&Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation},
        {"ReravUveruv.Avatar::INTERNAL_CALL_GetPostRotation(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&)",
         (const void*)&Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation},
        {"ReravUveruv.Avatar::INTERNAL_CALL_GetZYPostQ(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&,"
         "ReravUveruv.Quaternion&,ReravUveruv.Quaternion&)",
         (const void*)&Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ},
        {"ReravUveruv.Avatar::INTERNAL_CALL_GetZYRoll(ReravUveruv.Avatar,System.Int32,ReravUveruv.Vector3&,"
         "ReravUveruv.Quaternion&)",
         (const void*)&Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll},
        {"ReravUveruv.Avatar::INTERNAL_CALL_GetLimitSign(ReravUveruv.Avatar,System.Int32,ReravUveruv.Vector3&)",
         (const void*)&Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign},
        {"ReravUveruv.RuntimeAnimatorController::get_animationClips()",
         (const void*)&RuntimeAnimatorController_Get_Custom_PropAnimationClips},
        {"ReravUveruv.Animator::StringToHash(System.String)", (const void*)&Animator_CUSTOM_StringToHash},
    };
    std::vector<std::string> signatures;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        signatures.push_back(kInternalCallRows[i].signature);
    for (const auto& [name, thunk] : calls)
    {
        EXPECT_EQ(scripting_resolve_internal_call(name.c_str()), thunk) << name;
        EXPECT_NE(std::find(signatures.begin(), signatures.end(), name), signatures.end()) << name;
    }
}

TEST_F(AvatarFrontTest, TheAvatarAnswersWhatTheEngineAvatarAnswers)
{
    ::Avatar& human = NewAvatar(true);
    ::Avatar& generic = NewAvatar(false);
    ::Avatar& empty = Produce<::Avatar>();
    const Ref<ReravUveruv::Avatar> h = Wrap<ReravUveruv::Avatar>(human);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->get_isValid());
    EXPECT_TRUE(h->get_isHuman());
    EXPECT_TRUE(Wrap<ReravUveruv::Avatar>(generic)->get_isValid());
    EXPECT_FALSE(Wrap<ReravUveruv::Avatar>(generic)->get_isHuman());
    EXPECT_FALSE(Wrap<ReravUveruv::Avatar>(empty)->get_isValid());
    EXPECT_FALSE(Wrap<ReravUveruv::Avatar>(empty)->get_isHuman());

    const int bone = 1; // the left upper leg
    EXPECT_EQ(h->GetAxisLength(bone), human.GetAxisLength(bone));
    const Quaternionf pre = human.GetPreRotation(bone), post = human.GetPostRotation(bone);
    const ReravUveruv::Quaternion sPre = h->GetPreRotation(bone), sPost = h->GetPostRotation(bone);
    EXPECT_EQ((std::vector<float>{pre.x, pre.y, pre.z, pre.w}), (std::vector<float>{sPre.x, sPre.y, sPre.z, sPre.w}));
    EXPECT_EQ((std::vector<float>{post.x, post.y, post.z, post.w}), (std::vector<float>{sPost.x, sPost.y, sPost.z, sPost.w}));
    const Vector3f sign = human.GetLimitSign(bone);
    const ReravUveruv::Vector3 sSign = h->GetLimitSign(bone);
    EXPECT_EQ((std::vector<float>{sign.x, sign.y, sign.z}), (std::vector<float>{sSign.x, sSign.y, sSign.z}));
    const Quaternionf roll = human.GetZYRoll(bone, Vector3f(0.1f, 0.2f, 0.3f));
    const ReravUveruv::Quaternion sRoll = h->GetZYRoll(bone, ReravUveruv::Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ((std::vector<float>{roll.x, roll.y, roll.z, roll.w}), (std::vector<float>{sRoll.x, sRoll.y, sRoll.z, sRoll.w}));
    const Quaternionf parent(0.0f, 0.7071068f, 0.0f, 0.7071068f), q(0.5f, 0.5f, 0.5f, 0.5f);
    const Quaternionf zy = human.GetZYPostQ(bone, parent, q);
    const ReravUveruv::Quaternion sZy = h->GetZYPostQ(bone, ReravUveruv::Quaternion(parent.x, parent.y, parent.z, parent.w),
                                                      ReravUveruv::Quaternion(q.x, q.y, q.z, q.w));
    EXPECT_EQ((std::vector<float>{zy.x, zy.y, zy.z, zy.w}), (std::vector<float>{sZy.x, sZy.y, sZy.z, sZy.w}));
    h->SetParameter(6, 0.25f);
    EXPECT_EQ(human.GetAsset()->m_Human->m_FeetSpacing, 0.25f) << "parameter 6 is the feet spacing";

    DestroySingleObject(&empty);
    EXPECT_EQ(scripttest::Raised([&] { Wrap<ReravUveruv::Avatar>(generic)->get_isHuman(); }), kNothing);
    const Ref<ReravUveruv::Avatar> gone = h;
    DestroySingleObject(&human);
    EXPECT_EQ(scripttest::Raised([&] { gone->get_isValid(); }), kNullReference);
}

TEST_F(AvatarFrontTest, MuscleLimitsAreStoredInRadiansOnTheirDegreeOfFreedom)
{
    ::Avatar& avatar = NewAvatar(true, false);
    const Ref<ReravUveruv::Avatar> script = Wrap<ReravUveruv::Avatar>(avatar);
    // A body muscle on the second degree of freedom of a bone with axes.
    int muscle = -1, bone = -1;
    for (int m = 0; m < HumanTrait::kBodyMuscleCount && muscle < 0; ++m)
    {
        const int b = HumanTrait::BoneFromMuscle(m);
        if (HumanTrait::MuscleFromBone(b, 1) == m && HumanTrait::GetBoneId(avatar, b) >= 0)
            muscle = m, bone = b;
    }
    ASSERT_GE(muscle, 0);
    const math::Limit before = LimitOf(avatar, bone);
    script->SetMuscleMinMax(muscle, -10.0f, 20.0f);
    const math::Limit& after = LimitOf(avatar, bone);
    EXPECT_NEAR(after.m_Min[1], -0.174533f, 1e-6f);
    EXPECT_NEAR(after.m_Max[1], 0.349066f, 1e-6f);
    for (int i : {0, 2, 3})
    {
        EXPECT_EQ(after.m_Min[i], before.m_Min[i]) << i;
        EXPECT_EQ(after.m_Max[i], before.m_Max[i]) << i;
    }

    // A left-hand muscle of an avatar without a left hand, and muscles that name nothing: no change.
    const math::Limit kept = LimitOf(avatar, bone);
    for (int m : {HumanTrait::kLeftHandMuscleStart, -1, HumanTrait::kMuscleCount, INT_MAX, INT_MIN})
        EXPECT_EQ(scripttest::Raised([&] { script->SetMuscleMinMax(m, 1.0f, 2.0f); }), kNothing) << m;
    EXPECT_EQ(LimitOf(avatar, bone).m_Min[1], kept.m_Min[1]);
    EXPECT_EQ(scripttest::Raised([&] { Wrap<ReravUveruv::Avatar>(NewAvatar(false))->SetMuscleMinMax(muscle, 1, 2); }), kNothing)
        << "a generic avatar maps no bone";
}

TEST_F(AvatarFrontTest, TheControllersClipsComeInOrderWithNullForAMissingOne)
{
    ::AnimationClip& walk = Produce<::AnimationClip>();
    ::AnimationClip& gone = Produce<::AnimationClip>();
    ::AnimationClip& run = Produce<::AnimationClip>();
    ClipListController& controller = Produce<ClipListController>();
    controller.clips = {PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&gone), PPtr<AnimationClip>(&run)};
    DestroySingleObject(&gone);
    const Ref<ReravUveruv::RuntimeAnimatorController> script = Wrap<ReravUveruv::RuntimeAnimatorController>(controller);
    ASSERT_TRUE(script);
    const auto clips = script->get_animationClips();
    ASSERT_TRUE(clips) << "an array of the script AnimationClip class";
    ASSERT_EQ(clips->GetLength(), 3u);
    EXPECT_EQ((*clips)[0]->GetInstanceID(), walk.GetInstanceID());
    EXPECT_EQ((*clips)[1].Get(), nullptr);
    EXPECT_EQ((*clips)[2]->GetInstanceID(), run.GetInstanceID());
    controller.clips.clear();
    EXPECT_EQ(script->get_animationClips()->GetLength(), 0u);
}

TEST_F(AvatarFrontTest, StateAndTransitionInfosTestNamesByTheirHashes)
{
    using ReravUveruv::Animator;
    EXPECT_EQ(Animator::StringToHash(String("Idle")), Crc("Idle"));
    EXPECT_EQ(Animator::StringToHash(String(nullptr)), 0);
    EXPECT_EQ(Animator::StringToHash(String("")), 0) << "the CRC of no bytes";
    EXPECT_EQ(Animator::StringToHash(String("Run\0Walk", 8)), Crc("Run")) << "up to the first NUL";
    EXPECT_EQ(Animator::StringToHash(String("Läuft")), Crc("L\xC3\xA4uft")) << "the UTF-8 bytes";

    const ReravUveruv::AnimatorStateInfo state = StateInfo("Idle", "Ground.Idle", "Base Layer.Ground.Idle", "Calm");
    for (const char* name : {"Idle", "Ground.Idle", "Base Layer.Ground.Idle"})
        EXPECT_TRUE(state.IsName(String(name))) << name;
    EXPECT_FALSE(state.IsName(String("Run")));
    EXPECT_FALSE(state.IsName(String(nullptr)));
    EXPECT_TRUE(state.IsTag(String("Calm")));
    EXPECT_FALSE(state.IsTag(String("Idle")));
    ReravUveruv::AnimatorStateInfo looping = state;
    looping.m_Loop = 7;
    EXPECT_TRUE(looping.get_loop());
    EXPECT_FALSE(state.get_loop());

    ReravUveruv::AnimatorTransitionInfo transition{};
    transition.m_FullPath = Crc("Base Layer.Idle -> Run");
    transition.m_Name = Crc("Idle -> Run");
    transition.m_UserName = Crc("Start");
    transition.m_AnyState = true;
    EXPECT_TRUE(transition.IsName(String("Idle -> Run")));
    EXPECT_TRUE(transition.IsName(String("Base Layer.Idle -> Run")));
    EXPECT_FALSE(transition.IsName(String("Start")));
    EXPECT_TRUE(transition.IsUserName(String("Start")));
    EXPECT_TRUE(transition.get_anyState());
    struct Kind
    {
        int32_t bits;
        bool entry, exit;
    };
    for (const Kind& k : {Kind{2, true, false}, Kind{4, false, true}, Kind{6, true, true}, Kind{1, false, false}})
    {
        transition.m_TransitionType = k.bits;
        EXPECT_EQ(transition.get_entry(), k.entry) << k.bits;
        EXPECT_EQ(transition.get_exit(), k.exit) << k.bits;
    }
}

TEST_F(AvatarFrontTest, ParametersAreEqualByEveryFieldAndHashByTheirName)
{
    using Parameter = ReravUveruv::AnimatorControllerParameter;
    auto make = [](const char* name, int32_t type, float f, int32_t i, bool b) {
        Ref<Parameter> p = ScriptRuntime::New<Parameter>();
        p->m_Name = String(name);
        p->m_Type = type;
        p->m_DefaultFloat = f;
        p->m_DefaultInt = i;
        p->m_DefaultBool = b;
        return p;
    };
    const Ref<Parameter> speed = make("Speed", 1, 0.5f, 0, false);
    EXPECT_TRUE(speed->Equals(make("Speed", 1, 0.5f, 0, false).Get()));
    EXPECT_EQ(speed->get_name(), String("Speed"));
    for (const Ref<Parameter>& other : {make("speed", 1, 0.5f, 0, false), make("Speed", 3, 0.5f, 0, false),
                                        make("Speed", 1, 0.25f, 0, false), make("Speed", 1, 0.5f, 1, false),
                                        make("Speed", 1, 0.5f, 0, true)})
        EXPECT_FALSE(speed->Equals(other.Get()));
    EXPECT_FALSE(speed->Equals(nullptr));
    EXPECT_FALSE(speed->Equals(ScriptRuntime::New<ObjectApiTests::Loot>().Get())) << "another class";
    EXPECT_EQ(speed->GetHashCode(), make("Speed", 4, 0.0f, 2, true)->GetHashCode());
    EXPECT_EQ(scripttest::Raised([&] { make(nullptr, 1, 0, 0, false)->GetHashCode(); }).first,
              "System.NullReferenceException");
}

TEST_F(AvatarFrontTest, AvatarDescriptionsReachTheEngineAsCStringsAndEngineVectors)
{
    ReravUveruv::HumanBone bone{};
    bone.set_boneName(String("mixamorig:Hips"));
    bone.set_humanName(String("Hips"));
    bone.limit.set_min(ReravUveruv::Vector3(-10, -20, -30));
    bone.limit.set_max(ReravUveruv::Vector3(10, 20, 30));
    bone.limit.set_center(ReravUveruv::Vector3(1, 2, 3));
    bone.limit.set_axisLength(0.5f);
    bone.limit.set_useDefaultValues(true);
    EXPECT_EQ(bone.get_boneName(), String("mixamorig:Hips"));
    const HumanBoneDescription native = HumanBoneToNative(bone);
    EXPECT_EQ(native.m_BoneName, "mixamorig:Hips");
    EXPECT_EQ(native.m_HumanName, "Hips");
    EXPECT_EQ(native.m_Limit.m_Min, Vector3f(-10, -20, -30));
    EXPECT_EQ(native.m_Limit.m_Max, Vector3f(10, 20, 30));
    EXPECT_EQ(native.m_Limit.m_Value, Vector3f(1, 2, 3));
    EXPECT_EQ(native.m_Limit.m_Length, 0.5f);
    EXPECT_EQ(native.m_Limit.m_Modified, 1);

    ReravUveruv::SkeletonBone skeleton{};
    skeleton.name = String("Spine");
    skeleton.position = ReravUveruv::Vector3(0, 1, 0);
    skeleton.rotation = ReravUveruv::Quaternion(0, 0, 0.7071068f, 0.7071068f);
    skeleton.scale = ReravUveruv::Vector3(2, 2, 2);
    skeleton.transformModified = 5;
    const SkeletonBoneDescription s = SkeletonBoneToNative(skeleton);
    EXPECT_EQ(s.m_Name, "Spine");
    EXPECT_EQ(s.m_Position, Vector3f(0, 1, 0));
    EXPECT_EQ(s.m_Rotation, Quaternionf(0, 0, 0.7071068f, 0.7071068f));
    EXPECT_EQ(s.m_Scale, Vector3f(2, 2, 2));
    EXPECT_EQ(s.m_TransformModified, 5) << "the flag as it is";
    EXPECT_EQ(HumanBoneToNative(ReravUveruv::HumanBone{}).m_BoneName, "") << "a null name is the empty C string";
}

// Every internal call with the edge arguments scripts can pass: null and destroyed receivers, human
// ids, parameter ids and muscles outside their ranges, non-finite values. Nothing crashes; each
// raises what the table says or returns.
TEST_F(AvatarFrontTest, EveryCallTakesItsEdgeArguments)
{
    using namespace ReravUveruv;
    ::Avatar& humanAvatar = NewAvatar(true);
    ScriptingObject* human = Wrap<ReravUveruv::Avatar>(humanAvatar).Get();
    const Ref<ReravUveruv::Avatar> emptyRef = Wrap<ReravUveruv::Avatar>(Produce<::Avatar>());
    ScriptingObject* empty = emptyRef.Get();
    ::Avatar& goneAvatar = Produce<::Avatar>();
    const Ref<ReravUveruv::Avatar> goneRef = Wrap<ReravUveruv::Avatar>(goneAvatar);
    DestroySingleObject(&goneAvatar);
    ScriptingObject* gone = goneRef.Get();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ReravUveruv::Quaternion q(0, 0, 0, 1), out;
    ReravUveruv::Vector3 v(nan, 0, 0), vOut;

    struct Case
    {
        const char* what;
        std::function<void()> call;
        Exception expected;
    };
    std::vector<Case> cases = {
        {"isValid of null", [] { Avatar_Get_Custom_PropIsValid(nullptr); }, kNullReference},
        {"isHuman of destroyed", [&] { Avatar_Get_Custom_PropIsHuman(gone); }, kNullReference},
        {"isHuman of empty", [&] { EXPECT_EQ(Avatar_Get_Custom_PropIsHuman(empty), 0); }, kNothing},
        {"muscle limits of empty", [&] { Avatar_CUSTOM_SetMuscleMinMax(empty, 0, 1, 2); }, kNothing},
        {"muscle limits NaN", [&] { Avatar_CUSTOM_SetMuscleMinMax(human, 0, nan, nan); }, kNothing},
        {"muscle limits of null", [] { Avatar_CUSTOM_SetMuscleMinMax(nullptr, 0, 1, 2); }, kNullReference},
        {"controller clips of null", [] { RuntimeAnimatorController_Get_Custom_PropAnimationClips(nullptr); }, kNullReference},
        {"hash of null", [] { EXPECT_EQ(Animator_CUSTOM_StringToHash(nullptr), 0); }, kNothing},
    };
    for (int id : {INT_MIN, -1, HumanTrait::kBoneCount, INT_MAX})
        for (ScriptingObject* avatar : {human, empty})
        {
            cases.push_back({"parameter", [=] { Avatar_CUSTOM_SetParameter(avatar, id, 1.0f); }, kNothing});
            cases.push_back({"axis length", [=] { Avatar_CUSTOM_GetAxisLength(avatar, id); }, kNothing});
            cases.push_back({"pre rotation", [=, &out] { Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation(avatar, id, &out); }, kNothing});
            cases.push_back({"post rotation", [=, &out] { Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation(avatar, id, &out); }, kNothing});
            cases.push_back({"zy post", [=, &q, &out] { Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ(avatar, id, &q, &q, &out); }, kNothing});
            cases.push_back({"zy roll", [=, &v, &out] { Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll(avatar, id, &v, &out); }, kNothing});
            cases.push_back({"limit sign", [=, &vOut] { Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign(avatar, id, &vOut); }, kNothing});
            cases.push_back({"muscle limits", [=] { Avatar_CUSTOM_SetMuscleMinMax(avatar, id, -1.0f, 1.0f); }, kNothing});
        }
    for (auto call : {+[](ScriptingObject* a) { Avatar_CUSTOM_GetAxisLength(a, 1); },
                      +[](ScriptingObject* a) { Avatar_CUSTOM_SetParameter(a, 0, 1.0f); }})
        cases.push_back({"destroyed", [=] { call(gone); }, kNullReference});
    for (const Case& c : cases)
        EXPECT_EQ(scripttest::Raised(c.call), c.expected) << c.what;
}
