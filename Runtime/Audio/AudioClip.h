#pragma once
// SampleClip (class 271) and AudioClip (class 83): one piece of sound. The samples live in a byte
// range of a resource file (a sample bank); the clip picks how the kit opens them (decoded whole,
// kept compressed, or streamed), holds a SoundHandle from the sound manager and hands out a new
// SoundChannel per playback. At run time a clip can instead be fed by a download in progress or by
// a movie's decoded audio (the clip's legacy data).
//
// Main thread, except AwakeFromLoadThreaded (loading thread) and the kit callbacks: the download
// file callbacks (stream thread, under the download's partial-data lock) and the movie PCM read
// (mixer thread, under the one queue mutex of all clips).

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

struct ScriptingDomain;

class MoviePlayback;
class WWW;

class SampleClip : public NamedObject, public SoundClipInfo
{
    KORVO_DECLARE_OBJECT(SampleClip, NamedObject, 271)
    KORVO_DECLARE_SERIALIZE
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SampleClip() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    virtual SoundHandle::LoadState GetLoadState() const;
    bool LoadAudioData();
    bool UnloadAudioData();
    // A new channel for one playback; a start clock other than 0 delays it to that DSP clock.
    SoundChannel AllocateChannel(bool paused, uint64_t dspClock);
    FMOD_MODE CalculateFMODMode() const;
    uint32_t CalculateFlags() const;
    void LoadBaseSound();
    void ReleaseIfEqual(const SoundHandle& handle);
    const StreamedResource& GetResource() const { return m_Resource; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }

    // SoundClipInfo
    int GetCompressionFormat() const override { return m_CompressionFormat; }
    float GetLengthSeconds() const override { return m_Length; }
    int GetFrequency() const override { return m_Frequency; }
    int GetClipInstanceID() const override { return GetInstanceID(); }
    void ReleaseHandleOf(const void* instance) override;

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    bool m_AudioDataLoaded = false;
    // Playbacks started on the clip (sources count them).
    std::atomic<uint32_t> m_PlayCount{0};

protected:
    bool IsPreloadedAndNotStreaming() const { return m_PreloadAudioData && m_LoadType != kStreaming; }
};

class AudioClip : public SampleClip
{
    KORVO_DECLARE_OBJECT(AudioClip, SampleClip, 83)
    KORVO_DECLARE_SERIALIZE
public:
    // The kit's sound-type codes the engine passes on.
    enum SoundType
    {
        kTypeNone = 0,
        kTypeIT = 10,
        kTypeMOD = 12,
        kTypeMPEG = 13,
        kTypeOggVorbis = 14,
        kTypeS3M = 17,
        kTypeWAV = 20,
        kTypeXM = 21,
    };

    struct LegacyData
    {
        int32_t soundType = 0;
        int32_t sampleFormat = 0;
        std::vector<uint8_t> audioQueue; // guarded by m_AudioQueueMutex
        int32_t scriptSamples = 0;
        int32_t lengthFrames = 0;
        bool scriptStream = true;
        ScriptingDomain* scriptDomain = nullptr; // the domain the script reader runs in
        WWW* download = nullptr; // retained while held
        int32_t streamSource = 0;
        MoviePlayback* movie = nullptr;
        int32_t state = 3; // 0 once LoadSound produced a live sound
        bool streaming = false;
        bool compressed = false;

        // One lock for the audio queues of all clips.
        static Mutex m_AudioQueueMutex;
    };

    // A download's read state, handed to the kit as file user data.
    struct WWWReadState
    {
        uint32_t reserved = 0;
        WWW* download = nullptr;
        uint32_t position = 0;
        uint32_t size = 0;
    };

    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioClip() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    void EnableLegacyMode();
    LegacyData* GetLegacyData() const { return m_LegacyData; }
    bool InitStream(WWW* download, MoviePlayback* movie, bool stream, bool compressed, int soundType);
    bool LoadSound();
    SoundHandle CreateSound();
    void Cleanup();
    float GetLengthSec() const;
    MoviePlayback* GetMovie() const;
    // Leaves the sound manager's list of clips loaded on request and reads the clip again from its file.
    void Reload();
    bool GetDataAccess() const { return m_DataAccess; }
    void SetDataAccess(bool access) { m_DataAccess = access; }

    // Copies `bytes` from the front of the movie queue when it holds that many.
    bool GetQueuedAudioData(void** buffer, uint32_t bytes);
    // Appends decoded movie audio (the movie player's side of the queue).
    void QueueAudioData(const void* data, uint32_t bytes);

    static int GetFormatFromExtension(const std::string& extension);
    static bool IsFormatSupportedByPlatform(const std::string& extension);

    // Kit callbacks.
    static FMOD_RESULT WWWOpen(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
    static FMOD_RESULT WWWClose(void* handle, void* userData);
    static FMOD_RESULT WWWRead(void* handle, void* buffer, unsigned bytes, unsigned* read, void* userData);
    static FMOD_RESULT WWWSeek(void* handle, unsigned position, void* userData);
    static FMOD_RESULT moviepcmread(FMOD::Sound* sound, void* data, unsigned bytes);
    // Script-fed samples: the clip's script reader fills the block (silence where it does not).
    static FMOD_RESULT ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned bytes);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD::Sound* sound, int subsound, unsigned position,
                                                    FMOD_TIMEUNIT unit);
    // User sounds of script samples: a looping 3D stream, or a looping 3D sample.
    static constexpr FMOD_MODE kScriptStreamMode = 0x4D2;
    static constexpr FMOD_MODE kScriptSampleMode = 0x552;

    // The sound opened on the loading thread, waiting for AwakeFromLoad.
    SoundHandle::Instance* m_PendingInstance = nullptr;

private:
    bool m_DataAccess = true;
    LegacyData* m_LegacyData = nullptr;
};

template <class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        // The remap pass visits only the name and the resource (nothing here refers to an object).
        transfer.Transfer(m_Resource, "m_Resource");
        return;
    }
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

void RegisterClass_SampleClip();
void RegisterClass_AudioClip();
