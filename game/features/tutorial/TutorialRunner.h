#pragma once
// The debug auto-player, which plays the new-player tutorial by itself while its class-wide switch
// is on (off at start, so made to exist it stays idle): every poll it reads which screen is in
// front and presses the button that screen expects, a fixed delay after choosing it, as a tap
// would. The screens it reads are the game's features; they install their reading here
// (TutorialAutoPlay.h). The command queue is TutorialManager.h, the state machines
// TutorialStateMachine.h.

#include "game/core/serialize/DataRecord.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/features/tutorial/TutorialStateMachine.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <map>
#include <string>
#include <vector>

namespace Game
{
enum class RunnerState : int32_t
{
    None = 0,
    SignIn = 1,
    Map = 2,
    TooltipDialog = 3,
    ConflictScreen = 4,
    RewardsScreen = 5,
    QuestNotification = 6,
    ShipBattle = 7,
    MissionResponse = 8,
};

class TutorialRunner;

// What the auto-player reads of the game's screens and does on them.
struct TutorialRunnerScreens
{
    RunnerState (*gameState)() = nullptr;
    bool (*buttonOperations)(TutorialRunner& runner, RunnerState state) = nullptr;
    bool (*mapOperations)(TutorialRunner& runner) = nullptr;
};

class TutorialRunner final : public SingletonViroZizuvadez<TutorialRunner, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialRunner, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    static bool enabled;
    // Switches the auto-player on or off.
    static void Enable(bool on) { enabled = on; }
    // The screens' reading; none until the features install it (the state is then None).
    static void SetScreens(TutorialRunnerScreens screens);

    float pushDelay = 2.0f;
    float buttonDelay = 1.0f;
    float middleDelay = 4.0f;
    float longDelay = 10.0f;
    float pollDelay = 0.5f;
    bool waitingButton = false;
    bool waitingMap = false;
    bool waitingLong = false;
    bool waitingMiddle = false;
    bool pushPending = false;
    bool waitingPoll = false;

    void Update();
    void EvaluateState();
    RunnerState GetGameState();
    bool PerformButtonOperations();
    bool PerformMapOperations();

    // Chooses the button: pressed pushDelay later when still pressable; ignored while a push is
    // pending.
    void PushButton(const ButtonRef& button);
    bool IsButtonPressable(const ButtonRef& button);
    // False when a canvas group on the object or above it is invisible, blocks no raycasts or is
    // not interactable.
    static bool CheckVisible(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object);
    // False for the buttons the runner must never press (by their object's name).
    static bool ButtonIsNotExcluded(const ButtonRef& button);

    void StartButtonWait() { StartCoroutine(WaitForButtonDelay()); }
    void StartMapWait() { StartCoroutine(WaitForMapDelay()); }
    void StartMiddleWait() { StartCoroutine(WaitForMiddleDelay()); }
    void StartLongWait() { StartCoroutine(WaitForLongDelay()); }

    ScriptRuntime::IEnumeratorRef WaitForPoll();
    ScriptRuntime::IEnumeratorRef WaitForButtonDelay();
    ScriptRuntime::IEnumeratorRef WaitForMapDelay();
    ScriptRuntime::IEnumeratorRef WaitForMiddleDelay();
    ScriptRuntime::IEnumeratorRef WaitForLongDelay();
    ScriptRuntime::IEnumeratorRef PushButtonDelay(ButtonRef button);

private:
    ScriptRuntime::IEnumeratorRef Wait(bool TutorialRunner::*flag, float seconds);
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
