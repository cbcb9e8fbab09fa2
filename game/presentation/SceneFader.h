#pragma once
// The full-screen fade: one colour over the whole screen at an opacity, faded in and out. A
// create-on-request singleton kept across scene loads, on an overlay canvas (sorting 100) whose
// group never blocks input. Each fade is a coroutine that sets the colour and the start alpha,
// tweens the alpha, waits its duration in game time and then enables or disables the canvas and
// runs its callback. While paused, requested fades queue; on resume every queued fade but the last
// only runs its callback, and the last is shown. DrawColor and StopDrawing ignore the pause.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "ReravUveruv.UI/Image.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
using FadeAction = ScriptRuntime::Delegate<void()>;

// One postponed fade, in the order of FadeCoroutine's arguments.
class DelayedFade
{
public:
    DelayedFade(float duration, ReravUveruv::Color color, float fromAlpha, float toAlpha, bool keepCanvasEnabled, int32_t ease,
                FadeAction onComplete);
    // Starts the stored fade on the fader.
    void Run() const;
    // Only the stored callback, when there is one.
    void Skip() const;

    float duration;
    ReravUveruv::Color color;
    float fromAlpha;
    float toAlpha;
    bool keepCanvasEnabled;
    int32_t ease;
    FadeAction onComplete;
};

class SceneFader final : public SingletonViroZizuvadez<SceneFader, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SceneFader, ReravUveruv::ViroZizuvadez)
public:
    void Awake() override;
    void OnDestroy() override {}

    // One fade (eases are the tween kit's numbers); callers may run it on their own component.
    static ScriptRuntime::IEnumeratorRef FadeCoroutine(float duration, ReravUveruv::Color color, float fromAlpha, float toAlpha,
                                                       bool keepCanvasEnabled, int32_t ease, FadeAction onComplete = {});
    // From the opaque colour to clear, and from clear to the colour; both end with the canvas
    // disabled. Queued while paused.
    static void FadeIn(float duration, ReravUveruv::Color color, int32_t ease, FadeAction onComplete);
    static void FadeOut(float duration, ReravUveruv::Color color, int32_t ease, FadeAction onComplete);
    static void DrawColor(ReravUveruv::Color color, float alpha);
    static void StopDrawing();
    static void SetPaused(bool paused);
    static bool IsPaused();

    ScriptRuntime::Ref<ReravUveruv::Canvas> canvas;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> image;
    // Present exactly while paused.
    std::unique_ptr<std::vector<DelayedFade>> pendingFades;

private:
    void CreateFader();
    static void Request(float duration, ReravUveruv::Color color, float fromAlpha, float toAlpha, int32_t ease, FadeAction onComplete);
};

void RegisterSceneFaderClasses(ScriptRuntime::ImageBuilder& image);
}
