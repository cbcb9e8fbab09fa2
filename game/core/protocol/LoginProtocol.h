#pragma once
// The fixed texts of sign-in's requests, the player environment, the ban status and the web
// content cache and web sprites.

#include <cstdint>

namespace Game::Protocol
{
// [SECTION] Login messages
namespace Login
{
// Paths below the game server's address (the configuration and player paths are the type names of
// their server objects after the separator).
inline constexpr char kPathSeparator[] = "/";
inline constexpr char kAssetConfigPath[] = "/config/assets";
inline constexpr char kSignInPath[] = "/login/email";
inline constexpr char kRegisterPath[] = "/login/register";
inline constexpr char kLogOutPath[] = "/login/logout";
inline constexpr char kPlayerExistsPathFormat[] = "/player/exists/{0}";
inline constexpr char kMergePath[] = "/player/merge";
inline constexpr char kPlayerInspectPathFormat[] = "/player/inspect/{0}";
inline constexpr char kDiscGamePath[] = "/minigame/disc";
// Parameters of the requests.
inline constexpr char kEmailParameter[] = "email";
inline constexpr char kRegisterThirdParameter[] = "referral";
inline constexpr char kLevelParameter[] = "level";
// The device description, in the order the player request sends it.
inline constexpr char kLanguage[] = "lang";
inline constexpr char kClientKind[] = "client_kind";
inline constexpr char kClientKindValue[] = "game";
inline constexpr char kTimeZoneOffset[] = "tz_offset_minutes";
inline constexpr char kPlatform[] = "platform";
inline constexpr char kDeviceType[] = "device_type";
inline constexpr char kDeviceName[] = "device_name";
inline constexpr char kDeviceModel[] = "device_model";
inline constexpr char kOperatingSystem[] = "os";
inline constexpr char kSystemMemory[] = "system_memory_mb";
inline constexpr char kGraphicsDeviceId[] = "gpu_id";
inline constexpr char kGraphicsDeviceName[] = "gpu_name";
inline constexpr char kGraphicsDeviceVendor[] = "gpu_vendor";
inline constexpr char kGraphicsDeviceVendorId[] = "gpu_vendor_id";
inline constexpr char kGraphicsDeviceVersion[] = "gpu_version";
inline constexpr char kGraphicsMemory[] = "gpu_memory_mb";
inline constexpr char kShaderLevel[] = "shader_level";
inline constexpr char kProcessorCount[] = "cpu_count";
inline constexpr char kProcessorType[] = "cpu_type";
inline constexpr char kScreenInches[] = "screen_inches";
inline constexpr char kScreenWidth[] = "screen_width";
inline constexpr char kScreenHeight[] = "screen_height";
inline constexpr char kCompressionVariant[] = "texture_variant";
inline constexpr char kClientVersion[] = "client_version";
inline constexpr char kAdvertisingId[] = "ad_id";
inline constexpr char kDeviceGeneration[] = "ios_generation";
inline constexpr char kSystemVersion[] = "ios_version";
// The configuration requests' asset-bundle platform folder.
inline constexpr char kPlatformFolder[] = "asset_platform";
}

// [SECTION] The player environment (a member of the account)
namespace Environment
{
inline constexpr char kAccountMember[] = "environment";
inline constexpr char kTexts[] = "texts";
inline constexpr char kRestoreTutorial[] = "restore_tutorial";
inline constexpr char kRestartAfterPauseSeconds[] = "restart_after_pause_seconds";
inline constexpr char kHudOfferPollInterval[] = "hud_offer_poll_interval";
inline constexpr char kArenaEnabled[] = "arena_enabled";
inline constexpr char kGauntletEnabled[] = "gauntlet_enabled";
inline constexpr char kMenuEntryVisible[] = "menu_entry_visible";
inline constexpr char kHonorStoreEnabled[] = "honor_store_enabled";
inline constexpr char kEventPollMinSeconds[] = "event_poll_min_seconds";
inline constexpr char kEventPollMaxSeconds[] = "event_poll_max_seconds";
inline constexpr char kFleetsEnabled[] = "fleets_enabled";
inline constexpr char kSwitch12[] = "switch_12";
inline constexpr char kForceOfferPopupAtLogin[] = "force_offer_popup_at_login";
inline constexpr char kAdaptiveOffersEnabled[] = "adaptive_offers_enabled";
inline constexpr char kCrewBuyBackEnabled[] = "crew_buy_back_enabled";
inline constexpr char kExtraEntriesEnabled[] = "extra_entries_enabled";
inline constexpr char kShowEnvironmentInfo[] = "show_environment_info";
inline constexpr char kVideoAdRates[] = "video_ad_rates";
inline constexpr char kShuffleEventItems[] = "shuffle_event_items";
inline constexpr char kFleetActivitiesEnabled[] = "fleet_activities_enabled";
inline constexpr char kFleetActivitiesTimeLocked[] = "fleet_activities_time_locked";
inline constexpr char kRecipeCraftingEnabled[] = "recipe_crafting_enabled";
inline constexpr char kToastDelaySeconds[] = "toast_delay_seconds";
inline constexpr char kSwitch24[] = "switch_24";
inline constexpr char kStarbaseRefreshSeconds[] = "starbase_refresh_seconds";
inline constexpr char kSquadronsEnabled[] = "squadrons_enabled";
// The overlay: the name without a server configuration, and its text ({0} environment, {1} game
// server, {2} client version, {3} revision).
inline constexpr char kDefaultEnvironmentName[] = "Unknown environment";
inline constexpr char kInfoFormat[] = "{0}\n{1}\n{2} ({3})";
}

// [SECTION] The ban status of a failed response
namespace Ban
{
inline constexpr char kBanMember[] = "ban";
inline constexpr char kEndTimeMember[] = "ban_ends_in";
inline constexpr char kReasonMember[] = "ban_reason";
}

// [SECTION] The web content cache and web sprites
namespace WebContent
{
// The cache's folder under the persistent data folder (storage, text look-up and Clear alike), and
// the suffix of each item's revision file.
inline constexpr char kCacheFolder[] = "webcache";
inline constexpr char kRevisionSuffix[] = ".rev";
inline constexpr char kLocalFilePrefix[] = "file://";
inline constexpr char kHttpPrefix[] = "http://";
inline constexpr char kHttpsPrefix[] = "https://";
inline constexpr char kSchemeSeparator[] = "://";
inline constexpr char kRevisionQuery[] = "?rev=";
// GenerateRevisionKey: year, day of the year, hour, minute.
inline constexpr char kRevisionKeyFormat[] = "%Y%j%H%M";
// WebImageCache::NormalizePath: the marker that a path names its folder, the folder put in front
// otherwise, and the two file endings (the first is appended to a path with neither).
inline constexpr char kImageFolderMarker[] = "images/";
inline constexpr char kImageFolderPrefix[] = "images/";
inline constexpr char kImageEnding[] = ".png";
inline constexpr char kOtherImageEnding[] = ".jpg";
// WebSprite: the prefix of a picture's bundle name.
inline constexpr char kBundlePrefix[] = "images_";
// Log lines ({0} the asset, {1} the bundle; a failed download: the text, the error, a line break
// and the address; a failed text: the text, the address, a line break and the error).
inline constexpr char kSpriteAssetMissing[] = "WebSprite: no texture {0} in bundle {1}";
inline constexpr char kSpriteAtlasSpriteMissing[] = "WebSprite: no sprite {0} in the atlas of bundle {1}";
inline constexpr char kDownloadFailed[] = "WebCache: download failed: ";
inline constexpr char kTextDownloadFailed[] = "WebCache: text download failed: ";
}
}
