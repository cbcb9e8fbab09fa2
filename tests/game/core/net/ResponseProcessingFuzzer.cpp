// Arbitrary bytes as a response body: parsed and applied to the registry of the game's server
// object types. No crash, and the processing flag is always cleared afterwards.
#include "game/GameClasses.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The log lines go nowhere: the engine is not here.
void DropLog(int32_t, ScriptingString*, ScriptingObject*) {}

void RegisterWorld()
{
    ReravUveruv::RegisterScriptApiClasses();
    ReravUveruv::UI::RegisterUILibraryClasses();
    Game::RegisterGameClasses();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = (RegisterWorld(), true);
    (void)s_Registered;
    std::string name = KORVO_ICALL_SIGNATURE(ReravUveruv_DebugLogHandler_Internal_Log);
    scripting_add_internal_call(name.substr(0, name.find('(')).c_str(), reinterpret_cast<const void*>(&DropLog));

    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    {
        const Game::Json::Value parsed = Game::Json::Deserialize(copy.get(), size);
        Game::NetMsg::ApplyResponse(parsed, Game::NetMsgResponse::New(nullptr));
        if (Game::NetMsg::IsProcessingResponse())
            std::abort();
    }
    // Everything the input made goes before the next one.
    ScriptRuntime::ResetForTests();
    return 0;
}
