#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace keywords
{
namespace
{
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "KORVO_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "ETC1_EXTERNAL_ALPHA",
};

struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, ShaderKeyword, smaller_cstring> KeywordMap;

KeywordMap* s_KeywordMap = nullptr;
// Names by id, for GetKeywordName.
const char* s_KeywordNames[kMaxShaderKeywords];

Mutex& KeywordMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

ShaderKeyword CreateLocked(const char* name);

void InitializeLocked()
{
    if (s_KeywordMap)
        return;
    s_KeywordMap = KORVO_NEW(KeywordMap, kMemShader)();
    std::fill(s_KeywordNames, s_KeywordNames + kMaxShaderKeywords, nullptr);
    for (const char* name : kBuiltinKeywords)
        CreateLocked(name);
}

void CleanupLocked()
{
    if (!s_KeywordMap)
        return;
    for (KeywordMap::value_type& entry : *s_KeywordMap)
        KORVO_FREE(kMemShader, const_cast<char*>(entry.first));
    KORVO_DELETE(s_KeywordMap, kMemShader);
    s_KeywordMap = nullptr;
    std::fill(s_KeywordNames, s_KeywordNames + kMaxShaderKeywords, nullptr);
}

ShaderKeyword CreateLocked(const char* name)
{
    InitializeLocked();
    KeywordMap::iterator found = s_KeywordMap->find(name);
    if (found != s_KeywordMap->end())
        return found->second;

    const size_t count = s_KeywordMap->size();
    if (count < kMaxShaderKeywords)
    {
        const size_t length = std::strlen(name);
        char* copy = static_cast<char*>(KORVO_MALLOC(kMemShader, length + 1));
        std::memcpy(copy, name, length + 1);
        s_KeywordMap->insert(std::make_pair(copy, ShaderKeyword(count)));
        s_KeywordNames[count] = copy;
        return ShaderKeyword(count);
    }

    std::string message = "Maximum number (" + std::to_string(int(kMaxShaderKeywords)) +
                          ") of shader keywords exceeded, keyword " + name +
                          " will be ignored.\nYou will have to delete some shaders or make them use less "
                          "keywords.\nKeywords used in project now:";
    for (const KeywordMap::value_type& entry : *s_KeywordMap)
    {
        message += ' ';
        message += entry.first;
    }
    LogRepeatingStringWithFlags(message, 256);
    // Not registered: the name shares the last id's bit.
    return ShaderKeyword(kMaxShaderKeywords - 1);
}

void JoinNames(const std::vector<std::string>& names, std::string& text)
{
    size_t length = 0;
    for (const std::string& name : names)
        length += name.size();
    if (!names.empty())
        length += names.size() - 1;
    text.clear();
    text.reserve(length);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i)
            text += ' ';
        text += names[i];
    }
}
} // namespace

void Initialize()
{
    Mutex::AutoLock lock(KeywordMutex());
    InitializeLocked();
}

void Cleanup()
{
    Mutex::AutoLock lock(KeywordMutex());
    CleanupLocked();
}

void ResetForTests()
{
    Mutex::AutoLock lock(KeywordMutex());
    CleanupLocked();
    InitializeLocked();
}

ShaderKeyword Create(const char* name)
{
    Mutex::AutoLock lock(KeywordMutex());
    return CreateLocked(name);
}

const char* GetKeywordName(ShaderKeyword id)
{
    Mutex::AutoLock lock(KeywordMutex());
    InitializeLocked();
    if (id < 0 || id >= kMaxShaderKeywords || s_KeywordNames[id] == nullptr)
        return "";
    return s_KeywordNames[id];
}

int GetKeywordCount()
{
    Mutex::AutoLock lock(KeywordMutex());
    return s_KeywordMap ? int(s_KeywordMap->size()) : 0;
}

void StringToKeywordSet(const std::string& text, ShaderKeywordSet& set)
{
    set.Reset();
    std::string piece;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
        {
            piece.assign(text, at, end - at);
            set.Enable(Create(piece.c_str()));
        }
        at = end + 1;
    }
}

void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names)
{
    names.clear();
    names.reserve(set.CountEnabled());
    for (ShaderKeyword id = 0; id < kMaxShaderKeywords; ++id)
        if (set.IsEnabled(id))
            names.push_back(GetKeywordName(id));
    std::sort(names.begin(), names.end());
}

void KeywordSetToString(const ShaderKeywordSet& set, std::string& text)
{
    std::vector<std::string> names;
    KeywordSetToKeywordNames(set, names);
    JoinNames(names, text);
}

void KeywordNamesToString(const std::vector<std::string>& names, std::string& text)
{
    std::vector<std::string> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    JoinNames(sorted, text);
}
} // namespace keywords
