// The reset, time-offset and progression commands: the server clock's offset, the account and
// feature resets, daily activities, mastery, the next cadet challenge, the daily rewards override,
// debuffs, a dispute opened on a quest, and the error tools.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/DailyActivities.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cmath>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ProgressTexts = Protocol::Admin::Progress;
namespace Api = Protocol::AdminApi;
using AdminFormat::Arg;
using AdminFormat::Concat;
using AdminFormat::Count;
using AdminFormat::Is;
using AdminFormat::Lenient;
using AdminFormat::Number;
using AdminFormat::Strict;


// The device's offset from UTC in whole minutes, truncated toward zero; the two readings are
// rounded to the second so the time between them does not count.
int32_t DeviceUtcOffsetMinutes()
{
    constexpr int64_t kTicksPerSecond = 10000000;
    const int64_t utc = ReravUveruv::SystemClock::get_utcNow().Ticks();
    const int64_t local = ReravUveruv::SystemClock::get_now().Ticks();
    const int64_t seconds = int64_t(std::llround(double(local - utc) / double(kTicksPerSecond)));
    return int32_t(seconds / 60);
}
}

// [SECTION] Clock offset

void TolvariCommands::DoSetUtcOffset(int32_t minutes)
{
    asyncCommandInProcess = true;
    AdminMessages::SetUtcOffset(minutes, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
}

void TolvariCommands::DoAddUtcOffset(int32_t minutes)
{
    asyncCommandInProcess = true;
    AdminMessages::AddUtcOffset(minutes, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
}

String TolvariCommands::SetUtcOffset(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(ProgressTexts::kOffsetUsage);
    const String word = Arg(arguments, 0);
    if (Is(word, ProgressTexts::kResetKeyword))
    {
        const int32_t minutes = DeviceUtcOffsetMinutes();
        DoSetUtcOffset(minutes);
        return AdminFormat::Texts(ProgressTexts::kOffsetResetFormat, {Number(minutes)});
    }
    if (Is(word, ProgressTexts::kBoostWord))
    {
        Ref<Character::BoostWindow> window;
        bool inWindow = false;
        int32_t seconds = -1;
        const Ref<Character> captain = Account::get_Captain();
        if (captain && captain->replayEnergy)
            captain->replayEnergy->NextBoostWindow(window, inWindow, seconds);
        if (inWindow)
            return String(ProgressTexts::kAlreadyInWindow);
        const int32_t minutes = int32_t((int64_t(seconds) + 59) / 60);
        DoAddUtcOffset(minutes);
        return AdminFormat::Texts(ProgressTexts::kOffsetAdvancedFormat, {Number(minutes)});
    }
    int32_t minutes = 0;
    if (!AdminFormat::TryRead(word, &minutes))
        return String(ProgressTexts::kInvalidOffset);
    DoSetUtcOffset(minutes);
    return AdminFormat::Texts(ProgressTexts::kOffsetSetFormat, {Number(minutes)});
}

// [SECTION] Resets

String TolvariCommands::Reset(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
    {
        // No flag: the scene reload ends a running script anyway.
        AdminMessages::Reset(ReplyTo(&TolvariCommands::OnResetComplete), ReplyTo(&TolvariCommands::StandardFailure));
        return String(ProgressTexts::kResetSent);
    }
    const String word = Arg(arguments, 0);
    if (Is(word, Api::kConflictKey))
    {
        asyncCommandInProcess = true;
        AdminMessages::ResetConflicts(ReplyTo(&TolvariCommands::OnResetComplete), ReplyTo(&TolvariCommands::StandardFailure));
        return String(ProgressTexts::kConflictsReset);
    }
    if (Is(word, ProgressTexts::kQuietWord))
    {
        asyncCommandInProcess = true;
        AdminMessages::Reset(ReplyTo(&TolvariCommands::OnQuietResetComplete), ReplyTo(&TolvariCommands::StandardFailure));
        return String(ProgressTexts::kQuietReset);
    }
    return Concat({String(ProgressTexts::kUnknownOption), word});
}

void TolvariCommands::OnResetComplete(Ref<NetMsgResponse>)
{
    const Ref<TolvariCommands> self(this);
    Console::Log(String(Protocol::Admin::kRequestSucceeded));
    ReravUveruv::SceneManagement::SceneManager::LoadScene(String(ProgressTexts::kResetScene), ReravUveruv::SceneManagement::LoadSceneMode::Single);
    // The reload may have taken the component with it.
    if (IsLive(self))
        asyncCommandInProcess = false;
}

void TolvariCommands::OnQuietResetComplete(Ref<NetMsgResponse>)
{
    Account::Reset();
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    LoginMessages::Player(ReplyTo(&TolvariCommands::OnQuietResettSigninSuccess), CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
        ErrorPanel::DoStandardError(response);
        const Ref<TolvariCommands> commands = weak.Lock();
        if (IsLive(commands))
            commands->asyncCommandInProcess = false;
    }));
}

