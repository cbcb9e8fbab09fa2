#pragma once
// Commands: prepares the account for a test by typing the game's admin console commands, each a
// coroutine that sends its command, waits for the server and clicks away the result panels it
// makes the game show. Grant is a batch of amounts that GrantPlayer grants in one go. Nothing
// here checks the console's answer: an unknown or refused command leaves the account as it was.
// The commands are typed through the framework console's KorvoConsoleBroker.

#include "game/automation/framework/AutoConsole.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Game
{
// The amounts a test sets; an absent or negative one grants nothing.
struct Grant
{
    std::optional<int32_t> CharacterXp;
    std::optional<int32_t> Kairons;
    std::optional<int32_t> Veltrium;
    std::optional<int32_t> Nonpremium;
    std::optional<int32_t> Honor;
    // Reached by no grant type name, so GrantPlayer never grants it.
    std::optional<int32_t> Earnable;
};

class Commands : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Commands, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    // The console command names of the energy and honor grants: their server currency names.
    static std::string EnergyCommand();
    static std::string HonorCommand();

    // Experience, energy, premium, non-premium and honor, in that order, each set one that is 0 or
    // more; experience then clicks away the rewards and level-up panels.
    IEnumeratorRef GrantPlayer(Game::Grant grant);
    // The command with the amount as its argument (none when absent).
    IEnumeratorRef Grant(std::string command, std::optional<int32_t> amount);
    // The command with the text as its argument, then 1 s.
    IEnumeratorRef Grant(std::string command, std::string amountText);
    IEnumeratorRef SkipTutorial();
    IEnumeratorRef GetCrew(std::string crew, int32_t first, int32_t second);
    IEnumeratorRef StartGuantlet();
    IEnumeratorRef SeedGuantlet();
    IEnumeratorRef EndGuantlet();
};

void RegisterCommandsClasses(ScriptRuntime::ImageBuilder& image);
}
