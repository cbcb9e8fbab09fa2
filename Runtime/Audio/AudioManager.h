#pragma once
// The audio manager (manager slot 3, class 11): owns the audio kit's system, the master channel
// group with the master DSP unit and the four output groups every source ends in:
//
//   master (the master DSP at the head of its chain)
//     "FX_IgnoreVol" -> "FX_UseVol"
//     "NoFX_IgnoreVol" -> "NoFX_UseVol"
//
// The global volume applies on the two UseVol groups only. It turns the stored audio settings
// into kit settings, accounts for the mixer time spent paused (the script clock is the mixer clock
// less that), schedules starts from the mixer clock, follows output-device changes and restarts
// the kit when the settings or the device change. Without a kit system (audio off, or a failed
// start) every operation returns at once. Main thread only, except the master DSP's callback.

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/AudioList.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioScriptBufferManager;
class AudioEffectInternalDefinition;

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioReverbZoneFMOD;
class AudioSource;
class SoundClipInfo;
namespace Korvo
{
class GameObject;
}
class SoundManager;
class WWW;

// The effect-state block the master DSP and the engine's effects read: the samples the master DSP
// has processed (written on the mixer thread alone), flags (bit 0 set on every update, bit 1 while
// the player is paused), the mixer rate and the DSP buffer length (written by the main thread).
struct AudioMasterDSPInternal
{
    std::atomic<uint64_t> sampleCounter{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<uint32_t> sampleRate{0};
    std::atomic<uint32_t> dspBufferSize{0};
};
extern AudioMasterDSPInternal g_AudioMasterDSPInternal;

class AudioManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(AudioManager, GlobalGameManager, 11)
    KORVO_DECLARE_SERIALIZE
public:
    AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioManager() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool InitFMOD();
    bool InitNormal();
    void CloseFMOD();
    void ShutdownReinitializeAndReload();
    void FixMasterGroupRouting();
    // True for 0; else logs `message` and the kit's text, and keeps them as the last error.
    bool ValidateFMODResult(int result, const char* message);

    void Update();
    void FixedUpdate();
    void ProcessScheduledSources();
    // The mixer clock a start at `time` begins on: t > 0 is absolute on the script clock
    // (m_PausedTicks + t x rate), t < 0 a delay of -t seconds from now, 0 now.
    uint64_t GetScheduledStartClock(double time);

