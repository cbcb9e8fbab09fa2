#pragma once
// The animation director: named clips fed to one legacy Animation and played by designation and
// clip name. Clips come from clip boards (shared assets of one designation) and per-object
// overrides, merged once into one master list per designation (an override replaces the entries of
// its name, else joins the end) and added to the animation under the clip asset's own name. Clips
// call its event handlers to start clips on other actors and on the player's ship, and to play
// one-shot sounds (overlapping ones on extra objects) and a looping sound on the master mixer's
// director groups. Background actions play or pose clips on a timetable after Start.

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// A clip board: the clips of one designation, shared between directors.
class ClipBoardAsset final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(ClipBoardAsset, ReravUveruv::ScriptableObject)
public:
    // One named clip (the clip may be empty).
    struct Data
    {
        ScriptRuntime::String name;
        ScriptRuntime::Ref<ReravUveruv::AnimationClip> clip;
    };
    ScriptRuntime::String designation;
    // The asset's list; none counts as empty.
    ScriptRuntime::Ref<ScriptRuntime::Array<Data>> clips;
};

struct ClipGroup
{
    ScriptRuntime::Ref<ClipBoardAsset> clipBoard;
};

struct ClipOverride
{
    ScriptRuntime::String designation;
    ClipBoardAsset::Data data;
};

struct ClipMaster
{
    ScriptRuntime::String designation;
    std::vector<ClipBoardAsset::Data> clips;
};

struct AnimationActor
{
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ReravUveruv::Animation> anim;
};

class AnimationAssistantDirector;

// A timed action of the background timetable. An action usually names its own director; that
// cycle is let go with the director's component.
struct BackgroundAction
{
    enum Kind : int32_t
    {
        kPlay = 0,
        kPose = 1,
    };
    ScriptRuntime::Ref<AnimationAssistantDirector> director;
    ScriptRuntime::String designation;
    ScriptRuntime::String clipName;
    ReravUveruv::WrapMode wrapMode = ReravUveruv::WrapMode::Default;
    int32_t action = kPlay;
    float delay = 0;
    float speed = 1;
};

class AnimationAssistantDirector final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AnimationAssistantDirector, ReravUveruv::ViroZizuvadez)
public:
    // The ship's actor name and the designation QueueSpaceShip plays on the ship's director.
    static constexpr char kShipActorName[] = "SpaceShip";
    static constexpr char kShipDesignation[] = "ship";

    // The director of the player's ship model, or none (installed by the ships' registration).
    static std::function<ScriptRuntime::Ref<AnimationAssistantDirector>()>& ShipDirector();

    void Awake();
    void Start();
    void CreateList();
    void AddClipsToAnim();
    void GetSpaceShipActor();

    // The length of the last clip started; 0 when nothing matched.
    float PlayClip(const ScriptRuntime::String& designation, const ScriptRuntime::String& clipName, float speed, int32_t wrapMode,
                   bool queued = false);
    // Poses the matching clips' first frame without playing them.
    void SampleClip(const ScriptRuntime::String& designation, const ScriptRuntime::String& clipName);
    // A clip name of the designation, uniformly; null without one.
    ScriptRuntime::String RandomClipFromDesignation(const ScriptRuntime::String& designation);
    bool CheckForClipFromDesignation(const ScriptRuntime::String& clipName, const ScriptRuntime::String& designation) const;
    // The length of the last clip of that name in the designation, without playing (0 for none).
    float GetClipLength(const ScriptRuntime::String& designation, const ScriptRuntime::String& clipName) const;

    // Animation event handlers.
    void QueueActor(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    void QueueSpaceShip(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    void PlayOneShotAudio(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip);
    void PlayLoopingAudio(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip);

    ScriptRuntime::IEnumeratorRef ActionBackground();
    ScriptRuntime::IEnumeratorRef CreateAdditionalAudio(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip);

    // The scene's lists; none counts as empty.
    ScriptRuntime::Ref<ReravUveruv::Animation> anim;
    ScriptRuntime::Ref<ScriptRuntime::Array<ClipGroup>> clipGroup;
    ScriptRuntime::Ref<ScriptRuntime::Array<ClipOverride>> clipOverrides;
    std::vector<ClipMaster> clipMasters;
    ScriptRuntime::Ref<ScriptRuntime::List<AnimationActor>> animationActors;
    bool findSpaceShip = false;
    AnimationActor spaceShipActor;
    ScriptRuntime::Ref<ScriptRuntime::Array<BackgroundAction>> backgroundActions;
    bool clipsAdded = false;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> loopSource;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> oneShotSource;

private:
    // Calls f(entry) for every entry of the designation named clipName, in list order.
    template <class F>
    void ForEachMatch(const ScriptRuntime::String& designation, const ScriptRuntime::String& clipName, F&& f) const;
};

// Spawns particle prefabs from animation events.
class AnimEventScript final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AnimEventScript, ReravUveruv::ViroZizuvadez)
public:
    // A copy of the prefab at this object's position with no rotation; no reference is kept.
    void PlayParticles(ScriptRuntime::Ref<ReravUveruv::Object> prefab);
};

void RegisterAnimationDirectorClasses(ScriptRuntime::ImageBuilder& image);
}
