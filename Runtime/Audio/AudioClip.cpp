#include "Runtime/Audio/AudioClip.h"

#include "Platform/FMOD/fmod_errors.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioScriptThread.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cctype>
#include <cstring>

KORVO_IMPLEMENT_CLASS(SampleClip, false)
KORVO_IMPLEMENT_SERIALIZE(SampleClip)
KORVO_IMPLEMENT_CLASS(AudioClip, false)
KORVO_IMPLEMENT_SERIALIZE(AudioClip)

Mutex AudioClip::LegacyData::m_AudioQueueMutex;

namespace
{
const char* const kAudioClipSource = "Runtime/Audio/AudioClip";
// Codes the kit file callbacks answer with.
const FMOD_RESULT kSeekImpossible = FMOD_RESULT(20);

bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetSoundManager() == nullptr;
}

bool IsTrackerType(int type)
{
    return type == AudioClip::kTypeIT || type == AudioClip::kTypeMOD || type == AudioClip::kTypeS3M ||
           type == AudioClip::kTypeXM;
}

// Holds a download's partial-data lock for a scope.
struct PartialDataLock
{
    explicit PartialDataLock(WWW* download) : download(download) { download->LockPartialData(); }
    ~PartialDataLock() { download->UnlockPartialData(); }
    WWW* download;
};

std::string ExtensionOf(const char* url)
{
    std::string path = url ? url : "";
    const size_t query = path.find_first_of("?#");
    if (query != std::string::npos)
        path.resize(query);
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
}

// --- SampleClip

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
SampleClip::~SampleClip() = default;

FMOD_MODE SampleClip::CalculateFMODMode() const
{
    FMOD_MODE mode = FMOD_LOOP_NORMAL | FMOD_3D;
    mode |= (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? FMOD_HARDWARE
                                                                                                 : FMOD_SOFTWARE;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObjectID("At present background loading of tracked music files is not supported and will "
                                "therefore block the system. Consider changing the load type of the AudioClip such "
                                "that it is loaded when the scene is initialized.",
                                GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;

    int loadType = m_LoadType;
    if (m_Channels < 3)
    {
        if (loadType == kStreaming && m_Length < 0.5f)
            loadType = kCompressedInMemory;
    }
    else if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;

    if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kDecompressOnLoad)
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

uint32_t SampleClip::CalculateFlags() const
{
    if ((CalculateFMODMode() & FMOD_CREATESTREAM) || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory))
        return SoundHandle::kOneSoundPerChannel;
    return 0;
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (AudioDisabled())
        return SoundHandle::kNoInstance;
    return m_Sound.GetLoadState();
}

void SampleClip::LoadBaseSound()
{
    if (AudioDisabled())
        return;
    if (!m_PreloadAudioData && !m_AudioDataLoaded)
        return;
    if (!m_Resource.m_Source.empty())
        m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(), CalculateFlags(),
                                               this, false);
}

bool SampleClip::LoadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_AudioDataLoaded || IsPreloadedAndNotStreaming())
        return false;
    m_AudioDataLoaded = true;
    LoadBaseSound();
    GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (AudioDisabled())
        return true;
    if (IsPreloadedAndNotStreaming())
    {
        ErrorStringObjectID("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
                            GetInstanceID());
        return false;
    }
    if (!m_AudioDataLoaded)
        return false;
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    if (state == SoundHandle::kOpening || state == SoundHandle::kOpeningSubSound)
        WarningStringObjectID("Dynamically unloading a sound that hasn't finished loading yet. If you see this "
                              "message a lot, some scripts may be doing too many dynamic load/unload operations "
                              "which will negatively affect performance.",
                              GetInstanceID());
    m_AudioDataLoaded = false;
    m_Sound.Release();
    GetSoundManager()->UnloadClip(this, m_Resource);
    return true;
}

SoundChannel SampleClip::AllocateChannel(bool paused, uint64_t dspClock)
{
    if (AudioDisabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
        LoadBaseSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && dspClock != 0)
    {
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(dspClock >> 32),
                                          uint32_t(dspClock & 0xFFFFFFFFu)),
                        kAudioClipSource, __LINE__,
                        "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Korvo_HiWord(startTime), "
                        "Korvo_LoWord(startTime))");
    }
    return channel;
}

void SampleClip::ReleaseIfEqual(const SoundHandle& handle)
{
    if (m_Sound.GetInstance() != nullptr && m_Sound.GetInstance() == handle.GetInstance())
        m_Sound.Release();
}

void SampleClip::ReleaseHandleOf(const void* instance)
{
    if (instance != nullptr && m_Sound.GetInstance() == instance)
        m_Sound.Release();
}