    // The playing sources (from their start until they stop), the sources waiting for their start,
    // the live listeners (the first is "the" listener) and the reverb zones the manager drives.
    void AddAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double time);
    void UnScheduleSource(AudioSource* source);
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetAudioListener() const;
    // The live mixers, updated every frame; a mixer whose output is in `mixer` loses its kit memory
    // with it; a changed mixer re-routes every playing source and every mixer's master.
    void AddAudioMixer(AudioMixer* mixer);
    void RemoveAudioMixer(AudioMixer* mixer);
    void CleanupDependentMixers(AudioMixer* mixer);
    void OnMixerChanged();
    const AudioList<AudioMixer>& GetMixers() const { return m_Mixers; }
    void AddReverbZone(AudioReverbZoneFMOD* zone);
    void RemoveReverbZone(AudioReverbZoneFMOD* zone);
    const AudioList<AudioSource>& GetSources() const { return m_Sources; }
    const AudioList<AudioSource>& GetScheduledSources() const { return m_ScheduledSources; }
    const AudioList<AudioListener>& GetListeners() const { return m_Listeners; }
    // 1 (fixed step) when the object or an ancestor has a rigid body, else 2 (per frame).
    static int GetAutomaticUpdateMode(Korvo::GameObject* gameObject);
    // The 3D physics body's class, asked for by ID: audio does not link physics.
    static constexpr int kRigidbodyClassID = 54;

    void SetVolume(float volume);
    float GetVolume() const { return m_ActiveVolume; }
    void SetListenerPause(bool pause);
    void SetApplicationPause(bool pause);
    bool ShouldSourcePause(bool ignoreListenerPause) const;
    void UpdatePauseState();
    bool GetListenerPause() const { return m_ListenerPaused; }

    uint64_t GetRealDSPTime() const;
    uint64_t GetPausedTicks() const { return m_PausedTicks; }
    uint64_t GetPauseStartTicks() const { return m_PauseStartTicks; }

    // Kit sounds of run-time clips (null without a system or on a failure, which is kept as the last
    // error): read through the download's file callbacks, or a user stream over the movie queue.
    SoundHandle::Instance* CreateFMODSoundFromWWW(WWW* download, int soundType, int format, int frequency,
                                                  int channels, bool stream, bool compressed, SoundClipInfo* clip);
    SoundHandle::Instance* CreateFMODSoundFromMovie(AudioClip* clip);

    bool SetActiveOutputDriver(const FMOD_GUID* guid);
    void SetDefaultMicrophoneDriver(const FMOD_GUID* guid);
    int GetNumDevices() const;
    void UpdateListener(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up,
                        const FMOD_VECTOR& forward);
    bool RequiresCustomSpatializer() const { return !m_SpatializerPlugin.empty(); }
    // The loaded spatializer effect named by the settings, or null.
    AudioEffectInternalDefinition* GetCurrentSpatializerDefinition() const;

    static FMOD_RESULT systemCallback(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
    void HandlePendingAudioConfigurationCallback();
    void DidReloadDomain();
    // The shared script sample arrays, made on first use; null before that.
    AudioScriptBufferManager& GetScriptBufferManager();
    AudioScriptBufferManager* GetScriptBufferManagerPtr() const { return m_ScriptBufferManager.get(); }
    // The effect definitions (owned), refreshed by GetAudioEffectDefinitions.
    std::vector<AudioEffectInternalDefinition*>& GetEffectDefinitionList() { return m_EffectDefinitions; }

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    // Settings (the stored values; the active copies are what the kit was started from).
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    float GetStoredVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    int GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(int rate) { m_SampleRate = rate; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    int GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    void SetVirtualVoiceCount(int count) { m_VirtualVoiceCount = count; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    void SetRealVoiceCount(int count) { m_RealVoiceCount = count; }
    const std::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    void SetSpatializerPlugin(const std::string& name) { m_SpatializerPlugin = name; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetActiveSampleRate() const { return m_ActiveSampleRate; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    const FMOD_GUID& GetActiveOutputDriverGUID() const { return m_ActiveOutputDriverGUID; }
    bool IsReinitializeRequested() const { return m_ReinitializeRequested; }

private:
    void MixByGameClock(int rate);
    // Opens through the sound manager; a failure is kept as the last error.
    SoundHandle::Instance* LoadRunTimeSound(const char* name, FMOD_MODE mode, SoundClipInfo* clip,
                                            FMOD_CREATESOUNDEXINFO& info);

    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

    float m_ActiveVolume = 1.0f;
    bool m_ListenerPaused = false;
    bool m_ApplicationPaused = false;

    FMOD::System* m_FMODSystem = nullptr;
    // Mixed by Update on a virtual clock (InitFMOD): the clock's time mixed up to, and the part
    // of a sample frame still owed.
    bool m_MixesByGameClock = false;
    double m_MixedUntil = -1.0;
    double m_MixOwed = 0.0;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = 0;
    int m_ActiveSpeakerMode = 0;
    int m_ActiveSampleRate = 0;
    int m_ActiveDSPBufferSize = 0;
    int m_ActiveVirtualVoiceCount = 0;
    int m_ActiveRealVoiceCount = 0;
    bool m_ActiveVirtualizeEffects = false;
    std::string m_LastErrorString;
    int m_LastErrorCode = 0;
    uint64_t m_PausedTicks = 0;
    uint64_t m_PauseStartTicks = 0;
    uint32_t m_DefaultDSPBufferSize = 0;
    SoundManager* m_SoundManager = nullptr;
    bool m_PendingConfigurationCallback = false;
    bool m_DeviceWasChanged = false;
    bool m_ReinitializeRequested = false;
    int m_ConfigurationCallbackDepth = 0;
    FMOD_GUID m_DefaultMicrophoneGUID = {};
    FMOD_GUID m_ActiveOutputDriverGUID = {};
    FMOD::DSP* m_MasterDSP = nullptr;
    AudioList<AudioSource> m_Sources;
    AudioList<AudioSource> m_ScheduledSources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioMixer> m_Mixers;
    std::vector<AudioReverbZoneFMOD*> m_ReverbZones;
    std::unique_ptr<AudioScriptBufferManager> m_ScriptBufferManager;
    std::vector<AudioEffectInternalDefinition*> m_EffectDefinitions; // owned
};

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

// The manager once constructed (GetAudioManager requires it).
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

// 1 - (1 - a)^(1/n) by fast base-2 logarithm and power; 1 for n <= 0 (level metering).
float AudioMeasurement_GetTimeConstant(float a, float n);

// The master DSP's process callback: counts the samples and passes the input through.
FMOD_RESULT AudioMasterDSPProcessCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned length,
                                          int inChannels, int outChannels);

// The kit's file callbacks over the engine's file accessor (read only).
FMOD_RESULT FMOD_FILE_Open(const char* name, int unicode, unsigned* filesize, void** handle, void** userdata);
FMOD_RESULT FMOD_FILE_Close(void* handle, void* userdata);
FMOD_RESULT FMOD_FILE_Read(void* handle, void* buffer, unsigned sizebytes, unsigned* bytesread, void* userdata);
FMOD_RESULT FMOD_FILE_Seek(void* handle, unsigned pos, void* userdata);

void RegisterClass_AudioManager();
