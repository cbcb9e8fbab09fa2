// The fleet, squadron and starbase commands: the hub and starbase panels, the enrollment state,
// squadron eligibility, fleet-activity progress through the admin API and the squadron operations.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/config/Config.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/NumberText.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <map>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace FleetTexts = Protocol::Admin::Fleet;
void LogInfo(const std::string& line) { ReravUveruv::Debug::Log(Ref<::ScriptingObject>(String(line).Get())); }
void LogError(const std::string& line) { ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(String(line).Get())); }

CallbackDelegate SquadronInfoLine(const char* line)
{
    return CallbackDelegate::From([line](Ref<NetMsgResponse>) { LogInfo(line); });
}
CallbackDelegate SquadronErrorLine(const char* line)
{
    return CallbackDelegate::From([line](Ref<NetMsgResponse>) { LogError(line); });
}

// The membership record when its id is above 0.
Ref<FleetInfo> JoinedRecord(const Ref<FleetInfo>& record) { return record && record->id > 0 ? record : nullptr; }

// The three enrollment words, in the order open, restricted, closed.
std::string EnrollmentWordOf(int32_t state) { return BasicFleetInfo::EntrollmentIntToString(state).ToUTF8(); }
bool IsEnrollmentWord(const std::string& word)
{
    for (int32_t state : {1, 0, 2})
        if (word == EnrollmentWordOf(state))
            return true;
    return false;
}

// The squadron listing of a search or list reply.
struct SquadronListingTexts
{
    const char* headerPrefix;
    const char* entryPrefix;
    const char* nothing;
};
CallbackDelegate SquadronListing(SquadronListingTexts texts)
{
    return CallbackDelegate::From([texts](Ref<NetMsgResponse> response) {
        const Ref<SearchSquadResponse> reply = ScriptRuntime::New<SearchSquadResponse>();
        if (response)
            response->DeserializeInto(reply.Get());
        const int32_t count = reply->squads ? reply->squads->Count() : 0;
        if (count == 0)
        {
            LogInfo(texts.nothing);
            return;
        }
        LogInfo(texts.headerPrefix + std::to_string(count) + FleetTexts::kHeaderSuffix);
        for (int32_t i = 0; i < count; ++i)
        {
            const Ref<FleetDetails> entry = (*reply->squads)[i];
            const std::string id = entry ? std::to_string(entry->id) : "0";
            const std::string name = entry ? entry->name.ToUTF8() : "";
            const std::string enrollment = entry ? entry->enrollment.ToUTF8() : "";
            LogInfo(texts.entryPrefix + std::to_string(i) + FleetTexts::kEntrySeparator + id + FleetTexts::kEntrySeparator + name +
                 FleetTexts::kEntrySeparator + enrollment);
        }
    });
}
}

String TolvariCommands::FleetV2Command(const ConsoleArguments&)
{
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->GotoPanel(ScriptRuntime::ClassOf<FleetHubPanel>());
    return String(FleetTexts::kPanelOpened);
}

String TolvariCommands::Starbase(const ConsoleArguments&)
{
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->GotoPanel(ScriptRuntime::ClassOf<StarbaseMainPanel>());
    return String(FleetTexts::kPanelOpened);
}

String TolvariCommands::FleetEStateCommand(const ConsoleArguments& arguments)
{
    const String usage(std::string(FleetTexts::kEStateUsagePrefix) + OwnHelp("FleetEStateCommand").ToUTF8());
    if (AdminFormat::Count(arguments) != 1)
        return usage;
    // The typed word, trimmed and upper-cased, against each enrollment word in upper case.
    const std::u16string_view typed = ConsoleUpper(TrimText((*arguments)[0])).Units();
    bool known = false;
    for (int32_t state : {1, 0, 2})
        known = known || typed == ConsoleUpper(BasicFleetInfo::EntrollmentIntToString(state)).Units();
    if (!known)
        return usage;
    const Ref<Account> account = Account::get_Instance();
    if (account && account->fleet && account->fleet->id != 0)
    {
        FleetMessages::ChangeEnrollmentState(account->fleet->id, (*arguments)[0], ReplyTo(&TolvariCommands::StandardSuccess),
                                             ReplyTo(&TolvariCommands::StandardFailure));
        return String(FleetTexts::kEStateSent);
    }
    return String(FleetTexts::kEStateNoFleet);
}

String TolvariCommands::FleetEligibilityCommand(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
    {
        FleetMessages::MakeEligible(false);
        return String(FleetTexts::kEligibilityCleared);
    }
    static const std::map<std::string, int> s_Keywords = {{FleetTexts::kEligibleWord, 0}};
    if (s_Keywords.contains(AdminFormat::Word(arguments, 0)))
    {
        FleetMessages::MakeEligible(true);
        return String(FleetTexts::kEligibilitySet);
    }
    return String(FleetTexts::kBadArgument + AdminFormat::Word(arguments, 0) + FleetTexts::kSeparator + OwnHelp("FleetEligibilityCommand").ToUTF8());
}

