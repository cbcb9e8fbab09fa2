#pragma once
// The evaluator of one audio mixer. AudioMixerConstant is the mixer's immutable layout as the asset
// file carries it: groups in a tree (group 0 the master), effects in chain order, snapshots of
// every mix parameter, name buffers and the exposed parameters, each array its own allocation,
// addressed by offset pointers. AudioMixerMemory is one live instance on the kit: a channel group
// per group under a silent mute group, the effect DSPs and a fader per group, the side-chain
// buffers, and the parameter values the per-frame update interpolates, overrides and pushes.
//
// A constant read from a file is checked by ValidateAudioMixerConstant before any other function
// sees it; the others trust its counts and indices.

#include "Runtime/Audio/AudioMixerEffects.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Utilities/KorvoGUID.h"
#include "Runtime/arkimo/memory/Allocator.h"

#include "Platform/FMOD/fmod.hpp"

#include <cstdint>

class AudioEffectInternalDefinition;

namespace audio
{
namespace mixer
{
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

enum EffectType : int32_t
{
    kEffectDuckVolume = -5,
    kEffectReceive = -4,
    kEffectSend = -3,
    kEffectAttenuation = -2,
    kEffectPluginBase = 1000,
};

enum TransitionType : uint32_t
{
    kTransitionLinear,
    kTransitionSmoothstep,
    kTransitionSquared,
    kTransitionSquareRoot,
    kTransitionBrickwallStart,
    kTransitionBrickwallEnd,
};

struct GroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = kNoIndex;
    uint32_t pitchIndex = kNoIndex;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    uint8_t pad = 0;
};
static_assert(sizeof(GroupConstant) == 16);

struct EffectConstant
{
    int32_t type = 0;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kNoIndex;
    uint32_t wetMixLevelIndex = kNoIndex;
    uint32_t prevEffectIndex = kNoIndex;
    bool bypass = false;
    uint8_t pad[3] = {};
    uint32_t parameterCount = 0;
    OffsetPtr<uint32_t> parameterIndices;
};
static_assert(sizeof(EffectConstant) == 32);

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    uint32_t valueCount = 0;
    OffsetPtr<float> values;
    uint32_t transitionType = 0; // the default type; not stored
    uint32_t transitionCount = 0;
    OffsetPtr<uint32_t> transitionTypes;
    OffsetPtr<uint32_t> transitionIndices;
    // The stored count of transitionIndices, checked against transitionCount at load.
    uint32_t transitionIndexCount = 0;
};

struct AudioMixerConstant
{
    uint32_t groupCount = 0;
    OffsetPtr<GroupConstant> groups;
    OffsetPtr<KorvoGUID> groupGUIDs;
    uint32_t effectCount = 0;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<KorvoGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    uint32_t reserved = 0;
    uint32_t snapshotCount = 0;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<KorvoGUID> snapshotGUIDs;
    uint32_t groupNameBufferSize = 0;
    OffsetPtr<char> groupNameBuffer;
    uint32_t snapshotNameBufferSize = 0;
    OffsetPtr<char> snapshotNameBuffer;
    uint32_t pluginEffectNameBufferSize = 0;
    OffsetPtr<char> pluginEffectNameBuffer;
    uint32_t exposedParameterCount = 0;
    OffsetPtr<uint32_t> exposedParameterNames;
    OffsetPtr<uint32_t> exposedParameterIndices;
    // The stored counts of the arrays that share a count above, checked at load.
    uint32_t groupGUIDCount = 0;
    uint32_t effectGUIDCount = 0;
    uint32_t snapshotGUIDCount = 0;
    uint32_t exposedParameterIndexCount = 0;
};

// The runtime record of one effect (AudioMixerEffectMemory) and of one mixer instance.
struct AudioMixerMemory
{
    FMOD::ChannelGroup** channelGroups;
    FMOD::DSP** faderDSPs;
    ChannelGroupData* embeddedFaders;
    ChannelGroupData* headFaders;
    AudioMixerEffectMemory* effects;
    uint32_t parameterCount;
    float* startValues;
    float* currentValues;
    float* previousValues;
    uint8_t* changed;
    float* exposedOverrides;
    float transitionProgress;
    float transitionDuration;
    float* reserved;
    bool reservedFlag;
    uint32_t targetSnapshot;
    uint8_t* muted;
    FMOD::ChannelGroup* muteGroup;
    float* sideChainMemory;
    const AudioMixerConstant* constant;
    int sampleRate;
};

// Every count, offset and index of a constant read from outside, against its own arrays. False for
// a constant the other functions must not be given.
bool ValidateAudioMixerConstant(const AudioMixerConstant& constant);

AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, FMOD::System* system,
                                         arkimo::memory::Allocator& allocator, int initialSnapshot,
                                         bool enableSuspend);
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime,
                            FMOD::System* system, float suspendThreshold);
void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, FMOD::System* system,
                             arkimo::memory::Allocator& allocator);
// Frees a constant whose arrays all came from `allocator` (the reader's).
void DestroyAudioMixerConstant(AudioMixerConstant* constant, arkimo::memory::Allocator& allocator);

void TransitionToSnapshot(AudioMixerMemory& memory, int index, float seconds);
int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name);
int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name);
void SetExposedProperty(AudioMixerMemory& memory, int index, float value);
void ClearExposedProperty(AudioMixerMemory& memory, int index);
void ClearExposedParameterValues(const AudioMixerConstant& constant, AudioMixerMemory& memory);

int FindGroupIndex(const AudioMixerConstant& constant, const KorvoGUID& guid);
FMOD::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                     const KorvoGUID& guid);
void AssignOutputGroup(const AudioMixerConstant& constant, AudioMixerMemory& memory, FMOD::ChannelGroup* output);
void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int group, bool muted);
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
void SetSuspended(AudioMixerMemory& memory, bool suspended);
bool IsSuspended(const AudioMixerMemory& memory);
bool IsAnyChannelPlaying(FMOD::ChannelGroup* group);

AudioEffectInternalDefinition* FindAudioEffectDefinition(const AudioMixerConstant& constant, int32_t type);
// The (type - 1000)-th plug-in effect name; "" when there is none.
const char* GetEffectName(const AudioMixerConstant& constant, int32_t type);
// The i-th NUL-separated name of a buffer; "" past its end.
const char* GetNameFromBuffer(const char* buffer, uint32_t size, uint32_t index);

// The value of a transition of `type` from s to e at t.
float TransitionValue(uint32_t type, float s, float e, float t);

// The CRC-32 of a name, as snapshots and exposed parameters store it.
uint32_t HashName(const char* name);
} // namespace mixer
} // namespace audio
