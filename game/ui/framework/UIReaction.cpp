#include "game/ui/framework/UIReaction.h"

#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

namespace
{
template <class T>
bool Exists(const Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}

bool IsIn(int32_t kind)
{
    return kind == 0 || kind == 2 || kind == 4;
}

bool IsEntry(int32_t kind)
{
    return kind == int32_t(ReactionKind::Enter) || kind == int32_t(ReactionKind::Exit);
}

float SafeSeconds(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

template <class T>
Ref<T> PickKind(int32_t kind, const Ref<T>& a, const Ref<T>& b, const Ref<T>& c, const Ref<T>& d, const Ref<T>& e, const Ref<T>& f)
{
    switch (kind)
    {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    case 3: return d;
    case 4: return e;
    case 5: return f;
    default: return nullptr;
    }
}
}

float UITransition::Duration() const
{
    return SafeSeconds(duration);
}

Vector3 UITransition::ClampedScaleTo() const
{
    // std::max keeps 0.01 for a NaN component.
    return {std::max(0.01f, scaleTo.x), std::max(0.01f, scaleTo.y), std::max(0.01f, scaleTo.z)};
}

bool UITransition::HasPosition() const
{
    return position.x * position.x + position.y * position.y + position.z * position.z >= 1e-10f;
}

Ref<UITransition> UITransitionSet::ForKind(int32_t kind) const
{
    return PickKind(kind, enter, exit, show, hide, activate, deactivate);
}

Ref<ReravUveruv::AudioClip> UISoundSet::ForKind(int32_t kind) const
{
    return PickKind(kind, enter, exit, show, hide, activate, deactivate);
}

Ref<ReravUveruv::KorvoEvent<>> UIReactionActionSet::ForKind(int32_t kind) const
{
    return PickKind(kind, onEnter, onExit, onShow, onHide, onActivate, onDeactivate);
}

bool UIReaction::Alive() const
{
    return ReravUveruv::Object::IsNativeObjectAlive(this);
}

void UIReaction::KillTween(const Tween::TweenRef& tween)
{
    if (tween)
        tween->Kill(false);
}

bool UIReaction::HasFade() const
{
    if (!Exists(transitions))
        return true;
    for (int32_t kind = 0; kind < 6; ++kind)
        if (const Ref<UITransition> transition = transitions->ForKind(kind); transition && transition->fade != UITransition::None)
            return true;
    return false;
}

bool UIReaction::isRunning() const
{
    return delayPending || fadeTween || positionTween || pivotTween || scaleTween;
}

UIReaction::Lookup UIReaction::GetTransitionFromEnum(int32_t kind) const
{
    Lookup lookup;
    lookup.in = IsIn(kind);
    // Without a transition set the scene events still fire; nothing else is looked up.
    if (actions)
        lookup.events = actions->ForKind(kind);
    if (!Exists(transitions))
    {
        lookup.in = false;
        return lookup;
    }
    lookup.transition = transitions->ForKind(kind);
    if (Exists(sounds))
    {
        lookup.clip = sounds->ForKind(kind);
        if (IsEntry(kind))
            lookup.background = sounds->background;
    }
    return lookup;
}

void UIReaction::SetVisibility(bool visible, bool resetScale)
{
    if (Exists(canvas))
        canvas->set_enabled(visible);
    if (Exists(panel) && Exists(panel->ParticleCamera))
        panel->ParticleCamera->set_enabled(visible);
    if (resetScale && Exists(canvasGroup) && canvasGroup->get_alpha() == 0.0f)
        get_transform()->set_localScale(Vector3(1, 1, 1));
}

void UIReaction::SetGOActive(bool active)
{
    if (!Exists(panel) || !panel->get_isInitialized())
        return;
    const Ref<ReravUveruv::Transform> transform = panel->get_transform();
    for (int32_t i = 0; transform && i < transform->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = transform->GetChild(i))
            child->get_gameObject()->SetActive(active);
}

void UIReaction::Awake()
{
    if (!actions)
        actions = ScriptRuntime::New<UIReactionActionSet>();
    const Ref<ReravUveruv::GameObject> go = get_gameObject();
    canvas = go->GetComponent<ReravUveruv::Canvas>();
    canvasGroup = go->GetComponent<ReravUveruv::CanvasGroup>();
    rectTransform = ReravUveruv::CastTo<ReravUveruv::RectTransform>(get_transform().Get());
    panel = go->GetComponent<UIPanel>();

    const Ref<ReravUveruv::Transform> parent = get_transform()->get_parent();
    if (parent && !Exists(parentReaction) && !go->GetComponent<UIReactionRoot>())
    {
        // Only a top-level reaction is followed, never another child.
        const Ref<UIReaction> candidate = parent->GetComponentInParent<UIReaction>();
        if (Exists(candidate) &&
            (!Exists(candidate->parentReaction) || candidate->parentReaction->get_gameObject() == candidate->get_gameObject()))
            parentReaction = candidate;
    }

    if (!Exists(transitions))
        return;
    if (!Exists(canvasGroup) && HasFade())
    {
        canvasGroup = go->AddComponent<ReravUveruv::CanvasGroup>();
        canvasGroup->set_alpha(0.0f);
        SetVisibility(false, false);
    }
    if (Exists(sounds))
    {
        oneShotSource = TransformExtensions::FindOrCreate<ReravUveruv::AudioSource>(go);
        if (sounds->background && sounds->background->TrackCount() > 0)
            for (size_t i = 0; i < sounds->background->TrackCount(); ++i)
            {
                const Ref<ReravUveruv::AudioSource> source = go->AddComponent<ReravUveruv::AudioSource>();
                source->set_volume(0.0f);
                source->set_loop(true);
                trackSources.push_back(source);
            }
    }
    if (const Ref<UITransition> exitTransition = transitions->exit)
    {
        if (exitTransition->HasPosition())
        {
            const Vector3 local = get_transform()->get_localPosition();
            const Vector3& offset = exitTransition->position;
            get_transform()->set_localPosition(Vector3(local.x + offset.x, local.y + offset.y, local.z + offset.z));
        }
        if (exitTransition->usePivot && rectTransform)
            rectTransform->set_pivot(exitTransition->pivot);
    }
}

void UIReaction::OnEnable()
{
    if (!Exists(parentReaction))
        return;
    m_Subscribed = parentReaction;
    const WeakRef<UIReaction> self(Ref<UIReaction>(this));
    parentReaction->OnEvent.Add(this, [self](int32_t kind, float duration) {
        if (const Ref<UIReaction> child = self.Lock(); child && child->Alive())
            child->DoReaction(kind, duration);
    });
    parentReaction->OnReset.Add(this, [self](int32_t kind, bool invokeActions) {
        if (const Ref<UIReaction> child = self.Lock(); child && child->Alive())
            child->ResetToState(kind, invokeActions);
    });
}

void UIReaction::OnDisable()
{
    if (!m_Subscribed)
        return;
    m_Subscribed->OnEvent.Remove(this);
    m_Subscribed->OnReset.Remove(this);
    m_Subscribed = nullptr;
}

void UIReaction::OnDestroy()
{
    OnDisable();
    panel = nullptr;
    parentReaction = nullptr;
    canvas = nullptr;
    canvasGroup = nullptr;
    rectTransform = nullptr;
    oneShotSource = nullptr;
    trackSources.clear();
}

void UIReaction::DoReaction(int32_t kind, float parentDuration)
{
    Lookup lookup = GetTransitionFromEnum(kind);
    if (!(sequenceDelay > 0.0f) && !(delayTime > 0.0f))
    {
        InvokeReaction(kind, lookup);
        return;
    }
    delayPending = true;
    const float wait = SafeSeconds(delayTime) + SafeSeconds(sequenceDelay) * SafeSeconds(parentDuration);
    StartCoroutine(DelayReaction(kind, std::move(lookup), wait));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef UIReaction::DelayReaction(int32_t kind, Lookup lookup, float seconds)
{
    co_yield Ref<ScriptingObject>(Yielders::Seconds(seconds).Get());
    if (!Alive())
        co_return;
    delayPending = false;
    InvokeReaction(kind, lookup);
}

void UIReaction::PlayTracks(const Lookup& lookup, bool animate)
{
    if (!lookup.background || !lookup.background->tracks)
        return;
    const auto& tracks = *lookup.background->tracks;
    for (size_t i = 0; i < tracks.GetLength() && i < trackSources.size(); ++i)
    {
        const Ref<UISoundTrack> track = tracks[i];
        const Ref<ReravUveruv::AudioSource> source = trackSources[i];
        if (!track || !Exists(source))
            continue;
        source->set_outputAudioMixerGroup(lookup.background->mixerGroup);
        source->set_clip(track->clip);
        if (lookup.in)
        {
            source->Play();
            if (animate)
                Tween::Tweens::Volume(source, 1.0f, SafeSeconds(track->fadeIn));
            else
                source->set_volume(1.0f);
        }
        else if (animate)
        {
            const WeakRef<ReravUveruv::AudioSource> weak(source);
            Tween::Tweens::Volume(source, 0.0f, SafeSeconds(track->fadeOut))->OnComplete([weak] {
                if (const Ref<ReravUveruv::AudioSource> faded = weak.Lock(); Exists(faded))
                    faded->Stop();
            });
        }
        else
            source->Stop();
    }
}

void UIReaction::InvokeReaction(int32_t kind, const Lookup& lookup)
{
    const Ref<UIReaction> keep(this); // an event may destroy the object
    if (lookup.clip && Exists(oneShotSource))
        oneShotSource->PlayOneShot(lookup.clip);
    const Ref<UITransition> transition = lookup.transition;
    if (!transition)
    {
        OnEvent.Raise(kind, 0.0f);
        if (Alive() && lookup.events)
            lookup.events->Invoke();
        return;
    }
    PlayTracks(lookup, true);

    const bool in = lookup.in;
    const float duration = transition->Duration();
    const WeakRef<UIReaction> self(keep);
    if (transition->fade != UITransition::None && Exists(canvasGroup))
    {
        KillTween(fadeTween);
        fadeTween = nullptr;
        const bool entry = kind == int32_t(ReactionKind::Enter);
        if (in)
        {
            SetVisibility(true, transition->scale);
            if (entry)
                SetGOActive(true);
        }
        if (transition->fade == UITransition::Cut && in)
        {
            canvasGroup->set_alpha(1.0f);
            SetVisibility(true, transition->scale);
            if (entry)
                SetGOActive(true);
        }
        else
        {
            const bool cut = transition->fade == UITransition::Cut;
            auto tween = Tween::Tweens::Fade(canvasGroup, in ? 1.0f : 0.0f, cut ? 0.0f : duration);
            if (cut)
                tween->SetDelay(duration);
            else
                tween->SetEase(transition->fadeEase);
            tween->SetUpdate(ignoreTimeScale);
            const bool resetScale = transition->scale;
            tween->OnComplete([self, in, resetScale, kind] {
                const Ref<UIReaction> reaction = self.Lock();
                if (!reaction || !reaction->Alive())
                    return;
                reaction->fadeTween = nullptr;
                if (!in)
                {
                    reaction->SetVisibility(false, resetScale);
                    if (IsEntry(kind))
                        reaction->SetGOActive(false);
                }
            });
            fadeTween = tween;
        }
    }
    if (transition->HasPosition() && Exists(rectTransform))
    {
        KillTween(positionTween);
        auto tween = Tween::Tweens::Move(Ref<ReravUveruv::Transform>(rectTransform.Get()), transition->position, duration);
        tween->SetEase(transition->positionEase).SetUpdate(ignoreTimeScale).OnComplete([self] {
            if (const Ref<UIReaction> reaction = self.Lock(); reaction && reaction->Alive())
                reaction->positionTween = nullptr;
        });
        positionTween = tween;
    }
    if (transition->usePivot && Exists(rectTransform))
    {
        KillTween(pivotTween);
        auto tween = Tween::Tweens::Pivot(rectTransform, transition->pivot, duration);
        tween->SetEase(transition->pivotEase).SetUpdate(ignoreTimeScale).OnComplete([self] {
            if (const Ref<UIReaction> reaction = self.Lock(); reaction && reaction->Alive())
                reaction->pivotTween = nullptr;
        });
        pivotTween = tween;
    }
    if (transition->scale)
    {
        KillTween(scaleTween);
        get_transform()->set_localScale(transition->scaleFrom);
        auto tween = Tween::Tweens::Scale(get_transform(), transition->ClampedScaleTo(), duration);
        tween->SetEase(transition->scaleEase).SetUpdate(ignoreTimeScale).OnComplete([self] {
            if (const Ref<UIReaction> reaction = self.Lock(); reaction && reaction->Alive())
                reaction->scaleTween = nullptr;
        });
        scaleTween = tween;
    }
    OnEvent.Raise(kind, duration);
    if (Alive() && lookup.events)
        lookup.events->Invoke();
}

void UIReaction::ResetToState(int32_t kind, bool invokeActions)
{
    const Ref<UIReaction> keep(this);
    const Lookup lookup = GetTransitionFromEnum(kind);
    const Ref<UITransition> transition = lookup.transition;
    OnReset.Raise(kind, invokeActions);
    if (!Alive())
        return;
    if (transition)
    {
        PlayTracks(lookup, false);
        const bool in = lookup.in;
        if (transition->fade != UITransition::None && Exists(canvasGroup))
        {
            KillTween(fadeTween);
            fadeTween = nullptr;
            canvasGroup->set_alpha(in ? 1.0f : 0.0f);
            SetVisibility(in, transition->scale);
            if (IsEntry(kind))
                SetGOActive(in);
        }
        if (transition->HasPosition() && Exists(rectTransform))
        {
            KillTween(positionTween);
            positionTween = nullptr;
            rectTransform->set_position(transition->position);
        }
        if (transition->usePivot && Exists(rectTransform))
        {
            KillTween(pivotTween);
            pivotTween = nullptr;
            rectTransform->set_pivot(transition->pivot);
        }
        if (transition->scale)
        {
            KillTween(scaleTween);
            scaleTween = nullptr;
            const bool hidden = Exists(canvasGroup) && canvasGroup->get_alpha() == 0.0f;
            get_transform()->set_localScale(hidden ? Vector3(1, 1, 1) : transition->ClampedScaleTo());
        }
    }
    if (invokeActions && lookup.events && Alive())
        lookup.events->Invoke();
}

void RegisterUIReactionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UITransition>("", "UITransition")
        .Field("duration", &UITransition::duration)
        .Field("fade", &UITransition::fade)
        .Field("fadeEase", &UITransition::fadeEase)
        .Field("scale", &UITransition::scale)
        .Field("scaleTo", &UITransition::scaleTo)
        .Field("scaleFrom", &UITransition::scaleFrom)
        .Field("scaleEase", &UITransition::scaleEase)
        .Field("position", &UITransition::position)
        .Field("positionEase", &UITransition::positionEase)
        .Field("usePivot", &UITransition::usePivot)
        .Field("pivot", &UITransition::pivot)
        .Field("pivotEase", &UITransition::pivotEase);
    image.Class<UITransitionSet>("", "UITransitionSet")
        .Field("enter", &UITransitionSet::enter)
        .Field("exit", &UITransitionSet::exit)
        .Field("show", &UITransitionSet::show)
        .Field("hide", &UITransitionSet::hide)
        .Field("activate", &UITransitionSet::activate)
        .Field("deactivate", &UITransitionSet::deactivate);
    image.Class<UISoundTrack>("", "UISoundTrack")
        .Field("clip", &UISoundTrack::clip)
        .Field("fadeIn", &UISoundTrack::fadeIn)
        .Field("fadeOut", &UISoundTrack::fadeOut);
    image.Class<UIBackgroundAudio>("", "UIBackgroundAudio")
        .Field("tracks", &UIBackgroundAudio::tracks)
        .Field("mixerGroup", &UIBackgroundAudio::mixerGroup);
    image.Class<UISoundSet>("", "UISoundSet")
        .Field("enter", &UISoundSet::enter)
        .Field("exit", &UISoundSet::exit)
        .Field("show", &UISoundSet::show)
        .Field("hide", &UISoundSet::hide)
        .Field("activate", &UISoundSet::activate)
        .Field("deactivate", &UISoundSet::deactivate)
        .Field("background", &UISoundSet::background);
    image.Class<UIReactionActionSet>("", "UIReactionActionSet")
        .Field("onEnter", &UIReactionActionSet::onEnter)
        .Field("onExit", &UIReactionActionSet::onExit)
        .Field("onShow", &UIReactionActionSet::onShow)
        .Field("onHide", &UIReactionActionSet::onHide)
        .Field("onActivate", &UIReactionActionSet::onActivate)
        .Field("onDeactivate", &UIReactionActionSet::onDeactivate);
    image.Class<UIReaction>("", "UIReaction")
        .Field("parentReaction", &UIReaction::parentReaction)
        .Field("transitions", &UIReaction::transitions)
        .Field("sounds", &UIReaction::sounds)
        .Field("ignoreTimeScale", &UIReaction::ignoreTimeScale)
        .Field("sequenceDelay", &UIReaction::sequenceDelay)
        .Field("delayTime", &UIReaction::delayTime)
        .Field("actions", &UIReaction::actions)
        .Method<&UIReaction::Awake>("Awake")
        .Method<&UIReaction::OnEnable>("OnEnable")
        .Method<&UIReaction::OnDisable>("OnDisable")
        .Method<&UIReaction::OnDestroy>("OnDestroy");
}
}
