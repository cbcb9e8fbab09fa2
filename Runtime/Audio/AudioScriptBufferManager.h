#pragma once
// The script float arrays shared by script-fed clips (the PCM-read array) and script filters (the
// DSP-filter array), each pinned by a handle and guarded by its own mutex. Callers hold the matching
// mutex while they fill and copy an array. One per audio manager, made again after a domain reload.

#include "Runtime/Threads/Mutex.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>

class AudioScriptBufferManager
{
public:
    static constexpr uint32_t kPCMReadLength = 4096;

    AudioScriptBufferManager() = default;
    ~AudioScriptBufferManager();
    AudioScriptBufferManager(const AudioScriptBufferManager&) = delete;
    AudioScriptBufferManager& operator=(const AudioScriptBufferManager&) = delete;

    // Under both mutexes (DSP-filter first): the 4096-element PCM-read array and the DSP-filter array
    // of the kit's DSP buffer length times the larger of its output and maximum input channel counts.
    // Nothing while audio is disabled.
    void Init();
    void DidReloadDomain() { Init(); }

    // The shared array when its length is `count`, else a new array of `count` elements (the caller
    // overwrites the contents). Hold the matching mutex.
    using FloatArray = ScriptRuntime::Ref<ScriptRuntime::Array<float>>;
    FloatArray GetPCMReadArray(uint32_t count);
    FloatArray GetDSPFilterArray(uint32_t count);

    Mutex& GetDSPFilterMutex() { return m_DSPFilterMutex; }
    Mutex& GetPCMReadMutex() { return m_PCMReadMutex; }

    // Lets go of the arrays without freeing their handles (the runtime dropped them).
    void Forget();

private:
    void Release();

    ScriptRuntime::Array<float>* m_PCMReadArray = nullptr;
    uint32_t m_PCMReadHandle = 0;
    uint32_t m_PCMReadArrayLength = 0;
    ScriptRuntime::Array<float>* m_DSPFilterArray = nullptr;
    uint32_t m_DSPFilterHandle = 0;
    uint32_t m_DSPFilterArrayLength = 0;
    Mutex m_DSPFilterMutex;
    Mutex m_PCMReadMutex;
};
