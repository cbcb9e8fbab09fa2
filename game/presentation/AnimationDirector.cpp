#include "game/presentation/AnimationDirector.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/FieldTexts.h"
#include "game/presentation/MasterMixer.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>
#include <vector>

namespace Game
{
using ReravUveruv::Animation;
using ReravUveruv::AnimationClip;
using ReravUveruv::AudioClip;
using ReravUveruv::AudioSource;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace DirectorTexts = Protocol::Presentation::Director;

// The director's animation: a missing one raises the runtime's null-reference error.
Animation& Required(const Ref<Animation>& anim)
{
    if (!IsLive(anim))
        Scripting::RaiseNullException("Object reference not set to an instance of an object");
    return *anim.Get();
}

// A copy of a scene list's elements; none for a missing list.
template <class T>
std::vector<T> Elements(const Ref<ScriptRuntime::Array<T>>& list)
{
    return list ? std::vector<T>(list->begin(), list->end()) : std::vector<T>();
}

Ref<AudioSource> DirectorSource(const Ref<ReravUveruv::GameObject>& host, size_t slot, bool loop)
{
    const Ref<AudioSource> source = host->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    if (loop)
        source->set_loop(true);
    MasterMixer::RouteToGroup(source, slot);
    return source;
}
}

std::function<Ref<AnimationAssistantDirector>()>& AnimationAssistantDirector::ShipDirector()
{
    static std::function<Ref<AnimationAssistantDirector>()> s_Lookup;
    return s_Lookup;
}

void AnimationAssistantDirector::Awake()
{
    if (!clipsAdded)
    {
        CreateList();
        AddClipsToAnim();
    }
    GetSpaceShipActor();
}

void AnimationAssistantDirector::Start()
{
    Awake();
    if (IsLiveObject(this))
        StartCoroutine_Auto(ActionBackground());
}

void AnimationAssistantDirector::CreateList()
{
    const std::vector<ClipGroup> groups = Elements(clipGroup);
    const std::vector<ClipOverride> overrides = Elements(clipOverrides);
    std::vector<String> designations;
    const auto add = [&](const String& designation) {
        for (const String& known : designations)
            if (known == designation)
                return;
        designations.push_back(designation);
    };
    for (const ClipGroup& group : groups)
        if (IsLive(group.clipBoard))
            add(group.clipBoard->designation);
    for (const ClipOverride& entry : overrides)
        add(entry.designation);

    clipMasters.clear();
    for (const String& designation : designations)
    {
        ClipMaster master{designation, {}};
        for (const ClipGroup& group : groups)
            if (IsLive(group.clipBoard) && group.clipBoard->designation == designation)
                for (const ClipBoardAsset::Data& entry : Elements(group.clipBoard->clips))
                    master.clips.push_back(entry);
        for (const ClipOverride& entry : overrides)
        {
            if (!(entry.designation == designation))
                continue;
            bool replaced = false;
            for (ClipBoardAsset::Data& clip : master.clips)
                if (clip.name == entry.data.name)
                {
                    clip = entry.data;
                    replaced = true;
                }
            if (!replaced)
                master.clips.push_back(entry.data);
        }
        clipMasters.push_back(std::move(master));
    }
}

void AnimationAssistantDirector::AddClipsToAnim()
{
    bool anyClip = false;
    for (const ClipMaster& master : clipMasters)
        for (const ClipBoardAsset::Data& entry : master.clips)
            anyClip = anyClip || IsLive(entry.clip);
    // A director without clips needs no animation.
    if (!anyClip && !IsLive(anim))
    {
        clipsAdded = true;
        return;
    }
    // Clips saved with the scene never mix in: the component is made afresh.
    if (Required(anim).GetClipCount() > 0)
    {
        const Ref<ReravUveruv::GameObject> host = anim->get_gameObject();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(anim.Get()));
        anim = host->AddComponent<Animation>();
    }
    for (const ClipMaster& master : clipMasters)
        for (const ClipBoardAsset::Data& entry : master.clips)
            if (IsLive(entry.clip))
                Required(anim).AddClip(entry.clip, entry.clip->get_name());
    clipsAdded = true;
}

void AnimationAssistantDirector::GetSpaceShipActor()
{
    if (!findSpaceShip || !ShipDirector())
        return;
    const Ref<AnimationAssistantDirector> ship = ShipDirector()();
    if (!IsLive(ship))
        return;
    spaceShipActor = AnimationActor{String(kShipActorName), ship->anim};
}

template <class F>
void AnimationAssistantDirector::ForEachMatch(const String& designation, const String& clipName, F&& f) const
{
    // Gathered first, and the director kept: an engine call may change the lists or destroy it.
    std::vector<ClipBoardAsset::Data> matches;
    for (const ClipMaster& master : clipMasters)
        if (master.designation == designation)
            for (const ClipBoardAsset::Data& entry : master.clips)
                if (entry.name == clipName)
                    matches.push_back(entry);
    const Ref<AnimationAssistantDirector> self(const_cast<AnimationAssistantDirector*>(this));
    for (const ClipBoardAsset::Data& entry : matches)
    {
        if (!IsLiveObject(this))
            return;
        f(entry);
    }
}

