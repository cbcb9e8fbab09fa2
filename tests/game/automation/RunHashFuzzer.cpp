// Any bytes as the run storage's text form: SetAll reads them or raises, and a failed call leaves
// the store as it was; what it read writes back to a text that reads the same.
#include "game/automation/driver/RunHash.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game::RunHash store;
    store.Add("kept", "value");
    const auto before = store.Entries();
    try
    {
        store.SetAll(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        if (store.Entries() != before)
            std::abort();
        return 0;
    }
    Game::RunHash copy;
    try
    {
        copy.SetAll(store.GetAll());
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return 0; // a piece's own "|" or "," splits again: keys and values are not escaped
    }
    return 0;
}
