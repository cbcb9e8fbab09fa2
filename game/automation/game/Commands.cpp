#include "game/automation/game/Commands.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <map>
#include <vector>

namespace Game
{
namespace Texts = Protocol::AutomationGame;
using DriverDetail::Alive;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;

namespace
{
enum class GrantCase
{
    None,
    Experience,
    Energy,
    Premium,
    Nonpremium,
    Honor,
    Earnable,
};

// The dispatch table: the eight grant type names and the earnable one.
const std::map<std::string, GrantCase>& Dispatch()
{
    static const std::map<std::string, GrantCase> s_Table = {
        {Texts::kGrantTypeNames[0], GrantCase::None},       {Texts::kGrantTypeNames[1], GrantCase::Experience},
        {Texts::kGrantTypeNames[2], GrantCase::Energy},     {Texts::kGrantTypeNames[3], GrantCase::Premium},
        {Texts::kGrantTypeNames[4], GrantCase::Nonpremium}, {Texts::kGrantTypeNames[5], GrantCase::None},
        {Texts::kGrantTypeNames[6], GrantCase::None},       {Texts::kGrantTypeNames[7], GrantCase::Honor},
        {Texts::kEarnableTypeName, GrantCase::Earnable},
    };
    return s_Table;
}

std::string Line(const char* format, int32_t amount) { return DriverDetail::Formatted(format, {ScriptRuntime::String(std::to_string(amount))}); }
}

std::string Commands::EnergyCommand() { return CurrencyUtils::ServerName(Currency::Kairons); }
std::string Commands::HonorCommand() { return CurrencyUtils::ServerName(Currency::Honor); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::GrantPlayer(Game::Grant grant)
{
    for (const char* typeName : Texts::kGrantTypeNames)
    {
        const auto found = Dispatch().find(typeName);
        const GrantCase grantCase = found == Dispatch().end() ? GrantCase::None : found->second;
        std::optional<int32_t> amount;
        const char* line = nullptr;
        std::string command;
        switch (grantCase)
        {
            case GrantCase::Experience: amount = grant.CharacterXp, line = Texts::kExperienceLine, command = Texts::kCharacterXpCommand; break;
            case GrantCase::Energy: amount = grant.Kairons, line = Texts::kEnergyLine, command = EnergyCommand(); break;
            case GrantCase::Premium: amount = grant.Veltrium, line = Texts::kPremiumLine, command = Texts::kPremiumCommand; break;
            case GrantCase::Nonpremium: amount = grant.Nonpremium, line = Texts::kNonpremiumLine, command = Texts::kNonpremiumCommand; break;
            case GrantCase::Honor: amount = grant.Honor, line = Texts::kHonorLine, command = HonorCommand(); break;
            case GrantCase::Earnable: amount = grant.Earnable, line = Texts::kEarnableLine, command = Texts::kEarnableCommand; break;
            case GrantCase::None: break;
        }
        if (!amount || *amount < 0)
            continue;
        AutoConsole::Log(MessageLevel::Abridged, Line(line, *amount));
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Grant(command, amount)))
            co_yield running;
        if (grantCase != GrantCase::Experience)
            continue;
        GamePages& pages = GamePages::Current();
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(4)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.RewardsPanel_button_continue(), 10)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(4)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.LevelUpPanel_button_continue(), 10)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(2)))
            co_yield running;
    }
}

ScriptRuntime::IEnumeratorRef Commands::Grant(std::string command, std::optional<int32_t> amount)
{
    return Grant(std::move(command), amount ? std::to_string(*amount) : std::string());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::Grant(std::string command, std::string amountText)
{
    KorvoConsoleBroker::SendCommand(command, amountText);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::SkipTutorial()
{
    KorvoConsoleBroker::SendCommand(Texts::kTutorialSkipCommand, "");
    GamePages& pages = GamePages::Current();
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.DisputeResolutionPopup_button_continue(), 10)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.LevelUpPanel_button_continue(), 10)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.SectorMapUIPanel_button_system(), 10)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(2)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::GetCrew(std::string crew, int32_t first, int32_t second)
{
    const std::string argument = DriverDetail::Formatted(Texts::kCrewArgumentFormat, {ScriptRuntime::String(crew),
                                                                                       ScriptRuntime::String(std::to_string(first)),
                                                                                       ScriptRuntime::String(std::to_string(second))});
    KorvoConsoleBroker::SendCommand(Texts::kCrewCommand, argument);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::StartGuantlet()
{
    KorvoConsoleBroker::SendCommand(Texts::kGauntletCommand, Texts::kGauntletStart);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::SeedGuantlet()
{
    KorvoConsoleBroker::SendCommand(Texts::kGauntletCommand, Texts::kGauntletSeed);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Commands::EndGuantlet()
{
    KorvoConsoleBroker::SendCommand(Texts::kGauntletCommand, Texts::kGauntletEnd);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

void RegisterCommandsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Commands>(kAutomationNamespace, "Commands")
        .Method<&Commands::SkipTutorial>("SkipTutorial")
        .Method<&Commands::StartGuantlet>("StartGuantlet")
        .Method<&Commands::SeedGuantlet>("SeedGuantlet")
        .Method<&Commands::EndGuantlet>("EndGuantlet");
}
}
