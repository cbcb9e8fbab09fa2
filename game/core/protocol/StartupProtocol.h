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
inline constexpr char kRefreshAllEventsPath[] = "/events/refresh_all";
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
