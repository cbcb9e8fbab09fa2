#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioEffect.h"

#include "Platform/FMOD/fmod_errors.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

KORVO_IMPLEMENT_CLASS(AudioManager, false)
KORVO_IMPLEMENT_SERIALIZE(AudioManager)

AudioMasterDSPInternal g_AudioMasterDSPInternal;

namespace
{
const char* const kAudioManagerSource = "Runtime/Audio/AudioManager";
AudioManager* s_AudioManager = nullptr;

// The engine sets its modules up before the classes start: the audio module's functions are handed
// over when the library is loaded.
struct LinkAudioAtLoad
{
    LinkAudioAtLoad() { LinkAudioModule(); }
} s_LinkAudioAtLoad;

void DidReloadDomainStatic()
{
    if (s_AudioManager)
        s_AudioManager->DidReloadDomain();
}

bool IsZeroGUID(const FMOD_GUID* guid)
{
    static const FMOD_GUID kZero = {};
    return guid == nullptr || memcmp(guid, &kZero, sizeof(FMOD_GUID)) == 0;
}

bool SameGUID(const FMOD_GUID& a, const FMOD_GUID& b) { return memcmp(&a, &b, sizeof(FMOD_GUID)) == 0; }

template <class T>
T Clamp(T value, T low, T high)
{
    return value < low ? low : value > high ? high : value;
}

float ClampFloat(float value, float high, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < 0.0f ? 0.0f : value > high ? high : value;
}

// Fast base-2 logarithm and power: the exponent from the float's bits, the mantissa by a
// polynomial (about 1e-4 relative).
float FastLog2(float x)
{
    int exponent;
    const float mantissa = std::frexp(x, &exponent) * 2.0f - 1.0f; // 0..1
    const float m = mantissa;
    return float(exponent - 1) + m * (1.4425449f + m * (-0.7181452f + m * (0.4575485f + m * (-0.2779042f + m * (0.1217970f + m * -0.0258411f)))));
}
float FastPow2(float x)
{
    if (x < -126.0f)
        return 0.0f;
    const float whole = std::floor(x);
    const float f = x - whole;
    const float p = 1.0f + f * (0.6931472f + f * (0.2402265f + f * (0.0555041f + f * (0.0096181f + f * 0.0013334f))));
    return std::ldexp(p, int(whole));
}

// Every loaded object of class T.
template <class T, class Fn>
void ForEachObjectOf(Fn fn)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(T::GetClassIDStatic(), objects, false);
    for (Object* object : objects)
        fn(static_cast<T*>(object));
}

struct AudioFile
{
    File file;
    uint64_t position = 0;
};
}

AudioManager& GetAudioManager()
{
    return *s_AudioManager;
}
AudioManager* GetAudioManagerPtr()
{
    return s_AudioManager;
}

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    Reset();
    s_AudioManager = this;
    GlobalCallbacks::Get().didReloadDomain.Register(&DidReloadDomainStatic);
}

AudioManager::~AudioManager()
{
    GlobalCallbacks::Get().didReloadDomain.Unregister(&DidReloadDomainStatic);
    if (s_AudioManager == this)
        s_AudioManager = nullptr;
    for (AudioEffectInternalDefinition* definition : m_EffectDefinitions)
        delete definition;
}

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    m_DefaultMicrophoneGUID = {};
    m_ActiveOutputDriverGUID = {};
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampFloat(m_Volume, 1.0f, 1.0f);
    m_RolloffScale = ClampFloat(m_RolloffScale, 10.0f, 1.0f);
    m_DopplerFactor = ClampFloat(m_DopplerFactor, 10.0f, 1.0f);
    m_DefaultSpeakerMode = Clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = Clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = Clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = Clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = Clamp(m_RealVoiceCount, 1, 255);
}

void AudioManager::MainThreadCleanup()
{
    while (!m_Sources.Empty())
        m_Sources.Front()->Unlink();
    while (!m_ScheduledSources.Empty())
        m_ScheduledSources.Front()->Unlink();
    while (!m_Listeners.Empty())
        m_Listeners.Front()->Unlink();
    while (!m_Mixers.Empty())
        m_Mixers.Front()->Unlink();
    m_ReverbZones.clear();
    if (m_FMODSystem)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    Super::MainThreadCleanup();
}

