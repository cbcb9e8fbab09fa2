#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

#include <map>

namespace shadertag
{
namespace
{
struct compare_string_insensitive
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a, b) < 0; }
};
typedef std::map<std::string, int, compare_string_insensitive> ShaderTagMap;

ShaderTagMap* s_ShaderTagIDs = nullptr;

const char* const kBuiltinTagWords[kBuiltinTagCount] = {
    "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex",          "VertexLM",        "VertexLMRGBM",
    "true",      "QUEUE",        "REQUIREOPTIONS",  "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
};

Mutex& ShaderTagMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

int GetIDLocked(const std::string& word)
{
    ShaderTagMap::iterator found = s_ShaderTagIDs->find(word);
    if (found != s_ShaderTagIDs->end())
        return found->second;
    const int id = int(s_ShaderTagIDs->size());
    s_ShaderTagIDs->insert(std::make_pair(word, id));
    return id;
}

void InitializeLocked()
{
    if (s_ShaderTagIDs)
        return;
    s_ShaderTagIDs = KORVO_NEW(ShaderTagMap, kMemShader)();
    for (const char* word : kBuiltinTagWords)
        GetIDLocked(word);
}

void CleanupLocked()
{
    if (s_ShaderTagIDs)
        KORVO_DELETE(s_ShaderTagIDs, kMemShader);
    s_ShaderTagIDs = nullptr;
}
} // namespace

void Initialize()
{
    Mutex::AutoLock lock(ShaderTagMutex());
    InitializeLocked();
}

void Cleanup()
{
    Mutex::AutoLock lock(ShaderTagMutex());
    CleanupLocked();
}

void ResetForTests()
{
    Mutex::AutoLock lock(ShaderTagMutex());
    CleanupLocked();
    InitializeLocked();
}

int GetShaderTagID(const std::string& word)
{
    Mutex::AutoLock lock(ShaderTagMutex());
    if (!s_ShaderTagIDs)
        return -1; // no registry: nothing can be registered
    return GetIDLocked(word);
}

std::string GetShaderTagName(int id)
{
    Mutex::AutoLock lock(ShaderTagMutex());
    if (s_ShaderTagIDs)
        for (const ShaderTagMap::value_type& entry : *s_ShaderTagIDs)
            if (entry.second == id)
                return entry.first;
    return "<unknown tag>";
}
} // namespace shadertag
