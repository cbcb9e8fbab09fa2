#pragma once
// The analytics tests' fixture: the game world with the loopback analytics server, the server
// configuration's batch settings, and frames pumped in real time so requests finish.

#include "tests/Shared/game/doubles/AnalyticsServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <memory>
#include <string>

namespace GameTests
{
class AnalyticsTest : public GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The server configuration's batch delay (seconds) and limit (events).
    static void BatchSettings(int32_t delay, int32_t limit);
    // One frame, then a short real pause for the connection threads.
    void Pump();
    // Frames until the server has that many requests; false when it never does.
    bool PumpUntilRequests(size_t count);
    // Frames for that long on the virtual clock (the server's answers keep arriving).
    void PumpFor(double seconds);
    static std::string Stored(const char* key);

    std::unique_ptr<AnalyticsServerDouble> server;
};
}