bool AudioManager::ValidateFMODResult(int result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastErrorCode = result;
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    const std::string level = GetFirstValueForARGV("fmoddebuglevel");
    FMOD_Debug_SetLevel(level.empty() ? 0u : unsigned(std::strtoul(level.c_str(), nullptr, 10)));

    if (m_FMODSystem == nullptr)
    {
        FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
        // On a virtual clock the mix follows game time: no mixer thread, each update renders the
        // time the clock moved on, so a sound ends on the same frame however fast the machine is.
        // A caller that already mixes by hand keeps doing so.
        m_MixesByGameClock = dynamic_cast<VirtualClock*>(&GetClock()) != nullptr && !FMOD_GetDefaultManualMixing();
        m_MixedUntil = -1.0;
        m_MixOwed = 0.0;
        if (m_MixesByGameClock)
            FMOD_SetDefaultManualMixing(true);
        const FMOD_RESULT created = FMOD_System_Create(&m_FMODSystem);
        if (m_MixesByGameClock)
            FMOD_SetDefaultManualMixing(false);
        if (!ValidateFMODResult(created, "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        FMOD_CHECK(kAudioManagerSource, m_FMODSystem->setFileSystem(&FMOD_FILE_Open, &FMOD_FILE_Close, &FMOD_FILE_Read,
                                                         &FMOD_FILE_Seek, -1));
    }
    unsigned version = 0;
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getVersion(&version));

    if (!InitNormal())
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_PCMBYTES), "FMOD failed to initialize ... ") ||
        !ValidateFMODResult(m_FMODSystem->setCallback(&AudioManager::systemCallback), "FMOD failed to setup system callbacks ... ") ||
        !ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::rolloffCallback), "FMOD failed to setup channel callbacks ... ") ||
        !ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
        return false;

    int rate = 0;
    unsigned bufferLength = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    g_AudioMasterDSPInternal.sampleRate = uint32_t(rate);
    g_AudioMasterDSPInternal.dspBufferSize = bufferLength;
    g_AudioMasterDSPInternal.sampleCounter = GetRealDSPTime();

    FMOD_DSP_DESCRIPTION master = {};
    strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.read = &AudioMasterDSPProcessCallback;
    if (FMOD_CHECK(kAudioManagerSource, m_FMODSystem->createDSP(&master, &m_MasterDSP)))
        FMOD_CHECK(kAudioManagerSource, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr));

    const char* const kGroups = "FMOD failed to setup channel groups ... ";
    if (!ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), kGroups) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kGroups) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), kGroups) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kGroups) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kGroups) ||
        !ValidateFMODResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kGroups) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kGroups) ||
        !ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kGroups))
        return false;

    FixMasterGroupRouting();
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    m_ActiveVirtualizeEffects = m_VirtualizeEffects;
    m_SoundManager = new SoundManager();
    return true;
}

