#include "Runtime/Export/Audio/AudioInternalCalls.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

namespace
{
AudioSource& SourceOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<AudioSource>(self).GetReference(); }

// The deprecated delay argument counts samples at 44100 Hz; a negative start time is a delay from now.
constexpr double kSamplesToStartTime = -1.0 / 44100.0;

// The instance ID of a live source for a warning, else 0; never raises.
int LiveSourceID(ScriptingObject* self)
{
    const AudioSource* source = ReadOnlyScriptingObjectOfType<AudioSource>(self).GetPtr();
    return source != nullptr ? source->GetInstanceID() : 0;
}
} // namespace

namespace ReravUveruv
{
float AudioClip_Get_Custom_PropLength(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<AudioClip>(self).GetReference().GetLengthSec();
}

float AudioListener_Get_Custom_PropVolume()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

void AudioListener_Set_Custom_PropVolume(float value)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(value);
}

float AudioSource_Get_Custom_PropVolume(ScriptingObject* self) { return SourceOf(self).GetVolume(); }
void AudioSource_Set_Custom_PropVolume(ScriptingObject* self, float value) { SourceOf(self).SetVolume(value); }
float AudioSource_Get_Custom_PropPitch(ScriptingObject* self) { return SourceOf(self).GetPitch(); }

void AudioSource_Set_Custom_PropPitch(ScriptingObject* self, float value)
{
    if (std::isnan(value))
    {
        WarningStringObjectID("Attempt to set pitch to NaN value from script ignored!", LiveSourceID(self));
        return;
    }
    if (std::isinf(value))
    {
        WarningStringObjectID("Attempt to set pitch to infinite value from script ignored!", LiveSourceID(self));
        return;
    }
    SourceOf(self).SetPitch(value);
}

void AudioSource_Set_Custom_PropClip(ScriptingObject* self, ScriptingObject* clip)
{
    AudioSource& source = SourceOf(self);
    source.SetAudioClip(ReadOnlyScriptingObjectOfType<AudioClip>(clip).GetPtr());
}

void AudioSource_Set_Custom_PropOutputAudioMixerGroup(ScriptingObject* self, ScriptingObject* group)
{
    AudioSource& source = SourceOf(self);
    const int id = group != nullptr ? ReadOnlyScriptingObjectOfType<Object>(group).GetInstanceID() : 0;
    source.SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>::FromInstanceID(id));
}

void AudioSource_CUSTOM_Play(ScriptingObject* self, uint64_t delay)
{
    if (delay != 0)
        WarningStringObjectID("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                              LiveSourceID(self));
    const double startTime = double(delay) * kSamplesToStartTime;
    SourceOf(self).Play(startTime);
}

void AudioSource_CUSTOM_Stop(ScriptingObject* self) { SourceOf(self).Stop(true); }

ScriptingBool AudioSource_Get_Custom_PropIsPlaying(ScriptingObject* self)
{
    return ToScriptingBool(SourceOf(self).IsPlayingScripting());
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale)
{
    if (AudioClip* oneShot = ReadOnlyScriptingObjectOfType<AudioClip>(clip).GetPtr())
        SourceOf(self).PlayOneShot(*oneShot, volumeScale);
}

void AudioSource_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value)
{
    SourceOf(self).SetLoop(FromScriptingBool(value));
}
void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObject* self, ScriptingBool value)
{
    SourceOf(self).SetPlayOnAwake(FromScriptingBool(value));
}
void AudioSource_Set_Custom_PropSpatialBlend(ScriptingObject* self, float value) { SourceOf(self).SetSpatialBlendMix(value); }
void AudioSource_Set_Custom_PropMaxDistance(ScriptingObject* self, float value) { SourceOf(self).SetMaxDistance(value); }
ScriptingObject* AudioMixer_CUSTOM_FindSnapshot(ScriptingObject* self, ScriptingString* name)
{
    AudioMixer& mixer = ReadOnlyScriptingObjectOfType<AudioMixer>(self).GetReference();
    AudioMixerSnapshot* snapshot = mixer.FindSnapshotFromName(ICallString(name).AsUTF8().c_str());
    return snapshot != nullptr ? Scripting::ScriptingWrapperFor(snapshot) : nullptr;
}

ScriptingBool AudioMixer_CUSTOM_SetFloat(ScriptingObject* self, ScriptingString* name, float value)
{
    AudioMixer& mixer = ReadOnlyScriptingObjectOfType<AudioMixer>(self).GetReference();
    return ToScriptingBool(mixer.SetFloat(ICallString(name).AsUTF8().c_str(), value));
}

ScriptingBool AudioMixer_CUSTOM_ClearFloat(ScriptingObject* self, ScriptingString* name)
{
    AudioMixer& mixer = ReadOnlyScriptingObjectOfType<AudioMixer>(self).GetReference();
    return ToScriptingBool(mixer.ClearFloat(ICallString(name).AsUTF8().c_str()));
}

void AudioMixerSnapshot_CUSTOM_TransitionTo(ScriptingObject* self, float timeToReach)
{
    AudioMixerSnapshot& snapshot = ReadOnlyScriptingObjectOfType<AudioMixerSnapshot>(self).GetReference();
    if (AudioMixer* mixer = snapshot.m_AudioMixer)
        mixer->TransitionToSnapshot(&snapshot, timeToReach);
}
} // namespace ReravUveruv
