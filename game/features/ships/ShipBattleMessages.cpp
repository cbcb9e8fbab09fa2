#include "game/features/ships/ShipBattleMessages.h"

#include "game/core/protocol/ShipBattleProtocol.h"

#include <string>

namespace Game
{
namespace Path = Protocol::ShipBattleRequest;
using ScriptRuntime::String;

namespace
{
Ref<Array<String>> Pairs(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    size_t i = 0;
    for (const auto& [key, value] : pairs)
    {
        (*kvp)[i++] = String(key);
        (*kvp)[i++] = String(value);
    }
    return kvp;
}
}

void ShipBattleMessages::Create(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kCreatePath), std::move(onSuccess), std::move(onError), Pairs({}));
}

void ShipBattleMessages::CreateForArchetype(String archetype, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kCreatePath), std::move(onSuccess), std::move(onError), Pairs({{Path::kArchetypeParam, archetype.ToUTF8()}}));
}

void ShipBattleMessages::StartForQuest(int32_t questId, int32_t mastery, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kQuestPath), std::move(onSuccess), std::move(onError),
                 Pairs({{Path::kIdParam, std::to_string(questId)}, {Path::kMasteryParam, std::to_string(mastery)}}));
}

void ShipBattleMessages::StartForBossFight(int32_t bossFightId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kBossPath), std::move(onSuccess), std::move(onError), Pairs({{Path::kIdParam, std::to_string(bossFightId)}}));
}

void ShipBattleMessages::CreateForId(int32_t id, int32_t secondId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kIdBattlePath))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(Path::kIdParam), id)
        ->Param(String(Path::kSecondIdParam), secondId)
        ->Send();
}

void ShipBattleMessages::Complete(String result, const std::vector<uint8_t>& log, int32_t elapsedSeconds, CallbackDelegate onSuccess,
                                  CallbackDelegate onError)
{
    Ref<ReravUveruv::Bytes> bytes = ScriptRuntime::NewArray<uint8_t>(log.size());
    for (size_t i = 0; i < log.size(); ++i)
        (*bytes)[i] = log[i];
    NetMsg::Post(String(Path::kCompletePath))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(Path::kResultParam), result)
        ->Param(String(Path::kElapsedParam), elapsedSeconds)
        ->Param(String(Path::kFormatParam), String(Path::kFormatValue))
        ->AddBinaryData(String(Path::kLogParam), bytes, String(Path::kLogContentType))
        ->Send();
}

void ShipBattleMessages::Resign(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kResignPath), std::move(onSuccess), std::move(onError), Pairs({}));
}

void ShipBattleMessages::ReplayDescription(int32_t questId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(Path::kReplayDescriptionPath), std::move(onSuccess), std::move(onError), Pairs({{Path::kIdParam, std::to_string(questId)}}));
}

void BossFightMessages::Refresh(int32_t bossFightId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(Path::kBossFightPath), std::move(onSuccess), std::move(onError),
                Pairs({{Path::kBossFightIdParam, std::to_string(bossFightId)}}));
}

void BossFightMessages::RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(String(Path::kBossFightsPath), std::move(onSuccess), std::move(onError), Pairs({}));
}
}