String TolvariCommands::FleetActivityCommand(const ConsoleArguments& arguments)
{
    try
    {
        const size_t count = AdminFormat::Count(arguments);
        const std::string keyword = count >= 2 ? AdminFormat::Word(arguments, 1) : std::string();
        if (count == 2 && keyword == FleetTexts::kActivityResetWord)
            AdminMessages::ResetFleetActivity((*arguments)[0], ReplyTo(&TolvariCommands::StandardSuccess),
                                              ReplyTo(&TolvariCommands::StandardFailure));
        else if (count == 3 && keyword == FleetTexts::kActivityClaimsWord)
            AdminMessages::SetFleetActivityClaims((*arguments)[0], AdminFormat::Strict((*arguments)[2]),
                                                  ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        else if (count == 3 && keyword == FleetTexts::kActivityContributionWord)
            AdminMessages::SetFleetActivityContribution((*arguments)[0], AdminFormat::Strict((*arguments)[2]),
                                                        ReplyTo(&TolvariCommands::StandardSuccess),
                                                        ReplyTo(&TolvariCommands::StandardFailure));
        else
            return String(FleetTexts::kActivityUsagePrefix + OwnHelp("FleetActivityCommand").ToUTF8());
        return String("");
    }
    catch (...)
    {
        const Ref<ScriptingException> error(ScriptRuntime::ExceptionFromCurrent());
        return String(error->message.ToUTF8() + FleetTexts::kSeparator + HelpFor(String(FleetTexts::kActivityHelpName)).ToUTF8());
    }
}

String TolvariCommands::SquadronOps(const ConsoleArguments& arguments)
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<FleetInfo> fleet = account ? JoinedRecord(account->fleet) : nullptr;
    const Ref<FleetInfo> squadron = account ? JoinedRecord(account->squadron) : nullptr;
    const int64_t playerId = account ? account->playerId : 0;
    const size_t count = AdminFormat::Count(arguments);
    const String usage(FleetTexts::kSquadronUsagePrefix + OwnHelp("SquadronOps").ToUTF8());
    const String sent(FleetTexts::kSquadronSent);

    if (count == 0)
    {
        if (squadron)
            return String(FleetTexts::kShowPrefix + (account->fleet ? account->fleet->toString().ToUTF8() : std::string()) +
                          FleetTexts::kShowSeparator + squadron->toString().ToUTF8());
        if (fleet)
            return String(FleetTexts::kShowPrefix + fleet->toString().ToUTF8());
        return String(FleetTexts::kShowNoFleet);
    }
    const std::string keyword = AdminFormat::Word(arguments, 0);
    if (count == 3 && keyword == FleetTexts::kCreateWord)
    {
        if (squadron)
            return String(FleetTexts::kAlreadyInSquadron);
        if (!fleet)
            return String(FleetTexts::kNotInFleet);
        if (!IsEnrollmentWord(AdminFormat::Word(arguments, 2)))
            return usage;
        FleetMessages::CreateSquad(fleet->id, (*arguments)[1], String(FleetTexts::kCreateDescription), (*arguments)[2],
                                   SquadronInfoLine(FleetTexts::kCreated), SquadronErrorLine(FleetTexts::kCreateFailed));
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kDisbandWord)
    {
        if (!squadron)
            return String(FleetTexts::kNotInSquadron);
        if (!squadron->IsLeader())
            return String(FleetTexts::kNotLeader);
        FleetMessages::DisbandFleet(squadron->id, SquadronInfoLine(FleetTexts::kDisbanded), SquadronErrorLine(FleetTexts::kDisbandFailed));
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kLeaveWord)
    {
        if (!squadron)
            return String(FleetTexts::kNotInSquadron);
        if (squadron->IsLeader())
            return String(FleetTexts::kLeaderCannotLeave);
        FleetMessages::KickOrLeave(squadron->id, playerId, SquadronInfoLine(FleetTexts::kLeft), SquadronErrorLine(FleetTexts::kLeaveFailed));
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kRefreshWord)
    {
        FleetMessages::RefreshFleet();
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kLeadWord)
    {
        FleetMessages::SquadLeader(playerId, CallbackDelegate::From([playerId](Ref<NetMsgResponse> response) {
                                       const Ref<GuildLeaderResponse> leader = ScriptRuntime::New<GuildLeaderResponse>();
                                       if (response)
                                           response->DeserializeInto(Protocol::Fleets::kLeaderboardEntry, leader.Get());
                                       const std::string who = FleetTexts::kLeaderPrefix + std::to_string(playerId);
                                       LogInfo(leader->IsLeader() ? who + FleetTexts::kLeaderMiddle + std::to_string(leader->id) : who + FleetTexts::kLeaderNot);
                                   }),
                                   SquadronErrorLine(FleetTexts::kLeadFailed));
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kSearchWord)
    {
        if (!fleet)
            return String(FleetTexts::kNotInFleet);
        FleetMessages::SearchSquad(fleet->id, FleetTexts::kPageStart, FleetTexts::kPageCount, String(""), String(FleetTexts::kSearchFilter),
                                   SquadronListing({FleetTexts::kSearchHeaderPrefix, FleetTexts::kSearchEntryPrefix, FleetTexts::kSearchNothing}),
                                   SquadronErrorLine(FleetTexts::kSearchFailed));
        return sent;
    }
    if (count == 1 && keyword == FleetTexts::kListWord)
    {
        if (!fleet)
            return String(FleetTexts::kNotInFleet);
        FleetMessages::GetSquads(fleet->id, FleetTexts::kPageStart, FleetTexts::kPageCount,
                                 SquadronListing({FleetTexts::kListHeaderPrefix, FleetTexts::kListEntryPrefix, FleetTexts::kListNothing}),
                                 SquadronErrorLine(FleetTexts::kListFailed));
        return sent;
    }
    if (count == 2 && keyword == FleetTexts::kJoinWord)
    {
        if (!fleet)
            return String(FleetTexts::kNotInFleet);
        // A malformed id raises to whoever ran the command.
        const int64_t squadronId = ParseIntegerText(AdminFormat::Word(arguments, 1), INT64_MIN, INT64_MAX);
        FleetMessages::JoinFleet(squadronId, SquadronInfoLine(FleetTexts::kJoined), SquadronErrorLine(FleetTexts::kJoinFailed));
        return sent;
    }
    return usage;
}
}
