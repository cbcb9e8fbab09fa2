#pragma once
// The kit's objects behind the public classes. Every object is in the live registry from creation
// to release; a public call on an object not in it answers FMOD_ERR_INVALID_HANDLE.

#include "Platform/FMOD/SampleBank.h"
#include "Platform/FMOD/fmod.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FMODKit
{
bool IsAlive(const void* object);
void MarkAlive(const void* object);
void MarkDead(const void* object);

struct SystemImpl;
struct ChannelImpl;
struct ChannelGroupImpl;

enum class UnitKind
{
    Custom,
    PassThrough,
    LowPass,
    Reverb,
    Fader,   // a channel group's own unit
    Voice,   // a channel's unit
    Output,  // the system's final unit
};

struct ConnectionImpl : FMOD::DSPConnection
{
    struct DSPImpl* input = nullptr;
    struct DSPImpl* output = nullptr;
    float mix = 1.0f;
};

struct DSPImpl : FMOD::DSP
{
    SystemImpl* system = nullptr;
    UnitKind kind = UnitKind::Custom;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    FMOD_DSP_DESCRIPTION description = {};
    FMOD_DSP_STATE state = {};
    std::vector<ConnectionImpl*> inputs, outputs;
    bool active = true, bypass = false;
    void* userData = nullptr;
    float parameters[16] = {};
    std::vector<float> buffer;
    // A custom unit's output block: kept from block to block, so what a read callback leaves
    // unwritten plays the previous block again.
    std::vector<float> customOutput;
    uint64_t renderedTick = ~uint64_t(0);
    ChannelGroupImpl* group = nullptr; // Fader
    ChannelImpl* voice = nullptr;      // Voice
    float lowPassMemory[8] = {};
};

struct SoundImpl : FMOD::Sound
{
    SystemImpl* system = nullptr;
    SoundImpl* parent = nullptr;
    std::vector<SoundImpl*> subSounds;
    PCMData pcm;
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_OPENSTATE openState = FMOD_OPENSTATE_READY;
    void* userData = nullptr;
    uint32_t loopStart = 0, loopEnd = 0; // PCM frames, the end inclusive

    // A user sound: frames come from its read callback.
    bool user = false;
    bool endless = false;
    uint64_t userFrames = 0;
    uint32_t decodeFrames = 1024;
    FMOD_SOUND_PCMREADCALLBACK pcmRead = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmSetPosition = nullptr;

    // An open still in progress (non-blocking, or data not ready yet).
    struct Opening
    {
        std::string name;
        // The name as given, for the sound's own file callbacks: it may be any caller pointer.
        const char* userName = nullptr;
        FMOD_FILE_OPENCALLBACK open = nullptr;
        FMOD_FILE_CLOSECALLBACK close = nullptr;
        FMOD_FILE_READCALLBACK read = nullptr;
        FMOD_FILE_SEEKCALLBACK seek = nullptr;
        void* handle = nullptr;
        void* fileUserData = nullptr;
        bool opened = false;
        unsigned offset = 0, length = 0;
        uint64_t wanted = 0;
        std::vector<uint8_t> bytes;
        size_t got = 0;
        FMOD_SOUND_TYPE suggested = FMOD_SOUND_TYPE_UNKNOWN;
        FMOD_SOUND_FORMAT rawFormat = FMOD_SOUND_FORMAT_NONE;
        int rawChannels = 0, rawRate = 0;
    } opening;
    bool pending = false;

    uint32_t Frames() const { return user ? uint32_t(userFrames > 0xFFFFFFFFu ? 0xFFFFFFFFu : userFrames) : pcm.Frames(); }
    int Channels() const { return pcm.channels; }
    int Rate() const { return pcm.rate; }
};

struct ChannelImpl : FMOD::Channel
{
    SystemImpl* system = nullptr;
    SoundImpl* sound = nullptr;
    DSPImpl* source = nullptr; // playDSP
    DSPImpl* unit = nullptr;
    ChannelGroupImpl* group = nullptr;
    uint64_t order = 0;
    bool paused = false, mute = false;
    float volume = 1.0f, frequency = 48000.0f, pan = 0.0f;
    int priority = 128;
    uint64_t delay[FMOD_DELAYTYPE_COUNT] = {};
    bool delaySet[FMOD_DELAYTYPE_COUNT] = {};
    double position = 0.0;
    FMOD_MODE loopMode = FMOD_LOOP_OFF;
    FMOD_REVERB_CHANNELPROPERTIES reverb = {0, 0, 0, nullptr};
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    FMOD_VECTOR position3D = {}, velocity3D = {}, coneOrientation = {0, 0, 1};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float spread = 0.0f, panLevel = 1.0f, dopplerLevel = 1.0f;
    float gain3D = 1.0f;
    float doppler3D = 1.0f; // the pitch factor of the source's and listener's motion
    bool isVirtual = false;
    bool ended = false;
    void* userData = nullptr;
    std::vector<float> fifo; // user streams: decoded frames from fifoStart on
    uint64_t fifoStart = 0;
    bool fifoEnded = false;
};

struct ChannelGroupImpl : FMOD::ChannelGroup
{
    SystemImpl* system = nullptr;
    std::string name;
    ChannelGroupImpl* parent = nullptr;
    std::vector<ChannelGroupImpl*> groups;
    std::vector<ChannelImpl*> channels;
    DSPImpl* fader = nullptr;
    DSPImpl* head = nullptr;
    float volume = 1.0f, pitch = 1.0f, audibility = 1.0f;
    bool mute = false;
};

struct ReverbImpl : FMOD::Reverb
{
    SystemImpl* system = nullptr;
    bool active = true;
    FMOD_VECTOR position = {};
    float minDistance = 0.0f, maxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES properties = {};
    // The feedback delay line of the tail (interleaved output frames).
    std::vector<float> line;
    size_t linePosition = 0;
};

struct Event
{
    enum Kind
    {
        kChannel,
        kSystem,
    } kind;
    ChannelImpl* channel;
    int type;
};

struct SystemImpl : FMOD::System
{
    std::recursive_mutex lock;
    bool initialised = false;
    bool manual = true;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    int driver = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned bufferLength = 1024;
    int bufferCount = 4;
    int rate = 48000;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    int softwareChannels = 32;
    int maxChannels = 0;
    unsigned streamBufferSize = 16384;
    FMOD_FILE_OPENCALLBACK fileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK fileClose = nullptr;
    FMOD_FILE_READCALLBACK fileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK fileSeek = nullptr;
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloff = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPosition = {}, listenerVelocity = {}, listenerForward = {0, 0, 1}, listenerUp = {0, 1, 0};
    void* userData = nullptr;
    uint64_t clock = 0;
    uint64_t tick = 0;
    uint64_t playOrder = 0;
    unsigned driverGeneration = 0;

    ChannelGroupImpl* master = nullptr;
    DSPImpl* outputUnit = nullptr;
    std::vector<ChannelImpl*> channels; // playing or ended with the end not yet delivered
    // The voice choice's working list, kept to be reused.
    struct RankedVoice
    {
        ChannelImpl* channel;
        float audibility;
    };
    std::vector<RankedVoice> rankedVoices;
    std::vector<ChannelGroupImpl*> groupList;
    std::vector<DSPImpl*> dsps;
    std::vector<SoundImpl*> sounds; // top-level
    std::vector<ReverbImpl*> reverbs;
    std::vector<Event> events;
    std::vector<float> last;

    std::thread mixer;
    std::condition_variable_any wake;
    bool stopMixer = false;

    int OutputChannels() const;
};

// Sounds (Sound.cpp).
FMOD_RESULT CreateSound(SystemImpl* system, const char* name, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* info,
                        SoundImpl** out);
FMOD_RESULT ContinueOpen(SoundImpl* sound); // FMOD_ERR_NOTREADY while still pending
void DestroySound(SoundImpl* sound);
}
