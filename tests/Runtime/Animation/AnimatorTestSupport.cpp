#include "tests/Runtime/Animation/AnimatorTestSupport.h"

#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/arkimo/animation/Clip.h"
#include "tests/Shared/ArkimoAvatar.h"

using namespace ScriptComponentTests;

namespace animatortest
{
KORVO_IMPLEMENT_CLASS_INIT(KinematicStandIn, false, &KinematicStandIn::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_CLASS(ClipController, false)

namespace
{
void ApplyRootMotion(void* receiver, int, MessageData& data)
{
    auto& body = *static_cast<KinematicStandIn*>(receiver);
    RootMotionData* motion = data.GetObject<RootMotionData>();
    if (motion == nullptr || motion->didApply)
        return;
    Transform& t = *body.GetGameObject().QueryComponent<Transform>();
    t.SetPositionAndRotationSafe(t.GetPosition() + motion->deltaPosition, motion->targetRotation);
    body.lastDelta = motion->deltaPosition;
    body.lastGravityWeight = motion->gravityWeight;
    ++body.moves;
    motion->didApply = true;
}
}

void KinematicStandIn::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &ApplyRootMotion, kRootMotionDataType);
}

ClipController::~ClipController()
{
    Korvo::Animation::DestroyAnimationSetBindings(built, alloc);
}

void ClipController::Build(const arkimo::animation::ControllerConstant* c, const std::vector<AnimationClip*>& clips)
{
    constant = c;
    clipList = clips;
    built = Korvo::Animation::CreateAnimationSetBindings(clips, int(c->m_LayerCount), c->m_Values.Get(), alloc);
    bindings = *built;
    static_cast<arkimo::animation::AnimationSet&>(set) = *built->animationSet;
    set.assets.clear();
    for (AnimationClip* clip : clips)
        set.assets.push_back(AnimationClipAsset(clip));
    bindings.animationSet = &set;
}

std::vector<PPtr<AnimationClip>> ClipController::GetAnimationClips() const
{
    std::vector<PPtr<AnimationClip>> out;
    for (AnimationClip* clip : clipList)
        out.push_back(PPtr<AnimationClip>(clip));
    return out;
}

void RegisterClasses()
{
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Avatar();
    RegisterClass_RuntimeAnimatorController();
    RegisterClass_AnimatorOverrideController();
    RegisterClass_DirectorPlayer();
    RegisterClass_Animator();
    RegisterClass_ClipController();
    RegisterClass_KinematicStandIn();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Mesh();
    Korvo::RegisterClass_Material();
}

AnimationClip* MakeClip(const ClipRecipe& recipe)
{
    using namespace arkimo::animation;
    AnimationClip* clip = ProduceObject<AnimationClip>();
    arkimo::memory::ChainedAllocator& alloc = clip->GetClipAllocator();
    std::vector<float> samples;
    for (int frame = 0; frame < 2; frame++)
    {
        if (recipe.root)
        {
            samples.push_back(100.0f);
            samples.push_back(recipe.offset + float(frame));
            samples.push_back(0.0f);
        }
        for (int b = 0; b < recipe.bones; b++)
        {
            samples.push_back(float(b));
            samples.push_back(recipe.offset + float(frame));
            samples.push_back(0.0f);
        }
    }
    const int curves = (recipe.bones + (recipe.root ? 1 : 0)) * 3;
    ClipDescription d;
    d.denseSamples = samples.data();
    d.denseSampleCount = uint32_t(samples.size());
    d.denseFrameCount = 2;
    d.denseCurveCount = uint32_t(curves);
    d.denseSampleRate = 1.0f / recipe.duration;
    Clip* sampled = BuildClip(d, alloc);
    ClipMuscleConstant* constant = alloc.Construct<ClipMuscleConstant>(16);
    constant->m_Clip.Reset(sampled);
    constant->m_StopTime = recipe.duration;
    constant->m_LoopTime = recipe.loop;
    clip->SetMuscleClip(constant, 1);
    if (recipe.root)
        clip->GetBindingConstant().genericBindings.push_back(
            korvotest::TransformCurveBinding("", Korvo::Animation::kBindTransformPosition));
    for (int b = 0; b < recipe.bones; b++)
    {
        const std::string path = "B" + std::to_string(b);
        clip->GetBindingConstant().genericBindings.push_back(
            korvotest::TransformCurveBinding(path.c_str(), Korvo::Animation::kBindTransformPosition));
    }
    return clip;
}

void AnimatorTest::SetUp()
{
    ScriptComponentTest::SetUp();
    Korvo::Animation::InitializeGenericAnimationBindingCache();
    SetIsWorldPlaying(true);
    if (!JobQueueCreated())
        CreateJobQueue("Animator Test Jobs", "Animator Test Worker", 2);
}

void AnimatorTest::TearDown()
{
    ScriptComponentTest::TearDown();
    for (AnimationPlayable* p : playables)
    {
        p->DeallocateResourcesRecursive();
        p->DestroyRecursive(playableAlloc);
    }
    for (Object* o : assets)
        DestroySingleObject(o);
    params.reset();
    DestroyJobQueue();
}

