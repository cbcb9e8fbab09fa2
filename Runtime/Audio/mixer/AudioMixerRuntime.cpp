#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HashFunctions.h"

#include "Platform/FMOD/fmod_errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace audio
{
namespace mixer
{
namespace
{
constexpr float kNoValue = -std::numeric_limits<float>::infinity();
// More than any authored mixer holds: larger counts are damaged data.
constexpr uint32_t kMaxSideChainBuffers = 256;
constexpr int kMaxSpeakerChannels = 8;
constexpr float kProgressRounding = 1e-5f;
// The kit's answer to a parameter value it cannot take; not reported.
constexpr int kKitInvalidFloat = 35;

// Kit failures inside the runtime are printed, and the caller goes on.
bool Check(FMOD_RESULT result, int line)
{
    if (result == FMOD_OK)
        return true;
    printf_console("FMOD error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/audiomixerruntime", line,
                   FMOD_ErrorString(result), int(result));
    return false;
}
#define MIXER_CHECK(expression) Check((expression), __LINE__)

bool IsInternalSideChain(int32_t type)
{
    return type == kEffectDuckVolume || type == kEffectReceive || type == kEffectSend;
}
bool IsPlugin(int32_t type) { return type == 0 || type >= kEffectPluginBase; }
// Everything but the four internal effects (-5 to -2).
bool IsKitOrPlugin(int32_t type) { return type < kEffectDuckVolume || type > kEffectAttenuation; }

// The internal definitions, shared by every mixer.
AudioEffectInternalDefinition& Internal(const KorvoAudioEffectDefinition& definition)
{
    // One entry per definition, made on first use and kept for the process.
    static AudioEffectInternalDefinition* s_Duck = new AudioEffectInternalDefinition(GetAudioMixerDuckVolumeDefinition(), true);
    static AudioEffectInternalDefinition* s_Receive = new AudioEffectInternalDefinition(GetAudioMixerReceiveDefinition(), true);
    static AudioEffectInternalDefinition* s_Send = new AudioEffectInternalDefinition(GetAudioMixerSendDefinition(), true);
    static AudioEffectInternalDefinition* s_Embedded =
        new AudioEffectInternalDefinition(GetAudioMixerEmbeddedFaderDefinition(), true);
    static AudioEffectInternalDefinition* s_Fader = new AudioEffectInternalDefinition(GetAudioMixerVUFaderDefinition(), true);
    if (&definition == &GetAudioMixerDuckVolumeDefinition())
        return *s_Duck;
    if (&definition == &GetAudioMixerReceiveDefinition())
        return *s_Receive;
    if (&definition == &GetAudioMixerSendDefinition())
        return *s_Send;
    if (&definition == &GetAudioMixerEmbeddedFaderDefinition())
        return *s_Embedded;
    return *s_Fader;
}

template <class T>
T* Array(arkimo::memory::Allocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    T* p = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 16 ? 16 : alignof(T)));
    if (p != nullptr)
        std::memset(static_cast<void*>(p), 0, sizeof(T) * count);
    return p;
}

bool IndexOK(uint32_t index, uint32_t count) { return index == kNoIndex || index < count; }

// The names of a buffer must be there, NUL-terminated, for every index that is asked.
uint32_t NameCount(const char* buffer, uint32_t size)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < size; ++i)
        n += buffer[i] == 0 ? 1 : 0;
    return n;
}

bool Bypassed(const AudioMixerConstant& constant, const EffectConstant& effect, float wetGain)
{
    const bool wanted = wetGain == 0.0f || constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    return wanted && (IsKitOrPlugin(effect.type) || (effect.type == kEffectSend && wetGain == 0.0f));
}

void ApplyBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t e)
{
    const EffectConstant& effect = constant.effects[e];
    AudioMixerEffectMemory& runtime = memory.effects[e];
    if (runtime.dsp == nullptr || effect.type == kEffectDuckVolume || effect.type == kEffectReceive)
        return;
    const bool bypass = Bypassed(constant, effect, runtime.wetGain);
    bool current = false;
    runtime.dsp->getBypass(&current);
    if (current != bypass)
        MIXER_CHECK(runtime.dsp->setBypass(bypass));
}

