#pragma once
// UIReaction: animates canvas UI when its reaction root changes state. Each of the six kinds has a
// transition (fade, scale, move, pivot), a one-shot clip, background tracks (Enter and Exit only)
// and scene events; a reaction below a top-level reaction follows it, starting at a point of the
// parent's animation plus a delay.

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Kits/Tween/Tween.h"

#include <functional>
#include <vector>

namespace Game
{
class UIPanel;

enum class ReactionKind : int32_t
{
    Enter = 0,
    Exit = 1,
    Show = 2,
    Hide = 3,
    Activate = 4,
    Deactivate = 5,
};

class UITransition final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UITransition, ScriptingObject)
public:
    enum FadeMode : int32_t
    {
        None = 0,
        Fade = 1,
        Cut = 2,
    };
    float duration = 0.5f;
    int32_t fade = None;
    int32_t fadeEase = 10;
    bool scale = false;
    ReravUveruv::Vector3 scaleTo{1, 1, 1};
    ReravUveruv::Vector3 scaleFrom{1, 1, 1};
    int32_t scaleEase = 10;
    ReravUveruv::Vector3 position{0, 0, 0};
    int32_t positionEase = 10;
    bool usePivot = false;
    ReravUveruv::Vector2 pivot{0, 0};
    int32_t pivotEase = 10;

    // duration, 0 when not finite or negative.
    float Duration() const;
    // scaleTo with each component at least 0.01.
    ReravUveruv::Vector3 ClampedScaleTo() const;
    bool HasPosition() const;
};

class UITransitionSet final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(UITransitionSet, ReravUveruv::ScriptableObject)
public:
    ScriptRuntime::Ref<UITransition> enter, exit, show, hide, activate, deactivate;
    ScriptRuntime::Ref<UITransition> ForKind(int32_t kind) const;
};

class UISoundTrack final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UISoundTrack, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::AudioClip> clip;
    float fadeIn = 0.25f;
    float fadeOut = 0.25f;
};

class UIBackgroundAudio final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UIBackgroundAudio, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<UISoundTrack>>> tracks;
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> mixerGroup;
    size_t TrackCount() const { return tracks ? tracks->GetLength() : 0; }
};

class UISoundSet final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(UISoundSet, ReravUveruv::ScriptableObject)
public:
    ScriptRuntime::Ref<ReravUveruv::AudioClip> enter, exit, show, hide, activate, deactivate;
    ScriptRuntime::Ref<UIBackgroundAudio> background;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> ForKind(int32_t kind) const;
};

class UIReactionActionSet final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UIReactionActionSet, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::KorvoEvent<>> onEnter, onExit, onShow, onHide, onActivate, onDeactivate;
    ScriptRuntime::Ref<ReravUveruv::KorvoEvent<>> ForKind(int32_t kind) const;
};

// A multicast event of handlers keyed by their owner.
template <class... A>
class ReactionEvent
{
public:
    void Add(const void* owner, std::function<void(A...)> handler) { m_Handlers.push_back({owner, std::move(handler)}); }
    void Remove(const void* owner)
    {
        for (auto at = m_Handlers.rbegin(); at != m_Handlers.rend(); ++at)
            if (at->first == owner)
            {
                m_Handlers.erase(std::next(at).base());
                return;
            }
    }
    size_t Count() const { return m_Handlers.size(); }
    void Raise(A... args)
    {
        const auto handlers = m_Handlers; // a handler may add or remove
        for (const auto& [owner, handler] : handlers)
            handler(args...);
    }

private:
    std::vector<std::pair<const void*, std::function<void(A...)>>> m_Handlers;
};

class UIReaction : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIReaction, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<UIReaction> parentReaction;
    ScriptRuntime::Ref<UITransitionSet> transitions;
    ScriptRuntime::Ref<UISoundSet> sounds;
    ScriptRuntime::Ref<UIPanel> panel;
    bool ignoreTimeScale = false;
    float sequenceDelay = 0.0f;
    float delayTime = 0.0f;
    ScriptRuntime::Ref<ReravUveruv::Canvas> canvas;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> rectTransform;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> oneShotSource;
    std::vector<ScriptRuntime::Ref<ReravUveruv::AudioSource>> trackSources;
    bool delayPending = false;
    ScriptRuntime::Ref<UIReactionActionSet> actions;
    Tween::TweenRef fadeTween, positionTween, pivotTween, scaleTween;
    ReactionEvent<int32_t, float> OnEvent;
    ReactionEvent<int32_t, bool> OnReset;

    void DoReaction(int32_t kind, float parentDuration);
    void ResetToState(int32_t kind, bool invokeActions);
    bool HasFade() const;
    bool isRunning() const;
    static void KillTween(const Tween::TweenRef& tween);

    void Awake();
    void OnEnable();
    void OnDisable();
    // Lets go of the cached components (the panel holds this reaction).
    void OnDestroy();

private:
    struct Lookup
    {
        ScriptRuntime::Ref<UITransition> transition;
        ScriptRuntime::Ref<ReravUveruv::AudioClip> clip;
        ScriptRuntime::Ref<ReravUveruv::KorvoEvent<>> events;
        bool in = false;
        ScriptRuntime::Ref<UIBackgroundAudio> background;
    };
    Lookup GetTransitionFromEnum(int32_t kind) const;
    void InvokeReaction(int32_t kind, const Lookup& lookup);
    ScriptRuntime::IEnumeratorRef DelayReaction(int32_t kind, Lookup lookup, float seconds);
    void SetVisibility(bool visible, bool resetScale);
    void SetGOActive(bool active);
    void PlayTracks(const Lookup& lookup, bool animate);
    bool Alive() const;
    ScriptRuntime::Ref<UIReaction> m_Subscribed; // the parent this reaction follows while enabled
};

void RegisterUIReactionClasses(ScriptRuntime::ImageBuilder& image);
}
