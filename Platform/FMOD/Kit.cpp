// The system, channel groups, DSP units, channels and reverbs, and the mixer.

#include "Platform/FMOD/KitInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_set>

using namespace FMODKit;

namespace FMODKit
{
namespace
{
std::mutex& RegistryMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
std::unordered_set<const void*>& Registry()
{
    static std::unordered_set<const void*> s_Live;
    return s_Live;
}

struct Globals
{
    std::mutex mutex;
    std::vector<FMODTestDriver> drivers = {{"Headless output", {0x4B4F5256, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
                                            FMOD_SPEAKERMODE_STEREO, false}};
    unsigned generation = 0;
    bool manual = false;
    uint32_t refusedSpeakerModes = 0;
    int refusedRate = 0;
    int refusedPlays = 0;
    FMOD_RESULT refusedPlayResult = FMOD_OK;
};
Globals& G()
{
    static Globals s_Globals;
    return s_Globals;
}
}

bool IsAlive(const void* object)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    return object != nullptr && Registry().count(object) != 0;
}
void MarkAlive(const void* object)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    Registry().insert(object);
}
void MarkDead(const void* object)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    Registry().erase(object);
}

int SystemImpl::OutputChannels() const
{
    switch (speakerMode)
    {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}
}

const char* const kFMODReverbPresetNames[27] = {
    "Off",       "Generic",  "PaddedCell", "Room",       "Bathroom", "Livingroom", "Stoneroom",
    "Auditorium", "Concerthall", "Cave",   "Arena",      "Hangar",   "CarpettedHallway", "Hallway",
    "StoneCorridor", "Alley", "Forest",    "City",       "Mountains", "Quarry",   "Plain",
    "ParkingLot", "SewerPipe", "Underwater", "Drugged",  "Dizzy",    "Psychotic"};

void FMOD_SetTestDrivers(const std::vector<FMODTestDriver>& drivers)
{
    std::lock_guard<std::mutex> guard(G().mutex);
    G().drivers = drivers;
    ++G().generation;
}
std::vector<FMODTestDriver> FMOD_GetTestDrivers()
{
    std::lock_guard<std::mutex> guard(G().mutex);
    return G().drivers;
}
void FMOD_SetDefaultManualMixing(bool manual) { G().manual = manual; }
bool FMOD_GetDefaultManualMixing() { return G().manual; }
void FMOD_SetRefusedSpeakerModes(uint32_t mask) { G().refusedSpeakerModes = mask; }
void FMOD_SetRefusedSampleRate(int rate) { G().refusedRate = rate; }
void FMOD_SetRefusedPlays(int count, FMOD_RESULT result)
{
    std::lock_guard<std::mutex> guard(G().mutex);
    G().refusedPlays = count;
    G().refusedPlayResult = result;
}

FMOD_RESULT FMOD_Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK, FMOD_MEMORY_REALLOCCALLBACK,
                                   FMOD_MEMORY_FREECALLBACK, uint32_t)
{
    return FMOD_OK;
}
FMOD_RESULT FMOD_Debug_SetLevel(unsigned) { return FMOD_OK; }

FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* impl = new SystemImpl();
    impl->manual = G().manual;
    {
        std::lock_guard<std::mutex> guard(G().mutex);
        impl->driverGeneration = G().generation;
    }
    MarkAlive(impl);
    *system = impl;
    return FMOD_OK;
}

#define KIT_ENTER(Type)                                                  \
    if (!IsAlive(this))                                                  \
        return FMOD_ERR_INVALID_HANDLE;                                  \
    Type* self = static_cast<Type*>(this);                               \
    std::lock_guard<std::recursive_mutex> guard(KitSystem(self)->lock)

#define KIT_OUT(pointer)                     \
    if ((pointer) == nullptr)                \
        return FMOD_ERR_INVALID_PARAM

