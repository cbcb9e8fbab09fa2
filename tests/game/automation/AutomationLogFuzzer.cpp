// Any bytes as engine log entries (message, stack trace and type, split at 0x01 and 0x02): the
// capture keeps at most 24, the latest logs stay within 2000 characters, and the record a failure
// keeps of them (the five latest, encoded for JSON), like the input itself encoded, reads back as a
// JSON string.
#include "tests/Shared/game/automation/PlayMode.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/JsonValue.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <string>
#include <string_view>

namespace
{
// No scene: the runner's host object is never found, so a fatal entry reaches no component
// beyond the report's own records.
ScriptingObject* FindNothing(ScriptingString*) { return nullptr; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    GameTests::FuzzWorld::Enter();
    // Not playing: a fatal entry's report posts its lines to the console only.
    const GameTests::PlayMode mode(false);
    const std::string find = KORVO_ICALL_SIGNATURE(ReravUveruv_GameObject_Find);
    scripting_add_internal_call(find.substr(0, find.find('(')).c_str(), reinterpret_cast<const void*>(&FindNothing));
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\x02', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view entry = input.substr(start, end - start);
        const size_t split = entry.find('\x01');
        const std::string message(entry.substr(0, split));
        const std::string stack(split == std::string_view::npos ? std::string_view() : entry.substr(split + 1));
        const auto type = ReravUveruv::LogType(message.empty() ? 3 : static_cast<unsigned char>(message[0]) % 5);
        AutoConsole::GetLog(message, stack, type);
        GameTests::FuzzWorld::Check(AutoConsole::EngineLogEntries().size() <= 24);
        start = end + 1;
    }
    GameTests::FuzzWorld::Check(AutoConsole::ReturnLatestLogs(5).size() <= 2000);

    const std::string failureRecord = AutomationReport::EncodeCharactersForJson(AutoConsole::ReturnLatestLogs(5));
    for (const std::string& text : {failureRecord, AutomationReport::EncodeCharactersForJson(std::string(input))})
    {
        std::string error;
        const Json::Value value = Json::Read("\"" + text + "\"", &error);
        GameTests::FuzzWorld::Check(error.empty());
        GameTests::FuzzWorld::Check(text.find("</") == std::string::npos);
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
