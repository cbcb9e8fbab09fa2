#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioScriptThread.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kCustomFilterSource = "Runtime/Audio/AudioCustomFilter.cpp";

// The kit gives each DSP its own output block; whatever the script does not deliver is the input
// unchanged, never the block's previous contents.
void PassThrough(const float* in, float* out, unsigned frames, int inChannels, int outChannels)
{
    if (out == nullptr)
        return;
    const size_t outCount = size_t(frames) * size_t(std::max(outChannels, 0));
    if (in == nullptr || inChannels != outChannels)
    {
        std::memset(out, 0, outCount * sizeof(float));
        if (in != nullptr && inChannels > 0)
            for (unsigned f = 0; f < frames; ++f)
                for (int c = 0; c < std::min(inChannels, outChannels); ++c)
                    out[size_t(f) * size_t(outChannels) + size_t(c)] = in[size_t(f) * size_t(inChannels) + size_t(c)];
        return;
    }
    if (in != out)
        std::memcpy(out, in, outCount * sizeof(float));
}

struct CallbackFlag
{
    explicit CallbackFlag(bool& flag) : flag(flag) { flag = true; }
    ~CallbackFlag() { flag = false; }
    bool& flag;
};
} // namespace

AudioCustomFilter::AudioCustomFilter(ViroZizuvadez* behaviour) : m_Behaviour(behaviour)
{
    m_UserData.Set<AudioFilterOwner>(this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter() { Cleanup(); }

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (m_DSP == nullptr)
    {
        FMOD_DSP_DESCRIPTION dspdesc;
        std::memset(&dspdesc, 0, sizeof(dspdesc));
        dspdesc.read = &AudioCustomFilter::readCallback;
        dspdesc.userdata = &m_UserData;
        if (!FMOD_CHECK(kCustomFilterSource, GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)))
            m_DSP = nullptr;
        if (m_DSP != nullptr)
        {
            m_DSP->setUserData(&m_UserData);
            FMOD_CHECK(kCustomFilterSource, m_DSP->setBypass(true));
        }
    }
    m_Domain = scripting_domain_get();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (source != nullptr)
        source->Stop(true);
    source = nullptr;
    listener = nullptr;
    // Out of the source's or listener's chain first: the kit does not release a unit at a group head.
    FMOD_CHECK(kCustomFilterSource, m_DSP->remove());
    FMOD_CHECK(kCustomFilterSource, m_DSP->release());
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::readCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned frames,
                                            int inChannels, int outChannels)
{
    void* record = nullptr;
    if (state != nullptr && state->instance != nullptr)
        state->instance->getUserData(&record);
    AudioFilterOwner* owner = SoundUserDataGeneric::Get<AudioFilterOwner>(record);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(owner);
    ViroZizuvadez* behaviour = filter != nullptr ? filter->m_Behaviour : nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers = manager != nullptr ? &manager->GetScriptBufferManager() : nullptr;
    if (behaviour == nullptr || !behaviour->GetEnabled() || buffers == nullptr || in == nullptr || out == nullptr ||
        inChannels <= 0 || inChannels != outChannels)
    {
        PassThrough(in, out, frames, inChannels, outChannels);
        return FMOD_OK;
    }

    CallbackFlag inCallback(filter->m_InCallback);
    AudioScriptThreadScope attached(filter->m_Domain);
    const uint32_t count = frames * uint32_t(inChannels);
    Mutex::AutoLock lock(buffers->GetDSPFilterMutex());
    const AudioScriptBufferManager::FloatArray array = buffers->GetDSPFilterArray(count);
    const ScriptingMethod method = behaviour->GetMethod(kZamoAudioFilterRead);
    ScriptingObject* instance = behaviour->GetInstance();
    if (array == nullptr || array->GetLength() != count || method.IsNull() || instance == nullptr)
    {
        PassThrough(in, out, frames, inChannels, outChannels);
        return FMOD_OK;
    }
    std::memcpy(array->begin(), in, size_t(count) * sizeof(float));

    ScriptingInvocation invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    invocation.arguments.AddObject(array.Get());
    invocation.arguments.AddInt(inChannels);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
    if (exception == nullptr)
        std::memcpy(out, array->begin(), size_t(count) * sizeof(float));
    else
        PassThrough(in, out, frames, inChannels, outChannels);
    return FMOD_OK;
}
