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
// The ads configuration's request.
inline constexpr char kConfigPath[] = "/ads/config";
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

namespace Game::Protocol
{
// [SECTION] Help desk
// The support tickets' request format and locale list, shared with the help-desk double. The
// addresses and the credential live only in the local configuration, under these keys.
namespace HelpDesk
{
inline constexpr char kLocalesAddressKey[] = "HelpDeskLocalesUrl";
inline constexpr char kTicketAddressKey[] = "HelpDeskTicketUrl";
inline constexpr char kCredentialSuffixKey[] = "HelpDeskCredentialSuffix";
inline constexpr char kDefaultLocaleKey[] = "HelpDeskDefaultLocale";
// The default locale id when the configuration names none.
inline constexpr char kDefaultLocaleId[] = "1";

// The locale list: {"locales": [{"locale": "en-US", "id": 1}, ...]}.
inline constexpr char kLocalesMember[] = "locales";
inline constexpr char kLocaleTextMember[] = "locale";
inline constexpr char kLocaleIdMember[] = "id";

// The ticket: {"request": {"type", "priority", "subject", "requester": {"locale_id", "name",
// "email"}, "comment": {"body"}, "custom_fields": [{"id", "value"}, ...]}}.
inline constexpr char kRequestMember[] = "request";
inline constexpr char kTypeMember[] = "type";
inline constexpr char kTypeValue[] = "question";
inline constexpr char kPriorityMember[] = "priority";
inline constexpr char kPriorityValue[] = "normal";
inline constexpr char kSubjectMember[] = "subject";
inline constexpr char kRequesterMember[] = "requester";
inline constexpr char kLocaleIdField[] = "locale_id";
inline constexpr char kNameMember[] = "name";
inline constexpr char kEmailMember[] = "email";
inline constexpr char kCommentMember[] = "comment";
inline constexpr char kBodyMember[] = "body";
inline constexpr char kCustomFieldsMember[] = "custom_fields";
inline constexpr char kFieldIdMember[] = "id";
inline constexpr char kFieldValueMember[] = "value";
inline constexpr char kPlayerIdFieldId[] = "360000101";
inline constexpr char kPlatformFieldId[] = "360000102";
inline constexpr char kPlatformFieldValue[] = "ios";
inline constexpr char kVersionFieldId[] = "360000103";
// Client version, build number, revision.
inline constexpr char kVersionPattern[] = "{0} ({1}) {2}";

inline constexpr char kAuthorizationHeader[] = "Authorization";
inline constexpr char kBasicScheme[] = "Basic";

inline constexpr char kNoCredentialError[] = "The help desk's credential is not configured; the ticket was not sent.";
inline constexpr char kNoAddressError[] = "The help desk's ticket address is not configured; the ticket was not sent.";
inline constexpr char kInsecureAddressError[] =
    "The help desk's ticket address is not HTTPS; the ticket was not sent.";
}
}

namespace Game::Protocol
{
// [SECTION] Feedback, attribution and the cloud
// The local configuration's keys of the outside services and the server target they read (the
// client's environment name), and the services' event names.
namespace OutsideConfig
{
inline constexpr char kServerTargetKey[] = "environment";
inline constexpr char kFeedbackApiKey[] = "feedback_api_key";
inline constexpr char kAttributionDeveloperKey[] = "attribution_dev_key";
inline constexpr char kAttributionAppId[] = "attribution_app_id";
}

namespace Feedback
{
inline constexpr char kPlayerStartEvent[] = "player_start";
inline constexpr char kLevelKey[] = "captain_level";
inline constexpr char kLevelUpEvent[] = "level_up";
inline constexpr char kLevelPattern[] = "level_{0}";
inline constexpr char kDisputePattern[] = "dispute_completed_{0}";
inline constexpr char kActivityPattern[] = "daily_activity_{0}";
inline constexpr char kGameEventPattern[] = "game_event_{0}_{1}";
inline constexpr char kPurchasePattern[] = "purchase_{0}";
inline constexpr char kFusedRarity5Event[] = "crew_fused_legendary";
inline constexpr char kFusedRarity4Event[] = "crew_fused_epic";
inline constexpr char kPackRarity3Event[] = "pack_crew_rare";
inline constexpr char kPackRarity4Event[] = "pack_crew_epic";
inline constexpr char kPackRarity5Event[] = "pack_crew_legendary";
inline constexpr char kDailyRewardPattern[] = "daily_reward_{0}";
inline constexpr char kActivityFailed[] = "Feedback: the claimed daily activity could not be reported";
}

namespace Attribution
{
// The two production targets; the first is a deep-link target too.
inline constexpr const char* kProductionTargets[] = {"live", "production"};
inline constexpr char kTutorialCompleteEvent[] = "af_tutorial_completion";
inline constexpr char kTutorialCompleteKey[] = "af_success";
inline constexpr char kTutorialCompleteValue[] = "true";
inline constexpr char kInitializeFailed[] = "Attribution: the service could not be started";
inline constexpr char kTrackFailed[] = "Attribution: the tutorial completion could not be reported";
}

namespace Cloud
{
inline constexpr char kLoadFailedWarning[] = "Cloud: the cloud data did not load; going on with the local data";
}
}
