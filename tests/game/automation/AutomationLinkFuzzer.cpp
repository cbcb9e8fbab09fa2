// Any bytes as a message to the automation server link: the first byte chooses the trusted entry,
// the rest is the text. The reader, the routing and every command but the launch run, the buddy
// commands among them (pre-test commands on a secondary's buddy handler); none may crash, and the
// reader's pairs hold no removed punctuation. The text is also read as buddy details: every
// parsed pair comes from one part holding "=", and a lookup gives the first pair's value.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/LinkText.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Wire = Game::Protocol::Automation;
    static std::unique_ptr<GameTests::GameBenchmarkWorld> s_World(new GameTests::GameBenchmarkWorld());
    static GameTests::GameLogCapture s_Log;
    static ScriptRuntime::Ref<ReravUveruv::GameObject> s_Link = ReravUveruv::GameObject::New(ScriptRuntime::String("Link"));
    static ScriptRuntime::Ref<Game::Arbiter> s_Arbiter = s_Link->AddComponent<Game::Arbiter>();
    static ScriptRuntime::Ref<Game::BuddyHandler> s_Handler = s_Link->AddComponent<Game::BuddyHandler>();
    if (size == 0)
        return 0;
    const bool trusted = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const Game::BuddyDetails details = Game::BuddyHandler::ParseDetails(text);
    size_t parts = 1;
    for (char c : text)
        parts += c == '|' ? 1 : 0;
    if (details.size() > parts)
        std::abort();
    for (const auto& [key, value] : details)
        if (key.find('|') != std::string::npos || value.find('|') != std::string::npos || value.find('=') != std::string::npos)
            std::abort();
    Game::BuddyHandler::SetCurrentBuddySecondaryRequiredDetails(text);
    if (!details.empty() && Game::BuddyHandler::GetValueFromSecondaryBuddyTestDetails(details.front().first) != details.front().second)
        std::abort();
    Game::BuddyHandler::Shared().IsPrimary = (data[0] & 2) != 0;
    const Game::LinkPairs pairs = Game::Arbiter::DeserializeJsonString(text);
    for (const auto& [key, value] : pairs)
    {
        for (const char* removed : Wire::kRemovedPunctuation)
            if (Game::LinkText::Contains(key, removed) || (Game::LinkText::Contains(value, removed)))
                std::abort();
        if (Game::LinkText::Lower(key) == Wire::kCommands[Wire::kLaunchCommand])
            return 0; // the launch waits on frames and starts the run: not here
        // The link finds the runner's handler; this one stands on the link's object.
        if (Game::LinkText::Lower(key) == Wire::kCommands[9])
            s_Handler->PreTestCommandReceived(value);
    }
    s_Arbiter->set_GridIdentity(size % 3 == 0 ? "" : "device_fuzz-1");
    s_Arbiter->ReceiveMessage(text, trusted);
    s_Handler->StopAllCoroutines();
    ScriptRuntime::SafePoint();
    return 0;
}
