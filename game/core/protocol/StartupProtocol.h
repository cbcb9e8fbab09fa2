#pragma once
// The fixed texts of start-up: the server targets, the server override, the build information and
// the daily game timer.

#include <cstdint>

namespace Game::Protocol::Startup
{
// The server targets, tested in this order, and each one's configuration resource.
inline constexpr const char* kTargetNames[] = {"local", "dev", "qa", "staging", "beta", "live"};
inline constexpr char kTargetResourcePrefix[] = "config/";
// The player-preferences entry of the asset server of an override.
inline constexpr char kAssetServerKey[] = "server_for_assets";
// ServerOverride::Description.
inline constexpr char kOverrideTitle[] = "Server override\n";
inline constexpr char kOverrideServerLabel[] = "Game server: ";
inline constexpr char kOverrideAssetsLabel[] = "Asset server: ";

// The build-information text resource and its markers.
inline constexpr char kBuildInfoResource[] = "buildinfo";
inline constexpr char kRevisionMarker[] = "revision=";
inline constexpr char kClientVersionMarker[] = "version=";
inline constexpr char kBuildNumberMarker[] = "build=";
inline constexpr char kDefaultRevision[] = "unknown";
inline constexpr char kLocalBuildMarker[] = "local-build";

// The daily game timer.
inline constexpr char kTimerPathPrefix[] = "/timer/";
inline constexpr char kDailyTimerName[] = "daily";
inline constexpr char kTimerObjectName[] = "GlobalGameTimerUtils";
inline constexpr char kTimerMember[] = "timer";
inline constexpr char kTimerName[] = "name";
inline constexpr char kTimerValue[] = "value";
inline constexpr char kTimerRefreshAt[] = "seconds_until_refresh";
inline constexpr float kTimerPollSeconds = 1.0f;

// [SECTION] The launch and maintenance message
namespace LaunchMessage
{
// The configuration key of the document's base address.
inline constexpr char kConfigKey[] = "launch_message_url";
// The document variants by platform code: 8 (this player), 11 and 17.
inline constexpr int32_t kPlatformCodes[] = {8, 11, 17};
inline constexpr const char* kPlatformNames[] = {"ios", "android", "desktop"};
// {0} base address, {1} "-" and the platform or nothing, {2} the cache-busting number.
inline constexpr char kAddressFormat[] = "{0}{1}.json?r={2}";
inline constexpr char kPlatformSeparator[] = "-";
inline constexpr char kFallbackLanguage[] = "default";
inline constexpr char kEnvironments[] = "environments";
inline constexpr char kMessages[] = "messages";
inline constexpr char kTitle[] = "title";
inline constexpr char kMessage[] = "message";
// The real-time limit of one fetch, in seconds.
inline constexpr float kTimeLimitSeconds = 5.0f;
}

// [SECTION] GameInit
inline constexpr char kCrashReportingAgain[] = "CrashReporting: already started; the second start is ignored";
inline constexpr char kCrashReportingKey[] = "crash_reporting_key";
inline constexpr char kVolumeKey[] = "master_volume";
inline constexpr char kAttributionPath[] = "/attribution";
inline constexpr char kAttributionKey[] = "data";
inline constexpr char kLoadProfileParameter[] = "loadprofile";
inline constexpr char kSocialAlreadyInitialized[] = "GameInit: the social network kit is already initialised";
// The event requests: paths, parameter keys and the leaderboard modes.
inline constexpr char kRefreshAllEventsPath[] = "/events/refresh_all";
inline constexpr char kRefreshEventPath[] = "/events/refresh";
inline constexpr char kOpenEventPath[] = "/events/open";
inline constexpr char kRefreshCurrentPhasePath[] = "/events/refresh_current_phase";
inline constexpr char kRefreshVictoryPointsPath[] = "/events/victory_points";
inline constexpr char kClaimThresholdRewardsPath[] = "/events/claim_threshold_rewards";
inline constexpr char kClaimRankRewardsPath[] = "/events/claim_rank_rewards";
inline constexpr char kPrepareForResolutionPath[] = "/events/prepare_for_resolution";
inline constexpr char kSquadronRankPath[] = "/events/squad_rank";
inline constexpr char kLeaderboardPath[] = "/events/leaderboard";
inline constexpr char kSquadronLeaderboardPath[] = "/events/squad_leaderboard";
inline constexpr char kStartExpeditionPath[] = "/events/start_expedition";
inline constexpr char kSpeedupExpeditionAttemptPath[] = "/events/speedup_expedition_attempt";
inline constexpr char kDestroyExpeditionAttemptPath[] = "/events/destroy_expedition_attempt";
inline constexpr char kGatherCompletePath[] = "/events/gather_complete";
inline constexpr char kGatherRefreshPath[] = "/events/gather_refresh";
inline constexpr char kGatherPoolKey[] = "pool_id";
inline constexpr char kGatherAdventureKey[] = "adventure_id";
inline constexpr char kEventIdKey[] = "id";
inline constexpr char kEventInstanceKey[] = "instance_id";
inline constexpr char kEventCountKey[] = "count";
inline constexpr char kEventModeKey[] = "mode";
inline constexpr char kEventPhaseKey[] = "phase_index";
inline constexpr char kTopMode[] = "top";
inline constexpr char kAroundMeMode[] = "centered";
// The analytics event of opening an event's content (name and category).
inline constexpr char kEventContentOpenedEvent[] = "event_content_opened";
// The localisation key of an unranked leaderboard row.
inline constexpr char kUnrankedKey[] = "EVENT_UNRANKED";
// The analytics events of pausing, resuming and restarting.
inline constexpr char kPauseEvent[] = "app_pause";
inline constexpr char kResumeEvent[] = "app_resume";
inline constexpr char kRestartEvent[] = "app_restart";
// The persistent object a restart destroys, and the first scene it loads.
inline constexpr char kPersistentObjectName[] = "Persistent";
inline constexpr char kFirstSceneName[] = "level0";
inline constexpr float kRestartFadeInSeconds = 0.2f;
inline constexpr int32_t kRestartEasing = 10;
// The map scene's load: the bar's task and text keys, the loading text key, the environment whose
// bar shows bundle names, the scene inside a map bundle, the missing system's error.
inline constexpr char kMapLoadTask[] = "map_load";
inline constexpr char kMapLoadText[] = "loading_map";
inline constexpr char kLoadingText[] = "loading";
inline constexpr char kBundleNamesEnvironment[] = "dev";
inline constexpr char kMapSceneName[] = "Map";
inline constexpr char kNoSystemPrefix[] = "GameInit: no star system '";
inline constexpr char kNoSystemSuffix[] = "' on the navigation map";
// The scene ContinueFromReset loads once the player has arrived again.
inline constexpr char kContinueSceneName[] = "login";
// Update calls counted after the cloud load before the connect may run.
inline constexpr int32_t kConnectFrames = 2;
}