bool AudioManager::InitNormal()
{
    CheckConsistency();
    int drivers = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    if (drivers == 0 || m_DisableAudio)
        if (!ValidateFMODResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;

    int driver = 0;
    FMOD_SPEAKERMODE driverMode = FMOD_SPEAKERMODE_STEREO;
    unsigned caps = 0;
    if (!ValidateFMODResult(m_FMODSystem->getDriver(&driver), "FMOD failed to get driver capabilities ... ") ||
        !ValidateFMODResult(m_FMODSystem->getDriverCaps(driver, &caps, nullptr, nullptr, &driverMode),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = caps;
    m_DriverSpeakerMode = driverMode;

    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    m_ActiveVirtualizeEffects = m_VirtualizeEffects;
    if (m_DriverSpeakerMode < m_ActiveSpeakerMode && m_ActiveSpeakerMode != FMOD_SPEAKERMODE_MATRIX_STEREO)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;

    // The session data the kit's init takes: category, force loudspeaker, allow mixing.
    struct SessionData
    {
        uint32_t category;
        uint8_t forceSpeaker;
        uint8_t allowMixing;
    } session = {1, 0, 1};
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        session.category = settings->prepareIOSForRecording ? 4 : settings->overrideIPodMusic ? 2 : 1;
        session.allowMixing = settings->overrideIPodMusic ? 0 : 1;
    }

    if (m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(m_ActiveSpeakerMode)) != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        m_ActiveSpeakerMode = FMOD_SPEAKERMODE_STEREO;
        if (!ValidateFMODResult(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... "))
            return false;
    }

    int buffers = 0;
    if (m_DefaultDSPBufferSize == 0)
        m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferSize, nullptr);
    if (!ValidateFMODResult(m_FMODSystem->getDSPBufferSize(nullptr, &buffers), "FMOD failed to get number of DSP buffers") ||
        !ValidateFMODResult(m_FMODSystem->setDSPBufferSize(m_DSPBufferSize != 0 ? unsigned(m_DSPBufferSize) : m_DefaultDSPBufferSize, buffers),
                            "FMOD failed to set DSP Buffer size ... "))
        return false;

    int kitRate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!ValidateFMODResult(m_FMODSystem->getSoftwareFormat(&kitRate, &format, nullptr, nullptr, &resampler, nullptr),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    FMOD_RESULT result = m_FMODSystem->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : kitRate, format, 0, 8, resampler);
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(kitRate, format, 0, 8, resampler);
    if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    if (m_FMODSystem->init(m_VirtualVoiceCount, 0, &session) != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        if (!ValidateFMODResult(m_FMODSystem->init(m_VirtualVoiceCount, 0, &session), "FMOD failed to initialize ... "))
            return false;
    }
    GetFirstValueForARGV("fmodprofiler");
    return true;
}

void AudioManager::FixMasterGroupRouting()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->update());
    FMOD::DSP* head = nullptr;
    FMOD::DSP* parent = nullptr;
    FMOD::DSP* first = nullptr;
    FMOD::DSP* target = nullptr;
    if (m_ChannelGroup_FMODMaster->getDSPHead(&head) != FMOD_OK || head == nullptr ||
        head->getOutput(0, &parent, nullptr) != FMOD_OK || head->getInput(0, &first, nullptr) != FMOD_OK ||
        first->getInput(0, &target, nullptr) != FMOD_OK)
        return;
    int inputs = 0;
    FMOD_CHECK(kAudioManagerSource, parent->getNumInputs(&inputs));
    for (int i = inputs - 1; i >= 0; --i)
    {
        FMOD::DSP* input = nullptr;
        char name[32] = {};
        if (!FMOD_CHECK(kAudioManagerSource, parent->getInput(i, &input, nullptr)) ||
            !FMOD_CHECK(kAudioManagerSource, input->getInfo(name, nullptr, nullptr, nullptr, nullptr)))
            continue;
        if (strcmp(name, "SFX Reverb") != 0)
            continue;
        FMOD_CHECK(kAudioManagerSource, input->disconnectAll(false, true));
        FMOD_CHECK(kAudioManagerSource, target->addInput(input, nullptr));
    }
}

void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // Custom filters and mixers release their kit objects here once they exist.
    ForEachObjectOf<AudioSource>([](AudioSource* source) { source->Cleanup(); });
    ForEachObjectOf<AudioListener>([](AudioListener* listener) { listener->Cleanup(); });
    for (AudioReverbZoneFMOD* zone : m_ReverbZones)
        zone->Cleanup();
    ForEachObjectOf<AudioMixer>([](AudioMixer* mixer) { mixer->CleanupMemory(); });
    FMOD::ChannelGroup** groups[] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                     &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
    for (FMOD::ChannelGroup** group : groups)
    {
        if (*group)
            FMOD_CHECK(kAudioManagerSource, (*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP)
    {
        FMOD_CHECK(kAudioManagerSource, m_MasterDSP->remove());
        FMOD_CHECK(kAudioManagerSource, m_MasterDSP->release());
        m_MasterDSP = nullptr;
    }
    m_ChannelGroup_FMODMaster = nullptr;
    ForEachObjectOf<AudioClip>([](AudioClip* clip) { clip->Cleanup(); });
    delete m_SoundManager;
    m_SoundManager = nullptr;
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->close());
}

