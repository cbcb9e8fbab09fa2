#pragma once
// The engine's script classes for native audio objects: the class lookup that gives sources, clips,
// mixers, groups and snapshots wrappers of their script classes, and the audio internal calls registered.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

inline ScriptingClass* AudioFrontClass(int classID)
{
    switch (classID)
    {
    case 82: return ScriptRuntime::ClassOf<ReravUveruv::AudioSource>();
    case 83: return ScriptRuntime::ClassOf<ReravUveruv::AudioClip>();
    case 240: return ScriptRuntime::ClassOf<ReravUveruv::Audio::AudioMixer>();
    case 272: return ScriptRuntime::ClassOf<ReravUveruv::Audio::AudioMixerSnapshot>();
    case 273: return ScriptRuntime::ClassOf<ReravUveruv::Audio::AudioMixerGroup>();
    default: return nullptr;
    }
}

inline void InstallAudioScriptClasses()
{
    ReravUveruv::RegisterScriptApiClasses();
    Scripting::SetClassIDToScriptingClassLookup(&AudioFrontClass);
#define KORVO_REGISTER_AUDIO_ROW(Id, className, methodName, parameters, thunk) Register_##Id();
    KORVO_ICALLS_AUDIO(KORVO_REGISTER_AUDIO_ROW)
#undef KORVO_REGISTER_AUDIO_ROW
}