// [SECTION] Reachability popups
namespace Game::Protocol::Startup::ReachabilityPopups
{
inline constexpr char kTitleKey[] = "NETWORK_TITLE";
inline constexpr char kOfflineMessageKey[] = "NETWORK_OFFLINE_MESSAGE";
inline constexpr char kCaptivePortalMessageKey[] = "NETWORK_CAPTIVE_PORTAL_MESSAGE";
inline constexpr char kRestoredToast[] = "Connection restored";
// The log: one line per event.
inline constexpr char kNoVerifierError[] = "TolvariReachability: no reachability verifier in the scene";
inline constexpr char kStartLine[] = "Reachability started";
inline constexpr char kMethodPrefix[] = "Detection method: ";
inline constexpr char kStatusPrefix[] = "Status changed: ";
inline constexpr char kOfflineLine[] = "No internet access";
inline constexpr char kPendingLine[] = "Verifying internet access";
inline constexpr char kErrorLine[] = "Verification failed";
inline constexpr char kLastErrorPrefix[] = "Last error: ";
// A last error holding this marker means the device sent nothing at all.
inline constexpr char kNoNetworkMarker[] = "network is unreachable";
inline constexpr char kNoNetworkLine[] = "The device has no network";
inline constexpr char kCaptivePortalLine[] = "Captive portal: the reply did not match";
inline constexpr char kVerifiedLine[] = "Internet access verified";
inline constexpr char kUnknownStatusLine[] = "Unrecognised status";
inline constexpr const char* kStatusNames[] = {"Offline", "PendingVerification", "Error", "Mismatch", "NetVerified"};
}

