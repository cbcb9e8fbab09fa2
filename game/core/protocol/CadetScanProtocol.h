#pragma once
// The texts of the cadet challenges and of scanning: the schedule's and the scan's members, their
// requests and the screens' localisation keys.

namespace Game::Protocol::CadetMember
{
// Today's index and a schedule entry's day share the key.
inline constexpr char kDay[] = "day";
inline constexpr char kEntries[] = "entries";
inline constexpr char kMissions[] = "missions";
inline constexpr char kCurrentMissionId[] = "current_mission_id";
inline constexpr char kCurrentEnd[] = "ends_in";
inline constexpr char kNextMissionId[] = "next_mission_id";
inline constexpr char kNextStart[] = "next_starts_in";
inline constexpr char kMissionId[] = "mission_id";
inline constexpr char kId[] = "id";
inline constexpr char kName[] = "name";
inline constexpr char kNarrator[] = "narrator";
inline constexpr char kDescription[] = "description";
inline constexpr char kNarratorImage[] = "narrator_image";
inline constexpr char kDetails[] = "details";
inline constexpr char kImage[] = "image";
inline constexpr char kSmallImage[] = "small_image";
}

namespace Game::Protocol::CadetRequest
{
inline constexpr char kRefreshPath[] = "/cadet/schedule";
}

namespace Game::Protocol::CadetText
{
inline constexpr const char* kDayNameKeys[7] = {"DAY_SUNDAY", "DAY_MONDAY", "DAY_TUESDAY", "DAY_WEDNESDAY",
                                                "DAY_THURSDAY", "DAY_FRIDAY", "DAY_SATURDAY"};
inline constexpr char kEndsInKey[] = "CADET_ENDS_IN";       // the current challenge ends first
inline constexpr char kStartsInKey[] = "CADET_STARTS_IN";   // the next one starts first
inline constexpr char kCurrentHeadlineKey[] = "CADET_CURRENT_HEADLINE";
inline constexpr char kUpcomingHeadlineKey[] = "CADET_UPCOMING_HEADLINE";
inline constexpr char kNoChallengeKey[] = "CADET_NO_CHALLENGE";
inline constexpr char kTicketSeparator[] = "/"; // between the balance and the maximum
inline constexpr char kLockedMessageKey[] = "FEATURE_LOCKED_LEVEL"; // {0} the unlock level
}

namespace Game::Protocol::ScanMember
{
// The name and description keys are the mission records'.
inline constexpr char kQuestId[] = "quest_id";
inline constexpr char kMissionId[] = "mission_id";
inline constexpr char kDetail[] = "detail";
inline constexpr char kScan[] = "scan";
}

namespace Game::Protocol::ScanRequest
{
inline constexpr char kScanPath[] = "/scan/scan";
inline constexpr char kPremiumScanPath[] = "/scan/speedup";
inline constexpr char kScanWithAdPath[] = "/scan/video";
// The mission's dispute key.
inline constexpr char kDisputeParam[] = "dispute_id";
}

namespace Game::Protocol::ScanText
{
inline constexpr char kScanLabelKey[] = "SCAN";
inline constexpr char kSpeedUpLabelKey[] = "SCAN_SPEED_UP";
inline constexpr char kVideoTextKey[] = "SCAN_VIDEO";
inline constexpr char kVideoIcon[] = "icons/video";
inline constexpr char kConfirmKey[] = "SCAN_CONFIRM";
inline constexpr char kLimitFormatKey[] = "SCAN_LIMIT";          // {0} used, {1} limit
inline constexpr char kLimitReachedKey[] = "SCAN_LIMIT_REACHED"; // {0} limit
inline constexpr char kNothingTitleKey[] = "SCAN_NOTHING_TITLE";
inline constexpr char kNothingMessageKey[] = "SCAN_NOTHING_MESSAGE";
inline constexpr char kEngageKey[] = "QUEST_ENGAGE"; // the quest popup's engage label
inline constexpr char kEventName[] = "scan_reward";
inline constexpr char kEventCategory[] = "scan";
}
