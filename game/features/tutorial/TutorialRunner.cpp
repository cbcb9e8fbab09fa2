#include "game/features/tutorial/TutorialRunner.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/util/Extensions.h"
#include "game/ui/framework/Yielders.h"


#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <iterator>
#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RunnerText = Protocol::TutorialRunnerText;

bool TutorialRunner::enabled = false;
[[maybe_unused]] const bool s_EnabledReset = (ScriptRuntime::RegisterResetHook("TutorialRunner.enabled", [] { TutorialRunner::enabled = false; }), true);

namespace
{
TutorialRunnerScreens& Screens()
{
    static TutorialRunnerScreens s_Screens;
    return s_Screens;
}

}

void TutorialRunner::SetScreens(TutorialRunnerScreens screens) { Screens() = screens; }

void TutorialRunner::Update()
{
    if (enabled && !waitingPoll)
        EvaluateState();
}

void TutorialRunner::EvaluateState()
{
    StartCoroutine(WaitForPoll());
    if (!PerformButtonOperations() && IsLiveObject(this))
        PerformMapOperations();
}

RunnerState TutorialRunner::GetGameState() { return Screens().gameState ? Screens().gameState() : RunnerState::None; }

bool TutorialRunner::PerformButtonOperations()
{
    const RunnerState state = GetGameState();
    return state != RunnerState::None && Screens().buttonOperations && Screens().buttonOperations(*this, state);
}

bool TutorialRunner::PerformMapOperations()
{
    return !waitingMap && Screens().mapOperations && Screens().mapOperations(*this);
}

void TutorialRunner::PushButton(const ButtonRef& button)
{
    if (pushPending)
        return;
    pushPending = true;
    StartCoroutine(PushButtonDelay(button));
}

bool TutorialRunner::IsButtonPressable(const ButtonRef& button)
{
    if (!IsLiveObject(button.Get()) || !button->get_enabled() || !button->get_interactable() || !button->get_isActiveAndEnabled() ||
        !button->IsInteractable())
        return false;
    const Ref<GameObject> object = button->get_gameObject();
    if (!CheckVisible(object))
        return false;
    if (const Ref<ReravUveruv::Renderer> renderer = object->GetComponent<ReravUveruv::Renderer>(); renderer && !renderer->get_isVisible())
        return false;
    return ButtonIsNotExcluded(button);
}

bool TutorialRunner::CheckVisible(const Ref<GameObject>& object)
{
    if (!IsLiveObject(object.Get()))
        return false;
    for (Ref<ReravUveruv::Transform> at = object->get_transform(); at; at = at->get_parent())
        if (const Ref<ReravUveruv::CanvasGroup> group = at->GetComponent<ReravUveruv::CanvasGroup>())
            if (group->get_alpha() == 0.0f || !group->get_blocksRaycasts() || !group->get_interactable())
                return false;
    return true;
}

bool TutorialRunner::ButtonIsNotExcluded(const ButtonRef& button)
{
    if (!IsLiveObject(button.Get()))
        return false;
    const std::string name = button->get_gameObject()->get_name().ToUTF8();
    for (const char* fragment : RunnerText::kExcludedNameFragments)
        if (name.find(fragment) != std::string::npos)
            return false;
    return true;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialRunner::Wait(bool TutorialRunner::*flag, float seconds)
{
    const Ref<TutorialRunner> self(this);
    self.Get()->*flag = true;
    co_yield Ref<ScriptingObject>(Yielders::Seconds(seconds).Get());
    self.Get()->*flag = false;
}

ScriptRuntime::IEnumeratorRef TutorialRunner::WaitForPoll() { return Wait(&TutorialRunner::waitingPoll, pollDelay); }
ScriptRuntime::IEnumeratorRef TutorialRunner::WaitForButtonDelay() { return Wait(&TutorialRunner::waitingButton, buttonDelay); }
ScriptRuntime::IEnumeratorRef TutorialRunner::WaitForMapDelay() { return Wait(&TutorialRunner::waitingMap, buttonDelay); }
ScriptRuntime::IEnumeratorRef TutorialRunner::WaitForMiddleDelay() { return Wait(&TutorialRunner::waitingMiddle, middleDelay); }
ScriptRuntime::IEnumeratorRef TutorialRunner::WaitForLongDelay() { return Wait(&TutorialRunner::waitingLong, longDelay); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialRunner::PushButtonDelay(ButtonRef button)
{
    const Ref<TutorialRunner> self(this);
    self->pushPending = true;
    co_yield Ref<ScriptingObject>(Yielders::Seconds(self->pushDelay).Get());
    if (self->IsButtonPressable(button))
    {
        ReravUveruv::Debug::Log(
            Ref<ScriptingObject>(String(FormatLogLine(RunnerText::kPressed, {button->get_gameObject()->get_name().ToUTF8()})).Get()));
        button->get_onClick()->Invoke();
    }
    if (IsLiveObject(self.Get()))
        self->pushPending = false;
}

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    runner.Method<&TutorialRunner::Update>("Update")
        .Field("pushDelay", &TutorialRunner::pushDelay)
        .Field("buttonDelay", &TutorialRunner::buttonDelay)
        .Field("middleDelay", &TutorialRunner::middleDelay)
        .Field("longDelay", &TutorialRunner::longDelay)
        .Field("pollDelay", &TutorialRunner::pollDelay);
    RegisterTutorialCommandsClasses(image);
    RegisterTutorialManagerClasses(image);
    RegisterTutorialConditionClasses(image);
    RegisterTutorialStateMachineClasses(image);
    RegisterTutorialInitializerClasses(image);
}
}
