#include "game/features/arena/gauntlet/Gauntlet.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <iterator>
#include <string>

namespace Game
{
namespace
{
namespace GMember = Protocol::GauntletMember;
namespace StatusRequest = Protocol::GauntletRequest;
namespace GText = Protocol::GauntletText;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

[[maybe_unused]] const bool s_StateReset = (ScriptRuntime::RegisterResetHook("Gauntlet.classState", &GauntletClassState::Reset), true);

void LogGauntletError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

// Whole seconds from now through the 32-bit overload; loaded only, like every server moment.
void SerializeSecondsFromNow(IStreamSerializer& stream, const char* key, Timestamp& moment)
{
    if (!stream.isLoading())
        return;
    int32_t seconds = 0;
    if (stream.Serialize(key, seconds))
        moment = Timestamp::FromOffset(float(seconds));
}

// By value: a callback may replace the field it came from while it runs.
void RunCallback(const Gauntlet::GauntletCallback callback)
{
    if (callback)
        callback();
}
}

// [SECTION] Class-wide state

GauntletClassState& GauntletClassState::Get()
{
    static GauntletClassState s_State;
    return s_State;
}

void GauntletClassState::Reset() { Get() = GauntletClassState(); }

// [SECTION] Records

void GauntletOpponent::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GMember::kOpponentId, id);
    stream.Serialize(GMember::kRank, rank);
    stream.Serialize(GMember::kCaption, caption);
    stream.Serialize(GMember::kExtraText, extraText);
    stream.Serialize(GMember::kPoints, pointsForWin);
    stream.Serialize(GMember::kLevel, level);
    stream.Serialize(GMember::kName, name);
    stream.Serialize(GMember::kAvatarImage, avatarImage);
    stream.Serialize(GMember::kOpponentContestData, contestData);
}

void GauntletLeaderBaord::Serialize(IStreamSerializer& stream) { stream.SerializeArray(GMember::kLeaderboard, entries); }

void Gauntlet::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GMember::kDescriptor, descriptor);
    stream.Serialize(GMember::kGauntletId, gauntletId);
    stream.Serialize(GMember::kRank, rank);
    stream.Serialize(GMember::kScore, score);
    ISerializableExtension::SerializeEnum(stream, GMember::kState, state);
    SerializeSecondsFromNow(stream, GMember::kAuxTime, auxTime);
    SerializeSecondsFromNow(stream, GMember::kCrewRefreshTime, crewRefreshTime);
    SerializeSecondsFromNow(stream, GMember::kEndTime, endTime);
    SerializeSecondsFromNow(stream, GMember::kOpenTime, openTime);
    stream.Serialize(GMember::kRefreshCost, refreshCost);
    stream.Serialize(GMember::kReviveCost, reviveCost);
    stream.Serialize(GMember::kPreserveStreakCost, preserveStreakCost);
    stream.Serialize(GMember::kContest, contest);
    stream.Serialize(GMember::kWinStreak, winStreak);
    stream.Serialize(GMember::kJackpotCrew, jackpotCrewSymbol);
    stream.SerializeArray(GMember::kOpponents, opponents);

    GauntletClassState::Get().needsUpdate = false;
    if (UIMgr::get_exists())
        if (const Ref<HUD> hud = UIMgr::get_Instance()->FindPanel<HUD>(); hud && hud->gauntletMarker)
            hud->gauntletMarker->UpdatePips(GetHudPipCount());
    timerResetPending = false;
}

// [SECTION] Rules

int32_t Gauntlet::GetHudPipCount() const
{
    switch (state)
    {
    case GauntletState::Running:
        return CountActiveGauntletCrew();
    case GauntletState::Ended:
    case GauntletState::EndedFanfare:
        return 1;
    default:
        return 0;
    }
}

int32_t Gauntlet::CountActiveGauntletCrew() const
{
    if (!contest || !contest->crew)
        return 0;
    int32_t count = 0;
    for (size_t i = 0; i < contest->crew->GetLength(); ++i)
    {
        const Ref<ContestCrew> member = (*contest->crew)[i];
        // A member without skills is bad input: it cannot fight, so it does not count.
        if (!member || member->disabled || member->debuff > 0 || !member->skills || member->skills->GetLength() == 0)
            continue;
        const Ref<ContestCrewSkill> first = (*member->skills)[0];
        if (first && first->minProficiency > 0)
            ++count;
    }
    return count;
}

