#pragma once
// The internal calls of the script AudioClip, AudioListener, AudioSource, AudioMixer and
// AudioMixerSnapshot.

#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
float AudioClip_Get_Custom_PropLength(ScriptingObject* self);

// The master volume of the audio manager; 1 and ignored while no audio manager exists.
float AudioListener_Get_Custom_PropVolume();
void AudioListener_Set_Custom_PropVolume(float value);

float AudioSource_Get_Custom_PropVolume(ScriptingObject* self);
void AudioSource_Set_Custom_PropVolume(ScriptingObject* self, float value);
float AudioSource_Get_Custom_PropPitch(ScriptingObject* self);
// A NaN or infinite pitch is refused here with a warning, the source not unwrapped; the value stays.
void AudioSource_Set_Custom_PropPitch(ScriptingObject* self, float value);
// A null or destroyed clip clears the source's clip.
void AudioSource_Set_Custom_PropClip(ScriptingObject* self, ScriptingObject* clip);
void AudioSource_Set_Custom_PropOutputAudioMixerGroup(ScriptingObject* self, ScriptingObject* group);
// `delay` in samples at 44100 Hz from now; a non-zero delay warns that it is deprecated (the warning
// comes before the source is unwrapped).
void AudioSource_CUSTOM_Play(ScriptingObject* self, uint64_t delay);
void AudioSource_CUSTOM_Stop(ScriptingObject* self);
ScriptingBool AudioSource_Get_Custom_PropIsPlaying(ScriptingObject* self);
// Nothing at all for a null or destroyed clip: the source is not even unwrapped.
void AudioSource_CUSTOM_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale);
void AudioSource_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value);
void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObject* self, ScriptingBool value);
void AudioSource_Set_Custom_PropSpatialBlend(ScriptingObject* self, float value);
void AudioSource_Set_Custom_PropMaxDistance(ScriptingObject* self, float value);

// The snapshot of that name (its script object), or null.
ScriptingObject* AudioMixer_CUSTOM_FindSnapshot(ScriptingObject* self, ScriptingString* name);
ScriptingBool AudioMixer_CUSTOM_SetFloat(ScriptingObject* self, ScriptingString* name, float value);
ScriptingBool AudioMixer_CUSTOM_ClearFloat(ScriptingObject* self, ScriptingString* name);
// The snapshot's own mixer transitions to it.
void AudioMixerSnapshot_CUSTOM_TransitionTo(ScriptingObject* self, float timeToReach);
} // namespace ReravUveruv
