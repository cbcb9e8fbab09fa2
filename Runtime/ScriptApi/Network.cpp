#include "Runtime/ScriptApi/Network.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <cstring>
#include <exception>
#include <string>

namespace ReravUveruv
{
namespace
{
#define KORVO_NETWORK_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_NETWORK_CELL(s_NetGetIPAddress, ScriptingString* (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetIPAddress)
KORVO_NETWORK_CELL(s_NetGetPort, int32_t (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetPort)
KORVO_NETWORK_CELL(s_NetGetExternalIP, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetExternalIP)
KORVO_NETWORK_CELL(s_NetGetExternalPort, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetExternalPort)
KORVO_NETWORK_CELL(s_NetGetLocalIP, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalIP)
KORVO_NETWORK_CELL(s_NetGetLocalPort, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalPort)
KORVO_NETWORK_CELL(s_NetGetPlayerIndex, int32_t (*)(), ReravUveruv_NetworkPlayer_Internal_GetPlayerIndex)
KORVO_NETWORK_CELL(s_NetGetGUID, ScriptingString* (*)(int32_t), ReravUveruv_NetworkPlayer_Internal_GetGUID)
KORVO_NETWORK_CELL(s_NetGetLocalGUID, ScriptingString* (*)(), ReravUveruv_NetworkPlayer_Internal_GetLocalGUID)
KORVO_NETWORK_CELL(s_NetUnassigned, void (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_get_unassigned)
KORVO_NETWORK_CELL(s_NetIsMine, bool (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_IsMine)
KORVO_NETWORK_CELL(s_NetGetOwner, void (*)(NetworkViewID&, NetworkPlayer&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetOwner)
KORVO_NETWORK_CELL(s_NetGetString, ScriptingString* (*)(NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetString)
KORVO_NETWORK_CELL(s_NetCompare, bool (*)(NetworkViewID&, NetworkViewID&), ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_Compare)
KORVO_NETWORK_CELL(s_NetFind, ScriptingObject* (*)(NetworkViewID&), ReravUveruv_NetworkView_INTERNAL_CALL_Find)
KORVO_NETWORK_CELL(s_NetNullNetworkView, ScriptingObject* (*)(), ReravUveruv_NetworkMessageInfo_NullNetworkView)
KORVO_NETWORK_CELL(s_NetPingCreate, void (*)(ScriptingObject*, ScriptingString*), ReravUveruv_Ping__ctor)
KORVO_NETWORK_CELL(s_NetPingDestroy, void (*)(ScriptingObject*), ReravUveruv_Ping_DestroyPing)
KORVO_NETWORK_CELL(s_NetPingIsDone, bool (*)(ScriptingObject*), ReravUveruv_Ping_get_isDone)
KORVO_NETWORK_CELL(s_NetSerializeBool, void (*)(ScriptingObject*, int32_t&), ReravUveruv_BitStream_Serializeb)
KORVO_NETWORK_CELL(s_NetSerializeChar, void (*)(ScriptingObject*, char16_t&), ReravUveruv_BitStream_Serializec)
KORVO_NETWORK_CELL(s_NetSerializeShort, void (*)(ScriptingObject*, int16_t&), ReravUveruv_BitStream_Serializes)
KORVO_NETWORK_CELL(s_NetSerializeInt, void (*)(ScriptingObject*, int32_t&), ReravUveruv_BitStream_Serializei)
KORVO_NETWORK_CELL(s_NetSerializeFloat, void (*)(ScriptingObject*, float&, float), ReravUveruv_BitStream_Serializef)
KORVO_NETWORK_CELL(s_NetSerializeQuaternion, void (*)(ScriptingObject*, Quaternion&, float), ReravUveruv_BitStream_INTERNAL_CALL_Serializeq)
KORVO_NETWORK_CELL(s_NetSerializeVector, void (*)(ScriptingObject*, Vector3&, float), ReravUveruv_BitStream_INTERNAL_CALL_Serializev)
KORVO_NETWORK_CELL(s_NetSerializeViewID, void (*)(ScriptingObject*, NetworkViewID&), ReravUveruv_BitStream_INTERNAL_CALL_Serializen)
KORVO_NETWORK_CELL(s_NetSerializeString, void (*)(ScriptingObject*, String&), ReravUveruv_BitStream_Serialize)
KORVO_NETWORK_CELL(s_NetIsReading, bool (*)(ScriptingObject*), ReravUveruv_BitStream_get_isReading)
KORVO_NETWORK_CELL(s_NetIsWriting, bool (*)(ScriptingObject*), ReravUveruv_BitStream_get_isWriting)
#undef KORVO_NETWORK_CELL
}

String NetworkPlayer::Internal_GetIPAddress(int32_t player) { return String(s_NetGetIPAddress(player)); }
int32_t NetworkPlayer::Internal_GetPort(int32_t player) { return s_NetGetPort(player); }
String NetworkPlayer::Internal_GetExternalIP() { return String(s_NetGetExternalIP()); }
int32_t NetworkPlayer::Internal_GetExternalPort() { return s_NetGetExternalPort(); }
String NetworkPlayer::Internal_GetLocalIP() { return String(s_NetGetLocalIP()); }
int32_t NetworkPlayer::Internal_GetLocalPort() { return s_NetGetLocalPort(); }
int32_t NetworkPlayer::Internal_GetPlayerIndex() { return s_NetGetPlayerIndex(); }
String NetworkPlayer::Internal_GetGUID(int32_t player) { return String(s_NetGetGUID(player)); }
String NetworkPlayer::Internal_GetLocalGUID() { return String(s_NetGetLocalGUID()); }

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
NetworkPlayer NetworkPlayer::New(String, int32_t)
{
    Debug::LogError(Ref<ScriptingObject>(String("A NetworkPlayer cannot be made from an address and a port").Get()));
    return NetworkPlayer{0};
}
String NetworkPlayer::ToString() const { return String(std::to_string(index).c_str()); }
bool NetworkPlayer::Equals(ScriptingObject* other) const
{
    if (other == nullptr || other->GetScriptingClass() != ScriptRuntime::ClassOf<NetworkPlayer>())
        return false;
    return static_cast<const NetworkPlayer*>(ScriptRuntime::UnboxValue(other))->index == index;
}
String NetworkPlayer::get_externalIP() const { return Internal_GetExternalIP(); }
int32_t NetworkPlayer::get_externalPort() const { return Internal_GetExternalPort(); }

NetworkViewID NetworkViewID::get_unassigned()
{
    NetworkViewID id{};
    s_NetUnassigned(id);
    return id;
}
bool NetworkViewID::get_isMine() const
{
    NetworkViewID copy = *this;
    return s_NetIsMine(copy);
}
NetworkPlayer NetworkViewID::get_owner() const
{
    NetworkViewID copy = *this;
    NetworkPlayer player{};
    s_NetGetOwner(copy, player);
    return player;
}
String NetworkViewID::ToString() const
{
    NetworkViewID copy = *this;
    return String(s_NetGetString(copy));
}
bool NetworkViewID::Equals(ScriptingObject* other) const
{
    if (other == nullptr || other->GetScriptingClass() != ScriptRuntime::ClassOf<NetworkViewID>())
        return false;
    return *this == *static_cast<const NetworkViewID*>(ScriptRuntime::UnboxValue(other));
}
bool operator==(const NetworkViewID& x, const NetworkViewID& y)
{
    NetworkViewID a = x, b = y;
    return s_NetCompare(a, b);
}

Ref<NetworkView> NetworkMessageInfo::get_networkView() const
{
    if (!(m_ViewID == NetworkViewID::get_unassigned()))
        return NetworkView::Find(m_ViewID);
    Debug::LogError(Ref<ScriptingObject>(String("No NetworkView with the specified NetworkViewID found").Get()));
    return Ref<NetworkView>(static_cast<NetworkView*>(s_NetNullNetworkView()));
}

Ref<NetworkView> NetworkView::Find(NetworkViewID viewID)
{
    return Ref<NetworkView>(static_cast<NetworkView*>(s_NetFind(viewID)));
}

Ref<Ping> Ping::New(String address)
{
    Ref<Ping> ping = ScriptRuntime::New<Ping>();
    s_NetPingCreate(ping.Get(), address.Get());
    return ping;
}
void Ping::DestroyPing() { s_NetPingDestroy(this); }
bool Ping::get_isDone() { return s_NetPingIsDone(this); }
Ping::~Ping()
{
    if (!m_Ptr)
        return;
    try
    {
        Finalize();
    }
    catch (...)
    {
    }
}
// The base finalizer (ScriptingObject's) has nothing to do, so an error of DestroyPing goes out as it is.
void Ping::Finalize() { DestroyPing(); }

void BitStream::Serialize(bool& value)
{
    int32_t wide = value ? 1 : 0;
    s_NetSerializeBool(this, wide);
    value = wide != 0;
}
void BitStream::Serialize(char16_t& value) { s_NetSerializeChar(this, value); }
void BitStream::Serialize(int16_t& value) { s_NetSerializeShort(this, value); }
void BitStream::Serialize(int32_t& value) { s_NetSerializeInt(this, value); }
void BitStream::Serialize(float& value, float maxDelta) { s_NetSerializeFloat(this, value, maxDelta); }
void BitStream::Serialize(Quaternion& value, float maxDelta) { s_NetSerializeQuaternion(this, value, maxDelta); }
void BitStream::Serialize(Vector3& value, float maxDelta) { s_NetSerializeVector(this, value, maxDelta); }
void BitStream::Serialize(NetworkViewID& value) { s_NetSerializeViewID(this, value); }
void BitStream::Serialize(String& value) { s_NetSerializeString(this, value); }
bool BitStream::get_isReading() { return s_NetIsReading(this); }
bool BitStream::get_isWriting() { return s_NetIsWriting(this); }

namespace
{
char* CopyText(const String& text)
{
    const std::string utf8 = text.IsNull() ? std::string() : text.ToUTF8();
    char* copy = new char[utf8.size() + 1];
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}
String TextOf(const char* text) { return String(text != nullptr ? text : ""); }
}

void MarshalHostData(const HostData& host, HostDataMarshalled& out)
{
    out.useNat = host.m_Nat ? 1 : 0;
    out.gameType = CopyText(host.m_GameType);
    out.gameName = CopyText(host.m_GameName);
    out.connectedPlayers = host.m_ConnectedPlayers;
    out.playerLimit = host.m_PlayerLimit;
    out.ipCount = host.m_IP ? int32_t(host.m_IP->GetLength()) : 0;
    out.ip = new char*[size_t(out.ipCount)];
    for (int32_t i = 0; i < out.ipCount; ++i)
        out.ip[i] = CopyText((*host.m_IP)[size_t(i)]);
    out.port = host.m_Port;
    out.passwordProtected = host.m_PasswordProtected ? 1 : 0;
    out.comment = CopyText(host.m_Comment);
    out.guid = CopyText(host.m_GUID);
}

Ref<HostData> UnmarshalHostData(const HostDataMarshalled& marshalled)
{
    Ref<HostData> host = ScriptRuntime::New<HostData>();
    host->m_Nat = marshalled.useNat != 0;
    host->m_GameType = TextOf(marshalled.gameType);
    host->m_GameName = TextOf(marshalled.gameName);
    host->m_ConnectedPlayers = marshalled.connectedPlayers;
    host->m_PlayerLimit = marshalled.playerLimit;
    const size_t count = marshalled.ip != nullptr && marshalled.ipCount > 0 ? size_t(marshalled.ipCount) : 0;
    host->m_IP = ScriptRuntime::NewArray<String>(count);
    for (size_t i = 0; i < count; ++i)
        (*host->m_IP)[i] = TextOf(marshalled.ip[i]);
    host->m_Port = marshalled.port;
    host->m_PasswordProtected = marshalled.passwordProtected != 0;
    host->m_Comment = TextOf(marshalled.comment);
    host->m_GUID = TextOf(marshalled.guid);
    return host;
}

void FreeHostDataMarshalled(HostDataMarshalled& marshalled)
{
    for (char* text : {marshalled.gameType, marshalled.gameName, marshalled.comment, marshalled.guid})
        delete[] text;
    for (int32_t i = 0; marshalled.ip != nullptr && i < marshalled.ipCount; ++i)
        delete[] marshalled.ip[i];
    delete[] marshalled.ip;
    marshalled = HostDataMarshalled();
}

void RegisterNetworkClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<Ping>(ns, "Ping")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Ping::m_Ptr, kFieldAttributePrivate)
        .Method<&Ping::DestroyPing>("DestroyPing")
        .Method<&Ping::get_isDone>("get_isDone");
    image.Class<NetworkView>(ns, "NetworkView").TypeAttributes(kTypeAttributeSealed);
    image.Class<HostData>(ns, "HostData")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Nat", &HostData::m_Nat, kFieldAttributePrivate)
        .Field("m_GameType", &HostData::m_GameType, kFieldAttributePrivate)
        .Field("m_GameName", &HostData::m_GameName, kFieldAttributePrivate)
        .Field("m_ConnectedPlayers", &HostData::m_ConnectedPlayers, kFieldAttributePrivate)
        .Field("m_PlayerLimit", &HostData::m_PlayerLimit, kFieldAttributePrivate)
        .Field("m_IP", &HostData::m_IP, kFieldAttributePrivate)
        .Field("m_Port", &HostData::m_Port, kFieldAttributePrivate)
        .Field("m_PasswordProtected", &HostData::m_PasswordProtected, kFieldAttributePrivate)
        .Field("m_Comment", &HostData::m_Comment, kFieldAttributePrivate)
        .Field("m_GUID", &HostData::m_GUID, kFieldAttributePrivate);
    image.Class<BitStream>(ns, "BitStream")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &BitStream::m_Ptr, kFieldAttributePrivate)
        .Method<&BitStream::get_isReading>("get_isReading")
        .Method<&BitStream::get_isWriting>("get_isWriting");
}
}