// The dry gain of an effect: (1 - wet) times, behind an effect that has a dry path of its own, the
// dB-to-linear value of that effect's stored linear wet gain. Authored mixes were balanced by ear
// with this factor (1 to about 1.12), so it stays as it is.
float DryGain(const AudioMixerConstant& constant, const AudioMixerMemory& memory, uint32_t e, float wetGain)
{
    const uint32_t previous = constant.effects[e].prevEffectIndex;
    float g = 1.0f;
    if (previous != kNoIndex && memory.effects[previous].dryConnection != nullptr)
        g = AudioMixerDBToGain(memory.effects[previous].wetGain);
    return (1.0f - wetGain) * g;
}

FMOD::DSP* CreateEffectDSP(const AudioMixerConstant& constant, AudioMixerMemory& memory, FMOD::System* system,
                           uint32_t e, int sampleRate)
{
    const EffectConstant& effect = constant.effects[e];
    AudioMixerEffectMemory& runtime = memory.effects[e];
    FMOD::DSP* dsp = nullptr;
    switch (effect.type)
    {
    case kEffectDuckVolume:
    case kEffectReceive:
        dsp = Internal(effect.type == kEffectDuckVolume ? GetAudioMixerDuckVolumeDefinition()
                                                        : GetAudioMixerReceiveDefinition())
                  .CreateDSP(system, &runtime, runtime.sideChainBuffer);
        if (dsp != nullptr)
            MIXER_CHECK(dsp->setBypass(true));
        return dsp;
    case kEffectSend:
    {
        const uint32_t target = effect.sendTargetEffectIndex;
        if (target == kNoIndex || memory.effects[target].sideChainBuffer == nullptr)
            return nullptr;
        runtime.sideChainBuffer = memory.effects[target].sideChainBuffer;
        dsp = Internal(GetAudioMixerSendDefinition()).CreateDSP(system, &runtime, runtime.sideChainBuffer);
        if (dsp != nullptr)
            MIXER_CHECK(dsp->setBypass(true));
        return dsp;
    }
    case kEffectAttenuation:
    {
        ChannelGroupData& embedded = memory.embeddedFaders[effect.groupConstantIndex];
        SetupChannelGroupData(embedded, sampleRate);
        embedded.flags |= ChannelGroupData::kApplyGain;
        embedded.targetGain = embedded.currentGain = 1.0f;
        memory.headFaders[effect.groupConstantIndex].flags &= ~ChannelGroupData::kApplyGain;
        return Internal(GetAudioMixerEmbeddedFaderDefinition()).CreateDSP(system, &embedded, nullptr);
    }
    default: break;
    }
    if (!IsPlugin(effect.type))
    {
        const int kitType = effect.type < 0 ? 1 : effect.type;
        if (!MIXER_CHECK(system->createDSPByType(FMOD_DSP_TYPE(kitType), &dsp)) || dsp == nullptr)
        {
            ErrorString("Could not initialise internal audio effect");
            return nullptr;
        }
        return dsp;
    }
    AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, effect.type);
    if (definition != nullptr)
        dsp = definition->CreateDSP(system, &runtime, runtime.sideChainBuffer);
    if (dsp == nullptr)
        ErrorString(std::string("Audio effect ") + GetEffectName(constant, effect.type) +
                    " could not be found. Check that the project contains the correct native audio plugin "
                    "libraries and that the importer settings are set up correctly.");
    return dsp;
}

void PushGroup(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t g)
{
    const GroupConstant& group = constant.groups[g];
    FMOD::ChannelGroup* channelGroup = memory.channelGroups[g];
    if (group.volumeIndex != kNoIndex && memory.changed[group.volumeIndex])
    {
        const float gain = AudioMixerDBToGain(memory.currentValues[group.volumeIndex]);
        if (memory.headFaders[g].flags & ChannelGroupData::kApplyGain)
            memory.headFaders[g].targetGain = gain;
        if (memory.embeddedFaders[g].flags & ChannelGroupData::kApplyGain)
            memory.embeddedFaders[g].targetGain = gain;
        if (channelGroup != nullptr)
            MIXER_CHECK(channelGroup->setAudibilityFactor(gain));
    }
    if (group.pitchIndex != kNoIndex && memory.changed[group.pitchIndex] && channelGroup != nullptr)
        MIXER_CHECK(channelGroup->setPitch(memory.currentValues[group.pitchIndex]));
}

