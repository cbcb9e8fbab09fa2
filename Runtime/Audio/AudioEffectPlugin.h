#pragma once
// The interface a native effect plug-in and the engine's own effects share: the effect definition
// with its parameter definitions and callbacks, the per-instance state the host hands the effect,
// and the spatializer data. The field order and meaning are fixed; the 32-bit target's byte counts
// are 100 (definition), 56 (parameter), 80 (state) and 148 (spatializer data). Pointers are 8 bytes
// here, so the layouts on this target are pinned by the constants below (spatializer data: 152).

#include <cstddef>
#include <cstdint>

struct KorvoAudioEffectState;

typedef int (*KorvoAudioEffect_CreateCallback)(KorvoAudioEffectState* state);
typedef int (*KorvoAudioEffect_ReleaseCallback)(KorvoAudioEffectState* state);
typedef int (*KorvoAudioEffect_ResetCallback)(KorvoAudioEffectState* state);
typedef int (*KorvoAudioEffect_ProcessCallback)(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                                 int inChannels, int outChannels);
typedef int (*KorvoAudioEffect_SetPositionCallback)(KorvoAudioEffectState* state, unsigned position);
typedef int (*KorvoAudioEffect_SetFloatParameterCallback)(KorvoAudioEffectState* state, int index, float value);
typedef int (*KorvoAudioEffect_GetFloatParameterCallback)(KorvoAudioEffectState* state, int index, float* value,
                                                          char* valueText);
typedef int (*KorvoAudioEffect_GetFloatBufferCallback)(KorvoAudioEffectState* state, const char* name, float* buffer,
                                                       int count);
// A spatializer's own distance gain: 0 with *attenuationOut set replaces the host's gain.
typedef int (*KorvoAudioEffect_DistanceAttenuationCallback)(KorvoAudioEffectState* state, float distanceIn,
                                                             float attenuationIn, float* attenuationOut);

enum : uint64_t
{
    kKorvoAudioEffectFlag_IsSideChainTarget = 1u << 0, // needs a side-chain buffer; a send may target it
    kKorvoAudioEffectFlag_IsSpatializer = 1u << 1,
};
enum : uint32_t
{
    kKorvoAudioEffectStateFlag_Playing = 1u << 0,
    kKorvoAudioEffectStateFlag_Paused = 1u << 1,
    kKorvoAudioEffectStateFlag_Muted = 1u << 2,
    kKorvoAudioEffectStateFlag_IsSideChainTarget = 1u << 3,
};
constexpr uint32_t kKorvoAudioEffectHostVersion = 0x10300;

struct KorvoAudioParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultval;
    float displayscale;
    float displayexponent;
};

struct KorvoAudioEffectDefinition
{
    uint32_t structsize;      // sizeof(KorvoAudioEffectDefinition)
    uint32_t paramstructsize; // sizeof(KorvoAudioParameterDefinition)
    uint32_t apiversion;
    uint32_t pluginversion;
    uint32_t channels; // 0: any
    uint32_t numparameters;
    uint64_t flags;
    char name[32]; // NUL-terminated
    KorvoAudioEffect_CreateCallback create;
    KorvoAudioEffect_ReleaseCallback release;
    KorvoAudioEffect_ResetCallback reset;
    KorvoAudioEffect_ProcessCallback process;
    KorvoAudioEffect_SetPositionCallback setposition;
    KorvoAudioParameterDefinition* paramdefs;
    KorvoAudioEffect_SetFloatParameterCallback setfloatparameter;
    KorvoAudioEffect_GetFloatParameterCallback getfloatparameter;
    KorvoAudioEffect_GetFloatBufferCallback getfloatbuffer;
};

struct KorvoAudioSpatializerData
{
    float listenermatrix[16];
    float sourcematrix[16];
    float spatialblend;
    float reverbzonemix;
    float spread;
    float stereopan;
    KorvoAudioEffect_DistanceAttenuationCallback distanceattenuationcallback; // set by the effect, or null
};

struct AudioMasterDSPInternal;
class AudioEffectInternalDescription;

struct KorvoAudioEffectState
{
    uint32_t structsize; // sizeof(KorvoAudioEffectState)
    uint32_t samplerate;
    uint64_t currdsptick;
    uint64_t prevdsptick;
    float* sidechainbuffer;
    void* effectdata;
    uint32_t flags;
    AudioMasterDSPInternal* internal; // host-internal
    KorvoAudioSpatializerData* spatializerdata;
    uint32_t dspbuffersize;
    uint32_t hostapiversion;
    uint32_t reserved[7];
};

// Where the fields sit on this target.
namespace KorvoAudioEffectLayout
{
constexpr size_t kDefinitionFlags = 24, kDefinitionName = 32, kDefinitionCallbacks = 64;
constexpr size_t kDefinitionSize = kDefinitionCallbacks + 9 * sizeof(void*);
constexpr size_t kParameterDescription = 32;
constexpr size_t kParameterSize = (kParameterDescription + sizeof(void*) + 5 * sizeof(float) + alignof(void*) - 1) /
                                  alignof(void*) * alignof(void*);
constexpr size_t kStateSideChain = 24, kStateFlags = 24 + 2 * sizeof(void*);
constexpr size_t kStateInternal = kStateSideChain + 3 * sizeof(void*);
constexpr size_t kStateBufferLength = kStateInternal + 2 * sizeof(void*);
constexpr size_t kStateHostVersion = kStateBufferLength + 4;
constexpr size_t kSpatializerCallback = 36 * sizeof(float);
constexpr size_t kSpatializerSize = kSpatializerCallback + sizeof(void*); // 148 with 4-byte pointers
} // namespace KorvoAudioEffectLayout

static_assert(offsetof(KorvoAudioEffectDefinition, flags) == KorvoAudioEffectLayout::kDefinitionFlags);
static_assert(offsetof(KorvoAudioEffectDefinition, name) == KorvoAudioEffectLayout::kDefinitionName);
static_assert(offsetof(KorvoAudioEffectDefinition, create) == KorvoAudioEffectLayout::kDefinitionCallbacks);
static_assert(offsetof(KorvoAudioEffectDefinition, getfloatbuffer) ==
              KorvoAudioEffectLayout::kDefinitionCallbacks + 8 * sizeof(void*));
static_assert(sizeof(KorvoAudioEffectDefinition) == KorvoAudioEffectLayout::kDefinitionSize);
static_assert(offsetof(KorvoAudioParameterDefinition, description) == KorvoAudioEffectLayout::kParameterDescription);
static_assert(sizeof(KorvoAudioParameterDefinition) == KorvoAudioEffectLayout::kParameterSize);
static_assert(offsetof(KorvoAudioEffectState, sidechainbuffer) == KorvoAudioEffectLayout::kStateSideChain);
static_assert(offsetof(KorvoAudioEffectState, flags) == KorvoAudioEffectLayout::kStateFlags);
static_assert(offsetof(KorvoAudioEffectState, internal) == KorvoAudioEffectLayout::kStateInternal);
static_assert(offsetof(KorvoAudioEffectState, dspbuffersize) == KorvoAudioEffectLayout::kStateBufferLength);
static_assert(offsetof(KorvoAudioEffectState, hostapiversion) == KorvoAudioEffectLayout::kStateHostVersion);
static_assert(offsetof(KorvoAudioSpatializerData, distanceattenuationcallback) ==
              KorvoAudioEffectLayout::kSpatializerCallback);
static_assert(sizeof(KorvoAudioSpatializerData) == KorvoAudioEffectLayout::kSpatializerSize);
