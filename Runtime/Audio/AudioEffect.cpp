#include "Runtime/Audio/AudioEffect.h"

#include "Runtime/Audio/AudioManager.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// More parameters than any effect has: a larger count is a damaged record.
constexpr uint32_t kMaxParameters = 256;

// The state given to the plug-in, then what only the host uses.
struct AudioEffectStateInternal
{
    KorvoAudioEffectState state;
    AudioEffectInternalDescription* description;
    FMOD::DSP* dsp;
};

// Kit errors while fetching are returned as they are; a DSP without a state answers 36.
FMOD_RESULT StateOf(FMOD_DSP_STATE* dspState, AudioEffectStateInternal*& out)
{
    out = nullptr;
    if (dspState == nullptr || dspState->instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    void* data = nullptr;
    const FMOD_RESULT result = dspState->instance->getUserData(&data);
    if (result != FMOD_OK)
        return result;
    out = static_cast<AudioEffectStateInternal*>(data);
    return out != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT PluginResult(int result) { return result == 0 ? FMOD_OK : FMOD_ERR_PLUGIN; }

// The host's clock, flags, rate and buffer length, as every block sees them.
void RefreshFromHost(KorvoAudioEffectState& state)
{
    const AudioMasterDSPInternal& host = g_AudioMasterDSPInternal;
    state.currdsptick = host.sampleCounter.load();
    const uint32_t hostFlags = host.flags.load();
    state.flags = (state.flags & ~(kKorvoAudioEffectStateFlag_Playing | kKorvoAudioEffectStateFlag_Paused)) |
                  (hostFlags & (kKorvoAudioEffectStateFlag_Playing | kKorvoAudioEffectStateFlag_Paused));
    state.samplerate = host.sampleRate.load();
    state.dspbuffersize = host.dspBufferSize.load();
}

void CopyText(char* to, size_t size, const char* from)
{
    std::memset(to, 0, size);
    if (from != nullptr)
        std::strncpy(to, from, size - 1);
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

// --- description

bool AudioEffectInternalDescription::IsUsable(const KorvoAudioEffectDefinition* definition)
{
    if (definition == nullptr || std::memchr(definition->name, 0, sizeof(definition->name)) == nullptr)
        return false;
    if (definition->numparameters == 0)
        return true;
    return definition->numparameters <= kMaxParameters && definition->paramdefs != nullptr &&
           definition->paramstructsize == sizeof(KorvoAudioParameterDefinition);
}

AudioEffectInternalDescription::AudioEffectInternalDescription(const KorvoAudioEffectDefinition& definition)
    : m_Definition(definition)
{
    const uint32_t count = definition.paramdefs != nullptr ? definition.numparameters : 0;
    m_Parameters.assign(definition.paramdefs, definition.paramdefs + count);
    m_Definition.paramdefs = m_Parameters.data();
    m_Definition.numparameters = count;
    m_KitParameters.resize(count);
    m_DescriptionTexts.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        KorvoAudioParameterDefinition& parameter = m_Parameters[i];
        parameter.name[sizeof(parameter.name) - 1] = 0;
        parameter.unit[sizeof(parameter.unit) - 1] = 0;
        m_DescriptionTexts[i] = parameter.description != nullptr ? parameter.description : "";
        parameter.description = m_DescriptionTexts[i].c_str();
        FMOD_DSP_PARAMETERDESC& kit = m_KitParameters[i];
        kit.min = parameter.min;
        kit.max = parameter.max;
        kit.defaultval = parameter.defaultval;
        CopyText(kit.name, sizeof(kit.name), parameter.name);
        CopyText(kit.label, sizeof(kit.label), parameter.unit);
        kit.description = m_DescriptionTexts[i].c_str();
    }
    std::memset(&m_DSPDescription, 0, sizeof(m_DSPDescription));
    CopyText(m_DSPDescription.name, sizeof(m_DSPDescription.name), m_Definition.name);
    m_DSPDescription.create = &KorvoAudioEffect_InternalCreateCallback;
    m_DSPDescription.release = &KorvoAudioEffect_InternalReleaseCallback;
    m_DSPDescription.reset = &KorvoAudioEffect_InternalResetCallback;
    m_DSPDescription.read = &KorvoAudioEffect_InternalReadCallback;
    m_DSPDescription.setposition = &KorvoAudioEffect_InternalSetPositionCallback;
    m_DSPDescription.setparameter = &KorvoAudioEffect_InternalSetFloatParameterCallback;
    m_DSPDescription.getparameter = &KorvoAudioEffect_InternalGetFloatParameterCallback;
    m_DSPDescription.numparameters = int(count);
    m_DSPDescription.paramdesc = m_KitParameters.data();
}

// --- definition

AudioEffectInternalDefinition::AudioEffectInternalDefinition(const KorvoAudioEffectDefinition& definition, bool kept)
    : m_Kept(kept), m_Description(new AudioEffectInternalDescription(definition))
{
}

const char* AudioEffectInternalDefinition::GetName() const
{
    return m_Description.Get() != nullptr ? m_Description->GetDefinition().name : "";
}

bool AudioEffectInternalDefinition::IsSpatializer() const
{
    return m_Description.Get() != nullptr &&
           (m_Description->GetDefinition().flags & kKorvoAudioEffectFlag_IsSpatializer) != 0;
}

bool AudioEffectInternalDefinition::IsSideChainTarget() const
{
    return m_Description.Get() != nullptr &&
           (m_Description->GetDefinition().flags & kKorvoAudioEffectFlag_IsSideChainTarget) != 0;
}

KorvoAudioEffectState* GetAudioEffectState(FMOD::DSP* dsp)
{
    void* data = nullptr;
    if (dsp == nullptr || dsp->getUserData(&data) != FMOD_OK || data == nullptr)
        return nullptr;
    return &static_cast<AudioEffectStateInternal*>(data)->state;
}

FMOD::DSP* AudioEffectInternalDefinition::CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer,
                                                    KorvoAudioSpatializerData** spatializerData)
{
    if (system == nullptr)
        return nullptr;
    FMOD::DSP* dsp = nullptr;
    if (m_Description.Get() == nullptr)
        return system->createDSPByType(FMOD_DSP_TYPE(m_Type), &dsp) == FMOD_OK ? dsp : nullptr;

    auto* internal = new (std::nothrow) AudioEffectStateInternal();
    if (internal == nullptr)
        return nullptr;
    std::memset(internal, 0, sizeof(*internal));
    KorvoAudioEffectState& state = internal->state;
    state.structsize = sizeof(KorvoAudioEffectState);
    state.effectdata = effectData;
    state.sidechainbuffer = sideChainBuffer;
    state.internal = &g_AudioMasterDSPInternal;
    state.hostapiversion = kKorvoAudioEffectHostVersion;
    if (IsSideChainTarget())
        state.flags |= kKorvoAudioEffectStateFlag_IsSideChainTarget;
    m_Description->AddRef();
    internal->description = m_Description.Get();
    m_Description->GetDSPDescription().userdata = internal;
    const FMOD_RESULT result = system->createDSP(&m_Description->GetDSPDescription(), &dsp);
    m_Description->GetDSPDescription().userdata = nullptr;
    if (result != FMOD_OK || dsp == nullptr)
    {
        // The kit released nothing it did not create; the state is still ours.
        delete internal->state.spatializerdata;
        internal->description->Release();
        delete internal;
        return nullptr;
    }
    internal->dsp = dsp;
    if (spatializerData != nullptr && state.spatializerdata != nullptr)
        *spatializerData = state.spatializerdata;
    return dsp;
}

// --- the list

AudioEffectInternalDefinition** GetAudioEffectDefinitions(unsigned& count)
{
    count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    std::vector<AudioEffectInternalDefinition*>& list = manager->GetEffectDefinitionList();
    if (list.capacity() == 0)
        list.reserve(1024);
    for (AudioEffectInternalDefinition* definition : list)
        definition->m_Kept = definition->GetKitType() != 0;
    const int plugins = PluginsGetCount();
    for (int p = 0; p < plugins; ++p)
    {
        KorvoAudioEffectDefinition** records = nullptr;
        const int listed = GetAudioEffectDefinitions(p, &records);
        for (int i = 0; records != nullptr && i < listed; ++i)
        {
            const KorvoAudioEffectDefinition* record = records[i];
            if (!AudioEffectInternalDescription::IsUsable(record))
                continue;
            auto same = std::find_if(list.begin(), list.end(), [&](AudioEffectInternalDefinition* known) {
                return known->GetKitType() == 0 && std::strcmp(known->GetName(), record->name) == 0;
            });
            if (same != list.end())
                (*same)->m_Kept = true;
            else
                list.push_back(new AudioEffectInternalDefinition(*record, true));
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->m_Kept)
        {
            ++i;
            continue;
        }
        delete list[i];
        list[i] = list.back();
        list.pop_back();
    }
    count = unsigned(list.size());
    return list.data();
}

void GetAudioSpatializerDefinitions(std::vector<AudioEffectInternalDefinition*>& out)
{
    unsigned count = 0;
    AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(count);
    for (unsigned i = 0; i < count; ++i)
        if (list[i]->IsSpatializer())
            out.push_back(list[i]);
}

// --- wrappers (the kit's mixer thread for read; the main thread otherwise)

FMOD_RESULT KorvoAudioEffect_InternalCreateCallback(FMOD_DSP_STATE* dspState)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    KorvoAudioEffectState& state = internal->state;
    RefreshFromHost(state);
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    if ((definition.flags & kKorvoAudioEffectFlag_IsSpatializer) != 0 && state.spatializerdata == nullptr)
    {
        state.spatializerdata = new KorvoAudioSpatializerData();
        std::memcpy(state.spatializerdata->listenermatrix, kIdentity, sizeof(kIdentity));
        std::memcpy(state.spatializerdata->sourcematrix, kIdentity, sizeof(kIdentity));
    }
    if (definition.create != nullptr && definition.create(&state) != 0)
        return FMOD_ERR_PLUGIN;
    dspState->plugindata = internal;
    return FMOD_OK;
}

