#pragma once
// The HUD's and its side panels' fixed texts: localisation keys, formats, configuration keys and
// analytics names.

#include <cstdint>

namespace Game::Protocol::Hud
{
// [SECTION] SettingsPanel
// The volume percentage ({0}) and the signed-in line ({0}: the name).
inline constexpr char kVolumeFormatKey[] = "settings_volume";
inline constexpr char kSignedInKey[] = "settings_signed_in_as";
// The language-change popup: its title, and its message ({0}: the language's display name).
inline constexpr char kLanguageChangeTitleKey[] = "settings_language_change_title";
inline constexpr char kLanguageChangeMessageKey[] = "settings_language_change_message";
// The version ({0}: the build revision) and player-id ({0}: the id) lines.
inline constexpr char kVersionFormat[] = "v{0}";
inline constexpr char kPlayerIdFormat[] = "ID {0}";
// The analytics event of a volume change; its value is the volume's decimal text.
inline constexpr char kVolumeEvent[] = "settings_volume";
inline constexpr char kVolumeEventCategory[] = "settings";
// The offered languages (ISOLanguage member names), in the order of the toggles, and the keys of
// their display names.
inline constexpr int32_t kLanguageCount = 5;
inline constexpr const char* kLanguageCodes[kLanguageCount] = {"EN", "DE", "FR", "ES", "IT"};
inline constexpr const char* kLanguageNameKeys[kLanguageCount] = {"language_name_en", "language_name_de", "language_name_fr",
                                                                  "language_name_es", "language_name_it"};

// [SECTION] Feature gates
// The locked-feature popup's title; each feature's own message takes the unlock level ({0}).
inline constexpr char kFeatureLockedTitleKey[] = "feature_locked_title";

// [SECTION] NotificationIcon
// What a badge shows while it asks for attention.
inline constexpr char kShriekMark[] = "!";

// [SECTION] MenuPanel
inline constexpr char kQuitTitleKey[] = "menu_quit_title";
inline constexpr char kQuitMessageKey[] = "menu_quit_message";
inline constexpr char kRecordingPreviewTitleKey[] = "menu_recording_preview_title";
inline constexpr char kRecordingPreviewMessageKey[] = "menu_recording_preview_message";

// [SECTION] TopHudBar
// The honor-store and daily-activities prompts: title and message keys; their confirm text.
inline constexpr char kHonorStoreTitleKey[] = "topbar_honor_store_title";
inline constexpr char kHonorStoreMessageKey[] = "topbar_honor_store_message";
inline constexpr char kDailyActivitiesTitleKey[] = "topbar_daily_activities_title";
inline constexpr char kDailyActivitiesMessageKey[] = "topbar_daily_activities_message";
inline constexpr char kPromptConfirmText[] = "GO";
// Without real-money purchases: the currency store's notice (a fixed title, a message key, OK).
inline constexpr char kNoPurchasesTitle[] = "Store";
inline constexpr char kNoPurchasesMessageKey[] = "topbar_no_purchases";
inline constexpr char kOkKey[] = "popup_ok";
// The information popup and the VIP-level toast ({0}: the new level), with their icons.
inline constexpr char kInfoTitleKey[] = "topbar_info_title";
inline constexpr char kInfoMessageKey[] = "topbar_info_message";
inline constexpr char kInfoIcon[] = "icons/info";
inline constexpr char kVipLevelKey[] = "topbar_vip_level";
inline constexpr char kVipIcon[] = "icons/vip";
// The layers the prompts close before opening their panel.
inline constexpr int32_t kPromptClosedLayers[] = {6, 7};

// [SECTION] TopMenu
inline constexpr char kTopMenuOpenTrigger[] = "Open";
inline constexpr char kTopMenuCloseTrigger[] = "Close";

// [SECTION] PlayerInfoContainer and SocialHUD
// The captain screen's feature key and its locked-feature message ({0}: the unlock level).
inline constexpr char kCharacterFeature[] = "character";
inline constexpr char kCharacterLockedKey[] = "hud_character_locked";
// The mini chat's animator triggers.
inline constexpr char kMiniChatOpenTrigger[] = "OpenChat";
inline constexpr char kMiniChatCloseTrigger[] = "CloseChat";

// [SECTION] CallToActionManager
// The navigation label ({0}: the inner text): the count alone, or the position and the count.
inline constexpr char kCallsLabelKey[] = "map_calls_to_action";
inline constexpr char kCallsCountPattern[] = "{0}";
inline constexpr char kCallsPositionPattern[] = "{0}/{1}";

// [SECTION] HUD
// The gated buttons' feature keys and the keys of their locked-feature messages ({0}: the level).
inline constexpr char kSectorMapFeature[] = "sector_map";
inline constexpr char kChatFeature[] = "chat";
inline constexpr char kFleetFeature[] = "fleets";
inline constexpr char kSectorMapLockedKey[] = "hud_sector_map_locked";
inline constexpr char kChatLockedKey[] = "hud_chat_locked";
inline constexpr char kFleetLockedKey[] = "hud_fleets_locked";
// The fleet screen, entered by its registered name (it sits above the HUD's library).
inline constexpr char kFleetHubPanelClass[] = "FleetHubPanel";
// The ship selection, entered by its registered name from the menu (it sits above the HUD).
inline constexpr char kShipSelectPanelClass[] = "ShipSelectPanel";
// The mailbox's local notification and its two in-game definitions.
inline constexpr char kMailboxNotificationKey[] = "mailbox";
inline constexpr const char* kMailboxDefinitions[] = {"mailbox_new", "mailbox_reminder"};
// The entitlement kind of the entitlements badge, and a monthly offer's claimable state.
inline constexpr char kEntitlementKind[] = "bonus";
inline constexpr char kClaimableState[] = "claimable";
// The store layouts the HUD shows and the store front's time-portal layout.
inline constexpr char kSpecialOfferLayout[] = "hud_special_offer";
inline constexpr char kAdaptiveTileLayout[] = "hud_adaptive_offer";
inline constexpr char kTimePortalLayout[] = "time_portal";
// The boss-fight prompt.
inline constexpr char kBossFightTitle[] = "Boss fight";
inline constexpr char kBossFightMessage[] = "A boss has appeared in the sector.";
inline constexpr char kBossFightConfirm[] = "Fight";
// The in-game notification that repeats the offer checks.
inline constexpr char kOfferPollNotificationKey[] = "hud_offer_poll";
// The waits: the map badge's reset after start, the resumption after an arrival, the adaptive tile.
inline constexpr float kAdjustButtonsSeconds = 1.0f;
inline constexpr float kResumeAfterArrivalSeconds = 1.0f;
inline constexpr float kAdaptiveTileSeconds = 0.25f;
// The requests of the HUD's start: a store layout (the path followed by the layout's name) and the
// account's adaptive offer (the count of fleet invitations is the mailbox's).
inline constexpr char kStoreLayoutPath[] = "/commerce/store_layout/";
inline constexpr char kStoreLayoutRefreshPath[] = "/commerce/store_layout/refresh/";
// The store layout the sector map's time portal opens.
inline constexpr char kMapStoreLayout[] = "map_store";
inline constexpr char kAdaptiveOfferPath[] = "/commerce/adaptive_offer";

// [SECTION] LayoutInsert
// The layout shown until Set names one, and the personalised offer's layout (built locally).
inline constexpr char kDefaultStoreLayout[] = "store_front";
inline constexpr char kPersonalisedLayout[] = "adaptive";
// The warnings for an entry without a matching prefab and for one whose size suffix is not
// "_<width>x<height>" within the grid ({0}: the entry, {1}: the insert's object).
inline constexpr char kNoTilePrefab[] = "LayoutInsert: no tile prefab named {0} on {1}";
inline constexpr char kBadTileSize[] = "LayoutInsert: the entry {0} on {1} has no size within the grid";
// The insert's default cell and gap, and the largest tile: the grid is two cells high, and a tile
// spans at most this many columns.
inline constexpr float kCellWidth = 522.0f;
inline constexpr float kCellHeight = 513.0f;
inline constexpr int32_t kCellSpacing = 40;
inline constexpr int32_t kMaxTileColumns = 16;
}