// [SECTION] Auto sign-in
namespace Game::Protocol::Startup::SignIn
{
// The local configuration's guest-provisioning switch (1 = a device without a token gets a guest).
inline constexpr char kGuestProvisioningKey[] = "guest_provisioning";
// Loading-bar tasks and their texts.
inline constexpr char kCloudTask[] = "signin.cloud";
inline constexpr char kCloudText[] = "LOADING_CLOUD";
inline constexpr char kAssetConfigTask[] = "signin.asset_config";
// The asset configuration reply's data member.
inline constexpr char kAssetConfigMember[] = "asset_config";
inline constexpr char kConfigTask[] = "signin.config";
inline constexpr char kConfigText[] = "LOADING_CONFIG";
inline constexpr char kSignInTask[] = "signin.signin";
inline constexpr char kSigningInText[] = "LOADING_SIGNING_IN";
inline constexpr char kCreatingAccountText[] = "LOADING_CREATING_ACCOUNT";
inline constexpr char kPlayerTask[] = "signin.player";
inline constexpr char kPlayerText[] = "LOADING_PLAYER";
// The store fronts (the store's refresh sends the same request).
inline constexpr char kStoreFrontPath[] = "/commerce/store_layout";
// Analytics events.
inline constexpr char kIntroEventName[] = "intro";
inline constexpr char kIntroCategory[] = "startup";
inline constexpr char kIntroAudioFinished[] = "intro_audio_finished";
inline constexpr char kLoadingComplete[] = "loading_complete";
inline constexpr char kGameEntered[] = "game_entered";
inline constexpr char kSignedIn[] = "signed_in";
// The console lines of the two milestones.
inline constexpr char kSignedInLog[] = "AutoSignIn: signed in as player {0}";
inline constexpr char kGameEnteredLog[] = "AutoSignIn: game entered";
inline constexpr char kFailureEventName[] = "signin_failed";
inline constexpr char kFailureCategory[] = "signin";
inline constexpr char kAliasEventName[] = "advertising_alias";
inline constexpr char kAliasCategory[] = "identity";
inline constexpr char kGameStartEventName[] = "game_start";
// The failed steps.
inline constexpr char kAssetConfigStep[] = "asset_config";
inline constexpr char kConfigStep[] = "config";
inline constexpr char kRefreshStep[] = "refresh_token";
inline constexpr char kCreateStep[] = "create_account";
inline constexpr char kPlayerStep[] = "player";
inline constexpr char kStoreFrontStep[] = "store_front";
inline constexpr char kSwitchStep[] = "switch_account";
inline constexpr char kResetStep[] = "reset_account";
inline constexpr char kManifestStep[] = "manifest";
inline constexpr int kNoResponseStatus = 503;
// Popups.
inline constexpr char kFailureTitle[] = "Sign-in failed";
inline constexpr char kFailureMessage[] = "We could not sign you in. Please try again, or switch to another account.";
inline constexpr char kManifestTitle[] = "Download failed";
inline constexpr char kManifestMessage[] = "The game content could not be downloaded. Please try again.";
inline constexpr char kResetTitle[] = "New account";
inline constexpr char kResetQuestion[] = "Start over with a new account? Your current progress stays with your old account.";
inline constexpr char kResetDone[] = "Your new account is ready. It takes effect the next time the game starts.";
inline constexpr char kPlayerIdFormat[] = "ID: {0}";
// The outside kits' facts of the player.
inline constexpr char kCrashServerIdKey[] = "server_id";
inline constexpr char kCrashCaptainKey[] = "captain";
inline constexpr char kAttributionEvent[] = "signin";
inline constexpr char kFeedbackPlayerIdKey[] = "player_id";
inline constexpr char kFeedbackServerIdKey[] = "server_id";
inline constexpr char kFeedbackLevelKey[] = "level";
inline constexpr char kFeedbackFailedLog[] = "Feedback kit: ";
// The intro's alternate voice clips: bundle and asset name, same index.
inline constexpr const char* kAlternateAudioBundles[] = {
    "audio/intro_alt_01", "audio/intro_alt_02", "audio/intro_alt_03", "audio/intro_alt_04", "audio/intro_alt_05",
    "audio/intro_alt_06", "audio/intro_alt_07", "audio/intro_alt_08", "audio/intro_alt_09", "audio/intro_alt_10",
};
inline constexpr const char* kAlternateAudioClips[] = {
    "intro_alt_01", "intro_alt_02", "intro_alt_03", "intro_alt_04", "intro_alt_05",
    "intro_alt_06", "intro_alt_07", "intro_alt_08", "intro_alt_09", "intro_alt_10",
};
inline constexpr float kAlternateAudioDelay = 4.0f;
inline constexpr char kAlternateAudioMissing[] = "AutoSignInPanel: no alternate clip ";
inline constexpr char kAlternateAudioFrom[] = " in bundle ";
// Shaders warmed while the player signs in.
inline constexpr char kShaderBundle[] = "shaders";
inline constexpr char kShaderCollection[] = "ShaderVariants";
// The advertising alias.
inline constexpr char kAppleAliasKey[] = "idfa";
inline constexpr char kGoogleAliasKey[] = "gaid";
inline constexpr char kAliasLog[] = "Advertising alias: {0}";
// The re-engagement notifications.
inline constexpr char kReengagementKey[] = "reengagement";
inline constexpr const char* kFleetReengagement[] = {"reengage_fleet_1", "reengage_fleet_2", "reengage_fleet_3"};
inline constexpr const char* kSoloReengagement[] = {"reengage_solo_1", "reengage_solo_2", "reengage_solo_3"};
// The tutorial's game-start event.
inline constexpr char kTutorialStartKey[] = "event";
inline constexpr char kTutorialStartValue[] = "game_start";
// The ads' precache and the ping.
inline constexpr float kPingSeconds = 5.0f;
inline constexpr int32_t kLocationPlayers = 5;
inline constexpr int32_t kAnalyticsTimeoutSeconds = 60;
inline constexpr int32_t kAnalyticsCapacity = 100;
}

// The shuttle requests: paths and parameters. The update is a GET on the shuttle's type name; a
// redeemed token's answer sits under the same name.
namespace Game::Protocol::ShuttleRequest
{
inline constexpr char kStartPath[] = "/shuttle/start";
inline constexpr char kCompletePath[] = "/shuttle/complete";
inline constexpr char kSpeedupPath[] = "/shuttle/speedup";
inline constexpr char kSpeedupWithAdPath[] = "/shuttle/speedup_with_ad";
inline constexpr char kPurchaseBayPath[] = "/shuttle/purchase_bay";
inline constexpr char kRedeemTokenPath[] = "/shuttle/redeem_token";
inline constexpr char kUpdatePath[] = "/shuttle";
inline constexpr char kIdKey[] = "id";
inline constexpr char kCrewKey[] = "crew";
inline constexpr char kCrewSeparator[] = ",";
inline constexpr char kConsumableKey[] = "consumable";
inline constexpr char kBorrowedSeatKey[] = "borrowed_slot";
inline constexpr char kRedeemedMember[] = "shuttle";
}
