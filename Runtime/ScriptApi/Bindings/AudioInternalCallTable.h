#pragma once
// The rows of the audio fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// AudioClip, AudioListener, AudioSource, AudioMixer and AudioMixerSnapshot.
#define KORVO_ICALLS_AUDIO(X)                                                                                         \
    X(ReravUveruv_AudioClip_get_length, "ReravUveruv.AudioClip", "get_length", "()", AudioClip_Get_Custom_PropLength)  \
    X(ReravUveruv_AudioListener_get_volume, "ReravUveruv.AudioListener", "get_volume", "()",                          \
      AudioListener_Get_Custom_PropVolume)                                                                            \
    X(ReravUveruv_AudioListener_set_volume, "ReravUveruv.AudioListener", "set_volume", "(System.Single)",             \
      AudioListener_Set_Custom_PropVolume)                                                                            \
    X(ReravUveruv_AudioSource_get_volume, "ReravUveruv.AudioSource", "get_volume", "()",                              \
      AudioSource_Get_Custom_PropVolume)                                                                              \
    X(ReravUveruv_AudioSource_set_volume, "ReravUveruv.AudioSource", "set_volume", "(System.Single)",                 \
      AudioSource_Set_Custom_PropVolume)                                                                              \
    X(ReravUveruv_AudioSource_get_pitch, "ReravUveruv.AudioSource", "get_pitch", "()", AudioSource_Get_Custom_PropPitch) \
    X(ReravUveruv_AudioSource_set_pitch, "ReravUveruv.AudioSource", "set_pitch", "(System.Single)",                   \
      AudioSource_Set_Custom_PropPitch)                                                                               \
    X(ReravUveruv_AudioSource_set_clip, "ReravUveruv.AudioSource", "set_clip", "(ReravUveruv.AudioClip)",             \
      AudioSource_Set_Custom_PropClip)                                                                                \
    X(ReravUveruv_AudioSource_set_outputAudioMixerGroup, "ReravUveruv.AudioSource", "set_outputAudioMixerGroup",      \
      "(ReravUveruv.Audio.AudioMixerGroup)", AudioSource_Set_Custom_PropOutputAudioMixerGroup)                        \
    X(ReravUveruv_AudioSource_Play, "ReravUveruv.AudioSource", "Play", "(System.UInt64)", AudioSource_CUSTOM_Play)    \
    X(ReravUveruv_AudioSource_Stop, "ReravUveruv.AudioSource", "Stop", "()", AudioSource_CUSTOM_Stop)                 \
    X(ReravUveruv_AudioSource_get_isPlaying, "ReravUveruv.AudioSource", "get_isPlaying", "()",                        \
      AudioSource_Get_Custom_PropIsPlaying)                                                                           \
    X(ReravUveruv_AudioSource_PlayOneShot, "ReravUveruv.AudioSource", "PlayOneShot",                                  \
      "(ReravUveruv.AudioClip,System.Single)", AudioSource_CUSTOM_PlayOneShot)                                        \
    X(ReravUveruv_AudioSource_set_loop, "ReravUveruv.AudioSource", "set_loop", "(System.Boolean)",                    \
      AudioSource_Set_Custom_PropLoop)                                                                                \
    X(ReravUveruv_AudioSource_set_playOnAwake, "ReravUveruv.AudioSource", "set_playOnAwake", "(System.Boolean)",      \
      AudioSource_Set_Custom_PropPlayOnAwake)                                                                         \
    X(ReravUveruv_AudioSource_set_spatialBlend, "ReravUveruv.AudioSource", "set_spatialBlend", "(System.Single)",     \
      AudioSource_Set_Custom_PropSpatialBlend)                                                                        \
    X(ReravUveruv_AudioSource_set_maxDistance, "ReravUveruv.AudioSource", "set_maxDistance", "(System.Single)",       \
      AudioSource_Set_Custom_PropMaxDistance)                                                                         \
    X(ReravUveruv_Audio_AudioMixer_FindSnapshot, "ReravUveruv.Audio.AudioMixer", "FindSnapshot", "(System.String)",   \
      AudioMixer_CUSTOM_FindSnapshot)                                                                                 \
    X(ReravUveruv_Audio_AudioMixer_SetFloat, "ReravUveruv.Audio.AudioMixer", "SetFloat",                              \
      "(System.String,System.Single)", AudioMixer_CUSTOM_SetFloat)                                                    \
    X(ReravUveruv_Audio_AudioMixer_ClearFloat, "ReravUveruv.Audio.AudioMixer", "ClearFloat", "(System.String)",       \
      AudioMixer_CUSTOM_ClearFloat)                                                                                   \
    X(ReravUveruv_Audio_AudioMixerSnapshot_TransitionTo, "ReravUveruv.Audio.AudioMixerSnapshot", "TransitionTo",      \
      "(System.Single)", AudioMixerSnapshot_CUSTOM_TransitionTo)
