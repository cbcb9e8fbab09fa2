// The event, faction and dispute commands: the captain's events and their points, votes and
// expeditions, the faction reputations and winners, the shuttle count, and the disputes.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/util/Liveness.h"

#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace EventTexts = Protocol::Admin::Events;
using AdminFormat::Arg;
using AdminFormat::Concat;
using AdminFormat::Count;
using AdminFormat::Is;
using AdminFormat::Number;
using AdminFormat::Strict;


// The captain's events as listed by "event list".
String EventList()
{
    std::u16string text(String(EventTexts::kListHeader).Units());
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !captain->events)
        return String(std::u16string_view(text));
    for (int32_t i = 0; i < captain->events->Count(); ++i)
    {
        const Ref<GameEvent> event = (*captain->events)[i];
        if (!event)
            continue;
        text += Concat({Number(event->id), String(EventTexts::kListSeparator), event->name}).Units();
        const Timestamp end = event->get_NextEnd();
        if (event->start.get_SecondsFromNow() > 0.0f)
            text += Concat({String(EventTexts::kStartsIn), event->start.FormatSecondsFromNow()}).Units();
        else if (end.get_SecondsFromNow() > 0.0f)
            text += Concat({String(EventTexts::kEndsIn), end.FormatSecondsFromNow()}).Units();
        else
            text += String(EventTexts::kEnded).Units();
        text += String(EventTexts::kLineEnd).Units();
    }
    return String(std::u16string_view(text));
}
}

Ref<GameEvent> TolvariCommands::ResolveEvent(const String& word)
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return nullptr;
    if (word.IsNull() || word == String(EventTexts::kCurrentEventWord))
        return captain->GetCurrentEvent();
    int32_t id = 0;
    if (AdminFormat::TryRead(word, &id))
        return captain->FindGameEvent(id);
    return nullptr;
}

void TolvariCommands::PrintFactionsToConsole()
{
    Console::Log(String(EventTexts::kFactionsHeader));
    const Ref<Character> captain = Account::get_Captain();
    const auto factions = captain ? captain->factions : nullptr;
    if (!factions || factions->Count() == 0)
    {
        Console::Log(String(EventTexts::kNoFactions));
        return;
    }
    for (int32_t i = 0; i < factions->Count(); ++i)
        if (const Ref<Faction> faction = (*factions)[i])
            Console::Log(AdminFormat::Texts(EventTexts::kFactionRowFormat,
                                            {Number(i + 1), faction->name.IsNull() ? String("") : faction->name, Number(faction->reputation)}));
}

void TolvariCommands::OnReputationResponse(Ref<NetMsgResponse>)
{
    const Ref<TolvariCommands> self(this);
    PrintFactionsToConsole();
    if (IsLive(self))
        asyncCommandInProcess = false;
}

void TolvariCommands::OnDisputeStarted(Ref<NetMsgResponse>) { LogAndLowerFlag({String(EventTexts::kDisputeStarted)}); }

void TolvariCommands::OnDisputeAdvanced(Ref<NetMsgResponse> response)
{
    LogAndLowerFlag({String(EventTexts::kDisputeAdvanced), AdminFormat::BodyText(response)});
}