bool Gauntlet::CanPreserveStreak() const { return winStreak == 0 && GauntletClassState::Get().previousStreak != 0; }

Ref<Cost> Gauntlet::GetPostLossReviveCost() const { return CanPreserveStreak() ? preserveStreakCost : reviveCost; }

bool Gauntlet::HasOpponents() const { return opponents && opponents->GetLength() > 0; }

void Gauntlet::ChooseOpponent(int32_t opponentId)
{
    GauntletClassState& shared = GauntletClassState::Get();
    if (!opponents)
    {
        shared.chosenOpponent = nullptr;
        return;
    }
    for (size_t i = 0; i < opponents->GetLength(); ++i)
        if (const Ref<GauntletOpponent> opponent = (*opponents)[i]; opponent && opponent->id == opponentId)
            shared.chosenOpponent = opponent;
}

Ref<CrewAvatar> Gauntlet::GetJackPotAvatar()
{
    if (jackpotCrewSymbol.IsNull())
        jackpotCrewSymbol = String(GText::kDefaultJackpotSymbol);
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->crewAvatars)
        return nullptr;
    for (int32_t i = 0; i < account->crewAvatars->Count(); ++i)
        if (const Ref<CrewAvatar> avatar = (*account->crewAvatars)[i]; avatar && avatar->symbol == jackpotCrewSymbol)
            return avatar;
    LogGauntletError(FormatLogLine(GText::kNoJackpotAvatar, {jackpotCrewSymbol.ToUTF8()}));
    return nullptr;
}

// [SECTION] Leaderboard and avatars

void Gauntlet::GetLeaderBoard(GauntletCallback callback, bool top)
{
    leaderboardCallback = callback;
    const Ref<Gauntlet> self(this);
    const CallbackDelegate onSuccess = CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->ReadLeaderBaord(response); });
    const CallbackDelegate onError = ErrorPanel::StandardErrorCallback();
    if (top)
        GauntletMessages::TopRankings(gauntletId, onSuccess, onError);
    else
        GauntletMessages::YourRankings(gauntletId, onSuccess, onError);
}

void Gauntlet::ReadLeaderBaord(Ref<NetMsgResponse> response)
{
    const Ref<GauntletLeaderBaord> board = New<GauntletLeaderBaord>();
    if (response)
        response->DeserializeInto(board.Get());
    leaderboard = board;
    RunCallback(leaderboardCallback);
    // The callback may have replaced the captain's gauntlets: look them up again.
    const Ref<Account> account = Account::get_Instance();
    const Ref<Gauntlet> active = Active();
    if (!account || !active || !board->entries)
        return;
    for (size_t i = 0; i < board->entries->GetLength(); ++i)
        if (const Ref<LeaderboardEntry> entry = (*board->entries)[i]; entry && entry->dbid == account->playerId)
        {
            active->rank = entry->rank;
            active->score = entry->score;
        }
}

void Gauntlet::initialize(GauntletCallback callback)
{
    if (avatarsFetching)
    {
        readyCallback += callback; // waits for the same avatars as the earlier caller
        return;
    }
    readyCallback = callback;
    if (!avatarsChecked)
    {
        avatarsChecked = true;
        const Ref<Account> account = Account::get_Instance();
        if (account && (!account->crewAvatars || account->crewAvatars->Count() == 0))
        {
            const Ref<Gauntlet> self(this);
            avatarsFetching = true;
            CharacterMessages::GetCrewAvatars(CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->AccountPopulateAvatars(response); }),
                                              CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                                                  self->avatarsFetching = false;
                                                  ErrorPanel::DoStandardError(response);
                                                  // The gauntlet itself is fresh: its screens draw without avatars.
                                                  RunCallback(self->readyCallback);
                                              }));
            return;
        }
    }
    RunCallback(callback);
}

