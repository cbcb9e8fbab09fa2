#pragma once
// The fixed texts of asset delivery: the content server's URL layout, the platform folders, the
// manifest, the variant and language suffixes, the crash-report keys, the cache-clean marker and
// the log lines of the bundle manager, its operations and loaders.

#include <cstdint>

namespace Game::Protocol::Assets
{
// The base URL: asset host + kSegmentA + folder + kSeparator + kSegmentB + client version +
// kSeparator + asset path + kSeparator.
inline constexpr char kSegmentA[] = "bundles/";
inline constexpr char kSegmentB[] = "v";
inline constexpr char kSeparator[] = "/";

// The platform folders by run-time platform value; the two web-player values share one.
inline constexpr char kFolderMac[] = "OSX";         // 1
inline constexpr char kFolderWindows[] = "Windows"; // 2
inline constexpr char kFolderWebPlayer[] = "WebPlayer"; // 3 and 5
inline constexpr char kFolderIOS[] = "iOS";         // 8
inline constexpr char kFolderAndroid[] = "Android"; // 11
inline constexpr char kFolderWebGL[] = "WebGL";     // 17

// The local fallback of a scene without the start-up component.
inline constexpr char kFileUrlPrefix[] = "file://";
inline constexpr char kMacDataMarker[] = ".app";
inline constexpr char kEditorDataMarker[] = "/Assets";
inline constexpr char kEditorMiddle[] = "/AssetBundles/";
inline constexpr char kLocalTail[] = "/AssetBundles/";

// The manifest bundle and the asset in it.
inline constexpr char kManifestBundle[] = "AssetBundles";
inline constexpr char kManifestAsset[] = "AssetBundleManifest";

// Variants: base + kVariantSeparator + level name; a language bundle: name + kLanguageSeparator +
// the language's lower-case name.
inline constexpr char kVariantSeparator[] = ".";
inline constexpr const char* kVariantLevelNames[] = {"low", "medium", "high", "ultra"};
inline constexpr char kLanguageSeparator[] = "_";
// The client configuration's key of the variant level.
inline constexpr char kVariantLevelKey[] = "asset_variant_level";

// Crash-report custom keys: prefix + digit 0..9, and the operation's two keys.
inline constexpr char kLoadKeyPrefix[] = "bundle_load_";
inline constexpr char kUnloadKeyPrefix[] = "bundle_unload_";
inline constexpr char kAssetBundleKey[] = "asset_bundle";
inline constexpr char kAssetNameKey[] = "asset_name";
inline constexpr char kKeyValueSeparator[] = "@";

// The cache-clean marker: kCacheCleanKeyFormat with {0} the client version.
inline constexpr char kCacheCleanKeyFormat[] = "asset_cache_clean_{0}";
inline constexpr char kCacheCleanRefused[] = "The download cache could not be cleaned (bundles from it are in use).";
inline constexpr char kCacheCleanFailed[] = "Asset cache clean failed: ";

// The manager's log lines.
inline constexpr char kEmptyBundleName[] = "AssetBundleManager: an empty bundle name was asked for.";
inline constexpr char kNoBaseUrl[] = "AssetBundleManager: no base download URL yet, loading ";
inline constexpr char kNoManifest[] = "AssetBundleManager: no manifest yet, cannot load ";
inline constexpr char kNoManifestForDependencies[] = "AssetBundleManager: no manifest yet, no dependencies of ";
inline constexpr char kNotInManifest[] = "The manifest lists no bundle named ";
inline constexpr char kDependencyCycle[] = "The manifest names a dependency cycle through ";
inline constexpr char kNoBundleProduced[] = "AssetBundleManager: the download produced no bundle: ";
inline constexpr char kAttemptsLabel[] = ", attempt ";
inline constexpr char kNotLoaded[] = "AssetBundleManager: cannot unload a bundle that is not loaded: ";
inline constexpr char kNullManifest[] = "AssetBundleManager: a null manifest was given.";
inline constexpr char kVariantLevelChanged[] = "AssetBundleManager: the variant level changed while ready; the variant map is built again.";
inline constexpr char kNoVariants[] = "AssetBundleManager: the manifest has no variant bundles.";
inline constexpr char kEmptyVariant[] = "AssetBundleManager: the manifest names an empty variant.";
inline constexpr char kVariantWithoutSeparator[] = "AssetBundleManager: a variant name without its separator: ";
inline constexpr char kRemapEmpty[] = "AssetBundleManager: an empty name cannot be remapped.";
// PrintLoadingState.
inline constexpr char kDownloadsHeader[] = "Downloads:";
inline constexpr char kOperationsHeader[] = "Operations:";
inline constexpr char kRefLabel[] = " refs ";
inline constexpr char kAttemptLabel[] = " attempts ";
inline constexpr char kErrorLabel[] = " error ";
// The typed loaders.
inline constexpr char kAssetNotLoaded[] = "AssetBundleManager: the bundle is not loaded (";
inline constexpr char kLoadTrace[] = "AssetBundleManager: loading ";
inline constexpr char kLoadTraceFrom[] = " from ";
inline constexpr char kLoadTraceFound[] = "AssetBundleManager: found ";

// AssetBundleReference's members, the bundle first.
inline constexpr char kReferenceBundleKey[] = "bundle";
inline constexpr char kReferenceAssetKey[] = "asset";

// The operations' texts.
inline constexpr char kOpSeparator[] = " | ";
inline constexpr char kNoEngineBundle[] = "No engine bundle for the asset ";
inline constexpr char kInBundle[] = " in the bundle ";
inline constexpr char kEnd[] = ".";
inline constexpr char kBundleUnloaded[] = "The bundle was unloaded before the asset was read: ";
inline constexpr char kManifestMissing[] = "The manifest bundle holds no manifest.";
inline constexpr char kManifestWrongType[] = "The manifest bundle holds no manifest but: ";

// The loading bar: the failure text's separator and the fades.
inline constexpr char kLoadingErrorSeparator[] = ": ";
inline constexpr float kLoadingBarFadeSeconds = 0.3f;
inline constexpr float kLoadingBarFadeInDelay = 0.1f;
// The wait-for-server overlay: its layer, its delay after a lock, its bars' step and palette entries.
inline constexpr int32_t kLoadingServerLayer = 13;
inline constexpr float kLoadingServerDelaySeconds = 0.25f;
inline constexpr float kBarStepSeconds = 0.1f;
inline constexpr int32_t kBarLightest = 7;
inline constexpr int32_t kBarThird = 8;
inline constexpr int32_t kBarSecond = 9;
inline constexpr int32_t kBarDarkest = 10;
// A scene operation whose loaded bundle holds no scene of that name (followed by the name).
inline constexpr char kSceneNotInBundle[] = "AssetBundleLoadLevelOperation: no scene to load named ";
// The scene loaders: the login scene's default name, LoadLevelAdditive's two log lines and its
// profile node's prefix.
inline constexpr char kLoginSceneName[] = "login";
inline constexpr char kLoadLevelStarted[] = "LoadLevelAdditive: loading the scene ";
inline constexpr char kLoadLevelDone[] = "LoadLevelAdditive: loaded the scene ";
inline constexpr char kLoadLevelProfilePrefix[] = "scene_";
// The navigation loader: the four UI bundles' scenes in load order with their entry counts, the
// loading bar's task, text and header keys, the environment whose bar shows bundle names, the
// analytics events with their shared category, and the lifted polling budget.
inline constexpr const char* kUISceneNames[] = {"UI_Main", "UI_Panels", "UI_Chat", "UI_Overlay"};
inline constexpr int32_t kUISceneEntryCounts[] = {36, 42, 1, 2};
inline constexpr char kUILoadTask[] = "ui_load";
inline constexpr char kUILoadText[] = "loading";
inline constexpr char kMapHeaderKey[] = "loading_header_map";
inline constexpr char kShipHeaderKey[] = "loading_header_ship";
inline constexpr char kBundleNamesEnvironment[] = "dev";
inline constexpr char kLoadEventCategory[] = "loading";
inline constexpr char kUILoadedEvent[] = "ui_loaded";
inline constexpr char kUILoadedSubcategory[] = "ui";
inline constexpr char kMapLoadedEvent[] = "map_loaded";
inline constexpr char kMapLoadedSubcategory[] = "map";
inline constexpr char kShipLoadedEvent[] = "ship_loaded";
inline constexpr char kShipLoadedSubcategory[] = "ship";
inline constexpr float kLiftedFrameBudgetMilliseconds = 999999.0f;
// The login queue: the fade-in, the launching notifications' type prefixes by kind (A shuttle,
// B mail, C and D battles, E daily activities), a kind-A notification's coordinate keys and time,
// the warning of a kind-A notification without a usable point, and the stimpack notice's title key.
inline constexpr float kLoginFadeInSeconds = 1.3f;
inline constexpr int32_t kLoginFadeEasing = 10;
inline constexpr char kShuttlePrefix[] = "shuttle";
inline constexpr char kMailPrefix[] = "mail";
inline constexpr char kBattlePrefix[] = "battle";
inline constexpr char kPvpBattlePrefix[] = "pvp";
inline constexpr char kDailyPrefix[] = "daily";
inline constexpr char kPointXKey[] = "x";
inline constexpr char kPointYKey[] = "y";
inline constexpr float kShuttleMoveSeconds = 1.0f;
inline constexpr char kShuttleWithoutPoint[] = "NavigationLoader: a shuttle notification without a usable point; the map opens where it is";
inline constexpr char kStimpackNoticeKey[] = "stimpack_notice_title";
// The shader bundle and the shader-variant collection in it that the start-up warms up.
inline constexpr char kShaderBundle[] = "shaders";
inline constexpr char kShaderVariantCollection[] = "startup_shaders";
}

// [SECTION] Scene load tracker
namespace Game::Protocol::Assets::SceneTracker
{
inline constexpr char kUnloading[] = "SceneLoadTracker: unloading ";
inline constexpr char kUnloadUnknown[] = "SceneLoadTracker: no scene registered as ";
}