// --- AudioClip

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : SampleClip(label, mode) {}

AudioClip::~AudioClip()
{
    delete m_PendingInstance;
    delete m_LegacyData;
}

void AudioClip::MainThreadCleanup()
{
    Cleanup();
    if (m_LegacyData && m_LegacyData->download)
    {
        m_LegacyData->download->SetAudioClip(nullptr);
        m_LegacyData->download->Release();
        m_LegacyData->download = nullptr;
    }
    m_LoadedOnRequestNode.Unlink();
    Super::MainThreadCleanup();
}

void AudioClip::Reload()
{
    m_LoadedOnRequestNode.Unlink();
    IPersistentManager* persistent = GetPersistentManagerPtr();
    if (IsPersistent() && persistent != nullptr && persistent->ReloadFromDisk(*this))
        return;
    // A clip that is not in a file (made at run time) opens its sound again as it stands.
    if (AudioDisabled())
        return;
    if (m_LegacyData != nullptr || IsPreloadedAndNotStreaming())
        LoadSound();
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    if (AudioDisabled() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    SoundHandle::Instance* instance = nullptr;
    if (LoadFMODSound(&instance, m_Resource.m_Source.c_str(), CalculateFMODMode(), this,
                      unsigned(m_Resource.m_Size & 0xFFFFFFFFu), unsigned(m_Resource.m_Offset & 0xFFFFFFFFu),
                      nullptr) == FMOD_OK)
    {
        delete m_PendingInstance;
        m_PendingInstance = instance;
    }
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (AudioDisabled())
        return;
    if (m_PendingInstance)
    {
        m_Sound = GetSoundManager()->IntegrateFMODSound(m_PendingInstance, m_Resource, CalculateFlags(),
                                                        m_SubsoundIndex, SoundHandle::kOpening);
        m_PendingInstance = nullptr;
    }
    else if (IsPreloadedAndNotStreaming())
        LoadSound();
}

void AudioClip::EnableLegacyMode()
{
    if (m_LegacyData == nullptr)
        m_LegacyData = new LegacyData();
}

bool AudioClip::InitStream(WWW* download, MoviePlayback* movie, bool stream, bool compressed, int soundType)
{
    EnableLegacyMode();
    if (download)
    {
        const std::string extension = ExtensionOf(download->GetUrl());
        const int type = soundType != kTypeNone ? soundType : GetFormatFromExtension(extension);
        if (type == kTypeNone)
        {
            ErrorStringObjectID(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                                       download->GetUrl() ? download->GetUrl() : ""),
                                GetInstanceID());
            return false;
        }
        if (stream && IsTrackerType(type))
        {
            ErrorStringObjectID("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                                "downloaded before they can play.",
                                GetInstanceID());
            return false;
        }
        if (type == kTypeOggVorbis)
        {
            ErrorStringObjectID(Format("Streaming of '%s' on this platform is not supported", extension.c_str()),
                                GetInstanceID());
            return false;
        }
        m_LegacyData->soundType = type;
        if (m_LegacyData->download != download)
        {
            download->Retain();
            if (m_LegacyData->download)
                m_LegacyData->download->Release();
            m_LegacyData->download = download;
        }
        download->SetAudioClip(this);
        m_LegacyData->streamSource = 1;
        m_LegacyData->streaming = stream;
        m_LegacyData->compressed = compressed;
        {
            Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
            m_LegacyData->audioQueue.reserve(65536);
        }
        LoadSound();
        return true;
    }
    if (movie)
    {
        m_LegacyData->movie = movie;
        m_LegacyData->streamSource = 1;
        LoadSound();
    }
    return true;
}

bool AudioClip::LoadSound()
{
    if (AudioDisabled())
        return true;
    Cleanup();
    m_Sound = CreateSound();
    const bool live = m_Sound.IsValid();
    if (live && m_LegacyData)
        m_LegacyData->state = 0;
    return live;
}