void AudioManager::ShutdownReinitializeAndReload()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitFMOD();
    ForEachObjectOf<AudioClip>([](AudioClip* clip) { clip->Reload(); });
    ForEachObjectOf<AudioSource>([](AudioSource* source) { source->AwakeFromLoad(kDefaultAwakeFromLoad); });
    m_Listeners.ForEach([](AudioListener* listener) { listener->ApplyFilters(); });
    for (AudioReverbZoneFMOD* zone : m_ReverbZones)
        zone->Init();
    m_PendingConfigurationCallback = true;
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_ListenerPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    else if (m_SampleRate != m_ActiveSampleRate || m_DSPBufferSize != m_ActiveDSPBufferSize ||
             m_DefaultSpeakerMode != m_ActiveSpeakerMode || m_VirtualVoiceCount != m_ActiveVirtualVoiceCount ||
             m_RealVoiceCount != m_ActiveRealVoiceCount)
    {
        ShutdownReinitializeAndReload();
        if (m_FMODSystem == nullptr)
            return;
    }
    else if (m_VirtualizeEffects != m_ActiveVirtualizeEffects)
    {
        m_ActiveVirtualizeEffects = m_VirtualizeEffects;
        m_Sources.ForEach([](AudioSource* source) { source->UpdateEffectVirtualizationState(true); });
    }
    m_ActiveVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume)
        FMOD_CHECK(kAudioManagerSource, m_ChannelGroup_FX_UseVolume->setVolume(m_ActiveVolume));
    if (m_ChannelGroup_NoFX_UseVolume)
        FMOD_CHECK(kAudioManagerSource, m_ChannelGroup_NoFX_UseVolume->setVolume(m_ActiveVolume));
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale));
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    if (!m_Mixers.Empty())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float scaled = time != nullptr ? time->GetDeltaTime() : 0.0f;
        const float unscaled = time != nullptr ? float(time->GetUnscaledDeltaTime()) : 0.0f;
        m_Mixers.ForEach([&](AudioMixer* mixer) { mixer->Update(mixer->UsesUnscaledTime() ? unscaled : scaled); });
    }
    ProcessScheduledSources();
    m_Listeners.ForEach([](AudioListener* listener) { listener->Update(); });
    m_Sources.ForEach([](AudioSource* source) { source->Update(); });
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_AudioMasterDSPInternal.sampleRate = uint32_t(rate);
    g_AudioMasterDSPInternal.flags = 1u | (m_ApplicationPaused ? 2u : 0u);
    if (m_MixesByGameClock)
        MixByGameClock(rate);
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->update());
    if (m_ReinitializeRequested)
    {
        m_ReinitializeRequested = false;
        ShutdownReinitializeAndReload();
    }
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::MixByGameClock(int rate)
{
    // A frame longer than this mixes only this much (a clock jumped by hours).
    constexpr double kMostSecondsPerUpdate = 0.25;
    constexpr unsigned kBlockFrames = 4096;
    const double now = GetClock().Now();
    const double elapsed = m_MixedUntil < 0.0 ? 0.0 : std::max(0.0, now - m_MixedUntil);
    m_MixedUntil = now;
    m_MixOwed = std::min(m_MixOwed + elapsed * rate, kMostSecondsPerUpdate * rate);
    unsigned frames = unsigned(std::floor(m_MixOwed));
    m_MixOwed -= frames;
    for (; frames > 0; frames -= std::min(frames, kBlockFrames))
        FMOD_CHECK(kAudioManagerSource, m_FMODSystem->render(std::min(frames, kBlockFrames)));
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEach([](AudioListener* listener) { listener->FixedUpdate(); });
    m_Sources.ForEach([](AudioSource* source) { source->FixedUpdate(); });
}

void AudioManager::ProcessScheduledSources()
{
    if (m_FMODSystem == nullptr)
        return;
    // A source may leave the list (or be destroyed) from inside its own updates: take the first one
    // each time.
    while (AudioListNode<AudioSource>* node = m_ScheduledSources.Front())
    {
        AudioSource* source = node->owner;
        node->Unlink();
        if (source->m_ScheduledTime != 0.0)
            source->SetScheduledStartClock(GetScheduledStartClock(source->m_ScheduledTime));
        m_Sources.PushBack(source->m_SourceNode);
        source->UpdateParameters();
        source->UpdatePauseState();
    }
}

void AudioManager::AddAudioSource(AudioSource* source)
{
    m_Sources.PushBack(source->m_SourceNode);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    source->m_SourceNode.Unlink();
}

void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    source->m_ScheduledTime = time;
    m_ScheduledSources.PushBack(source->m_ScheduledNode);
}

