#pragma once
// The ship battle requests: creating and starting battles, completing one with its log, resigning,
// the replay description, and refreshing boss fights. Failure only reaches the error callback.

#include "game/core/net/NetMsg.h"

#include <cstdint>
#include <vector>

namespace Game
{
class ShipBattleMessages
{
public:
    static void Create(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void CreateForArchetype(ScriptRuntime::String archetype, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void StartForQuest(int32_t questId, int32_t mastery, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void StartForBossFight(int32_t bossFightId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void CreateForId(int32_t id, int32_t secondId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // The result, the elapsed seconds, the log's format number and the log as binary form data.
    static void Complete(ScriptRuntime::String result, const std::vector<uint8_t>& log, int32_t elapsedSeconds, CallbackDelegate onSuccess,
                         CallbackDelegate onError);
    static void Resign(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void ReplayDescription(int32_t questId, CallbackDelegate onSuccess, CallbackDelegate onError);
};

class BossFightMessages
{
public:
    static void Refresh(int32_t bossFightId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError);
};
}
