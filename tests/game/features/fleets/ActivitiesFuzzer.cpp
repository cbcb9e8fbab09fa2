// Arbitrary bytes chosen by their first byte: even, the rest is a saved viewed-buffs text through
// the starbase's reader; odd, JSON loaded as a contributions reply and as a fleet activity. A
// rejected text leaves the viewed list as it was, and every milestone marker and the bar stay
// finite within the bar.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/starbase/StarbaseScreens.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void CheckFraction(float fraction)
{
    if (!std::isfinite(fraction) || fraction < 0.0f || fraction > 1.0f)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
        if (data[0] % 2 == 0)
        {
            const std::string stored = ScriptRuntime::String(rest).ToUTF8();
            std::vector<ScriptRuntime::String> viewed{ScriptRuntime::String("kept")};
            if (!Game::StarbaseMainPanel::ReadBuffsViewed(stored, viewed) && (viewed.size() != 1 || viewed[0].ToUTF8() != "kept"))
                std::abort();
        }
        else
        {
            using namespace Game;
            const Json::Value json = Json::Read(rest);
            const ScriptRuntime::Ref<FleetActivityContributionsResponse> contributions = ScriptRuntime::New<FleetActivityContributionsResponse>();
            JsonSerializable::Deserialize(contributions.Get(), json, 0);
            const ScriptRuntime::Ref<FleetActivity> activity = ScriptRuntime::New<FleetActivity>();
            JsonSerializable::Deserialize(activity.Get(), json, 0);
            CheckFraction(FleetActivity::BarFill(activity->progress, activity->goal));
            for (int32_t i = 0; activity->milestones && i < activity->milestones->Count(); ++i)
                if (const ScriptRuntime::Ref<FleetActivityMilestone>& milestone = (*activity->milestones)[i])
                    CheckFraction(FleetActivity::MarkerFraction(milestone->threshold, activity->goal));
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