void AudioManager::UnScheduleSource(AudioSource* source)
{
    source->m_ScheduledNode.Unlink();
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    m_Listeners.PushBack(listener->m_Node);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->m_Node.Unlink();
}

void AudioManager::AddAudioMixer(AudioMixer* mixer)
{
    m_Mixers.PushBack(mixer->m_Node);
}

void AudioManager::RemoveAudioMixer(AudioMixer* mixer)
{
    mixer->m_Node.Unlink();
}

void AudioManager::CleanupDependentMixers(AudioMixer* mixer)
{
    m_Mixers.ForEach([mixer](AudioMixer* other) {
        const AudioMixerGroup* output = other->m_OutputGroup;
        if (other != mixer && output != nullptr && output->m_AudioMixer.GetInstanceID() == mixer->GetInstanceID())
            other->CleanupMemory();
    });
}

void AudioManager::OnMixerChanged()
{
    m_Sources.ForEach([](AudioSource* source) { source->ConfigureFMODGroups(); });
    m_Mixers.ForEach([](AudioMixer* mixer) {
        if (mixer->GetMemory() != nullptr)
            mixer->SetupGroups();
    });
}

AudioListener* AudioManager::GetAudioListener() const
{
    return m_Listeners.Empty() ? nullptr : m_Listeners.Front()->owner;
}

void AudioManager::AddReverbZone(AudioReverbZoneFMOD* zone)
{
    RemoveReverbZone(zone);
    m_ReverbZones.push_back(zone);
}

void AudioManager::RemoveReverbZone(AudioReverbZoneFMOD* zone)
{
    m_ReverbZones.erase(std::remove(m_ReverbZones.begin(), m_ReverbZones.end(), zone), m_ReverbZones.end());
}

int AudioManager::GetAutomaticUpdateMode(Korvo::GameObject* gameObject)
{
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform == nullptr)
        return gameObject != nullptr && gameObject->QueryComponentImplementation(kRigidbodyClassID) ? 1 : 2;
    for (; transform != nullptr; transform = transform->GetParent())
    {
        Korvo::GameObject* go = transform->GetGameObjectPtr();
        if (go != nullptr && go->QueryComponentImplementation(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

uint64_t AudioManager::GetScheduledStartClock(double time)
{
    const uint64_t now = GetRealDSPTime();
    if (time == 0.0 || m_FMODSystem == nullptr)
        return now;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double samples = (time > 0.0 ? time : -time) * double(rate);
    const uint64_t offset = samples >= 1.8446744073709552e19 ? ~uint64_t(0) : uint64_t(samples);
    return (time > 0.0 ? m_PausedTicks : now) + offset;
}

void AudioManager::SetVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    FMOD_CHECK(kAudioManagerSource, m_ChannelGroup_FX_UseVolume->setVolume(volume));
    FMOD_CHECK(kAudioManagerSource, m_ChannelGroup_NoFX_UseVolume->setVolume(volume));
    m_ActiveVolume = volume;
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_ListenerPaused == pause)
        return;
    m_ListenerPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (m_ApplicationPaused == pause)
        return;
    m_ApplicationPaused = pause;
    UpdatePauseState();
}

bool AudioManager::ShouldSourcePause(bool ignoreListenerPause) const
{
    return m_ApplicationPaused || (m_ListenerPaused && !ignoreListenerPause);
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t now = GetRealDSPTime();
    const bool paused = m_ListenerPaused || m_ApplicationPaused;
    if (paused && m_PauseStartTicks == 0)
        m_PauseStartTicks = now;
    else if (!paused && m_PauseStartTicks != 0)
    {
        m_PausedTicks += now - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
    m_Sources.ForEach([](AudioSource* source) { source->UpdatePauseState(); });
}

uint64_t AudioManager::GetRealDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned hi = 0, lo = 0;
    FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getDSPClock(&hi, &lo));
    return uint64_t(hi) << 32 | lo;
}

