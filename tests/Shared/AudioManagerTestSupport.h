#pragma once
// The object model with the audio manager registered once per test binary, and an audio manager
// started on the silent output with manual mixing (tests render the mixer themselves).

#include "tests/Shared/AudioKitTestSupport.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

// The audio classes, registered before the object model initialises its classes (else the class
// table's stand-ins take their IDs).
inline void RegisterAudioEngineClasses()
{
    RegisterClass_AudioManager();
    RegisterClass_SampleClip();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioMixerGroup();
    RegisterClass_AudioMixerSnapshot();
    RegisterClass_AudioMixer();
}

// `registerMore` registers further classes beside audio's; only the first call's counts.
inline void InitializeObjectModelWithAudio(void (*registerMore)() = nullptr)
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_Transform();
    RegisterClass_Behaviour();
    RegisterAudioEngineClasses();
    if (registerMore != nullptr)
        registerMore();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

// One output driver by default; `drivers` replaces the list for the fixture's life.
class AudioManagerFixture
{
public:
    AudioManagerFixture()
    {
        InitializeObjectModelWithAudio();
        FMOD_SetDefaultManualMixing(true);
        m_SavedDrivers = FMOD_GetTestDrivers();
        FMOD_SetTestDrivers({{"Speakers", {0x11, 1, 1, {1}}, FMOD_SPEAKERMODE_STEREO, false}});
        audio = ProduceObject<AudioManager>();
        SetManagerPtrInContext(kAudioManager, audio);
    }
    ~AudioManagerFixture()
    {
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(audio);
        FMOD_SetTestDrivers(m_SavedDrivers);
        FMOD_SetRefusedSpeakerModes(0);
        FMOD_SetRefusedSampleRate(0);
    }
    void Start() { audio->AwakeFromLoad(kDefaultAwakeFromLoad); }
    FMOD::System* Kit() const { return audio->GetFMODSystem(); }
    void Render(unsigned frames) { Kit()->render(frames); }

    AudioManager* audio = nullptr;

private:
    std::vector<FMODTestDriver> m_SavedDrivers;
};
