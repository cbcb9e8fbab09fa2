#pragma once
// The game tests' audio: the engine's audio classes registered, an audio manager on the kit's silent
// output with manual mixing, and the real audio module installed, whose update also renders the
// mixer for the time the frame's clock moved on (nothing mixes on a device thread, so playback
// follows the virtual clock). Clips are native clips of quiet samples over sample banks on disk.
//
//   Clip(name, seconds)  a named clip of that length, as the script API sees it
//   NativeClip(name, seconds)
//                        the same as an engine clip not yet woken, for a bundle's writer
//   Native(source)       the engine's source behind a script source
//   Loops(source), PlaysOnAwake(source), SpatialBlend(source)
//                        the source's settings the script API does not read back
//   Position(source)     where the source's clip plays, in seconds
//   Playing(source)      the names of the clips the source plays now: its clip first when it plays,
//                        then its one-shots in the order they started
//   Group(name)          a group of the game's mixer asset ("Master" over "UI", "Music" and
//                        "Voice", the last with the exposed volume "VoiceOverVolume"; the
//                        snapshots "Snapshot", all at 0 dB, and "Quiet", the voice at -20 dB),
//                        loaded from its stored form on first use
//   Mixer()              that mixer asset, as the script API sees it
//   MixerValue(name)     the current value of its exposed parameter after the last mixer update
//                        (NaN for an unknown name or a mixer not running)
//   MixedInto(source)    the name of the mixer group the source's sound goes into now

#include "Runtime/ScriptApi/Audio.h"

#include <string>
#include <vector>

class AudioClip;
class AudioManager;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class Object;

namespace GameTests
{
class GameAudioModule;

class GameAudio
{
public:
    GameAudio();
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    ScriptRuntime::Ref<ReravUveruv::AudioClip> Clip(const std::string& name, float seconds = 1.0f);
    ::AudioClip* NativeClip(const std::string& name, float seconds);
    static ::AudioSource& Native(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    std::vector<std::string> Playing(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source) const;
    static bool Loops(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    static bool PlaysOnAwake(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // The value of the one-key spatial-blend curve (NaN for another curve).
    static float SpatialBlend(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // Where the source's clip plays, in seconds (-1 when it does not play).
    static double Position(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // The name of the source's clip, "" without one.
    static std::string ClipOf(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // The instance ID of the mixer group the source routes into (0 for none).
    static int GroupOf(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> Group(const std::string& name);
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixer> Mixer();
    float MixerValue(const std::string& exposedName);
    // "" before the source has played or without a group above it.
    static std::string MixedInto(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);

    AudioManager* manager = nullptr;

private:
    std::string NameOfSound(const void* soundInstance) const;

    GameAudioModule* m_Module = nullptr;
    std::vector<int> m_ClipIDs;
    // The mixer asset's objects, newest first; its groups by name.
    std::vector<::Object*> m_MixerObjects;
    std::vector<::AudioMixerGroup*> m_Groups;
    ::AudioMixer* m_Mixer = nullptr;
    std::vector<std::string> m_Files;
};
} // namespace GameTests
