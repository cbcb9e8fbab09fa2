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
    ~Ping() override;
};

class NetworkView : public Behaviour
{
    KORVO_SCRIPT_CLASS(NetworkView, Behaviour)
public:
    // The view of the ID, or null.
    static Ref<NetworkView> Find(NetworkViewID viewID);
};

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
    void Serialize(NetworkViewID& value);
    void Serialize(String& value);
    bool get_isReading();
    bool get_isWriting();
};

void RegisterNetworkClasses(ScriptRuntime::ImageBuilder& image);
}
