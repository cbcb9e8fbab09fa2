#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace Vistrel
{
namespace
{
struct CStringCompare
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, int, CStringCompare> FastPropertyMap;
typedef std::vector<const char*> FastPropertyIndexArray;

FastPropertyMap* gFastPropertyMap = nullptr;
FastPropertyIndexArray* gFastPropertyIndexArray = nullptr;
int gFastPropertyFreeIndex = 0;

// Names interned before the registry exists, in construction order. Growable: static objects of
// any number of units may queue here.
struct QueuedFastProperty
{
    FastPropertyName* object;
    const char* text;
};
std::vector<QueuedFastProperty>& StaticInitializedFastProperties()
{
    static std::vector<QueuedFastProperty> s_Queue;
    return s_Queue;
}

// Reached from static constructors of other units, so built on first use.
Mutex& FastPropertyMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

const char* const kNonInitName = "<noninit>";

// Interns under the lock; the registry must exist.
int InternLocked(const char* name)
{
    FastPropertyMap::iterator found = gFastPropertyMap->find(name);
    if (found != gFastPropertyMap->end())
        return found->second;

    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(KORVO_MALLOC_ALIGNED(kMemShader, length + 1, 16));
    std::memcpy(copy, name, length + 1);

    int builtin = 0;
    int value;
    if (IsVectorBuiltinParam(name, &builtin))
        value = int(uint32_t(builtin) | kBuiltinVectorPropertyFlag);
    else if (IsMatrixBuiltinParam(name, &builtin))
        value = int(uint32_t(builtin) | kBuiltinMatrixPropertyFlag);
    else if (IsTexEnvBuiltinParam(name, &builtin))
        value = int(uint32_t(builtin) | kBuiltinTexEnvPropertyFlag);
    else
    {
        value = gFastPropertyFreeIndex++;
        gFastPropertyIndexArray->push_back(copy);
    }
    gFastPropertyMap->insert(std::make_pair(copy, value));
    return value;
}

void DestroyRegistryLocked()
{
    if (gFastPropertyMap)
    {
        for (FastPropertyMap::value_type& entry : *gFastPropertyMap)
            KORVO_FREE(kMemShader, const_cast<char*>(entry.first));
        KORVO_DELETE(gFastPropertyMap, kMemShader);
        gFastPropertyMap = nullptr;
    }
    if (gFastPropertyIndexArray)
    {
        KORVO_DELETE(gFastPropertyIndexArray, kMemShader);
        gFastPropertyIndexArray = nullptr;
    }
}

void StaticInitializeCommonPropertyNames(void*) { CommonPropertyNames::StaticInitialize(); }
void StaticCleanupCommonPropertyNames(void*) { CommonPropertyNames::StaticCleanup(); }
RegisterRuntimeInitializeAndCleanup s_CommonPropertyNamesRegistrar(&StaticInitializeCommonPropertyNames,
                                                                   &StaticCleanupCommonPropertyNames, 0);
} // namespace

void FastPropertyName::Init(const char* name)
{
    Mutex::AutoLock lock(FastPropertyMutex());
    if (gFastPropertyMap == nullptr)
    {
        StaticInitializedFastProperties().push_back({this, name});
        return;
    }
    index = InternLocked(name);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNonInitName;
    if (IsBuiltinVector())
        return BuiltinIndex() < kBuiltinVectorParamCount ? GetBuiltinVectorParamName(BuiltinIndex()) : kNonInitName;
    if (IsBuiltinMatrix())
        return BuiltinIndex() < kBuiltinMatrixParamCount ? GetBuiltinMatrixParamName(BuiltinIndex()) : kNonInitName;
    if (IsBuiltinTexEnv())
        return BuiltinIndex() < kBuiltinTexEnvParamCount ? GetBuiltinTexEnvParamName(BuiltinIndex()) : kNonInitName;

    Mutex::AutoLock lock(FastPropertyMutex());
    if (gFastPropertyIndexArray == nullptr || index < 0 || size_t(index) >= gFastPropertyIndexArray->size())
        return kNonInitName;
    return (*gFastPropertyIndexArray)[index];
}

void FastPropertyName::InitBy28BitHash(unsigned int hash)
{
    Mutex::AutoLock lock(FastPropertyMutex());
    index = -1;
    if (gFastPropertyMap == nullptr)
        return;
    for (const FastPropertyMap::value_type& entry : *gFastPropertyMap)
        if (GenerateFastPropertyName28BitHash(entry.first) == hash)
            index = entry.second;
}

unsigned int GenerateFastPropertyName28BitHash(const char* name)
{
    return CRCDone(CRCFeed(CRCBegin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

int GetFastPropertyIndexByName(const char* name)
{
    Mutex::AutoLock lock(FastPropertyMutex());
    if (gFastPropertyMap == nullptr)
        return -1; // caller error: no registry
    return InternLocked(name);
}

namespace CommonPropertyNames
{
void StaticInitialize()
{
    Mutex::AutoLock lock(FastPropertyMutex());
    if (gFastPropertyMap != nullptr)
        return;
    InitializeBuiltinShaderParamNames();
    gFastPropertyMap = KORVO_NEW(FastPropertyMap, kMemShader)();
    gFastPropertyIndexArray = KORVO_NEW(FastPropertyIndexArray, kMemShader)();
    for (const QueuedFastProperty& queued : StaticInitializedFastProperties())
        queued.object->index = InternLocked(queued.text);
}

void StaticCleanup()
{
    Mutex::AutoLock lock(FastPropertyMutex());
    if (gFastPropertyMap == nullptr)
        return;
    DestroyRegistryLocked();
    CleanupBuiltinShaderParamNames();
}

bool IsInitialized()
{
    Mutex::AutoLock lock(FastPropertyMutex());
    return gFastPropertyMap != nullptr;
}

void ResetForTests(bool dropQueue)
{
    Mutex::AutoLock lock(FastPropertyMutex());
    StaticCleanup();
    if (dropQueue)
        StaticInitializedFastProperties().clear();
    gFastPropertyFreeIndex = 0;
    StaticInitialize();
}

int GetQueuedCount()
{
    Mutex::AutoLock lock(FastPropertyMutex());
    return int(StaticInitializedFastProperties().size());
}
} // namespace CommonPropertyNames
} // namespace Vistrel
