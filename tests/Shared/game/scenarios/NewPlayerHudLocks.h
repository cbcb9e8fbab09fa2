#pragma once
// The new player's HUD below level kNewPlayerFeatureLevel: the configuration gates the arena, the
// fleets, the shuttles and the gauntlet at that level, and the account's environment turns the
// arena and the gauntlet on, so each of the four HUD controls shows its lock and, tapped, the
// locked-feature error.
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ResultsProtocol.h"

#include <string>

namespace GameTests
{
inline constexpr int kNewPlayerFeatureLevel = 6;
inline constexpr const char* kNewPlayerLockedFeatures[] = {Game::Protocol::CaptainText::kShipMatchFeature,
                                                          Game::Protocol::AccountMember::kFleetsFeature,
                                                          Game::Protocol::Results::kShuttlesFeature,
                                                          Game::Protocol::AccountMember::kGauntletFeature};

// The members the new player's environment adds to the account's, each led by a comma.
inline std::string NewPlayerEnvironmentMembers()
{
    namespace Env = Game::Protocol::Environment;
    return std::string(",\"") + Env::kArenaEnabled + "\":true,\"" + Env::kGauntletEnabled + "\":true";
}
}
