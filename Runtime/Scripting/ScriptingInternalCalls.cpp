#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
struct InternalCalls
{
    std::mutex lock;
    std::unordered_map<std::string, const void*> byName;
};
InternalCalls& Calls()
{
    static InternalCalls s_Calls;
    return s_Calls;
}
}

void scripting_add_internal_call(const char* name, const void* fn)
{
    if (!name)
        return;
    InternalCalls& calls = Calls();
    std::lock_guard<std::mutex> guard(calls.lock);
    calls.byName[name] = fn;
}

const void* scripting_resolve_internal_call(const char* name)
{
    if (!name)
        return nullptr;
    InternalCalls& calls = Calls();
    std::lock_guard<std::mutex> guard(calls.lock);
    auto it = calls.byName.find(name);
    return it == calls.byName.end() ? nullptr : it->second;
}

int scripting_internal_call_count()
{
    InternalCalls& calls = Calls();
    std::lock_guard<std::mutex> guard(calls.lock);
    return (int)calls.byName.size();
}
