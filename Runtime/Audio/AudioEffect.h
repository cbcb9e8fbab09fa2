#pragma once
// Plug-in effects turned into kit DSPs. Each listed effect has one description (the kit's DSP
// description over the wrapper callbacks, with copies of the plug-in's definition and parameters),
// shared by its DSP instances through a count. The audio manager keeps the list of definitions:
// built-in kit types stay, plug-in effects follow what the plug-in registry lists at each refresh.

#include "Runtime/Audio/AudioEffectPlugin.h"

#include "Platform/FMOD/fmod.hpp"

#include <atomic>
#include <string>
#include <vector>

class AudioEffectInternalDescription
{
public:
    explicit AudioEffectInternalDescription(const KorvoAudioEffectDefinition& definition);
    void AddRef() { ++m_RefCount; }
    void Release()
    {
        if (--m_RefCount == 0)
            delete this;
    }

    FMOD_DSP_DESCRIPTION& GetDSPDescription() { return m_DSPDescription; }
    const KorvoAudioEffectDefinition& GetDefinition() const { return m_Definition; }

    // False for a record the host must not use: a name without its NUL within 32 bytes, or
    // parameters that do not fit the record's parameter array.
    static bool IsUsable(const KorvoAudioEffectDefinition* definition);

private:
    ~AudioEffectInternalDescription() = default;

    FMOD_DSP_DESCRIPTION m_DSPDescription;
    KorvoAudioEffectDefinition m_Definition;
    std::vector<KorvoAudioParameterDefinition> m_Parameters;
    std::vector<FMOD_DSP_PARAMETERDESC> m_KitParameters;
    std::vector<std::string> m_DescriptionTexts;
    std::atomic<int> m_RefCount{1};
};

// A counted description pointer.
class AudioEffectInternalDescriptionPtr
{
public:
    AudioEffectInternalDescriptionPtr() = default;
    explicit AudioEffectInternalDescriptionPtr(AudioEffectInternalDescription* adopted) : m_Ptr(adopted) {}
    AudioEffectInternalDescriptionPtr(const AudioEffectInternalDescriptionPtr& other) : m_Ptr(other.m_Ptr)
    {
        if (m_Ptr != nullptr)
            m_Ptr->AddRef();
    }
    AudioEffectInternalDescriptionPtr& operator=(const AudioEffectInternalDescriptionPtr& other)
    {
        AudioEffectInternalDescriptionPtr copy(other);
        std::swap(m_Ptr, copy.m_Ptr);
        return *this;
    }
    ~AudioEffectInternalDescriptionPtr()
    {
        if (m_Ptr != nullptr)
            m_Ptr->Release();
    }
    AudioEffectInternalDescription* Get() const { return m_Ptr; }
    AudioEffectInternalDescription* operator->() const { return m_Ptr; }

private:
    AudioEffectInternalDescription* m_Ptr = nullptr;
};

class AudioEffectInternalDefinition
{
public:
    // A plug-in effect (its definition copied).
    AudioEffectInternalDefinition(const KorvoAudioEffectDefinition& definition, bool kept);
    // A built-in kit DSP type.
    explicit AudioEffectInternalDefinition(int32_t kitType) : m_Kept(true), m_Type(kitType) {}

    // The kit DSP, or null. For a plug-in effect the state carries effectData and the side-chain
    // buffer; the spatializer data it made is handed out when asked.
    FMOD::DSP* CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer,
                         KorvoAudioSpatializerData** spatializerData = nullptr);

    const char* GetName() const;
    bool IsSpatializer() const;
    bool IsSideChainTarget() const;
    int32_t GetKitType() const { return m_Type; }
    const AudioEffectInternalDescriptionPtr& GetDescription() const { return m_Description; }

    bool m_Kept = false;

private:
    AudioEffectInternalDescriptionPtr m_Description;
    int32_t m_Type = 0;
};

// The audio manager's list, refreshed from the plug-in registry; count 0 while audio is disabled.
AudioEffectInternalDefinition** GetAudioEffectDefinitions(unsigned& count);
// Appends the spatializer ones.
void GetAudioSpatializerDefinitions(std::vector<AudioEffectInternalDefinition*>& list);
// The plug-in state behind a DSP made by CreateDSP; null for kit effects or a DSP without state.
KorvoAudioEffectState* GetAudioEffectState(FMOD::DSP* dsp);

// The wrappers the kit calls for plug-in effects.
FMOD_RESULT KorvoAudioEffect_InternalCreateCallback(FMOD_DSP_STATE* dspState);
FMOD_RESULT KorvoAudioEffect_InternalReleaseCallback(FMOD_DSP_STATE* dspState);
FMOD_RESULT KorvoAudioEffect_InternalResetCallback(FMOD_DSP_STATE* dspState);
FMOD_RESULT KorvoAudioEffect_InternalReadCallback(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned frames,
                                                  int inChannels, int outChannels);
FMOD_RESULT KorvoAudioEffect_InternalSetPositionCallback(FMOD_DSP_STATE* dspState, unsigned position);
FMOD_RESULT KorvoAudioEffect_InternalSetFloatParameterCallback(FMOD_DSP_STATE* dspState, int index, float value);
FMOD_RESULT KorvoAudioEffect_InternalGetFloatParameterCallback(FMOD_DSP_STATE* dspState, int index, float* value,
                                                               char* valueText);
