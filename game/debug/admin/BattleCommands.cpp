// The battle commands: ordinary, boss and fleet-boss battles created by the server, the local test
// battle, the player-versus-player admin functions and the boss fight tools.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>
#include <map>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace BattleTexts = Protocol::Admin::Battle;
// The battle of a start reply; none, with an error line, when it lacks either side's unit or its
// configuration (the battle screen cannot run without them).
Ref<Battle> BattleOf(const Ref<NetMsgResponse>& response)
{
    const Ref<Battle> battle = ScriptRuntime::New<Battle>();
    if (response)
        response->DeserializeInto(Protocol::ShipBattleStart::kBattleMember, battle.Get());
    if (battle->player && battle->enemy && battle->config)
        return battle;
    ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(String(BattleTexts::kNoUnits).Get()));
    return nullptr;
}

// The boss battles' flag and their two background battles.
void MakeBoss(const Ref<Battle>& battle)
{
    battle->fleetBattle = true;
    const auto backgrounds = ScriptRuntime::NewArray<Ref<BackgroundBattle>>(2);
    const char* texts[2][2] = {{BattleTexts::kBackgroundSceneA, BattleTexts::kBackgroundSetupA}, {BattleTexts::kBackgroundSceneB, BattleTexts::kBackgroundSetupB}};
    for (size_t i = 0; i < 2; ++i)
    {
        (*backgrounds)[i] = ScriptRuntime::New<BackgroundBattle>();
        (*backgrounds)[i]->scene = String(texts[i][0]);
        (*backgrounds)[i]->setup = String(texts[i][1]);
    }
    battle->backgroundBattles = backgrounds;
}

// The sub-operation of a ship battle keyword, -1 for none; the table is made once.
int ShipBattleKeyword(const std::string& word)
{
    static const std::map<std::string, int> s_Keywords = [] {
        std::map<std::string, int> table;
        for (size_t i = 0; i < std::size(BattleTexts::kKeywords); ++i)
            table.emplace(BattleTexts::kKeywords[i], int(i));
        return table;
    }();
    const auto found = s_Keywords.find(word);
    return found == s_Keywords.end() ? -1 : found->second;
}

Ref<BossFight> FindBossFight(const String& text)
{
    const int32_t id = AdminFormat::Lenient(text);
    const Ref<Character> captain = Character::Captain();
    if (captain && captain->bossFights)
        for (int32_t i = 0; i < captain->bossFights->Count(); ++i)
            if (const Ref<BossFight> fight = (*captain->bossFights)[i]; fight && fight->id == id)
                return fight;
    return nullptr;
}

String BossFightList()
{
    std::string text = BattleTexts::kListHeader;
    const Ref<Character> captain = Character::Captain();
    if (!captain || !captain->bossFights)
        return String(text);
    for (int32_t i = 0; i < captain->bossFights->Count(); ++i)
    {
        const Ref<BossFight> fight = (*captain->bossFights)[i];
        if (!fight)
            continue;
        text += std::to_string(fight->id) + BattleTexts::kListSeparator;
        text += fight->timestamp.get_IsComplete() ? std::string(BattleTexts::kReady)
                                                  : BattleTexts::kWaiting + fight->timestamp.FormatSecondsFromNow().ToUTF8();
    }
    return String(text);
}
}

String TolvariCommands::ShipBattleCommand(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return OwnHelp("ShipBattleCommand");
    const auto success = ReplyTo(&TolvariCommands::StandardSuccess);
    const auto failure = ReplyTo(&TolvariCommands::StandardFailure);
    switch (ShipBattleKeyword(AdminFormat::Word(arguments, 0)))
    {
    case 0:
    case 1:
    {
        const auto start = ReplyTo(AdminFormat::Word(arguments, 0) == BattleTexts::kKeywords[0] ? &TolvariCommands::OnShipBattleStart
                                                                             : &TolvariCommands::OnShipBossBattleStart);
        asyncCommandInProcess = true;
        if (count > 1)
            ShipBattleMessages::CreateForArchetype((*arguments)[1], start, failure);
        else
            ShipBattleMessages::Create(start, failure);
        return String(BattleTexts::kBattleRequested);
    }
    case 2:
        if (count < 2)
            return String(BattleTexts::kTrafficMissing);
        asyncCommandInProcess = true;
        AdminMessages::GeneratePvpTraffic((*arguments)[1], success, failure);
        return AdminFormat::Texts(BattleTexts::kTrafficFormat, {(*arguments)[1]});
    case 3:
    {
        const bool first = count > 1 && AdminFormat::Word(arguments, 1) == Protocol::AdminApi::kFirstSwitchKey;
        const bool second = count > 2 && AdminFormat::Word(arguments, 2) == Protocol::AdminApi::kSecondSwitchKey;
        asyncCommandInProcess = true;
        AdminMessages::SeedPvpLeaderboards(first, second, success, failure);
        return String(BattleTexts::kSeeding);
    }
    case 4:
        ShipBattlePanel::Open(Battle::MakeTest(), NullQuestContext::get_Instance());
        return String(BattleTexts::kTestBattle);
    case 5:
    {
        if (count < 2)
            return String(BattleTexts::kMissingCount);
        // A malformed count raises to whoever ran the command, before the flag rises.
        const int32_t tickets = AdminFormat::Strict((*arguments)[1]);
        asyncCommandInProcess = true;
        AdminMessages::AddTickets(String(BattleTexts::kTicketKind), tickets, success, failure);
        return AdminFormat::Texts(BattleTexts::kTicketsAddedFormat, {AdminFormat::Number(tickets)});
    }
    case 6:
        asyncCommandInProcess = true;
        AdminMessages::ResetTickets(String(BattleTexts::kTicketKind), success, failure);
        return String(BattleTexts::kResetAndFlush);
    case 7:
    {
        if (const Ref<Character> captain = Character::Captain(); captain && captain->pvpDivisions)
            for (int32_t i = 0; i < captain->pvpDivisions->Count(); ++i)
                if (const Ref<Division> division = (*captain->pvpDivisions)[i])
                    division->rewardTiers = ScriptRuntime::NewArray<Ref<RewardTier>>(0);
        asyncCommandInProcess = true;
        AdminMessages::FlushPvpDefs(success, failure);
        return String(BattleTexts::kResetAndFlush);
    }
    default:
        return String(BattleTexts::kBadKeyword + AdminFormat::Word(arguments, 0) + BattleTexts::kSeparator + OwnHelp("ShipBattleCommand").ToUTF8());
    }
}