void TolvariCommands::OnQuietResettSigninSuccess(Ref<NetMsgResponse>) { LogAndLowerFlag({String(ProgressTexts::kQuietResetDone)}); }

String TolvariCommands::ResetDailyActivities(const ConsoleArguments& arguments)
{
    int32_t number = 0;
    bool flag = false;
    const size_t count = Count(arguments);
    try
    {
        for (size_t i = 0; i < count; ++i)
        {
            const std::u16string word = AdminFormat::Lowered(Arg(arguments, i));
            if (word == String(Api::kNumberOptionKey).Units())
            {
                number = Strict(AdminFormat::Checked(arguments, ++i));
            }
            else if (word == String(Api::kFlagOptionKey).Units())
                flag = true;
            else
                return Concat({String(ProgressTexts::kUnknownOption), OwnHelp("ResetDailyActivities")});
        }
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        std::u16string text(thrown.GetException() ? thrown.GetException()->message.Units() : std::u16string_view());
        text += String(ProgressTexts::kErrorSeparator).Units();
        text += HelpFor(String(ProgressTexts::kErrorHelpCommand)).Units();
        return String(std::u16string_view(text));
    }
    asyncCommandInProcess = true;
    AdminMessages::ResetDailyActivities(number, flag, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kDailyReset);
}

String TolvariCommands::ResetStarbaseRooms(const ConsoleArguments& arguments)
{
    if (Count(arguments) > 0)
        return String(ProgressTexts::kRoomsUsage);
    const Ref<Account> account = Account::get_Instance();
    const int64_t fleetId = account ? account->GetFleetId() : 0;
    AdminMessages::ClearStarbase(fleetId, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kStarbaseCleared);
}

String TolvariCommands::Replicator(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0 || Arg(arguments, 0).IsNull() || !AdminFormat::StartsWith(ProgressTexts::kResetKeyword, Arg(arguments, 0)))
        return OwnHelp("Replicator");
    asyncCommandInProcess = true;
    AdminMessages::ResetReplicator(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kReplicatorReset);
}

String TolvariCommands::ZelboReset(const ConsoleArguments& arguments)
{
    int32_t number = 0;
    if (Count(arguments) > 0 && !AdminFormat::TryRead(Arg(arguments, 0), &number))
        return String(ProgressTexts::kInvalidNumber);
    asyncCommandInProcess = true;
    AdminMessages::ZelboReset(number, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kZelboReset);
}

// [SECTION] Progression

String TolvariCommands::ForceMastery(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("ForceMastery");
    const String id = Arg(arguments, 0);
    const int32_t level = Count(arguments) > 1 ? Lenient(Arg(arguments, 1)) : 2;
    const int32_t second = Count(arguments) > 2 ? Lenient(Arg(arguments, 2)) : 1;
    asyncCommandInProcess = true;
    AdminMessages::ForceMastery(id, level, second, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(ProgressTexts::kMasteryFormat, {id.IsNull() ? String("") : id, Number(level), Number(second)});
}

String TolvariCommands::GiveDailyActivityProgress(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GiveDailyActivityProgress");
    const int32_t id = Strict(Arg(arguments, 0));
    asyncCommandInProcess = true;
    AdminMessages::GiveDailyActivityProgress(id, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kProgressGiven);
}

String TolvariCommands::ProgressOneTimeDailyActivity(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(ProgressTexts::kActivityUsage);
    const String wanted = Arg(arguments, 0);
    const Ref<Character> captain = Account::get_Captain();
    Ref<DailyActivity> found;
    if (captain && captain->dailyActivities && !wanted.IsNull())
        for (int32_t i = 0; i < captain->dailyActivities->Count(); ++i)
            if (const Ref<DailyActivity> activity = (*captain->dailyActivities)[i]; activity && Number(activity->id) == wanted)
                found = activity;
    if (!found)
        return String(ProgressTexts::kActivityNotFound);
    DailyActivityMessages::ProgressOneTime(found->id);
    return String(ProgressTexts::kActivityProgressed);
}

String TolvariCommands::SetCadetChallenge(const ConsoleArguments& arguments)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Schedule> schedule = captain ? captain->cadetSchedule : nullptr;
    const int32_t entries = schedule && schedule->entries ? schedule->entries->Count() : 0;
    const auto entryText = [&](int32_t i) {
        const Ref<ScheduleEntry> entry = (*schedule->entries)[i];
        const Ref<CadetMissionInfo> info = entry ? schedule->InfoForMission(entry->missionId) : nullptr;
        return info && !info->name.IsNull() ? info->name : String("");
    };
    if (Count(arguments) == 0)
    {
        std::u16string text(String(ProgressTexts::kCadetListHeader).Units());
        text += String(ProgressTexts::kCadetListColumns).Units();
        for (int32_t i = 0; i < entries; ++i)
        {
            text += Number(i).Units();
            text += String(ProgressTexts::kCadetIndexSeparator).Units();
            text += entryText(i).Units();
            text += String(ProgressTexts::kCadetEntryEnd).Units();
        }
        return String(std::u16string_view(text));
    }
    const int32_t index = Strict(Arg(arguments, 0));
    if (index < 0 || index >= entries)
        return AdminFormat::Texts(ProgressTexts::kCadetBadIndexFormat, {Number(index)});
    const Ref<ScheduleEntry> entry = (*schedule->entries)[index];
    schedule->currentMissionId = entry ? entry->missionId : 0;
    // The next cadet entry request carries the override marker.
    captain->requestOption1 = true;
    return AdminFormat::Texts(ProgressTexts::kCadetChosenFormat, {entryText(index)});
}