float AnimationAssistantDirector::PlayClip(const String& designation, const String& clipName, float speed, int32_t wrapMode, bool queued)
{
    float length = 0;
    // Entries without a clip were never added; they match nothing playable.
    ForEachMatch(designation, clipName, [&](const ClipBoardAsset::Data& entry) {
        if (!IsLive(entry.clip))
            return;
        Animation& animation = Required(anim);
        const String name = entry.clip->get_name();
        animation.set_clip(entry.clip);
        if (const Ref<ReravUveruv::AnimationState> state = animation.GetState(name))
            state->set_speed(speed);
        animation.set_wrapMode(ReravUveruv::WrapMode(wrapMode));
        if (queued)
            animation.PlayQueued(name);
        else
            animation.Play(name, ReravUveruv::PlayMode::StopAll);
        length = entry.clip->get_length();
    });
    return length;
}

void AnimationAssistantDirector::SampleClip(const String& designation, const String& clipName)
{
    ForEachMatch(designation, clipName, [&](const ClipBoardAsset::Data& entry) {
        if (!IsLive(entry.clip))
            return;
        Animation& animation = Required(anim);
        animation.set_clip(entry.clip);
        animation.Play();
        animation.Sample();
        animation.Stop();
        animation.set_clip(nullptr);
    });
}

String AnimationAssistantDirector::RandomClipFromDesignation(const String& designation)
{
    String pick;
    for (const ClipMaster& master : clipMasters)
        if (master.designation == designation && !master.clips.empty())
            pick = master.clips[size_t(ReravUveruv::Random::Range(0, int(master.clips.size())))].name;
    return pick;
}

bool AnimationAssistantDirector::CheckForClipFromDesignation(const String& clipName, const String& designation) const
{
    bool found = false;
    ForEachMatch(designation, clipName, [&](const ClipBoardAsset::Data&) { found = true; });
    return found;
}

float AnimationAssistantDirector::GetClipLength(const String& designation, const String& clipName) const
{
    float length = 0;
    ForEachMatch(designation, clipName, [&](const ClipBoardAsset::Data& entry) {
        if (IsLive(entry.clip))
            length = entry.clip->get_length();
    });
    return length;
}

void AnimationAssistantDirector::QueueActor(Ref<ReravUveruv::AnimationEvent> e)
{
    if (!e)
        return;
    const int32_t index = e->get_intParameter();
    if (!animationActors || index < 0 || index >= animationActors->Count())
        return;
    const Ref<Animation> actor = (*animationActors)[index].anim;
    const String name = e->get_stringParameter();
    if (name.IsNull() || name.ToUTF8().empty() || !IsLive(actor) || !actor->GetClip(name))
        return;
    actor->Play(name);
}

void AnimationAssistantDirector::QueueSpaceShip(Ref<ReravUveruv::AnimationEvent> e)
{
    if (!e || !ShipDirector())
        return;
    if (const Ref<AnimationAssistantDirector> ship = ShipDirector()(); IsLive(ship))
        ship->PlayClip(String(kShipDesignation), e->get_stringParameter(), 1.0f, int32_t(ReravUveruv::WrapMode::ClampForever), false);
}

void AnimationAssistantDirector::PlayOneShotAudio(Ref<AudioClip> clip)
{
    if (!IsLive(clip))
        return;
    if (!IsLive(oneShotSource))
        oneShotSource = DirectorSource(get_gameObject(), GroupList::kDirectorOneShot, false);
    if (oneShotSource->get_isPlaying())
    {
        StartCoroutine_Auto(CreateAdditionalAudio(clip));
        return;
    }
    oneShotSource->set_clip(clip);
    oneShotSource->Play();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AnimationAssistantDirector::CreateAdditionalAudio(Ref<AudioClip> clip)
{
    const Ref<ReravUveruv::GameObject> extra = ReravUveruv::GameObject::New(String("OneShotAudio"));
    extra->get_transform()->SetParent(get_transform());
    extra->get_transform()->set_localPosition(ReravUveruv::Vector3(0, 0, 0));
    const Ref<AudioSource> source = DirectorSource(extra, GroupList::kDirectorOneShot, false);
    source->set_clip(clip);
    source->Play();
    co_yield Yielders::Seconds(IsLive(clip) ? clip->get_length() : 0.0f);
    if (IsLiveObject(extra.Get()))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(extra.Get()));
}

