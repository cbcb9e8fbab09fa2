#pragma once
// The dictionary analytics events waiting in the batch (no analytics server is set in these tests,
// so nothing is posted), read by their keys.

#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/CustomEvent.h"

#include <string>
#include <vector>

namespace GameTests
{
inline size_t PendingEventCount() { return Game::CustomEventBatchManager::Batch().size(); }
// The text under the key of the pending event at the index; "" when absent.
inline std::string PendingEventText(size_t index, const char* key)
{
    const std::vector<Game::Json::Value>& batch = Game::CustomEventBatchManager::Batch();
    if (index >= batch.size() || !batch[index].IsDict() || !batch[index].AsDict()->ContainsKey(key))
        return std::string();
    const Game::Json::Value value = batch[index].AsDict()->get_Item(key);
    return value.IsText() ? std::string(value.AsText()) : std::string();
}
inline std::string LastPendingEventText(const char* key) { return PendingEventText(PendingEventCount() - 1, key); }
}
