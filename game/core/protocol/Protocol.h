#pragma once
// The texts the client and the game server agree on, and the client's own fixed texts: every
// parameter, header and member name, action value, configuration key, resource and object name
// and log line of the game layer, one named constant each, grouped by subject. The client, the
// test doubles and the tests use these names, never the literals.
//
// Names whose values are secrets (passwords, tokens) are listed in kCredentialNames, so that code
// that writes requests out (the request recording) puts kCredentialMark in place of their values.

#include <string_view>

namespace Game::Protocol
{
// [SECTION] Requests
namespace Request
{
// The client parameter of every request and its value.
inline constexpr char kClientParameter[] = "client_api";
inline constexpr char kClientValue[] = "8";
// The access token of an authenticated GET (a query parameter).
inline constexpr char kTokenParameter[] = "access_token";
// The fixed header of every POST.
inline constexpr char kPostHeaderName[] = "X-Requested-With";
inline constexpr char kPostHeaderValue[] = "KorvoClient";
// The authorization header of an authenticated POST, and the scheme its value is put in ({0}).
inline constexpr char kAuthorizationHeader[] = "Authorization";
inline constexpr char kAuthorizationPattern[] = "Bearer {0}";
// NetMsg::ArrayParam: a list sent as the name with this suffix, repeated.
inline constexpr char kArrayParameterSuffix[] = "[]";
// The name of the scene object that runs the request coroutines.
inline constexpr char kResponseHandlerObject[] = "NetMsgResponseHandler";
// Form fields and parameters whose values are credentials.
inline constexpr char kPasswordParameter[] = "password";
inline constexpr char kMergeTokenParameter[] = "token";
inline constexpr std::string_view kCredentialNames[] = {kTokenParameter, kPasswordParameter, kMergeTokenParameter};
// What recorded requests and printed addresses carry in place of a credential's value.
inline constexpr char kCredentialMark[] = "REDACTED";
}

// Whether the parameter, field or header name carries a credential.
bool IsCredentialName(std::string_view name);

// [SECTION] Responses
namespace Response
{
// The member naming what a response object holds, and its four values.
inline constexpr char kActionMember[] = "action";
inline constexpr char kPlainAction[] = "data";
inline constexpr char kCreateAction[] = "create";
inline constexpr char kUpdateAction[] = "update";
inline constexpr char kDeleteAction[] = "delete";
// The identifier member of every server object.
inline constexpr char kIdMember[] = "id";
}

// [SECTION] Server object types (the type names the server sends)
namespace ObjectType
{
inline constexpr char kAccount[] = "player";
inline constexpr char kCharacter[] = "character";
inline constexpr char kOwnedCrew[] = "crew";
inline constexpr char kDailyActivity[] = "daily_activity";
inline constexpr char kDispute[] = "dispute";
inline constexpr char kHistory[] = "dispute_history";
inline constexpr char kFaction[] = "faction";
inline constexpr char kGameEvent[] = "event";
inline constexpr char kPhase[] = "phase";
inline constexpr char kItem[] = "item";
inline constexpr char kItemArchetypeCache[] = "item_archetype_cache";
inline constexpr char kMission[] = "mission";
inline constexpr char kQuest[] = "quest";
inline constexpr char kShip[] = "ship";
inline constexpr char kShuttle[] = "shuttle";
inline constexpr char kShuttleAdventure[] = "shuttle_adventure";
inline constexpr char kConfigFromServer[] = "config";
inline constexpr char kStarbase[] = "starbase";
inline constexpr char kStarbaseRoomData[] = "starbase_room";
inline constexpr char kVoyage[] = "voyage";
inline constexpr char kVoyageDescription[] = "voyage_description";
}

// [SECTION] Local configuration
namespace ConfigKey
{
// The game server's base address; the same text as the deep-link parameter choosing the target.
inline constexpr char kGameServer[] = "gameserver";
inline constexpr char kRequestRecording[] = "record_requests";
inline constexpr char kRequestRecordingFile[] = "record_requests_file";
// The name of the client's environment (launch messages, the loading bar's display text).
inline constexpr char kEnvironmentName[] = "environment";
}
namespace ConfigResource
{
inline constexpr char kDefault[] = "config/default";
}

// [SECTION] Log lines
namespace Log
{
// Config: a missing or wrong resource (followed by its name); an unknown key (prefix, key, suffix);
// a member whose value is no scalar (followed by its name).
inline constexpr char kConfigResourceMissing[] = "Config: no configuration text resource named ";
inline constexpr char kConfigUnknownKeyPrefix[] = "Config: unknown configuration key '";
inline constexpr char kConfigUnknownKeySuffix[] = "'";
inline constexpr char kConfigMemberNotScalar[] = "Config: skipping a configuration value that is not a text, number or flag: ";
// NetMsg.
inline constexpr char kAfterDeserializeOutside[] = "NetMsg.AfterDeserialize called outside response processing; the action is dropped";
inline constexpr char kUnknownObjectType[] = "NetMsg: unknown server object type ";
inline constexpr char kDeleteUnknownObject[] = "NetMsg: delete of an unknown object {0} {1}";
inline constexpr char kPostActionFailed[] = "NetMsg: post-action failed: ";
inline constexpr char kIdNotAnInteger[] = "NetMsg: the identifier is not an integer in ";
inline constexpr char kEntryNotAnObject[] = "NetMsg: the entry is not an object: ";
inline constexpr char kNoTypeTable[] = "NetMsg: no objects of type ";
// The streaming serializer: a value of the wrong kind ({0} key, {1} wanted, {2} found); an element
// that cannot be made ({0} wanted, {1} found); a date-time text that does not parse ({0} key,
// {1} error); an enum text naming no member ({0} key, {1} text, {2} error); a set on a load
// stream; a get or set on a delete stream; an inline record that is null ({0} key); a list delete
// naming no element ({0} key, {1} id).
inline constexpr char kSerializeWrongKind[] = "Serializer: '{0}' expects {1} but holds {2}";
inline constexpr char kSerializeNoElement[] = "Serializer: cannot make {0} from {1}";
inline constexpr char kSerializeBadDateTime[] = "Serializer: '{0}' is no date and time: {1}";
inline constexpr char kSerializeBadEnum[] = "Serializer: '{0}' cannot be read from '{1}': {2}";
inline constexpr char kSerializeLoadSet[] = "Serializer: a load stream stores nothing";
inline constexpr char kSerializeDeleteValue[] = "A delete stream holds no values.";
inline constexpr char kSerializeInlineNull[] = "Serializer: the inline record '{0}' does not exist";
inline constexpr char kSerializeDeleteNoId[] = "Serializer: delete in '{0}' names no element with id {1}";
// JSONUtil: a tree that is null.
inline constexpr char kFlattenNull[] = "JSONUtil: nothing to flatten";
}

// [SECTION] Serialized forms
namespace Serialized
{
// The curve's three keys as the save stream writes them and the load stream reads them.
inline constexpr char kCurveKeys[] = "keys";
inline constexpr char kCurvePostWrap[] = "postWrapMode";
inline constexpr char kCurvePreWrap[] = "preWrapMode";
// JSONUtil's path separator and the word before a list index.
inline constexpr char kPathSeparator[] = ".";
inline constexpr char kPathItem[] = "item";
}
}
