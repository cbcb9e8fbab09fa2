#pragma once
// CadetChallengesTests: buys more cadet challenge tickets, and plays the first mission of the
// current cadet challenge through its away-team dispute with crew granted for that challenge.

#include "game/automation/pages/ConflictPages.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
namespace CadetChallengesTexts
{
inline constexpr char kCategory[] = "Cadet Challenge";
// A mission type name holding it grants the challenge's crew one step further.
inline constexpr char kEliteMarker[] = "Elite";
inline constexpr int32_t kEliteValue = 3;
inline constexpr int32_t kStandardValue = 2;
inline constexpr int32_t kCrewLevel = 100;
inline constexpr int32_t kPremiumGrant = 250;
inline constexpr int32_t kTicketsPerPurchase = 6;
inline constexpr int32_t kTicketPauseLimit = 15;
inline constexpr int32_t kQuestCountdown = 30;
inline constexpr float kClickTimeout = 20.0f;
inline constexpr char kTicketsTimeout[] = "The cadet ticket count did not change within 16 seconds of the purchase.";
inline constexpr char kTicketsChanged[] = "Buying cadet tickets adds {0}: the count went from {1} to {2}.";
inline constexpr char kNoQuest[] = "The cadet challenge's dispute showed no quest within 31 seconds.";
}

// (mission type name, quest title) of one challenge.
using ChallengeKey = std::pair<std::string, std::string>;

class CadetChallengesTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CadetChallengesTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    // Filled once by SetUpClass: three crew requests for each of the five challenges.
    std::vector<std::pair<ChallengeKey, CrewRequest>> challengeCrew;

    IEnumeratorRef SetUpClass();
    IEnumeratorRef SetUp();
    IEnumeratorRef Challenge_Tickets_CanPurchase();
    IEnumeratorRef Challenge_FirstMission_CanComplete();

    // The crew requests of the entries for the challenge, in order.
    std::vector<CrewRequest> CrewFor(const std::string& missionTypeName, const std::string& questTitle) const;
};

void RegisterCadetChallengesTestsClasses(ScriptRuntime::ImageBuilder& image);
}