void PushEffect(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t e)
{
    const EffectConstant& effect = constant.effects[e];
    AudioMixerEffectMemory& runtime = memory.effects[e];
    if (runtime.dsp == nullptr)
        return;
    if (effect.wetMixLevelIndex != kNoIndex && memory.changed[effect.wetMixLevelIndex])
    {
        runtime.wetGain = AudioMixerDBToGain(memory.currentValues[effect.wetMixLevelIndex]);
        if (runtime.wetConnection != nullptr)
            MIXER_CHECK(runtime.wetConnection->setMix(runtime.wetGain));
        if (runtime.dryConnection != nullptr)
            MIXER_CHECK(runtime.dryConnection->setMix(DryGain(constant, memory, e, runtime.wetGain)));
        ApplyBypass(constant, memory, e);
    }
    for (uint32_t k = 0; k < effect.parameterCount; ++k)
    {
        const uint32_t p = effect.parameterIndices[k];
        if (!memory.changed[p])
            continue;
        const FMOD_RESULT result = runtime.dsp->setParameter(int(k), memory.currentValues[p]);
        if (int(result) != kKitInvalidFloat)
            MIXER_CHECK(result);
    }
}

bool AnyPlayingBelow(FMOD::ChannelGroup* group, int depth)
{
    if (group == nullptr || depth > 64)
        return false;
    int channels = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr && channel->isPlaying(&playing) == FMOD_OK &&
            playing)
            return true;
    }
    int groups = 0;
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && AnyPlayingBelow(child, depth + 1))
            return true;
    }
    return false;
}
} // namespace

uint32_t HashName(const char* name)
{
    return name != nullptr ? CRCDone(CRCFeed(CRCBegin(), name, std::strlen(name))) : 0;
}

const char* GetNameFromBuffer(const char* buffer, uint32_t size, uint32_t index)
{
    if (buffer == nullptr)
        return "";
    uint32_t at = 0;
    for (uint32_t n = 0; n < index && at < size; ++at)
        if (buffer[at] == 0)
            ++n;
    if (at >= size || std::memchr(buffer + at, 0, size - at) == nullptr)
        return "";
    return buffer + at;
}