namespace
{
SystemImpl* KitSystem(SystemImpl* s) { return s; }
SystemImpl* KitSystem(ConnectionImpl* c) { return c->input->system; }
template <class T>
SystemImpl* KitSystem(T* object)
{
    return object->system;
}

bool Finite(float v) { return std::isfinite(v); }

// --- the DSP graph

DSPImpl* NewUnit(SystemImpl* system, UnitKind kind)
{
    DSPImpl* unit = new DSPImpl();
    unit->system = system;
    unit->kind = kind;
    unit->state.instance = unit;
    MarkAlive(unit);
    system->dsps.push_back(unit);
    return unit;
}

bool Reaches(DSPImpl* from, DSPImpl* to)
{
    if (from == to)
        return true;
    for (ConnectionImpl* c : from->inputs)
        if (Reaches(c->input, to))
            return true;
    return false;
}

ConnectionImpl* Connect(DSPImpl* output, DSPImpl* input)
{
    ConnectionImpl* c = new ConnectionImpl();
    c->input = input;
    c->output = output;
    MarkAlive(c);
    output->inputs.push_back(c);
    input->outputs.push_back(c);
    return c;
}

void Disconnect(ConnectionImpl* c)
{
    auto& ins = c->output->inputs;
    ins.erase(std::remove(ins.begin(), ins.end(), c), ins.end());
    auto& outs = c->input->outputs;
    outs.erase(std::remove(outs.begin(), outs.end(), c), outs.end());
    MarkDead(c);
    delete c;
}

void DisconnectAll(DSPImpl* unit, bool inputs, bool outputs)
{
    while (inputs && !unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (outputs && !unit->outputs.empty())
        Disconnect(unit->outputs.back());
}

void DestroyUnit(DSPImpl* unit)
{
    // The release callback still sees a live unit (it reads the unit's user data).
    if (unit->kind == UnitKind::Custom && unit->description.release)
        unit->description.release(&unit->state);
    DisconnectAll(unit, true, true);
    SystemImpl* s = unit->system;
    s->dsps.erase(std::remove(s->dsps.begin(), s->dsps.end(), unit), s->dsps.end());
    MarkDead(unit);
    delete unit;
}

// Moves `unit` off whatever it feeds and makes it feed `target`.
void Feed(DSPImpl* unit, DSPImpl* target)
{
    DisconnectAll(unit, false, true);
    if (target)
        Connect(target, unit);
}

// --- channels

float GroupPitch(ChannelGroupImpl* group)
{
    float pitch = 1.0f;
    for (; group; group = group->parent)
        pitch *= group->pitch;
    return pitch;
}

float GroupGain(ChannelGroupImpl* group)
{
    float gain = 1.0f;
    for (; group; group = group->parent)
        gain *= group->mute ? 0.0f : group->volume * group->audibility;
    return gain;
}

void LinkChannel(ChannelImpl* channel, ChannelGroupImpl* group)
{
    if (channel->group)
    {
        auto& list = channel->group->channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
    }
    channel->group = group;
    if (group)
    {
        group->channels.push_back(channel);
        Feed(channel->unit, group->fader);
    }
    else
        DisconnectAll(channel->unit, false, true);
}

void EndChannel(ChannelImpl* channel, bool deliver)
{
    if (channel->ended)
        return;
    channel->ended = true;
    // Leaves its group's list now; its unit (silent from here) is unlinked when the channel is
    // freed, since a render may be walking the graph.
    if (channel->group)
    {
        auto& list = channel->group->channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
        channel->group = nullptr;
    }
    if (deliver)
        channel->system->events.push_back({Event::kChannel, channel, FMOD_CHANNEL_CALLBACKTYPE_END});
}

void FreeChannel(ChannelImpl* channel)
{
    SystemImpl* s = channel->system;
    s->channels.erase(std::remove(s->channels.begin(), s->channels.end(), channel), s->channels.end());
    MarkDead(channel);
    DestroyUnit(channel->unit);
    delete channel;
}

int LivePlaying(SystemImpl* s)
{
    int n = 0;
    for (ChannelImpl* c : s->channels)
        n += c->ended ? 0 : 1;
    return n;
}

float Audibility(ChannelImpl* c)
{
    return c->mute ? 0.0f : c->volume * c->gain3D * GroupGain(c->group);
}

// The most important channels (lowest priority number, then the most audible, then the oldest)
// get the real voices; a change is reported at the next update.
void ChooseVoices(SystemImpl* s, bool report)
{
    // Each channel's audibility once, not once per comparison.
    std::vector<SystemImpl::RankedVoice>& live = s->rankedVoices;
    live.clear();
    for (ChannelImpl* c : s->channels)
        if (!c->ended)
            live.push_back({c, Audibility(c)});
    std::stable_sort(live.begin(), live.end(), [](const SystemImpl::RankedVoice& a, const SystemImpl::RankedVoice& b) {
        if (a.channel->priority != b.channel->priority)
            return a.channel->priority < b.channel->priority;
        if (a.audibility != b.audibility)
            return a.audibility > b.audibility;
        return a.channel->order < b.channel->order;
    });
    for (size_t i = 0; i < live.size(); ++i)
    {
        ChannelImpl* channel = live[i].channel;
        const bool isVirtual = int(i) >= s->softwareChannels;
        if (isVirtual != channel->isVirtual)
        {
            channel->isVirtual = isVirtual;
            if (report)
                s->events.push_back({Event::kChannel, channel, FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE});
        }
    }
}

// One user-stream frame, read from its callback as needed; false past its end.
bool StreamFrame(ChannelImpl* c, uint64_t frame, float* out)
{
    SoundImpl* sound = c->sound;
    const int channels = sound->Channels();
    if (!sound->endless && frame >= sound->userFrames)
        return false;
    if (frame < c->fifoStart)
        return false;
    while (!c->fifoEnded && c->fifoStart + c->fifo.size() / channels <= frame)
    {
        const int bytes = BytesPerSample(sound->pcm.format);
        std::vector<uint8_t> raw(size_t(sound->decodeFrames) * channels * bytes, 0);
        if (sound->pcmRead == nullptr || sound->pcmRead(sound, raw.data(), unsigned(raw.size())) != FMOD_OK)
            c->fifoEnded = true;
        const size_t at = c->fifo.size();
        c->fifo.resize(at + size_t(sound->decodeFrames) * channels);
        DecodePCM(raw.data(), raw.size(), sound->pcm.format, channels, sound->decodeFrames, c->fifo.data() + at);
    }
    const uint64_t index = frame - c->fifoStart;
    if ((index + 1) * channels > c->fifo.size())
        return false;
    memcpy(out, c->fifo.data() + index * channels, sizeof(float) * channels);
    return true;
}

void DropStreamFramesBefore(ChannelImpl* c, uint64_t frame)
{
    const int channels = c->sound->Channels();
    if (frame <= c->fifoStart)
        return;
    const uint64_t drop = std::min<uint64_t>(frame - c->fifoStart, c->fifo.size() / channels);
    c->fifo.erase(c->fifo.begin(), c->fifo.begin() + ptrdiff_t(drop * channels));
    c->fifoStart += drop;
}

// The frame of the sound at a whole position, honouring the loop; false past the end.
bool SampleFrame(ChannelImpl* c, uint64_t frame, float* out)
{
    SoundImpl* sound = c->sound;
    if (sound->user)
        return StreamFrame(c, frame, out);
    const uint32_t frames = sound->Frames();
    if (frame >= frames)
    {
        if (!(c->loopMode & FMOD_LOOP_NORMAL) || frame != uint64_t(sound->loopEnd) + 1)
            return false;
        frame = sound->loopStart;
    }
    else if ((c->loopMode & FMOD_LOOP_NORMAL) && frame == uint64_t(sound->loopEnd) + 1)
        frame = sound->loopStart;
    memcpy(out, sound->pcm.samples.data() + size_t(frame) * sound->Channels(), sizeof(float) * sound->Channels());
    return true;
}

void MixFrame(const float* frame, int inChannels, float gain, float pan, float* out, int outChannels)
{
    if (inChannels == 1)
    {
        if (outChannels == 1)
        {
            out[0] += frame[0] * gain;
            return;
        }
        out[0] += frame[0] * gain * std::min(1.0f, 1.0f - pan);
        out[1] += frame[0] * gain * std::min(1.0f, 1.0f + pan);
        return;
    }
    for (int i = 0; i < inChannels; ++i)
    {
        float balance = 1.0f;
        if (i == 0)
            balance = std::min(1.0f, 1.0f - pan);
        else if (i == 1)
            balance = std::min(1.0f, 1.0f + pan);
        out[i % outChannels] += frame[i] * gain * balance;
    }
}

const std::vector<float>& Process(DSPImpl* unit, unsigned frames);

// One frame of a plain run at a position whose two frames are known to lie below the bound.
template <int In, int Out>
inline void MixPlainFrame(const float* samples, double position, float gain, float left, float right, float* to)
{
    const int64_t whole = int64_t(position); // never negative
    const float fraction = float(position - double(whole));
    const float* at = samples + size_t(whole) * In;
    float m0 = at[0];
    float m1 = In == 2 ? at[1] : 0.0f;
    if (fraction > 0.0f)
    {
        m0 = m0 + (at[In] - m0) * fraction;
        if constexpr (In == 2)
            m1 = m1 + (at[3] - m1) * fraction;
    }
    if (gain == 0.0f)
        return;
    if constexpr (In == 1 && Out == 1)
        to[0] += m0 * gain;
    else if constexpr (In == 1)
    {
        to[0] += m0 * gain * left;
        to[1] += m0 * gain * right;
    }
    else
    {
        to[0] += m0 * gain * left;
        to[Out == 2 ? 1 : 0] += m1 * gain * right;
    }
}

// The plain run's loop for one layout of channels (In 1 or 2, Out 1 or 2): mixes frames [from, end)
// while both interpolated frames lie below bound; returns the first frame it left. Stretches that
// cannot reach the bound or the loop end run without the checks.
template <int In, int Out, bool Wraps>
unsigned MixPlainFrames(const float* samples, uint64_t bound, double& position, double step, double loopEnd, double loopLength,
                        float gain, float left, float right, float* out, unsigned from, unsigned end)
{
    // A frame is plain while its position is below bound - 1 (its next frame is below the bound).
    const double plainLimit = double(bound) - 1.0;
    const double limit = Wraps ? std::min(plainLimit, loopEnd) : plainLimit;
    unsigned i = from;
    while (i < end)
    {
        // Two steps of margin keep the summed positions of the stretch below the limit.
        const double room = step > 0.0 ? (limit - position) / step - 2.0 : 0.0;
        const unsigned stretch = room > 0.0 ? unsigned(std::min(room, double(end - i))) : 0u;
        for (const unsigned last = i + stretch; i < last; ++i)
        {
            MixPlainFrame<In, Out>(samples, position, gain, left, right, out + size_t(i) * Out);
            position += step;
        }
        if (i >= end)
            break;
        if (uint64_t(int64_t(position)) + 1 >= bound)
            break;
        MixPlainFrame<In, Out>(samples, position, gain, left, right, out + size_t(i) * Out);
        position += step;
        if constexpr (Wraps)
            while (position >= loopEnd)
                position -= loopLength;
        ++i;
    }
    return i;
}

// From frame `from`, the frames of a plain voice that need none of the per-frame cases: a sample
// sound of one or two channels, no delay falling due, both frames it interpolates inside the data
// before any loop end. Mixes them as the per-frame path does (same arithmetic, same order) and
// returns the first frame left for that path.
unsigned RenderPlainRun(ChannelImpl* c, float* out, unsigned from, unsigned frames, int outChannels, float gain, double step)
{
    SoundImpl* sound = c->sound;
    const int inChannels = sound->Channels();
    if (sound->user || c->paused || inChannels > 2 || outChannels > 2)
        return from;
    const uint64_t clock = c->system->clock;
    unsigned end = frames;
    if (c->delaySet[FMOD_DELAYTYPE_DSPCLOCK_START] && clock + from < c->delay[FMOD_DELAYTYPE_DSPCLOCK_START])
        return from;
    for (int type : {FMOD_DELAYTYPE_DSPCLOCK_PAUSE, FMOD_DELAYTYPE_DSPCLOCK_END})
        if (c->delaySet[type])
        {
            if (c->delay[type] <= clock + from)
                return from;
            end = unsigned(std::min<uint64_t>(end, c->delay[type] - clock));
        }
    const bool loopNormal = (c->loopMode & FMOD_LOOP_NORMAL) != 0;
    const bool wraps = loopNormal && sound->loopEnd >= sound->loopStart;
    uint64_t bound = sound->Frames();
    if (loopNormal)
        bound = std::min<uint64_t>(bound, uint64_t(sound->loopEnd) + 1); // that frame reads as the loop start
    const double loopEnd = double(sound->loopEnd) + 1.0;
    const double loopLength = loopEnd - double(sound->loopStart);
    const float left = std::min(1.0f, 1.0f - c->pan), right = std::min(1.0f, 1.0f + c->pan);
    const float* samples = sound->pcm.samples.data();
    double position = c->position;
    using Mix = unsigned (*)(const float*, uint64_t, double&, double, double, double, float, float, float, float*, unsigned, unsigned);
    static constexpr Mix kMixes[2][2][2] = {
        {{&MixPlainFrames<1, 1, false>, &MixPlainFrames<1, 1, true>}, {&MixPlainFrames<1, 2, false>, &MixPlainFrames<1, 2, true>}},
        {{&MixPlainFrames<2, 1, false>, &MixPlainFrames<2, 1, true>}, {&MixPlainFrames<2, 2, false>, &MixPlainFrames<2, 2, true>}},
    };
    const unsigned stopped = kMixes[inChannels - 1][outChannels - 1][wraps ? 1 : 0](samples, bound, position, step, loopEnd, loopLength, gain,
                                                                                 left, right, out, from, end);
    c->position = position;
    return stopped;
}

void RenderVoice(ChannelImpl* c, float* out, unsigned frames, int outChannels)
{
    SystemImpl* s = c->system;
    const float gain = c->isVirtual || c->mute ? 0.0f : c->volume * c->gain3D;
    if (c->source)
    {
        const std::vector<float>& in = Process(c->source, frames);
        if (!c->paused && !(c->delaySet[1] && s->clock < c->delay[1]))
            for (size_t i = 0; i < in.size(); ++i)
                out[i] += in[i] * gain;
        return;
    }
    SoundImpl* sound = c->sound;
    const int inChannels = sound->Channels();
    if (inChannels <= 0 || sound->Rate() <= 0)
    {
        EndChannel(c, true);
        return;
    }
    const double step = double(c->frequency) * GroupPitch(c->group) * c->doppler3D / double(s->rate);
    float a[kMaxSoundChannels], b[kMaxSoundChannels], mixed[kMaxSoundChannels];
    for (unsigned i = 0; i < frames; ++i)
    {
        i = RenderPlainRun(c, out, i, frames, outChannels, gain, step);
        if (i >= frames)
            return;
        const uint64_t clock = s->clock + i;
        if (c->delaySet[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] && clock >= c->delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])
        {
            c->paused = true;
            c->delaySet[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = false;
        }
        if (c->delaySet[FMOD_DELAYTYPE_DSPCLOCK_END] && clock >= c->delay[FMOD_DELAYTYPE_DSPCLOCK_END])
        {
            EndChannel(c, true);
            return;
        }
        if (c->paused || (c->delaySet[FMOD_DELAYTYPE_DSPCLOCK_START] && clock < c->delay[FMOD_DELAYTYPE_DSPCLOCK_START]))
            continue;
        const uint64_t whole = uint64_t(c->position);
        const float fraction = float(c->position - double(whole));
        if (!SampleFrame(c, whole, a))
        {
            EndChannel(c, true);
            return;
        }
        if (fraction > 0.0f)
        {
            if (!SampleFrame(c, whole + 1, b))
                memset(b, 0, sizeof(b));
            for (int k = 0; k < inChannels; ++k)
                mixed[k] = a[k] + (b[k] - a[k]) * fraction;
        }
        else
            memcpy(mixed, a, sizeof(float) * inChannels);
        if (gain != 0.0f)
            MixFrame(mixed, inChannels, gain, c->pan, out + size_t(i) * outChannels, outChannels);
        c->position += step;
        if ((c->loopMode & FMOD_LOOP_NORMAL) && !sound->user && sound->loopEnd >= sound->loopStart)
        {
            const double end = double(sound->loopEnd) + 1.0;
            while (c->position >= end)
                c->position -= end - double(sound->loopStart);
        }
        if (sound->user)
            DropStreamFramesBefore(c, uint64_t(c->position));
    }
}

const std::vector<float>& Process(DSPImpl* unit, unsigned frames)
{
    SystemImpl* s = unit->system;
    const int channels = s->OutputChannels();
    if (unit->renderedTick == s->tick)
        return unit->buffer;
    unit->renderedTick = s->tick;
    const size_t samples = size_t(frames) * channels;
    if (!unit->active || unit->kind == UnitKind::Voice)
        unit->buffer.assign(samples, 0.0f);
    else
        unit->buffer.resize(samples); // the first input writes it (or the zeros below)
    if (!unit->active)
        return unit->buffer;
    if (unit->kind == UnitKind::Voice)
    {
        if (unit->voice->ended)
            return unit->buffer;
        RenderVoice(unit->voice, unit->buffer.data(), frames, channels);
        return unit->buffer;
    }
    // A callback further up may rewire the graph: walk a copy (on the stack for the usual few).
    constexpr size_t kInlineInputs = 16;
    std::pair<DSPImpl*, float> inlineInputs[kInlineInputs];
    std::vector<std::pair<DSPImpl*, float>> heapInputs;
    const size_t inputCount = unit->inputs.size();
    std::pair<DSPImpl*, float>* inputs = inlineInputs;
    if (inputCount > kInlineInputs)
    {
        heapInputs.resize(inputCount);
        inputs = heapInputs.data();
    }
    for (size_t k = 0; k < inputCount; ++k)
        inputs[k] = {unit->inputs[k]->input, unit->inputs[k]->mix};
    bool written = false; // the buffer holds the sum so far (else its contents are stale)
    for (size_t k = 0; k < inputCount; ++k)
    {
        const auto [input, mix] = inputs[k];
        if (!IsAlive(input))
            continue;
        const std::vector<float>& in = Process(input, frames);
        const size_t n = std::min(in.size(), unit->buffer.size());
        const float* from = in.data();
        float* to = unit->buffer.data();
        if (written)
            for (size_t i = 0; i < n; ++i)
                to[i] += from[i] * mix;
        else
        {
            // What adding to zeros gives, bit for bit.
            for (size_t i = 0; i < n; ++i)
                to[i] = 0.0f + from[i] * mix;
            std::fill(to + n, to + unit->buffer.size(), 0.0f);
            written = true;
        }
    }
    if (!written)
        std::fill(unit->buffer.begin(), unit->buffer.end(), 0.0f);
    if (unit->bypass)
        return unit->buffer;
    switch (unit->kind)
    {
    case UnitKind::Fader:
    {
        // The audibility factor ranks voices; it is not a gain.
        ChannelGroupImpl* g = unit->group;
        const float gain = g->mute ? 0.0f : g->volume;
        for (float& v : unit->buffer)
            v *= gain;
        break;
    }
    case UnitKind::Custom:
        if (unit->description.read)
        {
            unit->customOutput.resize(unit->buffer.size());
            unit->description.read(&unit->state, unit->buffer.data(), unit->customOutput.data(), frames, channels,
                                   channels);
            std::copy(unit->customOutput.begin(), unit->customOutput.end(), unit->buffer.begin());
        }
        break;
    case UnitKind::LowPass:
    {
        const float cutoff = std::clamp(unit->parameters[0], 10.0f, float(s->rate) * 0.5f);
        const float k = std::exp(-2.0f * 3.14159265f * cutoff / float(s->rate));
        for (unsigned i = 0; i < frames; ++i)
            for (int ch = 0; ch < channels && ch < 8; ++ch)
            {
                float& y = unit->lowPassMemory[ch];
                float& x = unit->buffer[size_t(i) * channels + ch];
                y = (1.0f - k) * x + k * y;
                x = y;
            }
        break;
    }
    default: break;
    }
    return unit->buffer;
}

// The pitch factor of the motion along the line from the listener to the source: (c + listener's
// speed towards the source) / (c + source's speed away from it), c being 340 m/s in distance units,
// each speed scaled by the system's doppler scale and the channel's doppler level and 3D pan level
// (a 2D channel has no shift). Bounded to 0..10; a factor that is not finite, or a source on the
// listener, gives 1.
float DopplerFactor(const SystemImpl& s, const ChannelImpl& c, float dx, float dy, float dz, float distance)
{
    const float scale = s.dopplerScale * c.dopplerLevel * c.panLevel;
    if (!(distance > 0.0f) || scale == 0.0f)
        return 1.0f;
    const float speedOfSound = 340.0f * s.distanceFactor;
    const float listener = (s.listenerVelocity.x * dx + s.listenerVelocity.y * dy + s.listenerVelocity.z * dz) / distance;
    const float source = (c.velocity3D.x * dx + c.velocity3D.y * dy + c.velocity3D.z * dz) / distance;
    const float factor = (speedOfSound + scale * listener) / std::max(speedOfSound + scale * source, 1e-6f);
    return Finite(factor) ? std::clamp(factor, 0.0f, 10.0f) : 1.0f;
}

void Update3D(SystemImpl* s)
{
    for (ChannelImpl* c : s->channels)
    {
        if (c->ended || c->sound == nullptr || !(c->sound->mode & FMOD_3D))
        {
            c->gain3D = 1.0f;
            c->doppler3D = 1.0f;
            continue;
        }
        const float dx = c->position3D.x - s->listenerPosition.x, dy = c->position3D.y - s->listenerPosition.y,
                    dz = c->position3D.z - s->listenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        c->doppler3D = DopplerFactor(*s, *c, dx, dy, dz, distance);
        float rolloff;
        if (s->rolloff)
            rolloff = s->rolloff(c, distance);
        else
            rolloff = distance <= c->minDistance ? 1.0f : c->minDistance / std::min(distance, c->maxDistance);
        if (!Finite(rolloff))
            rolloff = 0.0f;
        c->gain3D = 1.0f - c->panLevel + c->panLevel * std::clamp(rolloff, 0.0f, 1.0f);
    }
}

void ReleaseGroup(ChannelGroupImpl* group)
{
    SystemImpl* s = group->system;
    ChannelGroupImpl* fallback = group == s->master ? nullptr : s->master;
    for (ChannelImpl* c : std::vector<ChannelImpl*>(group->channels))
        LinkChannel(c, fallback);
    for (ChannelGroupImpl* child : std::vector<ChannelGroupImpl*>(group->groups))
    {
        child->parent = fallback;
        if (fallback)
        {
            fallback->groups.push_back(child);
            Feed(child->head, fallback->fader);
        }
        else
            DisconnectAll(child->head, false, true);
    }
    if (group->parent)
    {
        auto& list = group->parent->groups;
        list.erase(std::remove(list.begin(), list.end(), group), list.end());
    }
    // Units a user added stay theirs; only the group's own unit goes.
    if (group->head != group->fader)
        DisconnectAll(group->head, false, true);
    DestroyUnit(group->fader);
    s->groupList.erase(std::remove(s->groupList.begin(), s->groupList.end(), group), s->groupList.end());
    MarkDead(group);
    delete group;
}

ChannelGroupImpl* NewGroup(SystemImpl* s, const char* name)
{
    ChannelGroupImpl* group = new ChannelGroupImpl();
    group->system = s;
    group->name = name ? name : "";
    group->fader = NewUnit(s, UnitKind::Fader);
    group->fader->group = group;
    group->head = group->fader;
    s->groupList.push_back(group);
    MarkAlive(group);
    return group;
}

void StopMixer(SystemImpl* s)
{
    if (!s->mixer.joinable())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(s->lock);
        s->stopMixer = true;
    }
    s->wake.notify_all();
    s->mixer.join();
    s->stopMixer = false;
}

// Active reverbs the listener is within reach of add a tail to the mix: a feedback delay of the
// reflections and reverb delays, decaying by 60 dB over the decay time, at the room level (mB).
void ApplyReverbs(SystemImpl* s, std::vector<float>& mix)
{
    const int channels = s->OutputChannels();
    for (ReverbImpl* r : s->reverbs)
    {
        const FMOD_REVERB_PROPERTIES& p = r->properties;
        const float dx = r->position.x - s->listenerPosition.x, dy = r->position.y - s->listenerPosition.y,
                    dz = r->position.z - s->listenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float wet = std::pow(10.0f, float(std::clamp(p.Room, -10000, 1000)) / 2000.0f);
        if (!r->active || !(r->maxDistance > 0.0f) || distance > r->maxDistance || wet < 1e-4f || channels <= 0)
            continue;
        const float reach = distance <= r->minDistance || r->maxDistance <= r->minDistance
                                ? 1.0f
                                : (r->maxDistance - distance) / (r->maxDistance - r->minDistance);
        const float delay = std::clamp(p.ReflectionsDelay + p.ReverbDelay, 0.001f, 0.5f);
        const size_t length = size_t(std::max(1, int(delay * float(s->rate)))) * size_t(channels);
        if (r->line.size() != length)
        {
            r->line.assign(length, 0.0f);
            r->linePosition = 0;
        }
        const float feedback =
            p.DecayTime > 0.0f ? std::min(0.98f, std::pow(10.0f, -3.0f * delay / p.DecayTime)) : 0.0f;
        for (float& sample : mix)
        {
            const float delayed = r->line[r->linePosition];
            r->line[r->linePosition] = sample + delayed * feedback;
            sample += delayed * wet * reach;
            r->linePosition = (r->linePosition + 1) % length;
        }
    }
}

void MixerLoop(SystemImpl* s)
{
    std::unique_lock<std::recursive_mutex> lock(s->lock);
    auto next = std::chrono::steady_clock::now();
    while (!s->stopMixer)
    {
        next += std::chrono::microseconds(uint64_t(s->bufferLength) * 1000000u / uint64_t(s->rate));
        s->wake.wait_until(lock, next, [s] { return s->stopMixer; });
        if (s->stopMixer)
            break;
        s->render(s->bufferLength, nullptr);
    }
}

FMOD_RESULT CloseSystem(SystemImpl* s)
{
    StopMixer(s);
    std::lock_guard<std::recursive_mutex> guard(s->lock);
    if (!s->initialised)
        return FMOD_OK;
    for (ChannelImpl* c : std::vector<ChannelImpl*>(s->channels))
    {
        EndChannel(c, false);
        FreeChannel(c);
    }
    s->events.clear();
    while (!s->groupList.empty())
        ReleaseGroup(s->groupList.back());
    DestroyUnit(s->outputUnit);
    s->outputUnit = nullptr;
    s->master = nullptr;
    for (DSPImpl* unit : s->dsps)
        DisconnectAll(unit, true, true);
    s->initialised = false;
    return FMOD_OK;
}
}