SoundHandle AudioClip::CreateSound()
{
    if (AudioDisabled())
        return SoundHandle();
    LegacyData* legacy = m_LegacyData;
    if (legacy == nullptr || (!legacy->streamSource && !legacy->scriptSamples))
    {
        LoadBaseSound();
        return m_Sound;
    }
    AudioManager& manager = GetAudioManager();
    if (legacy->streamSource && legacy->download)
    {
        if (!legacy->streaming && legacy->download->GetProgress() != 1.0f)
            return SoundHandle();
        SoundHandle::Instance* instance =
            manager.CreateFMODSoundFromWWW(legacy->download, legacy->soundType, legacy->sampleFormat, m_Frequency,
                                           m_Channels, legacy->streaming, legacy->compressed, this);
        return GetSoundManager()->GetHandleFromFMODSound(instance, 0, this);
    }
    if (legacy->streamSource && legacy->movie)
        return GetSoundManager()->GetHandleFromFMODSound(manager.CreateFMODSoundFromMovie(this), 0, this);
    if (legacy->streamSource)
        return m_Sound;

    // Script-fed samples, read through the script reader on the mixer's thread.
    manager.GetScriptBufferManager();
    legacy->scriptDomain = scripting_domain_get();
    FMOD_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = FMOD_SOUND_FORMAT(legacy->sampleFormat);
    info.suggestedsoundtype = FMOD_SOUND_TYPE(legacy->soundType);
    info.length = uint32_t(uint64_t(uint32_t(std::max(m_Channels, 0))) * uint32_t(std::max(legacy->scriptSamples, 0)) * 4u);
    info.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
    info.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    const FMOD_MODE mode = legacy->scriptStream ? kScriptStreamMode : kScriptSampleMode;
    const int result = GetSoundManager()->CreateSoundInternal(GetName(), mode, &info, m_Sound, 0, this);
    if (result != FMOD_OK)
        ErrorString(Format("%s(%d) : Error executing %s (%s)", __FILE__, __LINE__,
                           "GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this)",
                           FMOD_ErrorString(FMOD_RESULT(result))));
    return m_Sound;
}

void AudioClip::Cleanup()
{
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && GetSoundManager())
        GetSoundManager()->UnloadClip(this, m_Resource);
}

float AudioClip::GetLengthSec() const
{
    if (AudioDisabled() || m_LegacyData == nullptr)
        return m_Length;
    if (m_LegacyData->movie)
        return 0.0f;
    SoundHandle::Instance* instance = m_Sound.GetInstance();
    return instance ? instance->GetLengthMS() * 0.001f : 0.0f;
}

MoviePlayback* AudioClip::GetMovie() const
{
    if (m_LegacyData == nullptr)
    {
        ErrorStringObjectID("Trying to call GetMovie on non-legacy AudioClip!", GetInstanceID());
        return nullptr;
    }
    return m_LegacyData->movie;
}

bool AudioClip::GetQueuedAudioData(void** buffer, uint32_t bytes)
{
    if (m_LegacyData == nullptr)
    {
        ErrorStringObjectID("Trying to call GetQueuedAudioData on non-legacy AudioClip!", GetInstanceID());
        return false;
    }
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    std::vector<uint8_t>& queue = m_LegacyData->audioQueue;
    if (buffer == nullptr || *buffer == nullptr || queue.size() < bytes)
        return false;
    memcpy(*buffer, queue.data(), bytes);
    queue.erase(queue.begin(), queue.begin() + bytes);
    return true;
}

void AudioClip::QueueAudioData(const void* data, uint32_t bytes)
{
    if (m_LegacyData == nullptr || data == nullptr)
        return;
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    m_LegacyData->audioQueue.insert(m_LegacyData->audioQueue.end(), begin, begin + bytes);
}

int AudioClip::GetFormatFromExtension(const std::string& extension)
{
    std::string lower = extension;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "ogg")
        return kTypeOggVorbis;
    if (lower == "mp2" || lower == "mp3")
        return kTypeMPEG;
    if (lower == "wav")
        return kTypeWAV;
    if (lower == "it")
        return kTypeIT;
    if (lower == "xm")
        return kTypeXM;
    if (lower == "s3m")
        return kTypeS3M;
    if (lower == "mod")
        return kTypeMOD;
    return kTypeNone;
}

bool AudioClip::IsFormatSupportedByPlatform(const std::string& extension)
{
    const int type = GetFormatFromExtension(extension);
    return type != kTypeNone && type != kTypeOggVorbis;
}

// --- download file callbacks (the kit's stream thread)

