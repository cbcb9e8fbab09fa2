#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

namespace
{
AnimationManager* s_Manager = nullptr;
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;

void LegacyAnimationUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

// The animation interface: binding registrations go to the generic binding cache, and renderers
// reach animators through it.
Korvo::Animation::ArkimoAnimation* s_Module = nullptr;
}

void AnimationManager::InitializeClass()
{
    if (s_Manager == nullptr)
        s_Manager = new AnimationManager();
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = &LegacyAnimationUpdate;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = &LegacyAnimationUpdate;
    InitializeAnimationStateNetworkProvider();
}

void AnimationManager::CleanupClass()
{
    if (s_Manager != nullptr)
    {
        s_Manager->m_Animations.clear();
        s_Manager->m_FixedAnimations.clear();
        delete s_Manager;
        s_Manager = nullptr;
    }
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = nullptr;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = nullptr;
    CleanupAnimationStateNetworkProvider();
    DestroyAnimationBinder();
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    const double now = time->GetCurTime();
    List<Animation>& list = time->IsUsingFixedTimeStep() ? m_FixedAnimations : m_Animations;
    SafeIterator<Animation> it(list);
    while (ListNode<Animation>* node = it.Next())
        node->GetData()->UpdateAnimation(now);
}

AnimationManager& GetAnimationManager()
{
    return *s_Manager;
}

AnimationManager* GetAnimationManagerPtr()
{
    return s_Manager;
}

// [SECTION] Network states

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        AnimationState* state = animation.GetStateAtIndex(i);
        if (state == nullptr)
            return;
        out[i].enabled = state->GetEnabled();
        out[i].weight = state->GetWeight();
        out[i].time = float(state->GetTime());
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* in,
                                                             int count)
{
    for (int i = 0; i < count; ++i)
    {
        AnimationState* state = animation.GetStateAtIndex(i);
        if (state == nullptr)
            return;
        state->SetEnabled(in[i].enabled);
        state->SetWeight(in[i].weight);
        state->SetTime(in[i].time);
    }
}

void InitializeAnimationStateNetworkProvider()
{
    if (s_NetworkProvider == nullptr)
        s_NetworkProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
}

void CleanupAnimationStateNetworkProvider()
{
    SetIAnimationStateNetworkProvider(nullptr);
    delete s_NetworkProvider;
    s_NetworkProvider = nullptr;
}

// [SECTION] The module

void InitializeAnimationModule()
{
    if (s_Module == nullptr)
        s_Module = new Korvo::Animation::ArkimoAnimation();
    SetIAnimation(s_Module);
}

void CleanupAnimationModule()
{
    if (GetIAnimation() == s_Module)
        SetIAnimation(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

void LinkAnimationModule()
{
    SetAnimationModuleFunctions(&InitializeAnimationModule, &CleanupAnimationModule);
}

namespace
{
// The engine sets its modules up before the classes start: the functions are handed over when the
// library is loaded.
struct LinkAtLoad
{
    LinkAtLoad() { LinkAnimationModule(); }
} s_LinkAtLoad;
}