bool ValidateAudioMixerConstant(const AudioMixerConstant& c)
{
    auto present = [](const void* p, uint32_t count) { return count == 0 || p != nullptr; };
    if (c.groupCount == 0 || c.snapshotCount == 0 || !present(c.groups.Get(), c.groupCount) ||
        !present(c.effects.Get(), c.effectCount) || !present(c.snapshots.Get(), c.snapshotCount))
        return false;
    if (c.groupGUIDCount != c.groupCount || c.effectGUIDCount != c.effectCount ||
        c.snapshotGUIDCount != c.snapshotCount || c.exposedParameterIndexCount != c.exposedParameterCount ||
        !present(c.groupGUIDs.Get(), c.groupGUIDCount) || !present(c.effectGUIDs.Get(), c.effectGUIDCount) ||
        !present(c.snapshotGUIDs.Get(), c.snapshotGUIDCount) ||
        !present(c.exposedParameterNames.Get(), c.exposedParameterCount) ||
        !present(c.exposedParameterIndices.Get(), c.exposedParameterIndexCount))
        return false;
    if (!present(c.groupNameBuffer.Get(), c.groupNameBufferSize) ||
        !present(c.snapshotNameBuffer.Get(), c.snapshotNameBufferSize) ||
        !present(c.pluginEffectNameBuffer.Get(), c.pluginEffectNameBufferSize))
        return false;
    if (c.numSideChainBuffers > kMaxSideChainBuffers)
        return false;

    // Every snapshot holds one value per parameter; its transition lists pair up.
    const uint32_t parameters = c.snapshots[0].valueCount;
    for (uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = c.snapshots[s];
        if (snapshot.valueCount != parameters || !present(snapshot.values.Get(), snapshot.valueCount) ||
            snapshot.transitionIndexCount != snapshot.transitionCount ||
            !present(snapshot.transitionTypes.Get(), snapshot.transitionCount) ||
            !present(snapshot.transitionIndices.Get(), snapshot.transitionIndexCount))
            return false;
        for (uint32_t t = 0; t < snapshot.transitionCount; ++t)
            if (snapshot.transitionIndices[t] >= parameters)
                return false;
    }
    for (uint32_t x = 0; x < c.exposedParameterCount; ++x)
        if (c.exposedParameterIndices[x] >= parameters)
            return false;

    // A tree under group 0, with names for every group.
    if (c.groups[0].parentConstantIndex != -1 || NameCount(c.groupNameBuffer.Get(), c.groupNameBufferSize) < c.groupCount)
        return false;
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        const GroupConstant& group = c.groups[g];
        if (!IndexOK(group.volumeIndex, parameters) || !IndexOK(group.pitchIndex, parameters))
            return false;
        if (g == 0)
            continue;
        if (group.parentConstantIndex < 0 || uint32_t(group.parentConstantIndex) >= c.groupCount)
            return false;
        // Every walk up ends at the master.
        uint32_t at = g, steps = 0;
        while (at != 0 && steps++ <= c.groupCount)
            at = uint32_t(c.groups[at].parentConstantIndex);
        if (at != 0)
            return false;
    }
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const EffectConstant& effect = c.effects[e];
        if (effect.groupConstantIndex >= c.groupCount || !IndexOK(effect.sendTargetEffectIndex, c.effectCount) ||
            !IndexOK(effect.wetMixLevelIndex, parameters) || !present(effect.parameterIndices.Get(), effect.parameterCount))
            return false;
        // The previous effect comes earlier in the same group's chain.
        if (effect.prevEffectIndex != kNoIndex &&
            (effect.prevEffectIndex >= e || c.effects[effect.prevEffectIndex].groupConstantIndex != effect.groupConstantIndex))
            return false;
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
            if (effect.parameterIndices[k] >= parameters)
                return false;
    }
    return true;
}

float TransitionValue(uint32_t type, float s, float e, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type)
    {
    case kTransitionLinear: return s + (e - s) * t;
    case kTransitionSmoothstep: return s + (e - s) * (3.0f * t * t - 2.0f * t * t * t);
    case kTransitionSquared: return s + (e - s) * t * t;
    case kTransitionSquareRoot: return s + (e - s) * std::sqrt(t);
    case kTransitionBrickwallStart: return t > 1e-9f ? e : s;
    case kTransitionBrickwallEnd: return t < 1.0f ? s : e;
    default: return 0.0f;
    }
}

AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, FMOD::System* system,
                                         arkimo::memory::Allocator& allocator, int initialSnapshot, bool enableSuspend)
{
    if (system == nullptr || constant.groupCount == 0 || constant.snapshotCount == 0)
        return nullptr;
    initialSnapshot = std::clamp(initialSnapshot, 0, int(constant.snapshotCount) - 1);
    AudioMixerMemory* memory = Array<AudioMixerMemory>(allocator, 1);
    if (memory == nullptr)
        return nullptr;
    memory->constant = &constant;
    const uint32_t groups = constant.groupCount, effects = constant.effectCount;
    memory->channelGroups = Array<FMOD::ChannelGroup*>(allocator, groups);
    memory->faderDSPs = Array<FMOD::DSP*>(allocator, groups);
    memory->embeddedFaders = Array<ChannelGroupData>(allocator, groups);
    memory->headFaders = Array<ChannelGroupData>(allocator, groups);
    memory->effects = Array<AudioMixerEffectMemory>(allocator, effects);
    memory->muted = Array<uint8_t>(allocator, groups);

    MIXER_CHECK(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_CHECK(memory->muteGroup->setMute(true));

    int sampleRate = 0, speakers = 0;
    if (system->getSoftwareFormat(&sampleRate, nullptr, &speakers, nullptr, nullptr, nullptr) != FMOD_OK || sampleRate <= 0)
        sampleRate = 48000;
    if (speakers <= 0 || speakers > kMaxSpeakerChannels)
        speakers = kMaxSpeakerChannels;
    unsigned bufferLength = 0;
    int bufferCount = 0;
    if (system->getDSPBufferSize(&bufferLength, &bufferCount) != FMOD_OK || bufferLength == 0)
        bufferLength = 1024;
    memory->sampleRate = sampleRate;

    for (uint32_t g = 0; g < groups; ++g)
    {
        ChannelGroupData& head = memory->headFaders[g];
        SetupChannelGroupData(head, sampleRate);
        head.flags = ChannelGroupData::kApplyGain | (g == 0 ? ChannelGroupData::kMetering : 0u);
        head.targetGain = head.currentGain = 1.0f;
        const char* name = GetNameFromBuffer(constant.groupNameBuffer.Get(), constant.groupNameBufferSize, g);
        MIXER_CHECK(system->createChannelGroup(name, &memory->channelGroups[g]));
    }
    for (uint32_t g = 0; g < groups; ++g)
    {
        FMOD::ChannelGroup* parent =
            g == 0 ? memory->muteGroup : memory->channelGroups[constant.groups[g].parentConstantIndex];
        if (parent != nullptr && memory->channelGroups[g] != nullptr)
            MIXER_CHECK(parent->addGroup(memory->channelGroups[g]));
    }

    // Side-chain buffers, taken in effect order by the effects that read or write one.
    const size_t bufferFloats = size_t(bufferLength) * size_t(speakers);
    memory->sideChainMemory = Array<float>(allocator, size_t(constant.numSideChainBuffers) * bufferFloats);
    uint32_t nextBuffer = 0;
    for (uint32_t e = 0; e < effects; ++e)
    {
        const int32_t type = constant.effects[e].type;
        bool takes = IsInternalSideChain(type);
        if (!takes && IsPlugin(type))
            if (AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, type))
                takes = definition->IsSideChainTarget();
        if (takes && nextBuffer < constant.numSideChainBuffers && memory->sideChainMemory != nullptr)
            memory->effects[e].sideChainBuffer = memory->sideChainMemory + size_t(nextBuffer++) * bufferFloats;
    }

    for (uint32_t e = 0; e < effects; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        FMOD::DSP* dsp = CreateEffectDSP(constant, *memory, system, e, sampleRate);
        memory->effects[e].dsp = dsp;
        FMOD::ChannelGroup* group = memory->channelGroups[effect.groupConstantIndex];
        if (dsp != nullptr && group != nullptr)
            MIXER_CHECK(group->addDSP(dsp, nullptr));
        if (dsp == nullptr && effect.type != kEffectSend)
            ErrorString("AudioMixer: Instantiation of DSP effect of type " + std::to_string(effect.type) +
                        " failed. The target platform does not seem to support it.\n");
    }

    for (uint32_t g = 0; g < groups; ++g)
    {
        ChannelGroupData& head = memory->headFaders[g];
        if ((head.flags & (ChannelGroupData::kApplyGain | ChannelGroupData::kMetering)) == 0 ||
            memory->channelGroups[g] == nullptr)
            continue;
        FMOD::DSP* fader = Internal(GetAudioMixerVUFaderDefinition()).CreateDSP(system, &head, nullptr);
        memory->faderDSPs[g] = fader;
        if (fader != nullptr)
        {
            MIXER_CHECK(fader->setBypass(true));
            MIXER_CHECK(memory->channelGroups[g]->addDSP(fader, nullptr));
        }
    }

    // Wet and dry paths around every effect with a wet level.
    for (uint32_t e = 0; e < effects; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        AudioMixerEffectMemory& runtime = memory->effects[e];
        runtime.wetGain = runtime.dsp != nullptr ? 1.0f : 0.0f;
        runtime.sendGain = 0.0f;
        if (runtime.dsp == nullptr || effect.wetMixLevelIndex == kNoIndex || IsInternalSideChain(effect.type))
            continue;
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        FMOD::DSPConnection* wet = nullptr;
        if (runtime.dsp->getInput(0, &input, nullptr) != FMOD_OK ||
            runtime.dsp->getOutput(0, &output, &wet) != FMOD_OK || input == nullptr || output == nullptr)
            continue;
        FMOD::DSPConnection* dry = nullptr;
        if (MIXER_CHECK(output->addInput(input, &dry)))
        {
            runtime.wetConnection = wet;
            runtime.dryConnection = dry;
            MIXER_CHECK(dry->setMix(0.0f));
        }
    }

    memory->parameterCount = constant.snapshots[0].valueCount;
    const uint32_t parameters = memory->parameterCount;
    memory->startValues = Array<float>(allocator, parameters);
    memory->currentValues = Array<float>(allocator, parameters);
    memory->previousValues = Array<float>(allocator, parameters);
    memory->changed = Array<uint8_t>(allocator, parameters);
    memory->exposedOverrides = Array<float>(allocator, constant.exposedParameterCount);
    std::fill_n(memory->previousValues, parameters, kNoValue);
    std::fill_n(memory->exposedOverrides, constant.exposedParameterCount, kNoValue);
    memory->transitionProgress = 1.0f;
    memory->transitionDuration = 0.0f;
    memory->targetSnapshot = uint32_t(initialSnapshot);
    const SnapshotConstant& initial = constant.snapshots[initialSnapshot];
    std::copy_n(initial.values.Get(), parameters, memory->startValues);
    std::copy_n(initial.values.Get(), parameters, memory->currentValues);

    for (uint32_t e = 0; e < effects; ++e)
        if (memory->effects[e].dsp != nullptr)
            MIXER_CHECK(memory->effects[e].dsp->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (memory->faderDSPs[g] != nullptr)
            MIXER_CHECK(memory->faderDSPs[g]->setBypass(false));
    if (enableSuspend)
        memory->headFaders[0].flags |= ChannelGroupData::kSuspendMonitoring;

    UpdateAudioMixerMemory(constant, *memory, 0.0f, system, 10000.0f);
    return memory;
}

void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime,
                            FMOD::System*, float suspendThreshold)
{
    if (memory.transitionDuration > 0.0f)
    {
        memory.transitionProgress += deltaTime / memory.transitionDuration;
        // The sum of n frames' steps may end a rounding short of 1: a 2 s transition at 60 frames
        // per second arrives with its 120th update.
        if (memory.transitionProgress > 1.0f - kProgressRounding)
            memory.transitionProgress = 1.0f;
    }
    else
        memory.transitionProgress = 1.0f;
    memory.transitionProgress = std::min(1.0f, memory.transitionProgress);

    const uint32_t parameters = memory.parameterCount;
    const SnapshotConstant& target = constant.snapshots[memory.targetSnapshot];
    const float t = memory.transitionProgress;
    // Plain pointers: the byte stores below could alias the memory's own fields otherwise.
    const float* start = memory.startValues;
    const float* values = target.values.Get();
    float* current = memory.currentValues;
    const float* previous = memory.previousValues;
    uint8_t* changed = memory.changed;
    const uint32_t type = target.transitionType;
    for (uint32_t p = 0; p < parameters; ++p)
    {
        const float s = start[p], e = values[p];
        current[p] = s == e ? e : TransitionValue(type, s, e, t);
    }
    for (uint32_t i = 0; i < target.transitionCount; ++i)
    {
        const uint32_t p = target.transitionIndices[i];
        const float s = memory.startValues[p], e = target.values[p];
        memory.currentValues[p] = s == e ? e : TransitionValue(target.transitionTypes[i], s, e, t);
    }
    for (uint32_t x = 0; x < constant.exposedParameterCount; ++x)
        if (memory.exposedOverrides[x] != kNoValue)
            memory.currentValues[constant.exposedParameterIndices[x]] = memory.exposedOverrides[x];
    for (uint32_t p = 0; p < parameters; ++p)
        changed[p] = current[p] != previous[p] ? 1 : 0;

    for (uint32_t g = 0; g < constant.groupCount; ++g)
        PushGroup(constant, memory, g);
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        PushEffect(constant, memory, e);
    std::copy_n(memory.currentValues, parameters, memory.previousValues);

    // Without monitoring the countdown is never read, so only a suspended mixer needs the walk
    // over its channels (to resume).
    ChannelGroupData& master = memory.headFaders[0];
    const bool monitoring = (master.flags & ChannelGroupData::kSuspendMonitoring) != 0;
    if (!monitoring && !IsSuspended(memory))
        return;
    if (AnyPlayingBelow(memory.channelGroups[0], 0))
        SetSuspended(memory, false);
    else if (monitoring && master.suspendLevel < suspendThreshold && master.suspendCountdown == 0)
    {
        master.suspendCountdown = -1;
        SetSuspended(memory, true);
    }
}