// --- System

FMOD_RESULT FMOD::System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                                        FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek, int)
{
    KIT_ENTER(SystemImpl);
    self->fileOpen = useropen, self->fileClose = userclose, self->fileRead = userread, self->fileSeek = userseek;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getVersion(unsigned* version)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(version);
    *version = 0x00044400;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setOutput(FMOD_OUTPUTTYPE output)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_NOSOUND)
        return FMOD_ERR_INVALID_PARAM;
    self->output = output;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getOutput(FMOD_OUTPUTTYPE* output)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(output);
    *output = self->output;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getNumDrivers(int* numdrivers)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(numdrivers);
    *numdrivers = int(FMOD_GetTestDrivers().size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    KIT_ENTER(SystemImpl);
    const std::vector<FMODTestDriver> drivers = FMOD_GetTestDrivers();
    if (id < 0 || id >= int(drivers.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (name && namelen > 0)
    {
        strncpy(name, drivers[id].name.c_str(), size_t(namelen) - 1);
        name[namelen - 1] = 0;
    }
    if (guid)
        *guid = drivers[id].guid;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getDriverCaps(int id, unsigned* caps, int* minfrequency, int* maxfrequency,
                                        FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    KIT_ENTER(SystemImpl);
    const std::vector<FMODTestDriver> drivers = FMOD_GetTestDrivers();
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_STEREO;
    if (self->output != FMOD_OUTPUTTYPE_NOSOUND)
    {
        if (id < 0 || id >= int(drivers.size()))
            return FMOD_ERR_INVALID_PARAM;
        mode = drivers[id].speakerMode;
    }
    if (caps)
        *caps = 0;
    if (minfrequency)
        *minfrequency = 8000;
    if (maxfrequency)
        *maxfrequency = 192000;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = mode;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setDriver(int driver)
{
    KIT_ENTER(SystemImpl);
    const std::vector<FMODTestDriver> drivers = FMOD_GetTestDrivers();
    if (driver < 0 || (driver >= int(drivers.size()) && !(driver == 0 && drivers.empty())))
        return FMOD_ERR_INVALID_PARAM;
    if (self->initialised && self->output != FMOD_OUTPUTTYPE_NOSOUND && !drivers.empty() && drivers[driver].fails)
        return FMOD_ERR_OUTPUT_INIT;
    self->driver = driver;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getDriver(int* driver)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(driver);
    *driver = self->driver;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (mode < FMOD_SPEAKERMODE_RAW || mode >= FMOD_SPEAKERMODE_COUNT || (G().refusedSpeakerModes >> mode & 1u))
        return FMOD_ERR_INVALID_PARAM;
    self->speakerMode = mode;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(mode);
    *mode = self->speakerMode;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setDSPBufferSize(unsigned bufferlength, int numbuffers)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength == 0 || bufferlength > 16384 || numbuffers < 1 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    self->bufferLength = bufferlength;
    self->bufferCount = numbuffers;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getDSPBufferSize(unsigned* bufferlength, int* numbuffers)
{
    KIT_ENTER(SystemImpl);
    if (bufferlength)
        *bufferlength = self->bufferLength;
    if (numbuffers)
        *numbuffers = self->bufferCount;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int, int maxinputchannels,
                                            FMOD_DSP_RESAMPLER resamplemethod)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000 || samplerate == G().refusedRate || maxinputchannels < 0 ||
        maxinputchannels > 16 || BytesPerSample(format) == 0)
        return FMOD_ERR_INVALID_PARAM;
    self->rate = samplerate;
    self->format = format;
    self->resampler = resamplemethod;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                            int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    KIT_ENTER(SystemImpl);
    if (samplerate)
        *samplerate = self->rate;
    if (format)
        *format = self->format;
    if (numoutputchannels)
        *numoutputchannels = self->OutputChannels();
    if (maxinputchannels)
        *maxinputchannels = 8;
    if (resamplemethod)
        *resamplemethod = self->resampler;
    if (bits)
        *bits = BytesPerSample(self->format) * 8;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setSoftwareChannels(int numsoftwarechannels)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (numsoftwarechannels < 0 || numsoftwarechannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    self->softwareChannels = numsoftwarechannels;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setStreamBufferSize(unsigned filebuffersize, FMOD_TIMEUNIT)
{
    KIT_ENTER(SystemImpl);
    if (filebuffersize == 0)
        return FMOD_ERR_INVALID_PARAM;
    self->streamBufferSize = filebuffersize;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::init(int maxchannels, unsigned, void*)
{
    KIT_ENTER(SystemImpl);
    if (self->initialised)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 0 || maxchannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    const std::vector<FMODTestDriver> drivers = FMOD_GetTestDrivers();
    if (self->output != FMOD_OUTPUTTYPE_NOSOUND)
    {
        if (drivers.empty() || self->driver >= int(drivers.size()) || drivers[self->driver].fails)
            return FMOD_ERR_OUTPUT_INIT;
    }
    self->maxChannels = maxchannels;
    self->outputUnit = NewUnit(self, UnitKind::Output);
    self->master = NewGroup(self, "master");
    Connect(self->outputUnit, self->master->head);
    self->initialised = true;
    if (!self->manual)
        self->mixer = std::thread(&MixerLoop, self);
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::close()
{
    if (!IsAlive(this))
        return FMOD_ERR_INVALID_HANDLE;
    return CloseSystem(static_cast<SystemImpl*>(this));
}
FMOD_RESULT FMOD::System::release()
{
    if (!IsAlive(this))
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* self = static_cast<SystemImpl*>(this);
    CloseSystem(self);
    {
        std::lock_guard<std::recursive_mutex> guard(self->lock);
        for (SoundImpl* sound : std::vector<SoundImpl*>(self->sounds))
            DestroySound(sound);
        for (DSPImpl* unit : std::vector<DSPImpl*>(self->dsps))
            DestroyUnit(unit);
        for (ReverbImpl* reverb : self->reverbs)
        {
            MarkDead(reverb);
            delete reverb;
        }
        MarkDead(self);
    }
    delete self;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    KIT_ENTER(SystemImpl);
    self->callback = callback;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    KIT_ENTER(SystemImpl);
    self->rolloff = callback;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    KIT_ENTER(SystemImpl);
    if (!Finite(dopplerscale) || !Finite(rolloffscale) || !(distancefactor > 0.0f) || dopplerscale < 0.0f ||
        rolloffscale < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    self->dopplerScale = dopplerscale, self->distanceFactor = distancefactor, self->rolloffScale = rolloffscale;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    KIT_ENTER(SystemImpl);
    if (dopplerscale)
        *dopplerscale = self->dopplerScale;
    if (distancefactor)
        *distancefactor = self->distanceFactor;
    if (rolloffscale)
        *rolloffscale = self->rolloffScale;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                                  const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    KIT_ENTER(SystemImpl);
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos)
        self->listenerPosition = *pos;
    if (vel)
        self->listenerVelocity = *vel;
    if (forward)
        self->listenerForward = *forward;
    if (up)
        self->listenerUp = *up;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
                                                  FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    KIT_ENTER(SystemImpl);
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos)
        *pos = self->listenerPosition;
    if (vel)
        *vel = self->listenerVelocity;
    if (forward)
        *forward = self->listenerForward;
    if (up)
        *up = self->listenerUp;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getMasterChannelGroup(ChannelGroup** group)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(group);
    if (!self->initialised)
        return FMOD_ERR_UNINITIALIZED;
    *group = self->master;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::createChannelGroup(const char* name, ChannelGroup** group)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(group);
    if (!self->initialised)
        return FMOD_ERR_UNINITIALIZED;
    ChannelGroupImpl* created = NewGroup(self, name);
    created->parent = self->master;
    self->master->groups.push_back(created);
    Connect(self->master->fader, created->head);
    *group = created;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                      Sound** sound)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(sound);
    *sound = nullptr;
    if ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL))
        return FMOD_ERR_INVALID_PARAM;
    if (self->callback)
        self->callback(self, FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED, nullptr, self);
    SoundImpl* created = nullptr;
    const FMOD_RESULT result = CreateSound(self, name_or_data, mode, exinfo, &created);
    if (self->callback)
        self->callback(self, FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED, nullptr, nullptr);
    if (result != FMOD_OK)
        return result;
    self->sounds.push_back(created);
    *sound = created;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                       Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}
FMOD_RESULT FMOD::System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(dsp);
    KIT_OUT(description);
    DSPImpl* unit = NewUnit(self, UnitKind::Custom);
    unit->description = *description;
    unit->description.name[sizeof(unit->description.name) - 1] = 0;
    unit->state.plugindata = nullptr;
    unit->userData = description->userdata; // the unit's user data starts as the description's
    if (unit->description.create)
    {
        const FMOD_RESULT result = unit->description.create(&unit->state);
        if (result != FMOD_OK)
        {
            unit->description.release = nullptr;
            DestroyUnit(unit);
            return result;
        }
    }
    *dsp = unit;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(dsp);
    UnitKind kind;
    const char* name;
    switch (type)
    {
    case FMOD_DSP_TYPE_MIXER: kind = UnitKind::PassThrough, name = "FMOD Mixer"; break;
    case FMOD_DSP_TYPE_LOWPASS: kind = UnitKind::LowPass, name = "FMOD Lowpass"; break;
    case FMOD_DSP_TYPE_SFXREVERB: kind = UnitKind::Reverb, name = "SFX Reverb"; break;
    default: return FMOD_ERR_FORMAT;
    }
    DSPImpl* unit = NewUnit(self, kind);
    unit->type = type;
    strncpy(unit->description.name, name, sizeof(unit->description.name) - 1);
    if (kind == UnitKind::LowPass)
        unit->parameters[0] = 5000.0f;
    *dsp = unit;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::createReverb(Reverb** reverb)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(reverb);
    ReverbImpl* created = new ReverbImpl();
    created->system = self;
    MarkAlive(created);
    self->reverbs.push_back(created);
    *reverb = created;
    return FMOD_OK;
}

namespace
{
FMOD_RESULT StartChannel(SystemImpl* self, int channelid, SoundImpl* sound, DSPImpl* source, bool paused,
                         FMOD::Channel** channel)
{
    if (!self->initialised)
        return FMOD_ERR_UNINITIALIZED;
    if (channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    if (LivePlaying(self) >= self->maxChannels)
        return FMOD_ERR_CHANNEL_ALLOC;
    ChannelImpl* c = new ChannelImpl();
    c->system = self;
    c->sound = sound;
    c->source = source;
    c->order = self->playOrder++;
    c->paused = paused;
    c->frequency = sound ? float(sound->Rate()) : float(self->rate);
    c->loopMode = sound && (sound->mode & FMOD_LOOP_NORMAL) ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
    c->unit = NewUnit(self, UnitKind::Voice);
    c->unit->voice = c;
    MarkAlive(c);
    self->channels.push_back(c);
    LinkChannel(c, self->master);
    ChooseVoices(self, true);
    *channel = c;
    return FMOD_OK;
}
}

FMOD_RESULT FMOD::System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(channel);
    *channel = nullptr;
    if (!IsAlive(sound))
        return FMOD_ERR_INVALID_HANDLE;
    SoundImpl* s = static_cast<SoundImpl*>(sound);
    if (s->openState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (s->openState == FMOD_OPENSTATE_ERROR)
        return FMOD_ERR_FILE_BAD;
    {
        std::lock_guard<std::mutex> g(G().mutex);
        if (G().refusedPlays > 0)
        {
            --G().refusedPlays;
            return G().refusedPlayResult;
        }
    }
    return StartChannel(self, channelid, s, nullptr, paused, channel);
}
FMOD_RESULT FMOD::System::playDSP(int channelid, DSP* dsp, bool paused, Channel** channel)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(channel);
    *channel = nullptr;
    if (!IsAlive(dsp))
        return FMOD_ERR_INVALID_HANDLE;
    return StartChannel(self, channelid, nullptr, static_cast<DSPImpl*>(dsp), paused, channel);
}
FMOD_RESULT FMOD::System::getDSPClock(unsigned* hi, unsigned* lo)
{
    KIT_ENTER(SystemImpl);
    if (hi)
        *hi = unsigned(self->clock >> 32);
    if (lo)
        *lo = unsigned(self->clock);
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getChannelsPlaying(int* channels)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(channels);
    *channels = LivePlaying(self);
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::update()
{
    if (!IsAlive(this))
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* self = static_cast<SystemImpl*>(this);
    std::vector<Event> events;
    {
        std::lock_guard<std::recursive_mutex> guard(self->lock);
        for (SoundImpl* sound : std::vector<SoundImpl*>(self->sounds))
            if (sound->pending && (sound->mode & FMOD_NONBLOCKING))
                ContinueOpen(sound);
        unsigned generation;
        {
            std::lock_guard<std::mutex> g(G().mutex);
            generation = G().generation;
        }
        if (generation != self->driverGeneration)
        {
            self->driverGeneration = generation;
            if (self->driver >= int(FMOD_GetTestDrivers().size()))
                self->driver = 0; // the selected device went away
            self->events.push_back({Event::kSystem, nullptr, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED});
        }
        if (self->initialised)
        {
            Update3D(self);
            ChooseVoices(self, true);
        }
        events.swap(self->events);
    }
    for (const Event& e : events)
    {
        if (e.kind == Event::kSystem)
        {
            if (self->callback)
                self->callback(self, FMOD_SYSTEM_CALLBACKTYPE(e.type), nullptr, nullptr);
            continue;
        }
        if (!IsAlive(e.channel))
            continue;
        FMOD_CHANNEL_CALLBACK callback = e.channel->callback;
        if (callback)
            callback(e.channel, FMOD_CHANNEL_CALLBACKTYPE(e.type), nullptr, nullptr);
        if (e.type == FMOD_CHANNEL_CALLBACKTYPE_END && IsAlive(e.channel))
        {
            std::lock_guard<std::recursive_mutex> guard(self->lock);
            FreeChannel(e.channel);
        }
    }
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::setUserData(void* userdata)
{
    KIT_ENTER(SystemImpl);
    self->userData = userdata;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getUserData(void** userdata)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(userdata);
    *userdata = self->userData;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::render(unsigned frames, float* out)
{
    KIT_ENTER(SystemImpl);
    if (!self->initialised)
        return FMOD_ERR_UNINITIALIZED;
    ChooseVoices(self, true);
    ++self->tick;
    self->last = Process(self->outputUnit, frames);
    ApplyReverbs(self, self->last);
    if (out)
        memcpy(out, self->last.data(), self->last.size() * sizeof(float));
    self->clock += frames;
    return FMOD_OK;
}
FMOD_RESULT FMOD::System::getOutputChannels(int* channels)
{
    KIT_ENTER(SystemImpl);
    KIT_OUT(channels);
    *channels = self->OutputChannels();
    return FMOD_OK;
}
const std::vector<float>& FMOD::System::lastRender() const
{
    return static_cast<const SystemImpl*>(this)->last;
}

// --- Sound

FMOD_RESULT FMOD::Sound::getOpenState(FMOD_OPENSTATE* state, unsigned* percentbuffered, bool* starving, bool* diskbusy)
{
    KIT_ENTER(SoundImpl);
    SoundImpl* top = self->parent ? self->parent : self;
    if (top->pending)
        ContinueOpen(top);
    if (state)
        *state = top->openState;
    if (percentbuffered)
        *percentbuffered = top->openState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    if (diskbusy)
        *diskbusy = top->pending;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getNumSubSounds(int* numsubsounds)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(numsubsounds);
    if (self->openState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    *numsubsounds = int(self->subSounds.size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getSubSound(int index, Sound** subsound)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(subsound);
    *subsound = nullptr;
    if (self->openState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (index < 0 || index >= int(self->subSounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *subsound = self->subSounds[size_t(index)];
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getLength(unsigned* length, FMOD_TIMEUNIT unit)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(length);
    if (self->openState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (self->user && self->endless)
    {
        *length = 0xFFFFFFFFu;
        return FMOD_OK;
    }
    const uint64_t frames = self->Frames();
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: *length = unsigned(frames); break;
    case FMOD_TIMEUNIT_MS: *length = self->Rate() > 0 ? unsigned(frames * 1000 / uint64_t(self->Rate())) : 0; break;
    case FMOD_TIMEUNIT_PCMBYTES:
        *length = unsigned(frames * uint64_t(self->Channels()) * uint64_t(BytesPerSample(self->pcm.format)));
        break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    KIT_ENTER(SoundImpl);
    if (type)
        *type = self->type;
    if (format)
        *format = self->pcm.format;
    if (channels)
        *channels = self->Channels();
    if (bits)
        *bits = BytesPerSample(self->pcm.format) * 8;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_ENTER(SoundImpl);
    if (frequency)
        *frequency = float(self->Rate());
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return FMOD_OK;
}

namespace
{
bool ToFrames(SoundImpl* s, unsigned value, FMOD_TIMEUNIT unit, uint64_t* frames)
{
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: *frames = value; return true;
    case FMOD_TIMEUNIT_MS: *frames = uint64_t(value) * uint64_t(s->Rate()) / 1000u; return true;
    case FMOD_TIMEUNIT_PCMBYTES:
    {
        const uint64_t frameBytes = uint64_t(s->Channels()) * uint64_t(BytesPerSample(s->pcm.format));
        if (frameBytes == 0)
            return false;
        *frames = value / frameBytes;
        return true;
    }
    default: return false;
    }
}
}

FMOD_RESULT FMOD::Sound::setLoopPoints(unsigned loopstart, FMOD_TIMEUNIT startunit, unsigned loopend,
                                       FMOD_TIMEUNIT endunit)
{
    KIT_ENTER(SoundImpl);
    if (self->openState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    uint64_t start, end;
    if (!ToFrames(self, loopstart, startunit, &start) || !ToFrames(self, loopend, endunit, &end) || start > end ||
        (!self->user && end >= self->Frames()))
        return FMOD_ERR_INVALID_PARAM;
    self->loopStart = uint32_t(start);
    self->loopEnd = uint32_t(end);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getLoopPoints(unsigned* loopstart, FMOD_TIMEUNIT startunit, unsigned* loopend,
                                       FMOD_TIMEUNIT endunit)
{
    KIT_ENTER(SoundImpl);
    if (startunit != FMOD_TIMEUNIT_PCM || endunit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (loopstart)
        *loopstart = self->loopStart;
    if (loopend)
        *loopend = self->loopEnd;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getMode(FMOD_MODE* mode)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(mode);
    *mode = self->mode;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getSystemObject(System** system)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(system);
    *system = self->system;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::setUserData(void* userdata)
{
    KIT_ENTER(SoundImpl);
    self->userData = userdata;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::getUserData(void** userdata)
{
    KIT_ENTER(SoundImpl);
    KIT_OUT(userdata);
    *userdata = self->userData;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Sound::release()
{
    KIT_ENTER(SoundImpl);
    if (self->parent)
        return FMOD_ERR_INVALID_PARAM; // sub-sounds go with their container
    SystemImpl* s = self->system;
    for (ChannelImpl* c : s->channels)
        if (!c->ended && c->sound && (c->sound == self || c->sound->parent == self))
            EndChannel(c, true);
    for (ChannelImpl* c : s->channels)
        if (c->sound == self || (c->sound && c->sound->parent == self))
            c->sound = nullptr, c->source = nullptr;
    s->sounds.erase(std::remove(s->sounds.begin(), s->sounds.end(), self), s->sounds.end());
    DestroySound(self);
    return FMOD_OK;
}

// --- Channel

FMOD_RESULT FMOD::Channel::setPaused(bool paused)
{
    KIT_ENTER(ChannelImpl);
    if (self->ended)
        return FMOD_ERR_INVALID_HANDLE;
    self->paused = paused;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getPaused(bool* paused)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(paused);
    *paused = self->paused;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setVolume(float volume)
{
    KIT_ENTER(ChannelImpl);
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    self->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getVolume(float* volume)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(volume);
    *volume = self->volume;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setFrequency(float frequency)
{
    KIT_ENTER(ChannelImpl);
    if (!Finite(frequency) || frequency < 0.0f || frequency > 1.0e6f)
        return FMOD_ERR_INVALID_PARAM;
    self->frequency = frequency;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getFrequency(float* frequency)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(frequency);
    *frequency = self->frequency;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setPan(float pan)
{
    KIT_ENTER(ChannelImpl);
    if (!Finite(pan))
        return FMOD_ERR_INVALID_PARAM;
    self->pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setMute(bool mute)
{
    KIT_ENTER(ChannelImpl);
    self->mute = mute;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setPriority(int priority)
{
    KIT_ENTER(ChannelImpl);
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    self->priority = priority;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getPriority(int* priority)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(priority);
    *priority = self->priority;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setDelay(FMOD_DELAYTYPE type, unsigned hi, unsigned lo)
{
    KIT_ENTER(ChannelImpl);
    if (type < 0 || type >= FMOD_DELAYTYPE_COUNT)
        return FMOD_ERR_INVALID_PARAM;
    self->delay[type] = uint64_t(hi) << 32 | lo;
    self->delaySet[type] = self->delay[type] != 0;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getDelay(FMOD_DELAYTYPE type, unsigned* hi, unsigned* lo)
{
    KIT_ENTER(ChannelImpl);
    if (type < 0 || type >= FMOD_DELAYTYPE_COUNT)
        return FMOD_ERR_INVALID_PARAM;
    if (hi)
        *hi = unsigned(self->delay[type] >> 32);
    if (lo)
        *lo = unsigned(self->delay[type]);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setPosition(unsigned position, FMOD_TIMEUNIT unit)
{
    KIT_ENTER(ChannelImpl);
    if (self->sound == nullptr)
        return self->source ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
    uint64_t frame;
    if (!ToFrames(self->sound, position, unit, &frame))
        return FMOD_ERR_INVALID_PARAM;
    if (self->sound->user)
    {
        if (self->sound->pcmSetPosition)
        {
            const FMOD_RESULT result = self->sound->pcmSetPosition(self->sound, 0, unsigned(frame), FMOD_TIMEUNIT_PCM);
            if (result != FMOD_OK)
                return result;
        }
        self->fifo.clear();
        self->fifoStart = frame;
        self->fifoEnded = false;
    }
    else if (frame >= self->sound->Frames())
        return FMOD_ERR_INVALID_PARAM;
    self->position = double(frame);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getPosition(unsigned* position, FMOD_TIMEUNIT unit)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(position);
    const uint64_t frame = uint64_t(self->position);
    const int rate = self->sound ? self->sound->Rate() : self->system->rate;
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: *position = unsigned(frame); break;
    case FMOD_TIMEUNIT_MS: *position = rate > 0 ? unsigned(frame * 1000 / uint64_t(rate)) : 0; break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(prop);
    self->reverb = *prop;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(prop);
    *prop = self->reverb;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setChannelGroup(ChannelGroup* group)
{
    KIT_ENTER(ChannelImpl);
    if (!IsAlive(group))
        return FMOD_ERR_INVALID_HANDLE;
    if (self->ended)
        return FMOD_ERR_INVALID_HANDLE;
    LinkChannel(self, static_cast<ChannelGroupImpl*>(group));
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getChannelGroup(ChannelGroup** group)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(group);
    *group = self->group;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    KIT_ENTER(ChannelImpl);
    self->callback = callback;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    KIT_ENTER(ChannelImpl);
    if (pos)
        self->position3D = *pos;
    if (vel)
        self->velocity3D = *vel;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    KIT_ENTER(ChannelImpl);
    if (pos)
        *pos = self->position3D;
    if (vel)
        *vel = self->velocity3D;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    KIT_ENTER(ChannelImpl);
    if (!(mindistance >= 0.0f) || !(maxdistance >= mindistance))
        return FMOD_ERR_INVALID_PARAM;
    self->minDistance = mindistance, self->maxDistance = maxdistance;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    KIT_ENTER(ChannelImpl);
    if (mindistance)
        *mindistance = self->minDistance;
    if (maxdistance)
        *maxdistance = self->maxDistance;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    KIT_ENTER(ChannelImpl);
    if (!(insideconeangle >= 0.0f && insideconeangle <= outsideconeangle && outsideconeangle <= 360.0f) ||
        !(outsidevolume >= 0.0f && outsidevolume <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->coneInside = insideconeangle, self->coneOutside = outsideconeangle, self->coneOutsideVolume = outsidevolume;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(orientation);
    self->coneOrientation = *orientation;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DSpread(float angle)
{
    KIT_ENTER(ChannelImpl);
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->spread = angle;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::get3DSpread(float* angle)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(angle);
    *angle = self->spread;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DPanLevel(float level)
{
    KIT_ENTER(ChannelImpl);
    if (!(level >= 0.0f && level <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->panLevel = level;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::get3DPanLevel(float* level)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(level);
    *level = self->panLevel;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::set3DDopplerLevel(float level)
{
    KIT_ENTER(ChannelImpl);
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->dopplerLevel = level;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::get3DDopplerLevel(float* level)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(level);
    *level = self->dopplerLevel;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setMode(FMOD_MODE mode)
{
    KIT_ENTER(ChannelImpl);
    // The software, hardware and 2D/3D bits only say how a channel was asked for; the loop bits count.
    const FMOD_MODE loop = mode & ~uint32_t(FMOD_SOFTWARE | FMOD_HARDWARE | FMOD_2D | FMOD_3D);
    if (loop == FMOD_LOOP_OFF || loop == FMOD_LOOP_NORMAL)
    {
        self->loopMode = loop;
        return FMOD_OK;
    }
    return FMOD_ERR_INVALID_PARAM;
}
FMOD_RESULT FMOD::Channel::getMode(FMOD_MODE* mode)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(mode);
    *mode = self->loopMode | (self->sound ? self->sound->mode & ~uint32_t(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL) : 0);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::isPlaying(bool* isplaying)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(isplaying);
    *isplaying = !self->ended;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::isVirtual(bool* isvirtual)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(isvirtual);
    *isvirtual = self->isVirtual;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getAudibility(float* audibility)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(audibility);
    *audibility = self->ended ? 0.0f : Audibility(self);
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getCurrentSound(Sound** sound)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(sound);
    *sound = self->sound;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::setUserData(void* userdata)
{
    KIT_ENTER(ChannelImpl);
    self->userData = userdata;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::getUserData(void** userdata)
{
    KIT_ENTER(ChannelImpl);
    KIT_OUT(userdata);
    *userdata = self->userData;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Channel::stop()
{
    KIT_ENTER(ChannelImpl);
    EndChannel(self, true); // once; the end is delivered by the next update
    return FMOD_OK;
}

// --- ChannelGroup

FMOD_RESULT FMOD::ChannelGroup::addGroup(ChannelGroup* group)
{
    KIT_ENTER(ChannelGroupImpl);
    if (!IsAlive(group))
        return FMOD_ERR_INVALID_HANDLE;
    ChannelGroupImpl* child = static_cast<ChannelGroupImpl*>(group);
    for (ChannelGroupImpl* up = self; up; up = up->parent)
        if (up == child)
            return FMOD_ERR_INVALID_PARAM; // would make a loop
    if (child->parent)
    {
        auto& list = child->parent->groups;
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
    }
    child->parent = self;
    self->groups.push_back(child);
    Feed(child->head, self->fader);
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getParentGroup(ChannelGroup** group)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(group);
    *group = self->parent;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    KIT_ENTER(ChannelGroupImpl);
    if (!IsAlive(dsp))
        return FMOD_ERR_INVALID_HANDLE;
    DSPImpl* unit = static_cast<DSPImpl*>(dsp);
    if (Reaches(self->head, unit) || unit->kind == UnitKind::Voice || unit->kind == UnitKind::Output)
        return FMOD_ERR_INVALID_PARAM;
    // The new unit takes the head's place in the graph and pulls from the old head.
    std::vector<DSPImpl*> targets;
    for (ConnectionImpl* c : self->head->outputs)
        targets.push_back(c->output);
    DisconnectAll(self->head, false, true);
    DisconnectAll(unit, false, true);
    for (DSPImpl* target : targets)
        Connect(target, unit);
    ConnectionImpl* made = Connect(unit, self->head);
    self->head = unit;
    if (connection)
        *connection = made;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getDSPHead(DSP** dsp)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(dsp);
    *dsp = self->head;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::setVolume(float volume)
{
    KIT_ENTER(ChannelGroupImpl);
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    self->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getVolume(float* volume)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(volume);
    *volume = self->volume;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::setPitch(float pitch)
{
    KIT_ENTER(ChannelGroupImpl);
    if (!Finite(pitch) || pitch < 0.0f || pitch > 10.0f)
        return FMOD_ERR_INVALID_PARAM;
    self->pitch = pitch;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getPitch(float* pitch)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(pitch);
    *pitch = self->pitch;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::setMute(bool mute)
{
    KIT_ENTER(ChannelGroupImpl);
    self->mute = mute;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::setAudibilityFactor(float factor)
{
    KIT_ENTER(ChannelGroupImpl);
    if (!Finite(factor) || factor < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    self->audibility = std::min(factor, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getNumChannels(int* numchannels)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(numchannels);
    *numchannels = int(self->channels.size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getChannel(int index, Channel** channel)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(channel);
    if (index < 0 || index >= int(self->channels.size()))
        return FMOD_ERR_INVALID_PARAM;
    *channel = self->channels[size_t(index)];
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getNumGroups(int* numgroups)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(numgroups);
    *numgroups = int(self->groups.size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    KIT_ENTER(ChannelGroupImpl);
    KIT_OUT(group);
    if (index < 0 || index >= int(self->groups.size()))
        return FMOD_ERR_INVALID_PARAM;
    *group = self->groups[size_t(index)];
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::getName(char* name, int namelen)
{
    KIT_ENTER(ChannelGroupImpl);
    if (name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    strncpy(name, self->name.c_str(), size_t(namelen) - 1);
    name[namelen - 1] = 0;
    return FMOD_OK;
}
FMOD_RESULT FMOD::ChannelGroup::release()
{
    KIT_ENTER(ChannelGroupImpl);
    if (self == self->system->master)
        return FMOD_ERR_INVALID_PARAM;
    ReleaseGroup(self);
    return FMOD_OK;
}

// --- DSP

FMOD_RESULT FMOD::DSP::addInput(DSP* target, DSPConnection** connection)
{
    KIT_ENTER(DSPImpl);
    if (!IsAlive(target))
        return FMOD_ERR_INVALID_HANDLE;
    DSPImpl* input = static_cast<DSPImpl*>(target);
    if (Reaches(input, self))
        return FMOD_ERR_INVALID_PARAM; // a loop
    ConnectionImpl* made = Connect(self, input);
    if (connection)
        *connection = made;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::disconnectFrom(DSP* target)
{
    KIT_ENTER(DSPImpl);
    for (ConnectionImpl* c : std::vector<ConnectionImpl*>(self->inputs))
        if (c->input == target)
            Disconnect(c);
    for (ConnectionImpl* c : std::vector<ConnectionImpl*>(self->outputs))
        if (c->output == target)
            Disconnect(c);
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::disconnectAll(bool inputs, bool outputs)
{
    KIT_ENTER(DSPImpl);
    DisconnectAll(self, inputs, outputs);
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::remove()
{
    KIT_ENTER(DSPImpl);
    if (self->kind == UnitKind::Fader || self->kind == UnitKind::Voice || self->kind == UnitKind::Output)
        return FMOD_ERR_INVALID_PARAM;
    // Unlinks the unit: what fed it now feeds what it fed.
    std::vector<DSPImpl*> ins, outs;
    for (ConnectionImpl* c : self->inputs)
        ins.push_back(c->input);
    for (ConnectionImpl* c : self->outputs)
        outs.push_back(c->output);
    DisconnectAll(self, true, true);
    for (DSPImpl* out : outs)
        for (DSPImpl* in : ins)
            Connect(out, in);
    for (ChannelGroupImpl* g : self->system->groupList)
        if (g->head == self)
            g->head = ins.empty() ? g->fader : ins.front();
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getNumInputs(int* numinputs)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(numinputs);
    *numinputs = int(self->inputs.size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getNumOutputs(int* numoutputs)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(numoutputs);
    *numoutputs = int(self->outputs.size());
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    KIT_ENTER(DSPImpl);
    if (index < 0 || index >= int(self->inputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (input)
        *input = self->inputs[size_t(index)]->input;
    if (inputconnection)
        *inputconnection = self->inputs[size_t(index)];
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    KIT_ENTER(DSPImpl);
    if (index < 0 || index >= int(self->outputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (output)
        *output = self->outputs[size_t(index)]->output;
    if (outputconnection)
        *outputconnection = self->outputs[size_t(index)];
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::setActive(bool active)
{
    KIT_ENTER(DSPImpl);
    self->active = active;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getActive(bool* active)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(active);
    *active = self->active;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::setBypass(bool bypass)
{
    KIT_ENTER(DSPImpl);
    self->bypass = bypass;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getBypass(bool* bypass)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(bypass);
    *bypass = self->bypass;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::setParameter(int index, float value)
{
    KIT_ENTER(DSPImpl);
    const int count = self->kind == UnitKind::Custom ? self->description.numparameters
                      : self->kind == UnitKind::LowPass ? 2 : 0;
    if (index < 0 || index >= count || index >= 16 || !Finite(value))
        return FMOD_ERR_INVALID_PARAM;
    self->parameters[index] = value;
    if (self->kind == UnitKind::Custom && self->description.setparameter)
        return self->description.setparameter(&self->state, index, value);
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    KIT_ENTER(DSPImpl);
    if (index < 0 || index >= 16)
        return FMOD_ERR_INVALID_PARAM;
    if (value)
        *value = self->parameters[index];
    if (valuestr && valuestrlen > 0)
        valuestr[0] = 0;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getInfo(char* name, unsigned* version, int* channels, int* configwidth, int* configheight)
{
    KIT_ENTER(DSPImpl);
    if (name)
        memcpy(name, self->description.name, sizeof(self->description.name));
    if (version)
        *version = self->description.version;
    if (channels)
        *channels = self->description.channels;
    if (configwidth)
        *configwidth = 0;
    if (configheight)
        *configheight = 0;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getType(FMOD_DSP_TYPE* type)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(type);
    *type = self->type;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::reset()
{
    KIT_ENTER(DSPImpl);
    memset(self->lowPassMemory, 0, sizeof(self->lowPassMemory));
    if (self->kind == UnitKind::Custom && self->description.reset)
        return self->description.reset(&self->state);
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getSystemObject(System** system)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(system);
    *system = self->system;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::setUserData(void* userdata)
{
    KIT_ENTER(DSPImpl);
    self->userData = userdata;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::getUserData(void** userdata)
{
    KIT_ENTER(DSPImpl);
    KIT_OUT(userdata);
    *userdata = self->userData;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSP::release()
{
    KIT_ENTER(DSPImpl);
    if (self->kind == UnitKind::Fader || self->kind == UnitKind::Voice || self->kind == UnitKind::Output)
        return FMOD_ERR_INVALID_PARAM;
    for (ChannelGroupImpl* g : self->system->groupList)
        if (g->head == self)
            return FMOD_ERR_INVALID_PARAM; // remove it from the group first
    for (ChannelImpl* c : self->system->channels)
        if (c->source == self)
            EndChannel(c, true), c->source = nullptr;
    DestroyUnit(self);
    return FMOD_OK;
}

FMOD_RESULT FMOD::DSPConnection::setMix(float volume)
{
    KIT_ENTER(ConnectionImpl);
    if (!Finite(volume) || volume < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    self->mix = volume;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSPConnection::getMix(float* volume)
{
    KIT_ENTER(ConnectionImpl);
    KIT_OUT(volume);
    *volume = self->mix;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSPConnection::getInput(DSP** input)
{
    KIT_ENTER(ConnectionImpl);
    KIT_OUT(input);
    *input = self->input;
    return FMOD_OK;
}
FMOD_RESULT FMOD::DSPConnection::getOutput(DSP** output)
{
    KIT_ENTER(ConnectionImpl);
    KIT_OUT(output);
    *output = self->output;
    return FMOD_OK;
}

// --- Reverb

FMOD_RESULT FMOD::Reverb::setActive(bool active)
{
    KIT_ENTER(ReverbImpl);
    self->active = active;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Reverb::getActive(bool* active)
{
    KIT_ENTER(ReverbImpl);
    KIT_OUT(active);
    *active = self->active;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    KIT_ENTER(ReverbImpl);
    if (!(mindistance >= 0.0f) || !(maxdistance >= mindistance))
        return FMOD_ERR_INVALID_PARAM;
    if (position)
        self->position = *position;
    self->minDistance = mindistance, self->maxDistance = maxdistance;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    KIT_ENTER(ReverbImpl);
    KIT_OUT(properties);
    if (properties->Environment < -1 || properties->Environment >= 27)
        return FMOD_ERR_INVALID_PARAM;
    self->properties = *properties;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    KIT_ENTER(ReverbImpl);
    KIT_OUT(properties);
    *properties = self->properties;
    return FMOD_OK;
}
FMOD_RESULT FMOD::Reverb::release()
{
    KIT_ENTER(ReverbImpl);
    auto& list = self->system->reverbs;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    MarkDead(self);
    delete self;
    return FMOD_OK;
}
