#include "game/features/arena/gauntlet/GauntletMessages.h"

#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"

#include "Runtime/ScriptApi/Logging.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace RequestText = Protocol::GauntletRequest;
namespace RequestKey = Protocol::GauntletMember;
namespace RequestContestKey = Protocol::ContestMember;

Ref<Array<String>> GauntletParameters(std::initializer_list<std::string> texts)
{
    const Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const std::string& text : texts)
        (*kvp)[i++] = String(text);
    return kvp;
}

std::string FlagText(bool value) { return value ? RequestText::kTrue : RequestText::kFalse; }
std::string IdText(int32_t gauntletId) { return std::to_string(gauntletId); }

Ref<NetMsg> GetGauntlet(const char* path, int32_t gauntletId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(path), std::move(onSuccess), std::move(onError), GauntletParameters({RequestKey::kGauntletId, IdText(gauntletId)}));
}
}

Ref<NetMsg> GauntletMessages::Status(int32_t gauntletId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetGauntlet(RequestText::kStatusPath, gauntletId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> GauntletMessages::YourRankings(int32_t gauntletId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetGauntlet(RequestText::kYourRankingsPath, gauntletId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> GauntletMessages::TopRankings(int32_t gauntletId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetGauntlet(RequestText::kTopRankingsPath, gauntletId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> GauntletMessages::EnterCrewContestGauntlet(int32_t gauntletId, const std::array<int32_t, 5>& crewIds, CallbackDelegate onSuccess,
                                                       CallbackDelegate onError)
{
    const Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(2 + 2 * crewIds.size());
    (*kvp)[0] = String(RequestKey::kGauntletId);
    (*kvp)[1] = String(IdText(gauntletId));
    for (size_t slot = 0; slot < crewIds.size(); ++slot)
    {
        (*kvp)[2 + 2 * slot] = String(RequestText::kEnterCrewKeys[slot]);
        (*kvp)[3 + 2 * slot] = String(std::to_string(crewIds[slot]));
    }
    return NetMsg::Post(String(RequestText::kEnterCrewContestPath), std::move(onSuccess), std::move(onError), kvp);
}

Ref<NetMsg> GauntletMessages::ExecuteCrewContest(int32_t gauntletId, int32_t crewId, int32_t opponentId, int32_t opponentCrewId, bool flag,
                                                 CallbackDelegate onSuccess, CallbackDelegate onError)
{
    // The reveal reads six rolls and flags a side: a shorter answer is refused here, before any
    // screen reads it.
    const CallbackDelegate checked = CallbackDelegate::From([onSuccess, onError](Ref<NetMsgResponse> response) {
        const Ref<CrewContestResults> results = ScriptRuntime::New<CrewContestResults>();
        if (response)
            response->DeserializeInto(RequestContestKey::kResults, results.Get());
        if (!results->IsComplete())
        {
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Protocol::GauntletText::kShortResults).Get()));
            if (onError)
                onError(response);
            return;
        }
        if (onSuccess)
            onSuccess(response);
    });
    return NetMsg::Post(String(RequestText::kExecuteCrewContestPath), checked, std::move(onError),
                        GauntletParameters({RequestKey::kGauntletId, IdText(gauntletId), RequestContestKey::kCrewId, std::to_string(crewId), RequestText::kOpponentId,
                                    std::to_string(opponentId), RequestText::kOpponentCrewId, std::to_string(opponentCrewId), RequestText::kContestFlag,
                                    FlagText(flag)}));
}

Ref<NetMsg> GauntletMessages::RefreshOpponentPoolAndReviveCrew(int32_t gauntletId, bool paid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(RequestText::kRefreshOpponentPoolPath), std::move(onSuccess), std::move(onError),
                        GauntletParameters({RequestKey::kGauntletId, IdText(gauntletId), RequestText::kPaid, FlagText(paid)}));
}

Ref<NetMsg> GauntletMessages::ReviveAfterCrewContestLoss(int32_t gauntletId, int32_t crewId, bool preserveStreak, CallbackDelegate onSuccess,
                                                         CallbackDelegate onError)
{
    return NetMsg::Post(String(RequestText::kReviveAfterLossPath), std::move(onSuccess), std::move(onError),
                        GauntletParameters({RequestKey::kGauntletId, IdText(gauntletId), RequestContestKey::kCrewId, std::to_string(crewId), RequestText::kPreserveStreak,
                                    FlagText(preserveStreak)}));
}

Ref<NetMsg> GauntletMessages::ClaimRankRewards(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    GauntletClassState::Get().needsUpdate = true;
    return NetMsg::Get(String(RequestText::kClaimRankRewardsPath), std::move(onSuccess), std::move(onError), ScriptRuntime::NewArray<String>(0));
}
}