FMOD_RESULT AudioClip::WWWOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    if (name == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    PartialDataLock lock(download);
    const uint32_t received = download->GetPartialSize();
    if (received == 0)
        return FMOD_ERR_NOTREADY;
    // bytes / progress; with no progress (unknown length) the bytes so far, never past 32 bits.
    const float progress = download->GetProgress();
    double estimate = progress > 0.0f ? double(received) / double(progress) : double(received);
    if (!(estimate < 4294967295.0))
        estimate = 4294967295.0;
    WWWReadState* state = new WWWReadState();
    state->download = download;
    state->size = uint32_t(std::max(estimate, double(received)));
    if (fileSize)
        *fileSize = state->size;
    if (handle)
        *handle = download;
    if (userData)
        *userData = state;
    else
        delete state;
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    delete static_cast<WWWReadState*>(userData);
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWRead(void* handle, void* buffer, unsigned bytes, unsigned* read, void* userData)
{
    if (read)
        *read = 0;
    if (handle == nullptr || userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    WWWReadState* state = static_cast<WWWReadState*>(userData);
    WWW* download = static_cast<WWW*>(handle);
    PartialDataLock lock(download);
    const uint32_t received = download->GetPartialSize();
    if (received < state->position)
        return FMOD_ERR_NOTREADY;
    const uint32_t count = std::min(received - state->position, bytes);
    const uint8_t* data = download->GetPartialData();
    const uint32_t copied = (data != nullptr && buffer != nullptr) ? count : 0;
    if (copied > 0)
        memcpy(buffer, data + state->position, copied);
    state->position += copied;
    if (read)
        *read = copied;
    return copied < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioClip::WWWSeek(void* handle, unsigned position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    WWWReadState* state = static_cast<WWWReadState*>(userData);
    PartialDataLock lock(static_cast<WWW*>(handle));
    const uint32_t received = lock.download->GetPartialSize();
    if (position > received || position > state->size)
        return kSeekImpossible;
    state->position = position;
    return FMOD_OK;
}

// --- script samples (the kit's mixer thread)

namespace
{
AudioClip* ClipOfSound(FMOD::Sound* sound)
{
    void* record = nullptr;
    if (sound != nullptr)
        sound->getUserData(&record);
    SoundHandle::Instance* instance = SoundUserDataGeneric::Get<SoundHandle::Instance>(record);
    return instance ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
}

// Runs the clip's script method with the argument; false when it is missing or threw (the
// invocation logs the exception with the clip's instance ID).
bool InvokeClipMethod(AudioClip& clip, ScriptingMethod method, const char* name, ScriptingObject* array, int position)
{
    if (ScriptRuntime::FindImage(kEngineAssemblyName) == nullptr || !UseModuleMethod(method, name))
        return false;
    ScriptingInvocation invocation(method);
    invocation.targetObject = Scripting::ScriptingWrapperFor(&clip);
    invocation.contextInstanceID = clip.GetInstanceID();
    if (array != nullptr)
        invocation.arguments.AddObject(array);
    else
        invocation.arguments.AddInt(position);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
    return exception == nullptr && invocation.targetObject != nullptr;
}
} // namespace

FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_EOF;
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers = manager ? manager->GetScriptBufferManagerPtr() : nullptr;
    // What the reader leaves unwritten, or the whole block when it fails, is silence.
    memset(data, 0, bytes);
    if (buffers == nullptr || clip->m_LegacyData == nullptr)
        return FMOD_OK;
    AudioScriptThreadScope attached(clip->m_LegacyData->scriptDomain);
    Mutex::AutoLock lock(buffers->GetPCMReadMutex());
    const AudioScriptBufferManager::FloatArray array = buffers->GetPCMReadArray(bytes / 4);
    if (array == nullptr)
        return FMOD_OK;
    std::fill(array->begin(), array->end(), 0.0f);
    if (InvokeClipMethod(*clip, GetAudioScriptingClasses().invokePCMReaderCallback_Internal,
                         "AudioClip.InvokePCMReaderCallback_Internal", array.Get(), 0))
        memcpy(data, array->begin(), std::min<size_t>(bytes, array->GetLength() * sizeof(float)));
    return FMOD_OK;
}

FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD::Sound* sound, int, unsigned position, FMOD_TIMEUNIT)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return kSeekImpossible;
    if (clip->m_LegacyData == nullptr)
        return FMOD_OK;
    AudioScriptThreadScope attached(clip->m_LegacyData->scriptDomain);
    InvokeClipMethod(*clip, GetAudioScriptingClasses().invokePCMSetPositionCallback_Internal,
                     "AudioClip.InvokePCMSetPositionCallback_Internal", nullptr, int(position));
    return FMOD_OK;
}

// --- movie audio (the kit's mixer thread)

FMOD_RESULT AudioClip::moviepcmread(FMOD::Sound* sound, void* data, unsigned bytes)
{
    void* record = nullptr;
    if (sound != nullptr)
        sound->getUserData(&record);
    SoundHandle::Instance* instance = SoundUserDataGeneric::Get<SoundHandle::Instance>(record);
    AudioClip* clip = instance ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
    if (clip == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    return clip->GetQueuedAudioData(&data, bytes) ? FMOD_OK : FMOD_ERR_NOTREADY;
}
