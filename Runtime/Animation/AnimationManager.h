#pragma once
// The animation manager: the frame list and the fixed-step list of legacy Animation components,
// updated from the player loop's legacy-animation slot (inside every fixed step and once per
// frame); the state provider of the legacy networking bridge; and the animation module's set-up.

#include "Runtime/Containers/List.h"
#include "Runtime/Modules/ModuleInterfaces.h"

class Animation;

class AnimationManager
{
public:
    static void InitializeClass();
    static void CleanupClass();

    void Add(ListNode<Animation>& node) { m_Animations.push_back(node); }
    void AddFixed(ListNode<Animation>& node) { m_FixedAnimations.push_back(node); }
    // Updates the fixed-step list while a fixed step runs, else the frame list, at the time
    // manager's current time. A component that leaves during the pass is not visited.
    void Update();

    List<Animation>& GetAnimations() { return m_Animations; }
    List<Animation>& GetFixedAnimations() { return m_FixedAnimations; }

private:
    List<Animation> m_Animations;
    List<Animation> m_FixedAnimations;
};

AnimationManager& GetAnimationManager();
AnimationManager* GetAnimationManagerPtr();

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override;
    void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* out, int count) override;
    void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* in, int count) override;
};
void InitializeAnimationStateNetworkProvider();
void CleanupAnimationStateNetworkProvider();

// The module's set-up: installs the animation interface (binding registrations reach the generic
// binding cache); clean-up installs null.
void InitializeAnimationModule();
void CleanupAnimationModule();
void LinkAnimationModule();
