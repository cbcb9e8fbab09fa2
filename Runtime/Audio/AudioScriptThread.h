#pragma once
// Attaches a thread the script runtime does not know (the kit's mixer thread) for a scope; the main
// and loading threads are attached for life and left alone.

#include "Runtime/Scripting/ScriptingThreads.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

class AudioScriptThreadScope
{
public:
    explicit AudioScriptThreadScope(ScriptingDomain* domain)
        : m_Thread(scripting_thread_current() == nullptr && domain != nullptr ? AttachScriptingThread(domain) : nullptr)
    {
    }
    ~AudioScriptThreadScope()
    {
        if (m_Thread != nullptr)
            DetachScriptingThread(m_Thread);
    }
    AudioScriptThreadScope(const AudioScriptThreadScope&) = delete;
    AudioScriptThreadScope& operator=(const AudioScriptThreadScope&) = delete;

private:
    void* m_Thread;
};
