#pragma once
// ReravUveruv.Animation, its Enumerator, AnimationState and AnimationClip: the fronts of the legacy
// animation component, of one clip's playback state (a tracked reference) and of the clip asset.
// Members forward to internal calls; the overloads with defaults, the indexer, GetClip and the
// enumerator are script-side. A call through a destroyed state raises NullReferenceException
// "GetRef"; through a destroyed animation or clip, NullReferenceException.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
// One enumeration for clips, states and curves.
enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 2,
};

class Motion : public Object
{
    KORVO_SCRIPT_CLASS(Motion, Object)
};

class AnimationClip : public Motion
{
    KORVO_SCRIPT_CLASS(AnimationClip, Motion)
public:
    float get_length();
    // States that already exist keep their wrap mode.
    void set_wrapMode(WrapMode value);
};

class AnimationState : public TrackedReference
{
    KORVO_SCRIPT_CLASS(AnimationState, TrackedReference)
public:
    Ref<AnimationClip> get_clip();
    void set_speed(float value);
};

class Animation : public Behaviour, public IEnumerable
{
    KORVO_SCRIPT_CLASS(Animation, Behaviour)
public:
    // The cut-range defaults of AddClip: the whole clip.
    static constexpr int32_t kNoFirstFrame = -2147483647 - 1;
    static constexpr int32_t kNoLastFrame = 2147483647;

    // The default clip; null when none.
    Ref<AnimationClip> get_clip();
    void set_clip(Ref<AnimationClip> value);
    // Sets the component's wrap mode and that of every state.
    void set_wrapMode(WrapMode value);

    void Stop();
    void Rewind();
    void Sample();
    bool IsPlaying(String name);
    Ref<AnimationState> get_Item(String name) { return GetState(name); }
    // Null when no state has the name.
    Ref<AnimationState> GetState(String name);

    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool PlayDefaultAnimation(PlayMode mode);
    bool Play(String name) { return Play(name, PlayMode::StopSameLayer); }
    // True, also when no state has the name (the engine logs that).
    bool Play(String name, PlayMode mode);
    Ref<AnimationState> PlayQueued(String name) { return PlayQueued(name, QueueMode::CompleteOthers, PlayMode::StopSameLayer); }
    // The queued clone ("<name> - Queued Clone"), or null.
    Ref<AnimationState> PlayQueued(String name, QueueMode queue, PlayMode mode);

    void AddClip(Ref<AnimationClip> clip, String newName) { AddClip(clip, newName, kNoFirstFrame, kNoLastFrame, false); }
    void AddClip(Ref<AnimationClip> clip, String newName, int32_t firstFrame, int32_t lastFrame)
    {
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }
    // A null clip raises NullReferenceException.
    void AddClip(Ref<AnimationClip> clip, String newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);

    int32_t GetClipCount();
    // Both build the states first; an index outside them raises "Animation State out of bounds!".
    int32_t GetStateCount();
    Ref<AnimationState> GetStateAtIndex(int32_t index);
    // Null, without an error, when no state has the name.
    Ref<AnimationClip> GetClip(String name);

    // Walks the states in the component's order, clones included.
    class Enumerator : public IEnumerator
    {
        KORVO_SCRIPT_CLASS(Enumerator, ScriptingObject)
    public:
        static Ref<Enumerator> New(Ref<Animation> outer);
        bool MoveNext() override;
        ScriptingObject* Current() override;
        void Reset() override { m_CurrentIndex = -1; }

        Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;
    };
    Ref<IEnumerator> GetEnumerator() override;
};

void RegisterAnimationClasses(ScriptRuntime::ImageBuilder& image);
}