void AnimationAssistantDirector::PlayLoopingAudio(Ref<AudioClip> clip)
{
    if (!IsLive(clip))
        return;
    if (!IsLive(loopSource))
        loopSource = DirectorSource(get_gameObject(), GroupList::kDirectorLoop, true);
    loopSource->set_clip(clip);
    loopSource->Play();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AnimationAssistantDirector::ActionBackground()
{
    // Copied: an action may change the director's list.
    const std::vector<BackgroundAction> actions = Elements(backgroundActions);
    for (const BackgroundAction& action : actions)
    {
        co_yield Yielders::Seconds(action.delay);
        const Ref<AnimationAssistantDirector> target = action.director;
        if (!IsLive(target))
            continue;
        if (action.action == BackgroundAction::kPlay)
            target->PlayClip(action.designation, action.clipName, action.speed, int32_t(action.wrapMode), false);
        else if (action.action == BackgroundAction::kPose)
            target->SampleClip(action.designation, action.clipName);
    }
}

void AnimEventScript::PlayParticles(Ref<ReravUveruv::Object> prefab)
{
    if (!IsLiveObject(prefab.Get()))
        return;
    ReravUveruv::Object::Instantiate(prefab, get_transform()->get_position(), ReravUveruv::Quaternion::identity());
}

void RegisterAnimationDirectorClasses(ScriptRuntime::ImageBuilder& image)
{
    using Inspector::HeaderOf;
    using Inspector::TooltipOf;
    using ReravUveruv::HeaderAttribute;
    using ReravUveruv::TooltipAttribute;
    image.ValueType<ClipBoardAsset::Data>("", "ClipBoardAsset/Data")
        .Serializable()
        .Field("name", &ClipBoardAsset::Data::name)
        .Field("clip", &ClipBoardAsset::Data::clip);
    image.Class<ClipBoardAsset>("", "ClipBoardAsset")
        .Field("designation", &ClipBoardAsset::designation)
        .Field("clips", &ClipBoardAsset::clips);
    // The class first: a background action names its director.
    ScriptRuntime::ClassBuilder<AnimationAssistantDirector> director = image.Class<AnimationAssistantDirector>("", "AnimationAssistantDirector");
    director
        .Method<&AnimationAssistantDirector::Awake>("Awake")
        .Method<&AnimationAssistantDirector::Start>("Start")
        .Method<&AnimationAssistantDirector::QueueActor>("QueueActor")
        .Method<&AnimationAssistantDirector::QueueSpaceShip>("QueueSpaceShip")
        .Method<&AnimationAssistantDirector::PlayOneShotAudio>("PlayOneShotAudio")
        .Method<&AnimationAssistantDirector::PlayLoopingAudio>("PlayLoopingAudio");
    image.ValueType<ClipGroup>("", "ClipGroup").Serializable().Field("clipBoard", &ClipGroup::clipBoard);
    image.ValueType<ClipOverride>("", "ClipOverride")
        .Serializable()
        .Field("designation", &ClipOverride::designation)
        .Field("data", &ClipOverride::data);
    image.ValueType<AnimationActor>("", "AnimationActor")
        .Serializable()
        .Field("name", &AnimationActor::name)
        .Field("anim", &AnimationActor::anim);
    image.ValueType<BackgroundAction>("", "BackgroundAction")
        .Serializable()
        .Field("director", &BackgroundAction::director)
        .Field("designation", &BackgroundAction::designation)
        .Field("clipName", &BackgroundAction::clipName)
        .Field("wrapMode", &BackgroundAction::wrapMode)
        .Field("action", &BackgroundAction::action)
        .Field("delay", &BackgroundAction::delay)
        .Field("speed", &BackgroundAction::speed);
    director
        .Field("anim", &AnimationAssistantDirector::anim)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kAnim>)
        .Field("clipGroup", &AnimationAssistantDirector::clipGroup)
        .FieldAttribute<HeaderAttribute>(&HeaderOf<DirectorTexts::kClipGroupHeader>)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kClipGroup>)
        .Field("clipOverrides", &AnimationAssistantDirector::clipOverrides)
        .FieldAttribute<HeaderAttribute>(&HeaderOf<DirectorTexts::kOverridesHeader>)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kOverrides>)
        .Field("animationActors", &AnimationAssistantDirector::animationActors)
        .FieldAttribute<HeaderAttribute>(&HeaderOf<DirectorTexts::kActorsHeader>)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kActors>)
        .Field("findSpaceShip", &AnimationAssistantDirector::findSpaceShip)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kFindSpaceShip>)
        .Field("backgroundActions", &AnimationAssistantDirector::backgroundActions)
        .FieldAttribute<HeaderAttribute>(&HeaderOf<DirectorTexts::kBackgroundHeader>)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<DirectorTexts::kBackground>);
    image.Class<AnimEventScript>("", "AnimEventScript").Method<&AnimEventScript::PlayParticles>("PlayParticles");
}
}