SoundHandle::Instance* AudioManager::LoadRunTimeSound(const char* name, FMOD_MODE mode, SoundClipInfo* clip,
                                                     FMOD_CREATESOUNDEXINFO& info)
{
    SoundHandle::Instance* instance = nullptr;
    const int result = LoadFMODSound(&instance, name, mode, clip, 0, 0, &info);
    if (result != FMOD_OK)
    {
        m_LastErrorString = FMOD_ErrorString(FMOD_RESULT(result));
        m_LastErrorCode = result;
        return nullptr;
    }
    return instance;
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromWWW(WWW* download, int soundType, int format, int frequency,
                                                           int channels, bool stream, bool compressed,
                                                           SoundClipInfo* clip)
{
    if (m_FMODSystem == nullptr || download == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.decodebuffersize = 16384;
    info.suggestedsoundtype = FMOD_SOUND_TYPE(soundType);
    info.format = FMOD_SOUND_FORMAT(format);
    info.defaultfrequency = frequency;
    info.numchannels = channels;
    info.useropen = &AudioClip::WWWOpen;
    info.userclose = &AudioClip::WWWClose;
    info.userread = &AudioClip::WWWRead;
    info.userseek = &AudioClip::WWWSeek;
    FMOD_MODE mode = FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
    mode |= soundType == AudioClip::kTypeMPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    mode |= stream ? FMOD_CREATESTREAM : compressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
    if (soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    return LoadRunTimeSound(reinterpret_cast<const char*>(download), mode, clip, info);
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromMovie(AudioClip* clip)
{
    if (m_FMODSystem == nullptr || clip == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = 0xFFFFFFFFu;
    info.decodebuffersize = 4096;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.defaultfrequency = 22050;
    info.numchannels = 1;
    info.pcmreadcallback = &AudioClip::moviepcmread;
    const FMOD_MODE mode = FMOD_IGNORETAGS | FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
    return LoadRunTimeSound(nullptr, mode, clip, info);
}

bool AudioManager::SetActiveOutputDriver(const FMOD_GUID* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    if (IsZeroGUID(guid))
    {
        m_ActiveOutputDriverGUID = {};
        return FMOD_CHECK(kAudioManagerSource, m_FMODSystem->setDriver(0));
    }
    int count = 0, current = 0;
    if (!FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getNumDrivers(&count)) || !FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getDriver(&current)))
        return false;
    FMOD_GUID currentGUID = {};
    if (m_FMODSystem->getDriverInfo(current, nullptr, 0, &currentGUID) == FMOD_OK && SameGUID(currentGUID, *guid))
        return true;
    for (int i = 0; i < count; ++i)
    {
        FMOD_GUID driverGUID = {};
        if (m_FMODSystem->getDriverInfo(i, nullptr, 0, &driverGUID) != FMOD_OK || !SameGUID(driverGUID, *guid))
            continue;
        const FMOD_RESULT result = m_FMODSystem->setDriver(i);
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
        if (result != FMOD_OK)
            return false;
        m_PendingConfigurationCallback = true;
        m_DeviceWasChanged = true;
        m_ActiveOutputDriverGUID = *guid;
        return true;
    }
    return false;
}

void AudioManager::SetDefaultMicrophoneDriver(const FMOD_GUID* guid)
{
    m_DefaultMicrophoneGUID = guid ? *guid : FMOD_GUID{};
}

int AudioManager::GetNumDevices() const
{
    int count = 0;
    if (m_FMODSystem)
        FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getNumDrivers(&count));
    return count;
}

void AudioManager::UpdateListener(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up,
                                  const FMOD_VECTOR& forward)
{
    if (m_FMODSystem)
        FMOD_CHECK(kAudioManagerSource, m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
}

FMOD_RESULT AudioManager::systemCallback(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void* data2)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
    {
        int count = 0;
        const FMOD_RESULT result = system->getNumDrivers(&count);
        if (result != FMOD_OK)
            return result;
        if (count < 1 || manager == nullptr)
            return FMOD_OK;
        if (manager->SetActiveOutputDriver(&manager->m_ActiveOutputDriverGUID))
        {
            manager->m_PendingConfigurationCallback = true;
            manager->m_DeviceWasChanged = true;
        }
        else
        {
            WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). "
                                 "Attempting to reset sound system.",
                                 FMOD_ErrorString(FMOD_OK)));
            manager->m_ReinitializeRequested = true;
        }
        return FMOD_OK;
    }
    if (type == FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED && Thread::CurrentThreadIsMainThread() && manager &&
        manager->m_SoundManager)
    {
        if (data2 != nullptr)
            manager->m_SoundManager->PushAllocationScope();
        else
            manager->m_SoundManager->PopAllocationScope();
    }
    return FMOD_OK;
}

