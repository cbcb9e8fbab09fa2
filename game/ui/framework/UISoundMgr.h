#pragma once
// UISoundMgr: the one path for non-positional UI audio. One-shots on the UI source, a looping sound
// whose pitch glides, music with one-second fades, and voice lines streamed from asset bundles on
// exclusive channels, so that two lines never talk over each other (a line asked for while one
// plays is dropped). A scene singleton made on first use, with four sources of its own routed to
// the master mixer's groups.

#include "game/core/serialize/SerializedEnum.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Audio.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Kits/Tween/Tween.h"

#include <cstdint>

namespace Game
{
class UISoundMgr : public SingletonViroZizuvadez<UISoundMgr, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(UISoundMgr, ReravUveruv::ViroZizuvadez)
public:
    enum ExclusiveChannel : int32_t
    {
        Music = 0,
        Voice = 1,
    };
    static constexpr float kMusicFadeSeconds = 1.0f;

    ScriptRuntime::Ref<ReravUveruv::AudioSource> pitchedSource;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> uiSource;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> voiceSource;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> musicSource;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::AudioClip>>> streamClips;

    // The base's wake, then the four sources in this order: UI, pitched, voice, music.
    void Awake() override;

    static void PlayClip(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip);
    static void PlayPitchedClip(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip, float pitch);
    // Loops the clip on the pitched source and tweens its pitch from start to end over the seconds.
    static void PlayClipPitchedLooped(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip, float startPitch, float endPitch,
                                      float seconds);
    static void StopPitchedLoop();
    static void PlayExclusive(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip, int32_t channel);
    // Streams one clip, picked at random, of the bundle on the channel.
    static void PlayExclusive(ScriptRuntime::String bundleName, int32_t channel);
    void PlayExclusiveStream(ScriptRuntime::String bundleName, int32_t channel);
    // Only when the manager exists.
    static void StopExclusive(int32_t channel);
    // With fadeIn the volume starts at 0 and reaches 1 over a second; without, it stays as it is.
    static void PlayMusic(ScriptRuntime::Ref<ReravUveruv::AudioClip> clip, bool loop, bool fadeIn);
    // Only when the manager exists: fades out over a second, then stops at full volume again.
    static void StopMusic();
    static bool IsMusicPlaying();
    static bool IsUISourcePlaying();

    // 0 the music source, 1 the voice source; any other channel is warned about and gives none.
    ScriptRuntime::Ref<ReravUveruv::AudioSource> GetChannel(int32_t channel);
    ScriptRuntime::IEnumeratorRef LoadAndPlayExclusiveStream(ScriptRuntime::String bundleName, int32_t channel);

private:
    Tween::TweenRef m_MusicFade;
    Tween::TweenRef m_PitchGlide;
};

// The channels travel by name in the tutorial data.
KORVO_SERIALIZED_ENUM(UISoundMgr::ExclusiveChannel, {"Music", UISoundMgr::Music}, {"Voice", UISoundMgr::Voice})

void RegisterSoundClasses(ScriptRuntime::ImageBuilder& image);
}
