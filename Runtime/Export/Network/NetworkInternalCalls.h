#pragma once
// The internal calls of the legacy networking classes, over the engine's networking manager.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
// [SECTION] NetworkPlayer
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int index);
int NetworkPlayer_CUSTOM_Internal_GetPort(int index);
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetExternalIP();
int NetworkPlayer_CUSTOM_Internal_GetExternalPort();
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalIP();
int NetworkPlayer_CUSTOM_Internal_GetLocalPort();
int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex();
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetGUID(int index);
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID();

// [SECTION] NetworkViewID, NetworkView and NetworkMessageInfo
void NetworkViewID_CUSTOM_INTERNAL_get_unassigned(NetworkViewID& out);
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(NetworkViewID& id);
void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(NetworkViewID& id, NetworkPlayer& out);
ScriptingString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(NetworkViewID& id);
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(NetworkViewID& id, NetworkViewID& other);
ScriptingObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(NetworkViewID& id);
ScriptingObject* NetworkMessageInfo_CUSTOM_NullNetworkView();

// [SECTION] Ping
void Ping_CUSTOM_Ping(ScriptingObject* self, ScriptingString* address);
void Ping_CUSTOM_DestroyPing(ScriptingObject* self);
bool Ping_Get_Custom_PropIsDone(ScriptingObject* self);

// [SECTION] BitStream
void BitStream_CUSTOM_Serializeb(ScriptingObject* self, int32_t& value);
void BitStream_CUSTOM_Serializec(ScriptingObject* self, char16_t& value);
void BitStream_CUSTOM_Serializes(ScriptingObject* self, int16_t& value);
void BitStream_CUSTOM_Serializei(ScriptingObject* self, int32_t& value);
void BitStream_CUSTOM_Serializef(ScriptingObject* self, float& value, float maxDelta);
void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(ScriptingObject* self, Quaternion& value, float maxDelta);
void BitStream_CUSTOM_INTERNAL_CALL_Serializev(ScriptingObject* self, Vector3& value, float maxDelta);
void BitStream_CUSTOM_INTERNAL_CALL_Serializen(ScriptingObject* self, NetworkViewID& value);
void BitStream_CUSTOM_Serialize(ScriptingObject* self, String& value);
bool BitStream_Get_Custom_PropIsReading(ScriptingObject* self);
bool BitStream_Get_Custom_PropIsWriting(ScriptingObject* self);
}