void AudioManager::HandlePendingAudioConfigurationCallback()
{
    if (!m_PendingConfigurationCallback)
        return;
    m_PendingConfigurationCallback = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    const int depth = m_ConfigurationCallbackDepth++;
    if (depth < 2)
    {
        GlobalCallbacks::Get().audioConfigurationChanged.Invoke();
        // The script handlers; an exception is reported by the invocation and audio goes on.
        if (ScriptRuntime::FindImage(kEngineAssemblyName) != nullptr)
        {
            AudioScriptingClasses& classes = GetAudioScriptingClasses();
            if (UseModuleMethod(classes.invokeOnAudioConfigurationChanged, "AudioSettings.InvokeOnAudioConfigurationChanged"))
            {
                ScriptingInvocation invocation(classes.invokeOnAudioConfigurationChanged);
                invocation.arguments.AddBoolean(deviceWasChanged);
                ScriptingException* exception = nullptr;
                invocation.Invoke(&exception, false);
            }
        }
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigurationCallbackDepth;
}

void AudioManager::DidReloadDomain() { GetScriptBufferManager().DidReloadDomain(); }

AudioScriptBufferManager& AudioManager::GetScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr)
    {
        m_ScriptBufferManager = std::make_unique<AudioScriptBufferManager>();
        m_ScriptBufferManager->Init();
    }
    return *m_ScriptBufferManager;
}

float AudioMeasurement_GetTimeConstant(float a, float n)
{
    if (n <= 0.0f)
        return 1.0f;
    const float base = 1.0f - a;
    if (base <= 0.0f)
        return 1.0f;
    return 1.0f - FastPow2(FastLog2(base) / n);
}

FMOD_RESULT AudioMasterDSPProcessCallback(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inChannels, int)
{
    g_AudioMasterDSPInternal.sampleCounter += length;
    memcpy(out, in, sizeof(float) * size_t(length) * size_t(inChannels));
    return FMOD_OK;
}

FMOD_RESULT FMOD_FILE_Open(const char* name, int, unsigned* filesize, void** handle, void**)
{
    if (name == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    const std::string path = PathToAbsolutePath(name);
    AudioFile* file = new (std::nothrow) AudioFile();
    if (file == nullptr)
        return FMOD_ERR_MEMORY;
    if (!file->file.Open(path.c_str(), kFilePermissionRead))
    {
        delete file;
        return FMOD_ERR_FILE_NOTFOUND;
    }
    const uint64_t length = file->file.GetFileLength();
    *filesize = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(length);
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT FMOD_FILE_Close(void* handle, void*)
{
    AudioFile* file = static_cast<AudioFile*>(handle);
    if (file == nullptr)
        return FMOD_ERR_FILE_BAD;
    const bool closed = file->file.Close();
    delete file;
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT FMOD_FILE_Read(void* handle, void* buffer, unsigned sizebytes, unsigned* bytesread, void*)
{
    AudioFile* file = static_cast<AudioFile*>(handle);
    if (file == nullptr)
        return FMOD_ERR_FILE_NOHANDLE;
    if (!file->file.IsValid())
        return FMOD_ERR_FILE_BAD;
    const uint64_t read = file->file.Read(file->position, buffer, sizebytes);
    file->position += read;
    *bytesread = unsigned(read);
    return read < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT FMOD_FILE_Seek(void* handle, unsigned pos, void*)
{
    AudioFile* file = static_cast<AudioFile*>(handle);
    if (file == nullptr)
        return FMOD_ERR_FILE_NOHANDLE;
    if (!file->file.IsValid())
        return FMOD_ERR_FILE_BAD;
    file->position = pos;
    return FMOD_OK;
}

AudioEffectInternalDefinition* AudioManager::GetCurrentSpatializerDefinition() const
{
    std::vector<AudioEffectInternalDefinition*> spatializers;
    GetAudioSpatializerDefinitions(spatializers);
    for (AudioEffectInternalDefinition* definition : spatializers)
        if (m_SpatializerPlugin == definition->GetName())
            return definition;
    return nullptr;
}