void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, FMOD::System* system,
                             arkimo::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        if (FMOD::DSP* dsp = memory->effects[e].dsp)
        {
            MIXER_CHECK(dsp->remove());
            MIXER_CHECK(dsp->release());
        }
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (FMOD::DSP* fader = memory->faderDSPs[g])
        {
            MIXER_CHECK(fader->remove());
            MIXER_CHECK(fader->release());
        }
    }
    // Children first, so no group is released while another still hangs under it.
    for (uint32_t g = constant.groupCount; g-- > 0;)
        if (memory->channelGroups[g] != nullptr)
            MIXER_CHECK(memory->channelGroups[g]->release());
    if (memory->muteGroup != nullptr)
        MIXER_CHECK(memory->muteGroup->release());
    if (system != nullptr)
        MIXER_CHECK(system->update());
    for (void* p : {(void*)memory->channelGroups, (void*)memory->faderDSPs, (void*)memory->embeddedFaders,
                    (void*)memory->headFaders, (void*)memory->effects, (void*)memory->startValues,
                    (void*)memory->currentValues, (void*)memory->previousValues, (void*)memory->changed,
                    (void*)memory->exposedOverrides, (void*)memory->muted, (void*)memory->sideChainMemory})
        allocator.Deallocate(p);
    allocator.Deallocate(memory);
}

