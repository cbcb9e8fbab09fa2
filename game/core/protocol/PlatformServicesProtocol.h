#pragma once
// The fixed texts of the game's platform services that the client and the server doubles share:
// the analytics server's addresses, event keys, storage keys and content type, the batch backup's
// members, and the typed events' operation codes and texts. Every text is the analytics server's
// or the store's; nothing else defines them.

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
}
