#include "Runtime/Audio/AudioScriptBufferManager.h"

#include "Runtime/Audio/AudioManager.h"

#include "Platform/FMOD/fmod.hpp"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace
{
using FloatArray = AudioScriptBufferManager::FloatArray;

// A new array kept alive by its pinning handle.
void Pin(ScriptRuntime::Array<float>*& array, uint32_t& handle, uint32_t& length, uint32_t count)
{
    const FloatArray made = ScriptRuntime::NewArray<float>(count);
    array = made.Get();
    handle = array != nullptr ? scripting_gchandle_new(array) : 0;
    length = array != nullptr ? count : 0;
}
// A runtime reset drops every handle: the manager's arrays go with them.
void ForgetOnReset()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        if (AudioScriptBufferManager* buffers = manager->GetScriptBufferManagerPtr())
            buffers->Forget();
}
[[maybe_unused]] const bool s_ResetRegistered =
    (ScriptRuntime::RegisterResetHook("AudioScriptBuffers", &ForgetOnReset), true);
} // namespace

AudioScriptBufferManager::~AudioScriptBufferManager() { Release(); }

void AudioScriptBufferManager::Forget()
{
    m_PCMReadHandle = m_DSPFilterHandle = 0;
    Release();
}

void AudioScriptBufferManager::Release()
{
    if (m_PCMReadHandle != 0)
        scripting_gchandle_free(m_PCMReadHandle);
    if (m_DSPFilterHandle != 0)
        scripting_gchandle_free(m_DSPFilterHandle);
    m_PCMReadArray = m_DSPFilterArray = nullptr;
    m_PCMReadHandle = m_DSPFilterHandle = 0;
    m_PCMReadArrayLength = m_DSPFilterArrayLength = 0;
}

void AudioScriptBufferManager::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    Mutex::AutoLock filterLock(m_DSPFilterMutex);
    Mutex::AutoLock readLock(m_PCMReadMutex);
    Release();
    unsigned bufferLength = 0;
    int buffers = 0, rate = 0, outputChannels = 0, maxInputChannels = 0, bits = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    manager->GetFMODSystem()->getDSPBufferSize(&bufferLength, &buffers);
    manager->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputChannels, &maxInputChannels, &resampler, &bits);
    Pin(m_PCMReadArray, m_PCMReadHandle, m_PCMReadArrayLength, kPCMReadLength);
    Pin(m_DSPFilterArray, m_DSPFilterHandle, m_DSPFilterArrayLength,
        bufferLength * uint32_t(std::max(std::max(outputChannels, maxInputChannels), 0)));
}

FloatArray AudioScriptBufferManager::GetPCMReadArray(uint32_t count)
{
    return m_PCMReadArray != nullptr && m_PCMReadArrayLength == count ? FloatArray(m_PCMReadArray)
                                                                       : ScriptRuntime::NewArray<float>(count);
}

FloatArray AudioScriptBufferManager::GetDSPFilterArray(uint32_t count)
{
    return m_DSPFilterArray != nullptr && m_DSPFilterArrayLength == count ? FloatArray(m_DSPFilterArray)
                                                                           : ScriptRuntime::NewArray<float>(count);
}