FMOD_RESULT KorvoAudioEffect_InternalReleaseCallback(FMOD_DSP_STATE* dspState)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    dspState->instance->setUserData(nullptr);
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    const int released = definition.release != nullptr ? definition.release(&internal->state) : 0;
    delete internal->state.spatializerdata;
    internal->description->Release();
    delete internal;
    dspState->plugindata = nullptr;
    return PluginResult(released);
}

FMOD_RESULT KorvoAudioEffect_InternalResetCallback(FMOD_DSP_STATE* dspState)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    return PluginResult(definition.reset != nullptr ? definition.reset(&internal->state) : 0);
}

FMOD_RESULT KorvoAudioEffect_InternalReadCallback(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned frames,
                                                  int inChannels, int outChannels)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    KorvoAudioEffectState& state = internal->state;
    RefreshFromHost(state);
    const bool sideChain =
        (state.flags & kKorvoAudioEffectStateFlag_IsSideChainTarget) != 0 && state.sidechainbuffer != nullptr;
    const bool valid = state.currdsptick == state.prevdsptick + frames;
    const size_t sideChainCount = size_t(frames) * size_t(std::max(inChannels, 0));
    // A missed block leaves senders' old samples: they are not this block's.
    if (sideChain && !valid)
        std::memset(state.sidechainbuffer, 0, sideChainCount * sizeof(float));
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    const int processed =
        definition.process != nullptr ? definition.process(&state, in, out, frames, inChannels, outChannels) : 0;
    state.prevdsptick = state.currdsptick;
    if (sideChain && valid)
        std::memset(state.sidechainbuffer, 0, sideChainCount * sizeof(float));
    return PluginResult(processed);
}

FMOD_RESULT KorvoAudioEffect_InternalSetPositionCallback(FMOD_DSP_STATE* dspState, unsigned position)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    return PluginResult(definition.setposition != nullptr ? definition.setposition(&internal->state, position) : 0);
}

FMOD_RESULT KorvoAudioEffect_InternalSetFloatParameterCallback(FMOD_DSP_STATE* dspState, int index, float value)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    return PluginResult(definition.setfloatparameter != nullptr
                            ? definition.setfloatparameter(&internal->state, index, value)
                            : 0);
}

FMOD_RESULT KorvoAudioEffect_InternalGetFloatParameterCallback(FMOD_DSP_STATE* dspState, int index, float* value,
                                                               char* valueText)
{
    AudioEffectStateInternal* internal = nullptr;
    if (const FMOD_RESULT result = StateOf(dspState, internal); result != FMOD_OK)
        return result;
    const KorvoAudioEffectDefinition& definition = internal->description->GetDefinition();
    return PluginResult(definition.getfloatparameter != nullptr
                            ? definition.getfloatparameter(&internal->state, index, value, valueText)
                            : 0);
}