void DestroyAudioMixerConstant(AudioMixerConstant* constant, arkimo::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    for (uint32_t e = 0; constant->effects.Get() != nullptr && e < constant->effectCount; ++e)
        allocator.Deallocate(constant->effects[e].parameterIndices.Get());
    for (uint32_t s = 0; constant->snapshots.Get() != nullptr && s < constant->snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = constant->snapshots[s];
        allocator.Deallocate(snapshot.values.Get());
        allocator.Deallocate(snapshot.transitionTypes.Get());
        allocator.Deallocate(snapshot.transitionIndices.Get());
    }
    for (void* p : {(void*)constant->groups.Get(), (void*)constant->groupGUIDs.Get(), (void*)constant->effects.Get(),
                    (void*)constant->effectGUIDs.Get(), (void*)constant->snapshots.Get(),
                    (void*)constant->snapshotGUIDs.Get(), (void*)constant->groupNameBuffer.Get(),
                    (void*)constant->snapshotNameBuffer.Get(), (void*)constant->pluginEffectNameBuffer.Get(),
                    (void*)constant->exposedParameterNames.Get(), (void*)constant->exposedParameterIndices.Get()})
        allocator.Deallocate(p);
    allocator.Deallocate(constant);
}

void TransitionToSnapshot(AudioMixerMemory& memory, int index, float seconds)
{
    const AudioMixerConstant& constant = *memory.constant;
    index = std::clamp(index, 0, int(constant.snapshotCount) - 1);
    if (uint32_t(index) != memory.targetSnapshot)
    {
        std::copy_n(memory.currentValues, memory.parameterCount, memory.startValues);
        memory.transitionProgress = 0.0f;
        memory.targetSnapshot = uint32_t(index);
    }
    memory.transitionDuration = seconds;
}

int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = HashName(name);
    for (uint32_t s = 0; s < constant.snapshotCount; ++s)
        if (constant.snapshots[s].nameHash == hash)
            return int(s);
    return -1;
}

