#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"

namespace
{
constexpr const char* kAudioFilterSource = "Runtime/Audio/AudioFilter.cpp";
}

void AudioFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || m_DSP != nullptr ||
        m_Type == kNoKitDSP)
        return;
    if (!FMOD_CHECK(kAudioFilterSource, manager->GetFMODSystem()->createDSPByType(FMOD_DSP_TYPE(m_Type), &m_DSP)))
    {
        m_DSP = nullptr;
        return;
    }
    FMOD_CHECK(kAudioFilterSource, m_DSP->setBypass(!m_Enabled));
}

FMOD::DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    FMOD_CHECK(kAudioFilterSource, m_DSP->release());
    m_DSP = nullptr;
}

void AudioFilter::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    if (m_DSP != nullptr)
        FMOD_CHECK(kAudioFilterSource, m_DSP->setBypass(!enabled));
}

void AudioLowPassFilter::SetCutoffFrequencyInternal(float hz)
{
    if (m_DSP != nullptr)
        FMOD_CHECK(kAudioFilterSource, m_DSP->setParameter(0, hz));
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    const float v = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    if (!(v >= 0.0f)) // below 0, or not a number
        return 10.0f;
    if (v > 1.0f)
        return 22000.0f;
    return 10.0f + 21990.0f * v;
}
