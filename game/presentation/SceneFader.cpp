#include "game/presentation/SceneFader.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "ReravUveruv.UI/CanvasScaler.h"

#include "Kits/Tween/Tween.h"

#include <cmath>
#include <functional>

namespace Game
{
namespace Fader = Protocol::Presentation::Fader;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogError(const char* text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

// NaN, infinite and negative durations complete on the next frame.
float Sanitized(float duration) { return std::isfinite(duration) && duration > 0 ? duration : 0.0f; }

Ref<SceneFader> LiveFader() { return SceneFader::get_exists() ? SceneFader::get_instance() : nullptr; }

// The alpha's accessors, made once for every fade.
const std::function<float()>& AlphaGetter()
{
    static const std::function<float()> s_Get = [] {
        const Ref<SceneFader> fader = LiveFader();
        return fader && IsLiveObject(fader->canvasGroup.Get()) ? fader->canvasGroup->get_alpha() : 0.0f;
    };
    return s_Get;
}
const std::function<void(float)>& AlphaSetter()
{
    static const std::function<void(float)> s_Set = [](float alpha) {
        if (const Ref<SceneFader> fader = LiveFader(); fader && IsLiveObject(fader->canvasGroup.Get()))
            fader->canvasGroup->set_alpha(alpha);
    };
    return s_Set;
}

bool s_Walking = false;

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RunFade(float duration, Color color, float fromAlpha, float toAlpha, bool keepCanvasEnabled,
                                                      int32_t ease, FadeAction onComplete)
{
    Ref<SceneFader> fader = SceneFader::get_instance();
    if (!fader || !IsLiveObject(fader->canvas.Get()) || !IsLiveObject(fader->canvasGroup.Get()) || !IsLiveObject(fader->image.Get()))
    {
        LogError(Fader::kMissingParts);
        co_return;
    }
    duration = Sanitized(duration);
    fader->image->set_color(color);
    fader->canvas->set_enabled(true);
    fader->canvasGroup->set_alpha(fromAlpha);
    Tween::Tweens::To(AlphaGetter(), AlphaSetter(), toAlpha, duration, fader->canvasGroup->GetInstanceID())->SetEase(ease);
    if (duration > 0)
        co_yield Yielders::Seconds(duration);
    else
        co_yield nullptr;
    // The fader may have gone, or lost its canvas, while this waited.
    fader = LiveFader();
    if (fader && IsLiveObject(fader->canvas.Get()))
        fader->canvas->set_enabled(keepCanvasEnabled);
    if (onComplete)
        onComplete();
}

void StartFade(float duration, const Color& color, float fromAlpha, float toAlpha, bool keepCanvasEnabled, int32_t ease,
               const FadeAction& onComplete)
{
    if (const Ref<SceneFader> fader = SceneFader::get_instance())
        fader->StartCoroutine_Auto(RunFade(duration, color, fromAlpha, toAlpha, keepCanvasEnabled, ease, onComplete));
}
}

DelayedFade::DelayedFade(float duration, Color color, float fromAlpha, float toAlpha, bool keepCanvasEnabled, int32_t ease,
                         FadeAction onComplete)
    : duration(duration), color(color), fromAlpha(fromAlpha), toAlpha(toAlpha), keepCanvasEnabled(keepCanvasEnabled), ease(ease),
      onComplete(std::move(onComplete))
{
}

void DelayedFade::Run() const { StartFade(duration, color, fromAlpha, toAlpha, keepCanvasEnabled, ease, onComplete); }

void DelayedFade::Skip() const
{
    if (onComplete)
        onComplete();
}

void SceneFader::Awake()
{
    SingletonViroZizuvadez::Awake();
    CreateFader();
    if (IsLiveObject(canvas.Get()))
        canvas->set_enabled(false);
}

void SceneFader::CreateFader()
{
    const Ref<ReravUveruv::GameObject> host = get_gameObject();
    host->set_name(String(Fader::kObjectName));
    canvas = host->GetComponent<ReravUveruv::Canvas>() ? host->GetComponent<ReravUveruv::Canvas>() : host->AddComponent<ReravUveruv::Canvas>();
    if (!host->GetComponent<ReravUveruv::CanvasRenderer>())
        host->AddComponent<ReravUveruv::CanvasRenderer>();
    canvasGroup = host->GetComponent<ReravUveruv::CanvasGroup>() ? host->GetComponent<ReravUveruv::CanvasGroup>()
                                                                 : host->AddComponent<ReravUveruv::CanvasGroup>();
    if (!host->GetComponent<ReravUveruv::UI::CanvasScaler>())
        host->AddComponent<ReravUveruv::UI::CanvasScaler>();
    // A world without the canvas module leaves the parts missing; each use then logs.
    if (IsLiveObject(canvas.Get()))
    {
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->set_sortingOrder(Fader::kSortingOrder);
    }
    if (IsLiveObject(canvasGroup.Get()))
    {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocksRaycasts(false);
    }
    image = host->AddComponent<ReravUveruv::UI::Image>();
    if (IsLiveObject(image.Get()))
        image->set_color(Color(0, 0, 0, 1));
}

ScriptRuntime::IEnumeratorRef SceneFader::FadeCoroutine(float duration, Color color, float fromAlpha, float toAlpha, bool keepCanvasEnabled,
                                                        int32_t ease, FadeAction onComplete)
{
    return RunFade(duration, color, fromAlpha, toAlpha, keepCanvasEnabled, ease, std::move(onComplete));
}

void SceneFader::Request(float duration, Color color, float fromAlpha, float toAlpha, int32_t ease, FadeAction onComplete)
{
    const Ref<SceneFader> fader = get_instance();
    if (!fader)
        return;
    if (fader->pendingFades)
        fader->pendingFades->emplace_back(duration, color, fromAlpha, toAlpha, false, ease, std::move(onComplete));
    else
        StartFade(duration, color, fromAlpha, toAlpha, false, ease, onComplete);
}

void SceneFader::FadeIn(float duration, Color color, int32_t ease, FadeAction onComplete)
{
    Request(duration, color, 1, 0, ease, std::move(onComplete));
}

void SceneFader::FadeOut(float duration, Color color, int32_t ease, FadeAction onComplete)
{
    Request(duration, color, 0, 1, ease, std::move(onComplete));
}

void SceneFader::DrawColor(Color color, float alpha)
{
    const Ref<SceneFader> fader = get_instance();
    if (!fader)
        return;
    if (!IsLiveObject(fader->canvas.Get()) || !IsLiveObject(fader->canvasGroup.Get()) || !IsLiveObject(fader->image.Get()))
    {
        LogError(Fader::kMissingCanvas);
        return;
    }
    fader->image->set_color(color);
    fader->canvasGroup->set_alpha(alpha);
    fader->canvas->set_enabled(true);
}

void SceneFader::StopDrawing()
{
    if (const Ref<SceneFader> fader = get_instance(); fader && IsLiveObject(fader->canvas.Get()))
        fader->canvas->set_enabled(false);
}

bool SceneFader::IsPaused()
{
    const Ref<SceneFader> fader = LiveFader();
    return fader && fader->pendingFades;
}

void SceneFader::SetPaused(bool paused)
{
    // Held so that a callback that destroys the fader leaves the walk its list.
    const Ref<SceneFader> fader = get_instance();
    if (!fader)
        return;
    if (paused)
    {
        if (!fader->pendingFades)
            fader->pendingFades = std::make_unique<std::vector<DelayedFade>>();
        return;
    }
    if (!fader->pendingFades || s_Walking)
        return;
    s_Walking = true;
    struct WalkEnd
    {
        ~WalkEnd() { s_Walking = false; }
    } walkEnd;
    std::vector<DelayedFade>& pending = *fader->pendingFades;
    // Callbacks may queue more fades; the length is read afresh at each step.
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const DelayedFade fade = pending[i];
        if (i + 1 < pending.size())
            fade.Skip();
        else
            fade.Run();
    }
    fader->pendingFades.reset();
}

void RegisterSceneFaderClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<SceneFader> fader = image.Class<SceneFader>("", "SceneFader");
    SingletonMessages(fader);
}
}