void Gauntlet::AccountPopulateAvatars(Ref<NetMsgResponse> response)
{
    avatarsFetching = false;
    if (const Ref<Account> account = Account::get_Instance())
    {
        account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        const Ref<ListResponse> list = New<ListResponse>();
        if (response)
            response->DeserializeInto(list.Get());
        // An answer without a list leaves the account with none, and the caller still goes on.
        for (int32_t i = 0; list->crewAvatars && i < list->crewAvatars->Count(); ++i)
            account->crewAvatars->Add((*list->crewAvatars)[i]);
    }
    RunCallback(readyCallback);
}

// [SECTION] The status cycle

void Gauntlet::timerReset(GauntletCallback callback, int32_t unlockOnError)
{
    if (timerResetPending)
        return;
    timerResetPending = true;
    UpdateGauntlet(callback, unlockOnError);
}

void Gauntlet::UpdateGauntlet(GauntletCallback callback, int32_t unlockOnError)
{
    GauntletClassState& shared = GauntletClassState::Get();
    if (!shared.needsUpdate)
    {
        const Ref<Gauntlet> active = Active();
        if (!active || active->state != GauntletState::Running || active->endTime.get_IsComplete() || active->crewRefreshTime.get_IsComplete())
            shared.needsUpdate = true;
    }
    if (!shared.needsUpdate)
    {
        RunCallback(callback);
        return;
    }
    // A cycle that overlaps one in flight waits for the same answer rather than dropping the
    // earlier caller.
    shared.pendingCallback += callback;
    ++shared.statusRequestsInFlight;
    const bool unlock = unlockOnError == 1;
    GauntletMessages::Status(StatusRequest::kCurrentGauntletId, CallbackDelegate::From([](Ref<NetMsgResponse> response) { StatusResponse(response); }),
                             CallbackDelegate::From([unlock](Ref<NetMsgResponse> response) {
                                 GauntletClassState& state = GauntletClassState::Get();
                                 if (state.statusRequestsInFlight > 0 && --state.statusRequestsInFlight == 0)
                                     state.pendingCallback = nullptr; // these callers end in the error display
                                 if (unlock)
                                     ErrorPanel::DoStandardErrorUnlockUI(response);
                                 else
                                     ErrorPanel::DoStandardError(response);
                             }));
}

void Gauntlet::StatusResponse(Ref<NetMsgResponse>)
{
    GauntletClassState& shared = GauntletClassState::Get();
    if (shared.statusRequestsInFlight > 0)
        --shared.statusRequestsInFlight;
    const GauntletCallback callback = shared.pendingCallback;
    shared.pendingCallback = nullptr;
    if (const Ref<Gauntlet> active = Active())
        active->initialize(callback);
    else
        RunCallback(callback); // no gauntlet after the answer: the caller still completes
}

Ref<GauntletOpponent> Gauntlet::GetChosenOpponent() { return GauntletClassState::Get().chosenOpponent; }

Ref<Gauntlet> Gauntlet::Active()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->character ? account->character->ActiveGauntlet() : nullptr;
}

Ref<ImageRef> Gauntlet::LootBox(int32_t kind) { return RankReward::LootBoxImage(kind); }

String Gauntlet::LootBoxName(int32_t kind) { return LanguageManager::Get(String(GText::kLootBoxNamePrefix + std::to_string(kind))); }

void RegisterGauntletClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterContestClasses(image);
    image.Class<GauntletOpponent>("", "GauntletOpponent")
        .Field("id", &GauntletOpponent::id)
        .Field("rank", &GauntletOpponent::rank)
        .Field("pointsForWin", &GauntletOpponent::pointsForWin)
        .Field("level", &GauntletOpponent::level)
        .Field("name", &GauntletOpponent::name);
    image.Class<GauntletLeaderBaord>("", "GauntletLeaderBaord");
    image.Class<Gauntlet>("", "Gauntlet")
        .Field("gauntletId", &Gauntlet::gauntletId)
        .Field("rank", &Gauntlet::rank)
        .Field("score", &Gauntlet::score)
        .Field("winStreak", &Gauntlet::winStreak)
        .Field("jackpotCrewSymbol", &Gauntlet::jackpotCrewSymbol);
}
}