String TolvariCommands::EventCommand(const ConsoleArguments& arguments)
{
    const size_t count = Count(arguments);
    if (count == 0)
        return OwnHelp("EventCommand");
    const String word = Arg(arguments, 0);
    const auto success = [this] { return ReplyTo(&TolvariCommands::StandardSuccess); };
    const auto failure = [this] { return ReplyTo(&TolvariCommands::StandardFailure); };
    const auto noSuchEvent = [&](const String& eventWord) { return Concat({String(EventTexts::kNoSuchEvent), eventWord}); };

    if (Is(word, EventTexts::kListWord))
        return EventList();
    if (Is(word, EventTexts::kVictoryWord))
    {
        if (count < 3)
            return OwnHelp("EventCommand");
        const Ref<GameEvent> event = ResolveEvent(Arg(arguments, 1));
        if (!event)
            return noSuchEvent(Arg(arguments, 1));
        const int32_t points = Strict(Arg(arguments, 2));
        asyncCommandInProcess = true;
        AdminMessages::GiveEventVictoryPoints(event->instanceId, points, success(), failure());
        return String(EventTexts::kPointsRequested);
    }
    if (Is(word, EventTexts::kSquadWord) && (count < 2 || Is(Arg(arguments, 1), EventTexts::kSquadPointsWord)))
    {
        if (count < 4)
            return OwnHelp("EventCommand");
        const Ref<GameEvent> event = ResolveEvent(Arg(arguments, 2));
        if (!event)
            return noSuchEvent(Arg(arguments, 2));
        const int32_t points = Strict(Arg(arguments, 3));
        asyncCommandInProcess = true;
        AdminMessages::GiveEventSquadPoints(event->instanceId, points, success(), failure());
        return String(EventTexts::kSquadPointsRequested);
    }
    if (Is(word, EventTexts::kCommunalWord))
    {
        if (count < 4)
            return OwnHelp("EventCommand");
        const Ref<GameEvent> event = ResolveEvent(Arg(arguments, 1));
        if (!event)
            return noSuchEvent(Arg(arguments, 1));
        const int32_t points = Strict(Arg(arguments, 3));
        asyncCommandInProcess = true;
        AdminMessages::GiveEventCommunalGoalPoints(event->instanceId, Arg(arguments, 2), points, success(), failure());
        return String(EventTexts::kPointsRequested);
    }
    if (Is(word, EventTexts::kVoteWord))
    {
        if (count < 3)
            return OwnHelp("EventCommand");
        // Four words name the event; otherwise the vote and number follow the keyword.
        const bool named = count == 4;
        const Ref<GameEvent> event = named ? ResolveEvent(Arg(arguments, 1)) : ResolveEvent();
        if (!event)
            return String(EventTexts::kNoVoteEvent);
        const size_t first = named ? 2 : 1;
        const int32_t points = Strict(Arg(arguments, first + 1));
        asyncCommandInProcess = true;
        AdminMessages::GiveEventVotePoints(event->instanceId, Arg(arguments, first), points, success(), failure());
        return String(EventTexts::kVotePointsRequested);
    }
    if (Is(word, EventTexts::kPlayerVoteWord))
    {
        if (count < 2)
            return OwnHelp("EventCommand");
        const bool named = count == 3;
        const Ref<GameEvent> event = named ? ResolveEvent(Arg(arguments, 1)) : ResolveEvent();
        if (!event)
            return String(EventTexts::kNoVoteEvent);
        const int32_t points = Strict(Arg(arguments, named ? 2 : 1));
        asyncCommandInProcess = true;
        const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
        AdminMessages::GiveEventVotePointsForPlayer(event->instanceId, points, CallbackDelegate::From([weak, event](Ref<NetMsgResponse> response) {
            const Ref<TolvariCommands> commands = weak.Lock();
            if (IsLive(commands))
                commands->OnPlayerVoteGiven(event, response);
        }), failure());
        return String(EventTexts::kPlayerVoteRequested);
    }
    const bool speedup = Is(word, EventTexts::kSpeedupWord);
    if (speedup || Is(word, EventTexts::kAbandonWord))
    {
        const Ref<GameEvent> event = count > 1 ? ResolveEvent(Arg(arguments, 1)) : ResolveEvent();
        if (!event)
            return String(EventTexts::kNoExpeditionEvent);
        asyncCommandInProcess = true;
        if (speedup)
        {
            EventMessages::SpeedupExpeditionAttempt(event->instanceId, event->openedPhaseIndex, success(), failure());
            return String(EventTexts::kSpeedupRequested);
        }
        EventMessages::DestroyExpeditionAttempt(event->instanceId, event->openedPhaseIndex, success(), failure());
        return String(EventTexts::kAbandonRequested);
    }
    return Concat({String(EventTexts::kBadEventWord), word});
}

