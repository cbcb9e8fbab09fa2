#include "Runtime/Export/Network/NetworkInternalCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace ReravUveruv
{
namespace
{
// The engine's class ID of the network view.
const int kNetworkViewClassID = 148;

ScriptingString* NewString(const std::string& text) { return scripting_string_new(text.data(), text.size()); }
NetworkViewIDValue ToNative(const NetworkViewID& id) { return {id.a, id.b, id.c}; }

// The packer of the serialization in progress; after it ended the field is null.
BitstreamPacker& PackerOf(ScriptingObject* self)
{
    BitstreamPacker* packer = ScriptingObjectWithIntPtrField<BitstreamPacker>(self).GetPtrUnchecked();
    if (packer == nullptr)
        Scripting::RaiseNullException("CHECK_PTR");
    return *packer;
}
}

// [SECTION] NetworkPlayer
// Without a network manager the session is not connected: no players, no port, no GUID.
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetIPAddress(index) : NetworkText::kUnknownAddress);
}
int NetworkPlayer_CUSTOM_Internal_GetPort(int index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPort(index) : 0;
}
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetExternalIP() : NetworkText::kUnknownAddress);
}
int NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalIP() { return NewString(GetLocalIP()); }
int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPort() : 0;
}
int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : NetworkText::kNoPlayer;
}
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetGUID(int index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetGUID(index) : NetworkText::kUnknownGUID);
}
ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetGUID() : NetworkText::kUnknownGUID);
}

// [SECTION] NetworkViewID, NetworkView and NetworkMessageInfo
void NetworkViewID_CUSTOM_INTERNAL_get_unassigned(NetworkViewID& out) { out = NetworkViewID{0, 0, 0}; }
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->WasViewIdAllocatedByMe(ToNative(id));
}
void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(NetworkViewID& id, NetworkPlayer& out)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    out.index = manager != nullptr ? manager->GetNetworkViewIDOwner(ToNative(id)) : NetworkText::kNoPlayer;
}
ScriptingString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(NetworkViewID& id)
{
    return NewString(NetworkManager::ViewIDToString(ToNative(id)));
}
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(NetworkViewID& id, NetworkViewID& other)
{
    return ToNative(id) == ToNative(other);
}
ScriptingObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ::Object* view = dynamic_cast<::Object*>(manager->ViewIDToNetworkView(NetworkManager::FromScriptValue(ToNative(id))));
    return view != nullptr ? Scripting::ScriptingWrapperFor(view) : nullptr;
}
ScriptingObject* NetworkMessageInfo_CUSTOM_NullNetworkView()
{
    Scripting::ClassIDToScriptingType(kNetworkViewClassID);
    return nullptr;
}

// [SECTION] Ping
void Ping_CUSTOM_Ping(ScriptingObject* self, ScriptingString* address)
{
    ScriptingObjectWithIntPtrField<Ping> field(self);
    Ping* ping = new Ping(ICallString(address).AsUTF8());
    field.SetPtr(ping); // a null object raises before anything is started
    // The manager's thread runs the ping; without a manager it is never sent.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->PingWrapper(ping);
    else if (!NetworkManager::AnswerPingWithDouble(*ping))
        ErrorString("Ping: There is no network manager to send the ping.");
}
void Ping_CUSTOM_DestroyPing(ScriptingObject* self)
{
    if (Ping* ping = ScriptingObjectWithIntPtrField<Ping>(self).Release())
        ping->Release();
}
bool Ping_Get_Custom_PropIsDone(ScriptingObject* self)
{
    Ping* ping = ScriptingObjectWithIntPtrField<Ping>(self).GetPtrUnchecked();
    return ping != nullptr && ping->GetIsDone();
}

// [SECTION] BitStream
void BitStream_CUSTOM_Serializeb(ScriptingObject* self, int32_t& value)
{
    BitstreamPacker& packer = PackerOf(self);
    bool flag = value != 0;
    packer.Serialize(flag);
    value = flag ? 1 : 0;
}
void BitStream_CUSTOM_Serializec(ScriptingObject* self, char16_t& value)
{
    BitstreamPacker& packer = PackerOf(self);
    char byte = char(value & 0xFF);
    packer.Serialize(byte);
    if (packer.IsReading())
        value = char16_t(uint8_t(byte));
}
void BitStream_CUSTOM_Serializes(ScriptingObject* self, int16_t& value) { PackerOf(self).Serialize(value); }
void BitStream_CUSTOM_Serializei(ScriptingObject* self, int32_t& value) { PackerOf(self).Serialize(value); }
void BitStream_CUSTOM_Serializef(ScriptingObject* self, float& value, float maxDelta) { PackerOf(self).Serialize(value, maxDelta); }
void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(ScriptingObject* self, Quaternion& value, float maxDelta)
{
    Quaternionf q(value.x, value.y, value.z, value.w);
    PackerOf(self).Serialize(q, maxDelta);
    value = Quaternion{q.x, q.y, q.z, q.w};
}
void BitStream_CUSTOM_INTERNAL_CALL_Serializev(ScriptingObject* self, Vector3& value, float maxDelta)
{
    Vector3f v(value.x, value.y, value.z);
    PackerOf(self).Serialize(v, maxDelta);
    value = Vector3{v.x, v.y, v.z};
}
void BitStream_CUSTOM_INTERNAL_CALL_Serializen(ScriptingObject* self, NetworkViewID& value)
{
    NetworkViewIDValue id = ToNative(value);
    PackerOf(self).Serialize(id);
    value = NetworkViewID{id.a, id.b, id.c};
}
void BitStream_CUSTOM_Serialize(ScriptingObject* self, String& value)
{
    BitstreamPacker& packer = PackerOf(self);
    std::string text = packer.IsReading() ? std::string() : value.ToUTF8();
    packer.Serialize(text);
    if (packer.IsReading() && !packer.HasReadOutOfBounds())
        value = String(text);
}
bool BitStream_Get_Custom_PropIsReading(ScriptingObject* self) { return PackerOf(self).IsReading(); }
bool BitStream_Get_Custom_PropIsWriting(ScriptingObject* self) { return !PackerOf(self).IsReading(); }
}
