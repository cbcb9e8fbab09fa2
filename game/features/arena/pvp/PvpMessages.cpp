#include "game/features/arena/pvp/PvpMessages.h"

#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipsRecords.h"

#include "Runtime/ScriptApi/Logging.h"

#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace PvpPath = Protocol::ArenaRequest;

Ref<NetMsg> GetForDivision(const char* path, int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(path))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(PvpPath::kDivisionParam), division)
        ->Send();
}
}

Ref<NetMsg> PvpMessages::RewardTimer(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(PvpPath::kRewardTimerPath))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

String PvpMessages::SeatKey(int32_t station)
{
    return String(std::string(PvpPath::kSeatPrefix) + std::to_string(station) + PvpPath::kSeatSuffix);
}

Ref<NetMsg> PvpMessages::SetShipSetup(int32_t division, const Ref<InflatedShipSetup>& setup, CallbackDelegate onSuccess,
                                      CallbackDelegate onError)
{
    const Ref<Ship> ship = setup ? setup->ship : nullptr;
    if (!ship)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Protocol::ArenaText::kSetupWithoutShip).Get()));
        if (onError)
            onError(nullptr);
        return nullptr;
    }
    const Ref<NetMsgBuilder> builder = NetMsg::Post(String(PvpPath::kSetShipSetupPath))
                                           ->OnSuccess(std::move(onSuccess))
                                           ->OnError(std::move(onError))
                                           ->Param(String(PvpPath::kDivisionParam), division)
                                           ->Param(ship->GetObjectTypeName(), ship->id);
    const int32_t stations = ship->battleStations ? int32_t(ship->battleStations->GetLength()) : 0;
    for (int32_t i = 0; i < stations && i < Roster::kSlotCount; ++i)
        if (setup->roster && setup->roster->crew[i])
            builder->Param(SeatKey(i), setup->roster->crew[i]->id);
    return builder->Send();
}

Ref<NetMsg> PvpMessages::Rewards(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kRewardsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::PlayerRank(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kPlayerRankPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::PvpRankings(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kPvpRankingsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::YourRankings(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kYourRankingsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::Opponents(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kOpponentsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::FriendRankings(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kFriendRankingsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::FleetmateRankings(int32_t division, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetForDivision(PvpPath::kFleetmateRankingsPath, division, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> PvpMessages::InspectDefender(int32_t division, int32_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(PvpPath::kInspectDefenderPath))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(PvpPath::kDivisionParam), division)
        ->Param(String(PvpPath::kDefenderParam), playerId)
        ->Send();
}
}
