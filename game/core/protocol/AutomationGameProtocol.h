#pragma once
// The fixed texts of the automation's game side: the adapter's report formats, buddy formats and
// platform names, the console commands' names and lines, the game flows' object names and
// messages, and the automation HUD's names.

#include <array>
#include <cstdint>

namespace Game::Protocol::AutomationGame
{
// [SECTION] Adapter
inline constexpr char kDefaultCaptainName[] = "Automation Captain";
// The buddy information: separator, player id, captain name.
inline constexpr char kBuddyInformationFormat[] = "id={1}{0}captain={2}";
// The run-storage key of a test's buddy details; one further "key=value" part.
inline constexpr char kBuddyDetailsKeyFormat[] = "BuddyDetails_{0}";
inline constexpr char kBuddyPartFormat[] = "|{0}={1}";
// Lower-cased operating-system words, tested in order, and the platform each names.
inline constexpr std::array<const char*, 4> kPlatformWords = {"iphone", "ipad", "android", "mac"};
inline constexpr std::array<const char*, 4> kPlatformNames = {"iOS", "iPadOS", "Android", "macOS"};
inline constexpr char kDeviceDetailsFormat[] =
    "Device: {0} | Asset variant: {1} | Asset bundles: {2} | Client: {3} | Build: {4} | Revision: {5} | Platform: {6} | Player: {7}";
inline constexpr char kReportSubjectFormat[] = "Automation {0} ({1}): {2} passed, {3} failed";
inline constexpr char kDateFormat[] = "{0} {1} UTC";
inline constexpr char kGoodMarker[] = "[OK]";
inline constexpr char kBadMarker[] = "[X]";
inline constexpr char kPassesFormat[] = "{0} Passes: {1}";
inline constexpr char kSkipFailFormat[] = " ({0} skipped by failed dependencies)";
inline constexpr char kFailsFormat[] = "{0} Fails: {1}{2}";
inline constexpr char kIgnoredFormat[] = "Ignored: {0}";
inline constexpr char kTagLineFormat[] =
    "{0} | {1} | Client {2} | Variant {3} | Bundles {4} | {5} | Revision {6} | Build {7} | Player {8} | {9} | {10} | {11}";
inline constexpr char kReturnStatementType[] = "gameobject";
inline constexpr char kReturnStatementFormat[] = "return {0};";
inline constexpr char kReturnStatementDefault[] = "return null;";
inline constexpr char kLoadingTimeoutFormat[] = "The game still showed its server-wait indicator after {0} seconds.";
// The sign-in panel's start button.
inline constexpr char kStartButtonName[] = "StartButton";
// A run with a test of this class leaves the tutorial as the account has it.
inline constexpr char kTutorialClassName[] = "TutorialTests";
// No experience grant when a run key contains the first or the class name the second (a suite of
// the account's own progression checks the captain's level as the account has it).
inline constexpr char kNoGrantKeyMarker[] = "Tutorial";
inline constexpr char kNoGrantClassMarker[] = "Progression";
inline constexpr char kSystemButtonMessage[] = "Click the sector map's system button before the test.";
inline constexpr int32_t kClassGrantExperience = 99999;

// [SECTION] Console commands
inline constexpr std::array<const char*, 8> kGrantTypeNames = {"vip",     "xp",      "kairons", "veltrium",
                                                               "credits", "merits",  "tickets", "Honor"};
inline constexpr char kEarnableTypeName[] = "earnable";
inline constexpr char kCharacterXpCommand[] = "charxp";
inline constexpr char kPremiumCommand[] = "premium";
inline constexpr char kNonpremiumCommand[] = "credits";
inline constexpr char kEarnableCommand[] = "earnable";
inline constexpr char kTutorialSkipCommand[] = "tutorialskip";
inline constexpr char kCrewCommand[] = "givecrew";
inline constexpr char kCrewArgumentFormat[] = "{0} {1} {2}";
inline constexpr char kGauntletCommand[] = "gauntlet";
inline constexpr char kGauntletStart[] = "start";
inline constexpr char kGauntletSeed[] = "seed";
inline constexpr char kGauntletEnd[] = "end";
inline constexpr char kExperienceLine[] = "Granting {0} experience.";
inline constexpr char kEnergyLine[] = "Granting {0} kairons.";
inline constexpr char kPremiumLine[] = "Granting {0} veltrium.";
inline constexpr char kNonpremiumLine[] = "Granting {0} credits.";
inline constexpr char kHonorLine[] = "Granting {0} honor.";
inline constexpr char kEarnableLine[] = "Granting {0} earnable veltrium.";

// [SECTION] Game flows
inline constexpr char kPopupCloseName[] = "PopupCloseButton";
inline constexpr char kHudPanelCloseName[] = "HudCloseButton";
inline constexpr char kCrewListScrollName[] = "CrewScroll";
inline constexpr char kLockMarkerName[] = "LockIcon";
inline constexpr char kLockComponentName[] = "FeatureLock";
inline constexpr char kErrorTitle[] = "Error";
inline constexpr char kExcludedItemName[] = "Credits";
inline constexpr char kBattleStartSnapshot[] = "Before ship battle";
inline constexpr char kBattleEngageSnapshot[] = "Before engage";
inline constexpr char kClickMessage[] = "Click {0}.";
inline constexpr char kMissingCrewFormat[] = "The crew member {0} was not among the player's crew.";
inline constexpr char kMissingItemFormat[] = "The item ({0}, {1}) was not in the inventory.";
inline constexpr char kItemQuantityFormat[] = "The item ({0}, {1}) was in the inventory with too small a quantity.";
inline constexpr char kNoActionButtons[] = "The ship battle showed no ability buttons.";
inline constexpr char kNoMeshRenderer[] = "The object has no mesh renderer to test for visibility.";
inline constexpr char kErrorPopupFormat[] = "An error popup showed: {0}";
inline constexpr char kLoremParagraph[] =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore "
    "magna aliqua.";
inline constexpr char kBaseCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr char kExtraCharacters[] = "!?-_.#&";
inline constexpr int32_t kRandomCrew = 99;
inline constexpr int32_t kAbilityPasses = 10;
inline constexpr int32_t kActionButtonLimit = 30;

// [SECTION] Automation HUD and listener
inline constexpr char kHudPanelName[] = "AutoHudPanel";
inline constexpr char kHudTextName[] = "AutoHudText";
inline constexpr char kHudInitialText[] = "Automation";
inline constexpr char kClickableMarker[] = "click";
inline constexpr char kCopySuffix[] = "(Clone)";
}