Korvo::GameObject* AnimatorTest::MakeHierarchy(const char* name, int bones)
{
    Korvo::GameObject* root = MakeGameObject(name);
    for (int b = 0; b < bones; b++)
    {
        Korvo::GameObject* bone = MakeGameObject(("B" + std::to_string(b)).c_str());
        Tr(*bone).SetParent(&Tr(*root));
    }
    return root;
}

::Animator* AnimatorTest::AddAnimator(Korvo::GameObject& go, bool awake)
{
    ::Animator* animator = ProduceObject<::Animator>();
    go.AddComponentInternal(animator);
    if (awake)
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
    return animator;
}

AnimationClipPlayable* AnimatorTest::PlayClip(::Animator& animator, AnimationClip* clip)
{
    AnimationClipPlayable* p = AnimationPlayable::Create<AnimationClipPlayable>(playableAlloc);
    p->SetClip(clip);
    playables.push_back(p);
    animator.Play(p, nullptr);
    return p;
}

Transform& AnimatorTest::Bone(Korvo::GameObject& root, int i) const
{
    return Tr(root).GetChild(i);
}

Avatar* AnimatorTest::MakeHumanAvatar(Korvo::GameObject*& rootObject)
{
    Avatar* avatar = ProduceObject<Avatar>();
    assets.push_back(avatar);
    arkimo::animation::AvatarConstant* c = korvotest::BuildAvatar(avatar->GetAllocator(), true, -1, 0);
    arkimo::skeleton::Skeleton* s = c->m_AvatarSkeleton.Get();
    arkimo::skeleton::Skeleton* body = c->m_Human->m_Skeleton.Get();
    std::vector<std::string> paths(s->m_Count);
    std::vector<Transform*> nodes(s->m_Count, nullptr);
    rootObject = MakeGameObject("Human");
    nodes[0] = &Tr(*rootObject);
    for (uint32_t i = 1; i < s->m_Count; i++)
    {
        const int32_t parent = s->m_Node[i].m_ParentId;
        const std::string name = "N" + std::to_string(i);
        paths[i] = paths[size_t(parent)].empty() ? name : paths[size_t(parent)] + "/" + name;
        s->m_ID[i] = Korvo::Animation::HashCurvePath(paths[i].c_str());
        body->m_ID[i - 1] = s->m_ID[i];
        c->m_SkeletonNameIDArray[i] = Korvo::Animation::HashCurvePath(name.c_str());
        Korvo::GameObject* go = MakeGameObject(name.c_str());
        Tr(*go).SetParent(nodes[size_t(parent)]);
        nodes[i] = &Tr(*go);
    }
    avatar->SetAsset(c, 4096);
    return avatar;
}

Avatar* AnimatorTest::MakeGenericAvatar(const std::vector<int>& parents, const std::vector<math::trsX>& locals,
                                        const std::vector<std::string>& paths)
{
    namespace sk = arkimo::skeleton;
    Avatar* avatar = ProduceObject<Avatar>();
    assets.push_back(avatar);
    arkimo::memory::ChainedAllocator& alloc = avatar->GetAllocator();
    arkimo::animation::AvatarConstant* c = alloc.Construct<arkimo::animation::AvatarConstant>(16);
    const int32_t count = int32_t(parents.size()) + 1;
    sk::Skeleton* s = sk::CreateSkeleton(count, 0, alloc);
    sk::SkeletonPose* pose = sk::CreateSkeletonPose<math::trsX>(s, alloc);
    sk::SkeletonPose* defaults = sk::CreateSkeletonPose<math::trsX>(s, alloc);
    uint32_t* names = korvotest::FillBlobArray(c->m_SkeletonNameIDArray, c->m_SkeletonNameIDCount, uint32_t(count), alloc);
    s->m_ID[0] = 0;
    names[0] = 0;
    for (size_t i = 0; i < parents.size(); ++i)
    {
        s->m_Node[i + 1].m_ParentId = parents[i];
        s->m_ID[i + 1] = Korvo::Animation::HashCurvePath(paths[i].c_str());
        const size_t slash = paths[i].rfind('/');
        names[i + 1] = Korvo::Animation::HashCurvePath(paths[i].substr(slash == std::string::npos ? 0 : slash + 1).c_str());
        pose->m_X[i + 1] = locals[i];
        defaults->m_X[i + 1] = locals[i];
    }
    c->m_AvatarSkeleton.Reset(s);
    c->m_AvatarSkeletonPose.Reset(pose);
    c->m_DefaultPose.Reset(defaults);
    c->m_RootMotionBoneIndex = -1;
    avatar->SetAsset(c, 4096);
    return avatar;
}

ClipController* AnimatorTest::MakeController(const std::vector<korvotest::StateMachineRecipe>& machines,
                                             const std::vector<AnimationClip*>& clips)
{
    if (params == nullptr)
        params = std::make_unique<korvotest::Parameters>(
            std::vector<std::pair<std::string, arkimo::ValueType>>{{"Jump", arkimo::kValueTrigger},
                                                                    {"Speed", arkimo::kValueFloat},
                                                                    {"Count", arkimo::kValueInt},
                                                                    {"On", arkimo::kValueBool}},
            constants);
    std::vector<float> weights(machines.size(), 1.0f);
    ClipController* controller = ProduceObject<ClipController>();
    controller->Build(korvotest::BuildController(machines, *params, weights, constants), clips);
    assets.push_back(controller);
    return controller;
}
}
