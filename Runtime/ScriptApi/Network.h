#pragma once
// The legacy networking script classes: Ping (a pointer-field object over a counted engine ping),
// NetworkView, and BitStream (a pointer-field object over the packer of the serialization in
// progress). The value types NetworkPlayer, NetworkViewID and NetworkMessageInfo are declared with the
// engine classes; their calls live here. Every engine call is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>

namespace ReravUveruv
{
class Ping final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Ping, ScriptingObject)
public:
    void* m_Ptr; // the engine ping, first after the object header

    // Starts a ping of the IPv4 address on the ping thread.
    static Ref<Ping> New(String address);
    // Lets go of the engine ping; a second call does nothing.
    void DestroyPing();
    // False once destroyed.
    bool get_isDone();
    // The finalizer: DestroyPing, then the base finalizer, then the exception of DestroyPing raised
    // again. The destructor runs it for a ping still held and drops the exception (a destructor
    // cannot raise).
    void Finalize();
    ~Ping() override;
};

class NetworkView : public Behaviour
{
    KORVO_SCRIPT_CLASS(NetworkView, Behaviour)
public:
    // The view of the ID, or null.
    static Ref<NetworkView> Find(NetworkViewID viewID);
};

// One host of the master server's list, its fields in the native order.
class HostData final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(HostData, ScriptingObject)
public:
    bool m_Nat = false;
    String m_GameType;
    String m_GameName;
    int32_t m_ConnectedPlayers = 0;
    int32_t m_PlayerLimit = 0;
    Ref<Array<String>> m_IP;
    int32_t m_Port = 0;
    bool m_PasswordProtected = false;
    String m_Comment;
    String m_GUID;

    bool get_useNat() const { return m_Nat; }
    void set_useNat(bool value) { m_Nat = value; }
    String get_gameType() const { return m_GameType; }
    void set_gameType(String value) { m_GameType = value; }
    String get_gameName() const { return m_GameName; }
    void set_gameName(String value) { m_GameName = value; }
    int32_t get_connectedPlayers() const { return m_ConnectedPlayers; }
    void set_connectedPlayers(int32_t value) { m_ConnectedPlayers = value; }
    int32_t get_playerLimit() const { return m_PlayerLimit; }
    void set_playerLimit(int32_t value) { m_PlayerLimit = value; }
    Ref<Array<String>> get_ip() const { return m_IP; }
    void set_ip(Ref<Array<String>> value) { m_IP = value; }
    int32_t get_port() const { return m_Port; }
    void set_port(int32_t value) { m_Port = value; }
    bool get_passwordProtected() const { return m_PasswordProtected; }
    void set_passwordProtected(bool value) { m_PasswordProtected = value; }
    String get_comment() const { return m_Comment; }
    void set_comment(String value) { m_Comment = value; }
    String get_guid() const { return m_GUID; }
    void set_guid(String value) { m_GUID = value; }
};

// HostData as native code exchanges it: the same order, the bools as ints, UTF-8 texts and the
// addresses as an array of texts. The runtime's structure marshalling takes no reference fields,
// so this form is converted by hand; every text and the array are owned by it until freed.
struct HostDataMarshalled
{
    int32_t useNat = 0;
    char* gameType = nullptr;
    char* gameName = nullptr;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    char** ip = nullptr;
    int32_t ipCount = 0;
    int32_t port = 0;
    int32_t passwordProtected = 0;
    char* comment = nullptr;
    char* guid = nullptr;
};
// Null strings and a null address array become empty ones.
void MarshalHostData(const HostData& host, HostDataMarshalled& out);
Ref<HostData> UnmarshalHostData(const HostDataMarshalled& marshalled);
// Frees the texts and the array and leaves the form empty.
void FreeHostDataMarshalled(HostDataMarshalled& marshalled);

class BitStream final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BitStream, ScriptingObject)
public:
    void* m_Ptr; // the packer, null once its serialization has ended

    // Each reads into the value while the stream reads and writes it while the stream writes; a
    // stream whose serialization has ended raises NullReferenceException "CHECK_PTR".
    void Serialize(bool& value);
    void Serialize(char16_t& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float maxDelta = 1e-5f);
    void Serialize(Quaternion& value, float maxDelta = 1e-5f);
    void Serialize(Vector3& value, float maxDelta = 1e-5f);
    // The player's index, as an int.
    void Serialize(NetworkPlayer& value) { Serialize(value.index); }
    void Serialize(NetworkViewID& value);
    void Serialize(String& value);
    bool get_isReading();
    bool get_isWriting();
};

void RegisterNetworkClasses(ScriptRuntime::ImageBuilder& image);
}