int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = HashName(name);
    for (uint32_t x = 0; x < constant.exposedParameterCount; ++x)
        if (constant.exposedParameterNames[x] == hash)
            return int(x);
    return -1;
}

void SetExposedProperty(AudioMixerMemory& memory, int index, float value)
{
    if (index >= 0 && uint32_t(index) < memory.constant->exposedParameterCount)
        memory.exposedOverrides[index] = value;
}

void ClearExposedProperty(AudioMixerMemory& memory, int index)
{
    if (index >= 0 && uint32_t(index) < memory.constant->exposedParameterCount)
        memory.exposedOverrides[index] = kNoValue;
}

void ClearExposedParameterValues(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    std::fill_n(memory.exposedOverrides, constant.exposedParameterCount, kNoValue);
}

int FindGroupIndex(const AudioMixerConstant& constant, const KorvoGUID& guid)
{
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        if (constant.groupGUIDs[g] == guid)
            return int(g);
    return -1;
}

FMOD::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                     const KorvoGUID& guid)
{
    const int g = FindGroupIndex(constant, guid);
    if (g < 0)
        return nullptr;
    return memory.muted[g] ? memory.muteGroup : memory.channelGroups[g];
}

void AssignOutputGroup(const AudioMixerConstant&, AudioMixerMemory& memory, FMOD::ChannelGroup* output)
{
    if (output != nullptr && memory.channelGroups[0] != nullptr)
        MIXER_CHECK(output->addGroup(memory.channelGroups[0]));
}

void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int group, bool muted)
{
    if (group < 0 || uint32_t(group) >= constant.groupCount)
        return;
    memory.muted[group] = muted ? 1 : 0;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        FMOD::DSP* dsp = memory.effects[e].dsp;
        if (effect.groupConstantIndex != uint32_t(group) || dsp == nullptr || !IsKitOrPlugin(effect.type))
            continue;
        void* data = nullptr;
        if (!IsPlugin(effect.type) || dsp->getUserData(&data) != FMOD_OK || data == nullptr)
            continue;
        // A plug-in DSP's user data starts with the state handed to the plug-in.
        auto* state = static_cast<KorvoAudioEffectState*>(data);
        if (muted)
            state->flags |= kKorvoAudioEffectStateFlag_Muted;
        else
            state->flags &= ~kKorvoAudioEffectStateFlag_Muted;
    }
}

void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        ApplyBypass(constant, memory, e);
}

void SetSuspended(AudioMixerMemory& memory, bool suspended)
{
    FMOD::DSP* head = nullptr;
    if (memory.channelGroups[0] == nullptr || memory.channelGroups[0]->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    head->getActive(&active);
    if (active && !suspended)
        memory.headFaders[0].suspendCountdown = memory.sampleRate;
    MIXER_CHECK(head->setActive(!suspended));
}

bool IsSuspended(const AudioMixerMemory& memory)
{
    FMOD::DSP* head = nullptr;
    bool active = true;
    if (memory.channelGroups[0] != nullptr && memory.channelGroups[0]->getDSPHead(&head) == FMOD_OK && head != nullptr)
        head->getActive(&active);
    return !active;
}

bool IsAnyChannelPlaying(FMOD::ChannelGroup* group) { return AnyPlayingBelow(group, 0); }

AudioEffectInternalDefinition* FindAudioEffectDefinition(const AudioMixerConstant& constant, int32_t type)
{
    const char* name = GetEffectName(constant, type);
    if (*name == 0)
        return nullptr;
    unsigned count = 0;
    AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(count);
    for (unsigned i = 0; list != nullptr && i < count; ++i)
        if (list[i] != nullptr && list[i]->GetKitType() == 0 && std::strcmp(list[i]->GetName(), name) == 0)
            return list[i];
    return nullptr;
}

const char* GetEffectName(const AudioMixerConstant& constant, int32_t type)
{
    if (type < kEffectPluginBase)
        return "";
    return GetNameFromBuffer(constant.pluginEffectNameBuffer.Get(), constant.pluginEffectNameBufferSize,
                             uint32_t(type - kEffectPluginBase));
}
} // namespace mixer
} // namespace audio