String TolvariCommands::DailyRewardsOverride(const ConsoleArguments& arguments)
{
    if (Count(arguments) < 3)
        return OwnHelp("DailyRewardsOverride");
    AdminMessages::DailyRewardsOverride(Arg(arguments, 0), Arg(arguments, 1), Arg(arguments, 2),
                                        CallbackDelegate::From([](Ref<NetMsgResponse>) { Console::Log(String(ProgressTexts::kOverrideApplied)); }),
                                        ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kOverrideSent);
}

String TolvariCommands::DailyRewardsIncrementOverride(const ConsoleArguments&)
{
    AdminMessages::DailyRewardsIncrementOverride(
        CallbackDelegate::From([](Ref<NetMsgResponse>) { Console::Log(String(ProgressTexts::kIncrementApplied)); }),
        ReplyTo(&TolvariCommands::StandardFailure));
    return String(ProgressTexts::kOverrideSent);
}

String TolvariCommands::SetDebuffs(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 2)
        return OwnHelp("SetDebuffs");
    const Ref<GameEvent> event = ResolveEvent();
    if (!event)
        return String(ProgressTexts::kNoEvent);
    const Ref<OwnedCrew> crew = FindCrew(Arg(arguments, 0));
    if (!crew)
        return AdminFormat::Texts(ProgressTexts::kDebuffCrewNotFoundFormat, {Arg(arguments, 0).IsNull() ? String("") : Arg(arguments, 0)});
    const int32_t count = Strict(Arg(arguments, 1));
    AdminMessages::SetCrewDebuffs(event->id, crew->id, count, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return Concat({String(ProgressTexts::kDebuffsSet), Number(crew->id)});
}

String TolvariCommands::DisputePanel(const ConsoleArguments& arguments)
{
    if (Count(arguments) < 2)
        return OwnHelp("DisputePanel");
    const int32_t episode = Strict(Arg(arguments, 0));
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Dispute> dispute = captain ? captain->FindDisputeByEpisode(episode) : nullptr;
    if (!dispute)
        return String(ProgressTexts::kNoDispute);
    const ConsoleArguments kept = arguments;
    // The main mission is the intro, else the resolution; the flag says a resolution mission is
    // there, so an index past the intro's quests wraps to its start.
    dispute->Missions(Dispute::MissionPair::From([dispute, kept](Ref<Mission> intro, Ref<Mission> resolution) {
        const Ref<Mission> mission = intro ? intro : resolution;
        const bool flag = bool(resolution);
        const int32_t index = Strict(Arg(kept, 1));
        const int32_t extra = Count(kept) > 2 ? Strict(Arg(kept, 2)) : 0;
        const auto quests = mission ? mission->quests : nullptr;
        const int32_t length = quests ? quests->Count() : 0;
        Ref<ReplayableQuest> quest;
        if (index >= 0 && index < length)
            quest = (*quests)[index];
        else if (flag && index >= length && index - length < length)
            quest = (*quests)[index - length];
        if (quest)
            dispute->OpenUI(quest->id, extra);
    }));
    return String(ProgressTexts::kDisputeOpening);
}

// [SECTION] Errors

String TolvariCommands::CauseError(const ConsoleArguments&)
{
    AdminMessages::CauseError(ReplyTo(&TolvariCommands::StandardSuccess),
                              ErrorPanel::StandardErrorCallback());
    return String("");
}

String TolvariCommands::ForceSeeError(const ConsoleArguments&)
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ErrorPanel> panel = manager ? manager->FindPanel<ErrorPanel>() : nullptr;
    if (!IsLive(panel))
        return String(ProgressTexts::kNoErrorPanel);
    return panel->get_ErrorText().IsNull() ? String("") : panel->get_ErrorText();
}

String TolvariCommands::PrintLastError(const ConsoleArguments&)
{
    if (lastExceptionMessage.IsEmpty())
        return String(ProgressTexts::kNoError);
    Console::Log(lastExceptionMessage);
    return lastExceptionStackTrace.IsNull() ? String("") : lastExceptionStackTrace;
}
}
