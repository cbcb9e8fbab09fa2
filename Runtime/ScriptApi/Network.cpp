#include "Runtime/ScriptApi/Network.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
#define KORVO_NETWORK_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_NETWORK_CELL(s_GetIPAddress, ScriptingString* (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetIPAddress)
KORVO_NETWORK_CELL(s_GetPort, int32_t (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetPort)
KORVO_NETWORK_CELL(s_GetExternalIP, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetExternalIP)
KORVO_NETWORK_CELL(s_GetExternalPort, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetExternalPort)
KORVO_NETWORK_CELL(s_GetLocalIP, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalIP)
KORVO_NETWORK_CELL(s_GetLocalPort, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalPort)
KORVO_NETWORK_CELL(s_GetPlayerIndex, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetPlayerIndex)
KORVO_NETWORK_CELL(s_GetGUID, ScriptingString* (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetGUID)
KORVO_NETWORK_CELL(s_GetLocalGUID, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalGUID)
KORVO_NETWORK_CELL(s_Unassigned, void (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_get_unassigned)
KORVO_NETWORK_CELL(s_IsMine, bool (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_IsMine)
KORVO_NETWORK_CELL(s_GetOwner, void (*)(NetworkViewID&, NetworkPlayer&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetOwner)
KORVO_NETWORK_CELL(s_GetString, ScriptingString* (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetString)
KORVO_NETWORK_CELL(s_Compare, bool (*)(NetworkViewID&, NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_Compare)
KORVO_NETWORK_CELL(s_Find, ScriptingObject* (*)(NetworkViewID&), ReravUveruv_NetworkView_INTERNAL_CALL_Find)
KORVO_NETWORK_CELL(s_NullNetworkView, ScriptingObject* (*)(), ReravUveruv_NetworkMessageInfo_NullNetworkView)
KORVO_NETWORK_CELL(s_PingCreate, void (*)(ScriptingObject*, ScriptingString*), ReravUveruv_Ping__ctor)
KORVO_NETWORK_CELL(s_PingDestroy, void (*)(ScriptingObject*), ReravUveruv_Ping_DestroyPing)
KORVO_NETWORK_CELL(s_PingIsDone, bool (*)(ScriptingObject*), ReravUveruv_Ping_get_isDone)
KORVO_NETWORK_CELL(s_SerializeBool, void (*)(ScriptingObject*, int32_t&), ReravUveruv_BitStream_Serializeb)
KORVO_NETWORK_CELL(s_SerializeChar, void (*)(ScriptingObject*, char16_t&), ReravUveruv_BitStream_Serializec)
KORVO_NETWORK_CELL(s_SerializeShort, void (*)(ScriptingObject*, int16_t&), ReravUveruv_BitStream_Serializes)
KORVO_NETWORK_CELL(s_SerializeInt, void (*)(ScriptingObject*, int32_t&), ReravUveruv_BitStream_Serializei)
KORVO_NETWORK_CELL(s_SerializeFloat, void (*)(ScriptingObject*, float&, float), ReravUveruv_BitStream_Serializef)
KORVO_NETWORK_CELL(s_SerializeQuaternion, void (*)(ScriptingObject*, Quaternion&, float), ReravUveruv_BitStream_INTERNAL_CALL_Serializeq)
KORVO_NETWORK_CELL(s_SerializeVector, void (*)(ScriptingObject*, Vector3&, float), ReravUveruv_BitStream_INTERNAL_CALL_Serializev)
KORVO_NETWORK_CELL(s_SerializeViewID, void (*)(ScriptingObject*, NetworkViewID&), ReravUveruv_BitStream_INTERNAL_CALL_Serializen)
KORVO_NETWORK_CELL(s_SerializeString, void (*)(ScriptingObject*, String&), ReravUveruv_BitStream_Serialize)
KORVO_NETWORK_CELL(s_IsReading, bool (*)(ScriptingObject*), ReravUveruv_BitStream_get_isReading)
KORVO_NETWORK_CELL(s_IsWriting, bool (*)(ScriptingObject*), ReravUveruv_BitStream_get_isWriting)
#undef KORVO_NETWORK_CELL
}

String NetworkPlayer::Internal_GetIPAddress(int32_t player) { return String(s_GetIPAddress(player)); }
int32_t NetworkPlayer::Internal_GetPort(int32_t player) { return s_GetPort(player); }
String NetworkPlayer::Internal_GetExternalIP() { return String(s_GetExternalIP()); }
int32_t NetworkPlayer::Internal_GetExternalPort() { return s_GetExternalPort(); }
String NetworkPlayer::Internal_GetLocalIP() { return String(s_GetLocalIP()); }
int32_t NetworkPlayer::Internal_GetLocalPort() { return s_GetLocalPort(); }
int32_t NetworkPlayer::Internal_GetPlayerIndex() { return s_GetPlayerIndex(); }
String NetworkPlayer::Internal_GetGUID(int32_t player) { return String(s_GetGUID(player)); }
String NetworkPlayer::Internal_GetLocalGUID() { return String(s_GetLocalGUID()); }

// The local player's own address and port come from the local calls, as the peer kit answers them.
String NetworkPlayer::get_ipAddress() const
{
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index);
}
int32_t NetworkPlayer::get_port() const
{
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index);
}
String NetworkPlayer::get_guid() const
{
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalGUID() : Internal_GetGUID(index);
}
String NetworkPlayer::get_externalIP() const { return Internal_GetExternalIP(); }
int32_t NetworkPlayer::get_externalPort() const { return Internal_GetExternalPort(); }

NetworkViewID NetworkViewID::get_unassigned()
{
    NetworkViewID id{};
    s_Unassigned(id);
    return id;
}
bool NetworkViewID::get_isMine() const
{
    NetworkViewID copy = *this;
    return s_IsMine(copy);
}
NetworkPlayer NetworkViewID::get_owner() const
{
    NetworkViewID copy = *this;
    NetworkPlayer player{};
    s_GetOwner(copy, player);
    return player;
}
String NetworkViewID::ToString() const
{
    NetworkViewID copy = *this;
    return String(s_GetString(copy));
}
bool operator==(const NetworkViewID& x, const NetworkViewID& y)
{
    NetworkViewID a = x, b = y;
    return s_Compare(a, b);
}

Ref<NetworkView> NetworkMessageInfo::get_networkView() const
{
    return Ref<NetworkView>(static_cast<NetworkView*>(s_NullNetworkView()));
}

Ref<NetworkView> NetworkView::Find(NetworkViewID viewID)
{
    return Ref<NetworkView>(static_cast<NetworkView*>(s_Find(viewID)));
}

Ref<Ping> Ping::New(String address)
{
    Ref<Ping> ping = ScriptRuntime::New<Ping>();
    s_PingCreate(ping.Get(), address.Get());
    return ping;
}
void Ping::DestroyPing() { s_PingDestroy(this); }
bool Ping::get_isDone() { return s_PingIsDone(this); }
Ping::~Ping()
{
    // A finaliser cannot raise; without an engine ping there is nothing to release.
    if (!m_Ptr)
        return;
    try
    {
        DestroyPing();
    }
    catch (...)
    {
    }
}

void BitStream::Serialize(bool& value)
{
    int32_t wide = value ? 1 : 0;
    s_SerializeBool(this, wide);
    value = wide != 0;
}
void BitStream::Serialize(char16_t& value) { s_SerializeChar(this, value); }
void BitStream::Serialize(int16_t& value) { s_SerializeShort(this, value); }
void BitStream::Serialize(int32_t& value) { s_SerializeInt(this, value); }
void BitStream::Serialize(float& value, float maxDelta) { s_SerializeFloat(this, value, maxDelta); }
void BitStream::Serialize(Quaternion& value, float maxDelta) { s_SerializeQuaternion(this, value, maxDelta); }
void BitStream::Serialize(Vector3& value, float maxDelta) { s_SerializeVector(this, value, maxDelta); }
void BitStream::Serialize(NetworkViewID& value) { s_SerializeViewID(this, value); }
void BitStream::Serialize(String& value) { s_SerializeString(this, value); }
bool BitStream::get_isReading() { return s_IsReading(this); }
bool BitStream::get_isWriting() { return s_IsWriting(this); }

void RegisterNetworkClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<Ping>(ns, "Ping")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Ping::m_Ptr, kFieldAttributePrivate)
        .Method<&Ping::DestroyPing>("DestroyPing")
        .Method<&Ping::get_isDone>("get_isDone");
    image.Class<NetworkView>(ns, "NetworkView").TypeAttributes(kTypeAttributeSealed);
    image.Class<BitStream>(ns, "BitStream")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &BitStream::m_Ptr, kFieldAttributePrivate)
        .Method<&BitStream::get_isReading>("get_isReading")
        .Method<&BitStream::get_isWriting>("get_isWriting");
}
}