void TolvariCommands::OnPlayerVoteGiven(const Ref<GameEvent>& event, Ref<NetMsgResponse> response)
{
    const Ref<Phase> phase = event->CurrentPhase();
    const Ref<ExpeditionContent> content = phase ? event->GetPhaseContentStrict<ExpeditionContent>(phase->index) : nullptr;
    const Ref<Character> captain = Account::get_Captain();
    // Without an expedition to go on with, the reply is all there is.
    if (!content || content->voteOpen || !captain)
    {
        StandardSuccess(response);
        return;
    }
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    captain->FindOrFetchMissionLockUI(content->missionId, Character::MissionCallback::From([weak, response](Ref<Mission> mission) {
        if (mission && mission->currentQuest)
            mission->currentQuest->Resume({});
        const Ref<TolvariCommands> commands = weak.Lock();
        if (IsLive(commands))
            commands->StandardSuccess(response);
    }), Character::MissionCallback::From([weak](Ref<Mission>) {
        // The fetch failed and showed its error: a waiting script goes on.
        if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
            commands->asyncCommandInProcess = false;
    }));
}

String TolvariCommands::ExpireFactionWinnerCommand(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 1)
        return OwnHelp("ExpireFactionWinnerCommand");
    const int32_t number = Strict(Arg(arguments, 0));
    asyncCommandInProcess = true;
    AdminMessages::ExpireFactionWinners(number, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(EventTexts::kExpireRequested);
}

String TolvariCommands::Reputation(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 2)
    {
        PrintFactionsToConsole();
        return String("");
    }
    const int32_t amount = Strict(Arg(arguments, 1));
    asyncCommandInProcess = true;
    AdminMessages::ModifyReputation(Arg(arguments, 0), amount, ReplyTo(&TolvariCommands::OnReputationResponse),
                                    ReplyTo(&TolvariCommands::StandardFailure));
    return String(EventTexts::kChangeRequested);
}

String TolvariCommands::OverrideCompletedShuttleMissionCount(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 2)
        return String("");
    const int32_t shuttles = Strict(Arg(arguments, 1));
    asyncCommandInProcess = true;
    AdminMessages::OverrideCompletedShuttleMissionCount(Arg(arguments, 0), shuttles, ReplyTo(&TolvariCommands::StandardSuccess),
                                                        ReplyTo(&TolvariCommands::StandardFailure));
    return String(EventTexts::kChangeRequested);
}

String TolvariCommands::StartDispute(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("StartDispute");
    asyncCommandInProcess = true;
    AdminMessages::StartDispute(Arg(arguments, 0), ReplyTo(&TolvariCommands::OnDisputeStarted), ReplyTo(&TolvariCommands::StandardFailure));
    return String("");
}

String TolvariCommands::AdvanceDispute(const ConsoleArguments& arguments)
{
    const size_t count = Count(arguments);
    if (count < 2)
        return OwnHelp("AdvanceDispute");
    const String dispute = Arg(arguments, 0);
    const String mode = Arg(arguments, 1);
    const CallbackDelegate failure = ReplyTo(&TolvariCommands::StandardFailure);
    if (Is(mode, EventTexts::kPointsMode))
    {
        if (count < 4)
            return OwnHelp("AdvanceDispute");
        const int32_t points = Strict(Arg(arguments, 3));
        asyncCommandInProcess = true;
        AdminMessages::GiveDisputePoints(dispute, Arg(arguments, 2), points, ReplyTo(&TolvariCommands::OnDisputeAdvanced), failure);
        return String("");
    }
    if (Is(mode, EventTexts::kCompleteMissionsMode))
    {
        // No flag: a script does not wait for this one.
        AdminMessages::CompleteDisputeMissions(dispute, ReplyTo(&TolvariCommands::OnDisputeAdvanced), failure);
        return String("");
    }
    if (Is(mode, EventTexts::kLeaderboardMode))
    {
        if (count < 3)
            return OwnHelp("AdvanceDispute");
        const int32_t score = Strict(Arg(arguments, 2));
        asyncCommandInProcess = true;
        AdminMessages::SetDisputeLeaderboardScore(dispute, score, ReplyTo(&TolvariCommands::OnDisputeAdvanced), failure);
        return String("");
    }
    return Concat({String(EventTexts::kBadModeWord), mode});
}

String TolvariCommands::SkipDispute(const ConsoleArguments& arguments)
{
    asyncCommandInProcess = true;
    if (Count(arguments) == 0)
    {
        AdminMessages::SkipDispute(String(), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(EventTexts::kSkipCurrentDispute);
    }
    AdminMessages::SkipDispute(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return Concat({String(EventTexts::kSkipDisputePrefix), Arg(arguments, 0)});
}
}
