#pragma once
// The player model's fixture: the requests' world at 10:30 UTC (day 20,000, local time one hour
// ahead), with the first-load and later-load player fixtures (tests/Shared/game/fixtures) served
// through NetMsg, and loads of single records.

#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

#include <string>

namespace GameTests
{
class PlayerWorld : public NetMsgWorld
{
protected:
    static constexpr double kMidnight = 20000.0 * 86400.0; // a UTC midnight
    static constexpr int32_t kLocalOffset = 3600;

    void SetUp() override;
    void TearDown() override;

    // Now at the UTC time of day (hours, minutes).
    void SetUtcTime(int hours, int minutes) { SetWallTime(kMidnight + hours * 3600.0 + minutes * 60.0, kLocalOffset); }
    // Sends a GET and answers it with the body through the real response path.
    void Exchange(const std::string& body);
    static std::string Fixture(const char* name);
    void LoadFirst() { Exchange(Fixture("first-load-player.json")); }
    void LoadLater() { Exchange(Fixture("later-load-player.json")); }
    static Ref<Game::Account> TheAccount() { return Game::Account::get_Instance(); }
    static Ref<Game::Character> TheCaptain() { return Game::Account::get_Captain(); }
    // Loads the JSON object text into the record, as a nested record load would.
    static void Load(Game::ISerializable& record, const std::string& json, int32_t mode = 0);
    static bool LoadEnergy(Game::Character::ReplayEnergy& energy, const std::string& json);
};
}
