#pragma once
// The fixed texts of the game's platform services that the client and the server doubles share:
// the analytics server's addresses, event keys, storage keys and content type, the batch backup's
// members, and the typed events' operation codes and texts; the device snapshot's and the quality
// level's keys and enumerator names, the performance report, and the rewarded-video keys, storage
// and reports. Every text is the servers' or the store's; nothing else defines them.

namespace Game::Protocol
{
// [SECTION] Analytics: both paths
namespace Analytics
{
// The one header the game sets on a JSON post (dictionary batches, typed batches, tickets).
inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kJsonContentType[] = "application/json";

// Event keys by role, shared by the dictionary events and the typed events.
inline constexpr char kNameKey[] = "name";
inline constexpr char kCategoryKey[] = "category";
inline constexpr char kSubcategoryKey[] = "subcategory";
inline constexpr char kGameplaceKey[] = "gameplace";
inline constexpr char kValueKey[] = "value";
inline constexpr char kNumberKey[] = "number";
inline constexpr char kTimestampKey[] = "timestamp";

// The realm text until SetServer gives one.
inline constexpr char kDefaultRealmText[] = "default";
inline constexpr char kPathSeparator[] = "/";

// The dictionary batch: server, path word, realm number, separator, realm text, separator, player.
inline constexpr char kBatchStorageKey[] = "analytics_custom_event_batch";
inline constexpr char kBatchPathWord[] = "/events/batch/";
inline constexpr char kBatchAddressPattern[] = "{0}{1}{2}{3}{4}{5}{6}";
// One immediate event: the same seven, then the query.
inline constexpr char kSinglePathWord[] = "/events/single/";
inline constexpr char kSingleAddressPattern[] = "{0}{1}{2}{3}{4}{5}{6}{7}";
inline constexpr char kQueryOpener[] = "?";
inline constexpr char kQueryPairSeparator[] = "&";
inline constexpr char kQueryPairPattern[] = "{0}{1}={2}";
// The one form field of every immediate and tutorial post (the body carries no event data).
inline constexpr char kFormField[] = "sent";
inline constexpr char kFormValue[] = "1";
// The tutorial events: server, path word, realm number, separator, realm text, separator, player,
// suffix.
inline constexpr char kTutorialPathWord[] = "/tutorial/";
inline constexpr char kRestoreTutorialSuffix[] = "/restore";
inline constexpr char kSkipTutorialSuffix[] = "/skip";

// The typed path: server, service path word, realm number, realm text; then "/" and the gamer tag.
inline constexpr char kServicePathWord[] = "/typed/";
inline constexpr char kServiceAddressPattern[] = "{0}{1}{2}/{3}/";
inline constexpr char kJsonArrayOpen[] = "[";
inline constexpr char kJsonValueSeparator[] = ",";
inline constexpr char kJsonArrayClose[] = "]";

// The typed tracker: its object, its batch backup and its warning.
inline constexpr char kTrackerObject[] = "AnalyticsTracker";
inline constexpr char kTypedBatchStorageKey[] = "analytics_typed_event_batch";
inline constexpr char kImmediateBeforeInitializeWarning[] =
    "Analytics: an immediate event was tracked before the tracker was initialised; it is batched.";

// The typed events' keys, operation codes and fixed texts.
inline constexpr char kOperationKey[] = "op";
inline constexpr char kCustomEventOpCode[] = "custom";
inline constexpr char kTutorialOpCode[] = "tutorial";
inline constexpr char kTutorialNameKey[] = "tutorial";
inline constexpr char kTutorialSecondNameKey[] = "tutorial_id";
inline constexpr char kTutorialCompletedKey[] = "completed";
inline constexpr char kTutorialStateNameKey[] = "state";
inline constexpr char kTutorialStateOrderKey[] = "state_order";
inline constexpr char kCommandNameKey[] = "command";
inline constexpr char kTutorialCommandEventName[] = "tutorial_command";
inline constexpr char kSampleEventName[] = "sample";
inline constexpr char kSampleEventCategory[] = "admin";
inline constexpr char kSampleEventSubcategory[] = "test";
inline constexpr char kSampleFirstKey[] = "first";
inline constexpr char kSampleSecondKey[] = "second";
inline constexpr char kSampleFixedKey[] = "fixed";
inline constexpr char kSampleFixedText[] = "sample event";
inline constexpr char kCacheCleanEventName[] = "cache_clean";
inline constexpr char kErrorKey[] = "error";
inline constexpr char kSuccessKey[] = "success";
}

// [SECTION] Generic batch managers
namespace Batch
{
// The members of a stored batch, in the order they are written.
inline constexpr char kExpiresMember[] = "expires";
inline constexpr char kCapacityMember[] = "capacity";
inline constexpr char kItemsMember[] = "items";
// The members of a stored typed event.
inline constexpr char kGamerTagMember[] = "gamer_tag";
inline constexpr char kPayloadMember[] = "payload";
inline constexpr char kBackupFailedWarning[] = "Batch backup failed: ";
inline constexpr char kRestoreFailedWarning[] = "Batch restore failed: ";
}

// [SECTION] Applied quality
namespace Quality
{
// DeviceInfo's keys, in serialized order.
inline constexpr char kDeviceModel[] = "deviceModel";
inline constexpr char kDeviceType[] = "deviceType";
inline constexpr char kDeviceName[] = "deviceName";
inline constexpr char kGraphicsDeviceId[] = "graphicsDeviceID";
inline constexpr char kGraphicsDeviceName[] = "graphicsDeviceName";
inline constexpr char kGraphicsDeviceVendor[] = "graphicsDeviceVendor";
inline constexpr char kGraphicsDeviceVendorId[] = "graphicsDeviceVendorID";
inline constexpr char kGraphicsMemorySize[] = "graphicsMemorySize";
inline constexpr char kGraphicsShaderLevel[] = "graphicsShaderLevel";
inline constexpr char kOperatingSystem[] = "operatingSystem";
inline constexpr char kProcessorType[] = "processorType";
inline constexpr char kProcessorCount[] = "processorCount";
inline constexpr char kSystemMemorySize[] = "systemMemorySize";
inline constexpr char kScreenSizeInches[] = "screenSizeInches";
inline constexpr char kCompressionVariant[] = "compressionVariant";
inline constexpr char kOriginalResolution[] = "originalResolution";
inline constexpr char kDefaultScreenScale[] = "defaultScreenScale";
inline constexpr char kGraphicsMultiThreaded[] = "graphicsMultiThreaded";
inline constexpr char kNpotSupport[] = "npotSupport";
inline constexpr char kSupportsRenderTextures[] = "supportsRenderTextures";
inline constexpr char kSupportsRenderToCubemap[] = "supportsRenderToCubemap";
inline constexpr char kGeneration[] = "generation";
inline constexpr char kSystemVersion[] = "systemVersion";

// The Android texture-compression choice: the marker of a device version without the newest
// format, and the variants by GPU family (lower-cased device name).
inline constexpr char kEtc2Variant[] = "etc2";
inline constexpr char kEtc2MissingMarker[] = "OpenGL ES 2";
inline constexpr const char* kGpuFamilies[] = {"adreno", "powervr", "tegra"};
inline constexpr const char* kGpuFamilyVariants[] = {"atc", "pvrtc", "dxt"};
}

// [SECTION] Adaptive quality
namespace Performance
{
// A quality level's keys, in serialized order.
inline constexpr char kVersion[] = "version";
inline constexpr char kScreenScale[] = "screenScale";
inline constexpr char kLodBias[] = "lodBias";
inline constexpr char kBloom[] = "bloom";
inline constexpr char kBloomIterations[] = "bloomIterations";
inline constexpr char kVignette[] = "vignette";
inline constexpr char kVignetteBlur[] = "vignetteBlur";
inline constexpr char kDistortion[] = "distortion";
inline constexpr char kOffScreenParticles[] = "offScreenParticles";
inline constexpr char kOffScreenFactor[] = "offScreenFactor";
inline constexpr char kFog[] = "fog";
inline constexpr char kShaderQuality[] = "shaderQuality";
inline constexpr char kBundleVariant[] = "bundleVariant";
inline constexpr char kFlotsam[] = "flotsam";
inline constexpr char kHasCompressionVariant[] = "hasCompressionVariant";
inline constexpr char kCompressionVariant[] = "compressionVariant";
inline constexpr char kAutoMode[] = "autoMode";
inline constexpr char kFps[] = "fps";
inline constexpr char kNativeResolution[] = "nativeResolution";
inline constexpr char kScreenSize[] = "screenSize";
// The device profile's two objects.
inline constexpr char kProfileDevice[] = "device";
inline constexpr char kProfileLevel[] = "level";
// The analytics events.
inline constexpr char kEventName[] = "performance";
inline constexpr char kMemoryWarningCategory[] = "memory_warning";
inline constexpr char kPerformanceCategory[] = "fps";
inline constexpr char kLocationSeparator[] = "/";
// The performance report: its command's keys and default label, its path and its form fields in order.
inline constexpr char kCommandSend[] = "send";
inline constexpr char kCommandLabel[] = "label";
inline constexpr char kCommandUnused[] = "wait";
inline constexpr char kDefaultLabel[] = "tutorial";
inline constexpr char kReportPath[] = "/player/performance";
inline constexpr const char* kReportFields[] = {
    "platform", "device_type", "device_model", "system_memory", "gpu_name", "gpu_vendor", "gpu_version",
    "gpu_memory", "shader_level", "processor_count", "processor_type", "screen_inches", "level",
};
}

// [SECTION] Rewarded video
namespace VideoAd
{
// A rate's keys.
inline constexpr char kChance[] = "chance";
inline constexpr char kMinutes[] = "minutes";
// The places' keys, as the server's rate table names them, and the default placement.
inline constexpr char kGlobalKey[] = "global";
inline constexpr char kWarpKey[] = "warp";
inline constexpr char kScanKey[] = "scan";
inline constexpr char kExtraAKey[] = "extra_a";
inline constexpr char kExtraBKey[] = "extra_b";
inline constexpr char kShuttleKey[] = "shuttle";
inline constexpr char kDailyBoostKey[] = "daily_activities";
inline constexpr char kDefaultPlacement[] = "default";
// The cool-down's preference: the prefix, then the key.
inline constexpr char kDisablePrefix[] = "video_ad_disabled_until_";
// The missing-placement warning around the key.
inline constexpr char kNoVideoPrefix[] = "VideoAds: no video for \"";
inline constexpr char kNoVideoSuffix[] = "\"; showing the default placement";
// The local configuration keys of the ad account (never compiled in, never logged).
inline constexpr char kApplicationIdKey[] = "ad_application_id";
inline constexpr char kSecurityTokenKey[] = "ad_security_token";
inline constexpr char kNativeErrorFormat[] = "Ad mediation error: {0}";
// The channel event of analytics.
inline constexpr char kChannelEventName[] = "video_ad";
inline constexpr char kChannelEventCategory[] = "offer";
}
}
