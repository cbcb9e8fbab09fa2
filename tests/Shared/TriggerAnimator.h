#pragma once
// A real animator for tests that drive one through the script API: the script game object gets an
// engine Animator (through AddComponent) playing a controller whose parameters are the given
// triggers, with one state without motion ("Idle", or the states asked for). Include this header
// in one source file of a program and hand animatortest::RegisterTriggerAnimatorClasses to the
// world's hook of extra engine classes (set at static initialisation, before the world starts).
//
//   animatortest::TriggerAnimator rig(gameObject, {"Pressed", "Normal"});
//   rig.animator->SetTrigger(String("Pressed"));
//   EXPECT_TRUE(rig.IsSet("Pressed"));

#include "tests/Shared/ArkimoController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/arkimo/generic/CRC32.h"
#include "Runtime/ScriptApi/Animator.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace animatortest
{
// A controller of states without motion (the first the default) and the given parameters. A test
// class ID: a program that includes this header gives 326 to nothing else.
class TriggerController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(TriggerController, RuntimeAnimatorController, 326)
public:
    TriggerController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    ~TriggerController() override { Korvo::Animation::DestroyAnimationSetBindings(m_Bindings, m_BindingAlloc); }

    void Build(const std::vector<std::pair<std::string, arkimo::ValueType>>& parameters,
               const std::vector<std::string>& states)
    {
        m_Parameters = std::make_unique<korvotest::Parameters>(parameters, m_Constants);
        korvotest::StateMachineRecipe machine;
        for (const std::string& state : states)
            machine.AddState(state, -1);
        m_Constant = korvotest::BuildController({machine}, *m_Parameters, {1.0f}, m_Constants);
        m_Bindings = Korvo::Animation::CreateAnimationSetBindings({}, 1, m_Constant->m_Values.Get(), m_BindingAlloc);
        for (const auto& p : parameters)
            m_Names[arkimo::CRC32(p.first.c_str())] = p.first;
    }
    const arkimo::animation::ControllerConstant* GetAsset() const override { return m_Constant; }
    const Korvo::Animation::AnimationSetBindings* GetAnimationSetBindings() const override { return m_Bindings; }
    std::string StringFromID(uint32_t id) const override
    {
        auto it = m_Names.find(id);
        return it != m_Names.end() ? it->second : std::string();
    }

private:
    arkimo::memory::ChainedAllocator m_Constants;
    arkimo::memory::ArkimoAllocator m_BindingAlloc{kMemAnimation};
    std::unique_ptr<korvotest::Parameters> m_Parameters;
    const arkimo::animation::ControllerConstant* m_Constant = nullptr;
    Korvo::Animation::AnimationSetBindings* m_Bindings = nullptr;
    std::map<uint32_t, std::string> m_Names;
};
KORVO_IMPLEMENT_CLASS(TriggerController, false)

// The animator's classes and the controller's, for a world's hook of extra engine classes.
inline void RegisterTriggerAnimatorClasses()
{
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Avatar();
    RegisterClass_RuntimeAnimatorController();
    RegisterClass_DirectorPlayer();
    RegisterClass_Animator();
    RegisterClass_TriggerController();
}

// The animator lives with its game object; the controller is this rig's and is taken off the
// animator (when it still exists) before it goes.
class TriggerAnimator
{
public:
    TriggerAnimator(const ScriptRuntime::Ref<ReravUveruv::GameObject>& gameObject, const std::vector<std::string>& triggers,
                    const std::vector<std::string>& states = {"Idle"})
    {
        Korvo::Animation::InitializeGenericAnimationBindingCache();
        std::vector<std::pair<std::string, arkimo::ValueType>> parameters;
        for (const std::string& name : triggers)
            parameters.emplace_back(name, arkimo::kValueTrigger);
        m_Controller = ProduceObject<TriggerController>();
        m_Controller->Build(parameters, states);
        animator = gameObject->AddComponent<ReravUveruv::Animator>();
        engine = static_cast<::Animator*>(animator->GetCachedPtr());
        m_Engine = PPtr<::Animator>(engine);
        engine->SetRuntimeAnimatorController(m_Controller);
    }
    ~TriggerAnimator()
    {
        if (::Animator* alive = m_Engine)
            alive->SetRuntimeAnimatorController(nullptr);
        DestroySingleObject(m_Controller);
    }
    TriggerAnimator(const TriggerAnimator&) = delete;
    TriggerAnimator& operator=(const TriggerAnimator&) = delete;

    // The trigger's value as the engine holds it (a trigger stays set until a transition uses it).
    bool IsSet(const char* trigger) const
    {
        bool value = false;
        ::Animator* alive = m_Engine;
        return alive != nullptr && (alive->GetBool(::Animator::ScriptingStringToCRC32(trigger), value) & kParameterOk) != 0 && value;
    }

    ScriptRuntime::Ref<ReravUveruv::Animator> animator;
    ::Animator* engine = nullptr;

private:
    TriggerController* m_Controller = nullptr;
    PPtr<::Animator> m_Engine;
};
}