String TolvariCommands::FleetBoss(const ConsoleArguments&)
{
    asyncCommandInProcess = true;
    ShipBattleMessages::CreateForArchetype(String(BattleTexts::kFleetBossArchetype), ReplyTo(&TolvariCommands::OnFleetBossBattleStart),
                                           ReplyTo(&TolvariCommands::StandardFailure));
    return String(BattleTexts::kFleetBossRequested);
}

String TolvariCommands::BossFightCommand(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    const String help = HelpFor(String(BattleTexts::kHelpName));
    if (count == 0)
        return help;
    const std::string keyword = AdminFormat::Word(arguments, 0);
    if (keyword == BattleTexts::kListWord)
        return BossFightList();
    if (keyword == BattleTexts::kCreateWord)
    {
        if (count < 2)
            return help;
        const int32_t value = count > 2 ? AdminFormat::Lenient((*arguments)[2]) : 0;
        const String name = count > 3 ? (*arguments)[3] : String(BattleTexts::kDefaultCreateText);
        // The list is worked out again once the fight exists; the console shows it on the next list.
        AdminMessages::CreateBossFight((*arguments)[1], value, name, CallbackDelegate::From([](Ref<NetMsgResponse>) { (void)BossFightList(); }),
                                       ReplyTo(&TolvariCommands::StandardFailure));
        return String(BattleTexts::kCreateRequested);
    }
    if (keyword == BattleTexts::kAttemptWord)
    {
        if (count < 2)
            return help;
        const Ref<BossFight> fight = FindBossFight((*arguments)[1]);
        if (!fight)
            return String(BattleTexts::kNotFound);
        fight->Attempt();
        return String(BattleTexts::kAttempting);
    }
    if (keyword == BattleTexts::kUpdateWord)
    {
        if (count < 3)
            return help;
        const Ref<BossFight> fight = FindBossFight((*arguments)[1]);
        if (!fight)
            return String(BattleTexts::kNotFound);
        const int32_t value = count > 3 ? AdminFormat::Lenient((*arguments)[3]) : 0;
        AdminMessages::UpdateBossFight(fight->id, (*arguments)[2], value, {}, ReplyTo(&TolvariCommands::StandardFailure));
        return String(BattleTexts::kUpdateRequested);
    }
    return String(BattleTexts::kBossBadKeyword + keyword);
}

void TolvariCommands::OnShipBattleStart(Ref<NetMsgResponse> response)
{
    const Ref<TolvariCommands> self(this);
    if (const Ref<Battle> battle = BattleOf(response))
        ShipBattlePanel::Open(battle, NullQuestContext::get_Instance());
    if (IsLive(self))
        asyncCommandInProcess = false;
}

void TolvariCommands::OnShipBossBattleStart(Ref<NetMsgResponse> response)
{
    const Ref<TolvariCommands> self(this);
    if (const Ref<Battle> battle = BattleOf(response))
    {
        MakeBoss(battle);
        ShipBattlePanel::Open(battle, NullQuestContext::get_Instance());
    }
    if (IsLive(self))
        asyncCommandInProcess = false;
}

void TolvariCommands::OnFleetBossBattleStart(Ref<NetMsgResponse> response)
{
    const Ref<TolvariCommands> self(this);
    if (const Ref<Battle> battle = BattleOf(response))
    {
        MakeBoss(battle);
        battle->secondSceneFlag = true;
        ShipBattleBossPanel::Open(battle);
    }
    if (IsLive(self))
        asyncCommandInProcess = false;
}
}
