#include "Runtime/Network/NetworkViewRPC.h"

#include "Platform/PeerNet/BitStream.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/ForwardLinearAllocator.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include <cstring>
#include <set>

namespace
{
constexpr int kRelaySpecificTarget = 3;

std::set<std::string>& ScriptRPCNames()
{
    static std::set<std::string> names;
    return names;
}

void WriteViewID(void* out, const NetworkViewID& id)
{
    const int32_t fields[3] = {int32_t(id.GetLevelPrefix()), int32_t(id.GetIDNumber()), int32_t(id.GetType())};
    std::memcpy(out, fields, sizeof(fields));
}

// Bytes one element takes in a script array, 0 when the element type cannot travel as raw bytes.
// Strings pass the element check of the wire form, but raw bytes cannot carry string references:
// such an array is refused as a mismatch.
size_t RawArrayElementSize(const ScriptingClass* element)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingType* type = element != nullptr ? scripting_class_get_type(const_cast<ScriptingClass*>(element)) : nullptr;
    const int code = type != nullptr ? type->code : 0;
    switch (code)
    {
    case kScriptingTypeBoolean:
    case kScriptingTypeU1:
        return 1;
    case kScriptingTypeI4:
    case kScriptingTypeR4:
        return 4;
    default:
        break;
    }
    if (element == nullptr)
        return 0;
    if (element == core.networkPlayer)
        return 4;
    if (element == core.networkViewID || (core.vector3 != nullptr && element == core.vector3))
        return 12;
    if (core.quaternion != nullptr && element == core.quaternion)
        return 16;
    return 0;
}

struct CallContext
{
    const PeerNet::SystemAddress& sender;
    const NetworkViewID& viewID;
    uint64_t timestamp;
};

// One argument of the declared type into the invocation; false for a type that cannot travel.
bool UnpackArgument(const ScriptingType* type, BitstreamPacker& packer, ForwardLinearAllocator& scratch,
                    ScriptingInvocation& invocation, const CallContext& call)
{
    if (type == nullptr)
        return false;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    PeerNet::BitStream& stream = packer.GetStream();
    switch (type->code)
    {
    case kScriptingTypeBoolean:
    {
        bool* value = scratch.Allocate<bool>();
        packer.Serialize(*value);
        invocation.arguments.AddStruct(value);
        return true;
    }
    case kScriptingTypeI4:
    {
        int* value = scratch.Allocate<int>();
        packer.Serialize(*value);
        invocation.arguments.AddStruct(value);
        return true;
    }
    case kScriptingTypeR4:
    {
        float* value = scratch.Allocate<float>();
        packer.Serialize(*value, 0.0f);
        invocation.arguments.AddStruct(value);
        return true;
    }
    case kScriptingTypeString:
    {
        const size_t before = stream.GetReadOffset();
        std::string text;
        if (UnpackString(stream, text))
        {
            invocation.arguments.AddObject(scripting_string_new(text.data(), text.size()));
            return true;
        }
        // A refused string reaches the method as none; one the payload cannot hold is a mismatch.
        uint16_t length = 0;
        stream.SetReadOffset(before);
        if (!stream.Read(length) || !stream.IgnoreBytes(length))
            return false;
        invocation.arguments.AddObject(nullptr);
        return true;
    }
    case kScriptingTypeSZArray:
    {
        ScriptingClass* element = type->klass != nullptr ? type->klass->elementClass : nullptr;
        const size_t size = RawArrayElementSize(element);
        if (size == 0)
            return false;
        uint32_t count = 0;
        if (!stream.Read(count))
            return false;
        // In 64 bits: a hostile count must not wrap past the check.
        const uint64_t bytes = uint64_t(count) * uint64_t(size);
        if (bytes > stream.GetNumberOfUnreadBits() / 8)
            return false;
        ScriptingArray* array = scripting_array_new(element, int(size), count);
        if (array == nullptr || (bytes != 0 && !stream.ReadBytes(scripting_array_element_ptr(array, 0, size), size_t(bytes))))
            return false;
        invocation.arguments.AddArray(array);
        return true;
    }
    case kScriptingTypeValueType:
        break;
    default:
        return false;
    }
    const ScriptingClass* klass = type->klass;
    if (klass == nullptr)
        return false;
    if (klass == core.networkMessageInfo)
    {
        NetworkMessageInfoValue* info = scratch.Allocate<NetworkMessageInfoValue>();
        NetworkManager* manager = NetworkManager::GetDispatchingManager();
        if (manager == nullptr)
            manager = GetNetworkManagerPtr();
        *info = MakeMessageInfo(double(call.timestamp) / 1000.0,
                                manager != nullptr ? manager->GetIndexFromSystemAddress(call.sender) : -1, call.viewID);
        invocation.arguments.AddStruct(info);
        return true;
    }
    if (klass == core.networkPlayer)
    {
        int* value = scratch.Allocate<int>();
        packer.Serialize(*value);
        invocation.arguments.AddStruct(value);
        return true;
    }
    if (klass == core.networkViewID)
    {
        NetworkViewID id;
        packer.Serialize(id);
        void* value = scratch.Allocate(3 * sizeof(int32_t));
        WriteViewID(value, id);
        invocation.arguments.AddStruct(value);
        return true;
    }
    // Vector3 and Quaternion: their floats in order (x, y, z[, w]).
    const int floats = core.vector3 != nullptr && klass == core.vector3 ? 3
                       : core.quaternion != nullptr && klass == core.quaternion ? 4
                                                                                 : 0;
    if (floats == 0)
        return false;
    float* value = static_cast<float*>(scratch.Allocate(sizeof(float) * size_t(floats)));
    for (int i = 0; i < floats; ++i)
        packer.Serialize(value[i], 0.0f);
    invocation.arguments.AddStruct(value);
    return true;
}
}

NetworkMessageInfoValue MakeMessageInfo(double timestamp, int sender, const NetworkViewID& viewID)
{
    NetworkMessageInfoValue info;
    info.timestamp = timestamp;
    info.sender = sender;
    WriteViewID(info.viewID, viewID);
    return info;
}

void RegisterRPC(const char* name)
{
    if (name == nullptr)
        return;
    const auto inserted = ScriptRPCNames().insert(name);
    if (!inserted.second)
        return;
    // The kept copy: the script class may go before the peer does.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(inserted.first->c_str(), &NetworkViewRPCCallScript);
}

void RegisterScriptRPCNames(NetworkManager& manager)
{
    for (const std::string& name : ScriptRPCNames())
        manager.RegisterRPC(name.c_str(), &NetworkViewRPCCallScript);
}

PeerNet::BitStream ParameterStream(const PeerNet::RPCParameters& parameters)
{
    PeerNet::BitStream stream;
    stream.WriteBitsFrom(parameters.input, parameters.numberOfBitsOfData);
    return stream;
}

void NetworkViewRPCCallScript(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = NetworkManager::GetDispatchingManager();
    if (manager == nullptr)
        manager = GetNetworkManagerPtr();
    if (manager == nullptr || parameters == nullptr)
        return;
    const char* name = parameters->functionName != nullptr ? parameters->functionName : "";
    PeerNet::BitStream stream = ParameterStream(*parameters);
    NetworkViewID viewID;
    uint64_t mode = 0;
    if (!viewID.Read(stream) || !stream.ReadBits(mode, 3))
    {
        manager->NetworkError(nullptr, "Received a malformed RPC '%s'", name);
        return;
    }
    if (manager->LogsNetworkDetails())
        manager->NetworkLog(nullptr, "Received RPC '%s'- mode %d - sender %s", name, int(mode & 3),
                            parameters->sender.ToString().c_str());
    if ((mode & 3) == kRelaySpecificTarget)
    {
        bool relay = false;
        if (!stream.ReadBit(relay))
        {
            manager->NetworkError(nullptr, "Received a malformed RPC '%s'", name);
            return;
        }
        if (relay)
        {
            int32_t player = 0;
            if (!stream.Read(player))
            {
                manager->NetworkError(nullptr, "Received a malformed RPC '%s'", name);
                return;
            }
            manager->NetworkLog(nullptr, "Relaying RPC '%s' to player %d", name, player);
            PeerNet::BitStream relayed;
            viewID.Write(relayed);
            relayed.WriteBits(mode, 3);
            relayed.Write0();
            const size_t rest = stream.GetNumberOfUnreadBits();
            std::vector<unsigned char> bits((rest + 7) / 8);
            if (rest != 0 && stream.ReadBitsInto(bits.data(), rest))
                relayed.WriteBitsFrom(bits.data(), rest);
            manager->PerformRPCRelaySpecific(name, &relayed, player);
            return;
        }
    }
    NetworkViewLink* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        WarningStringObjectID(Format("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                                     viewID.ToString().c_str()),
                              0);
        return;
    }
    if (!manager->MayReceiveFromPlayer(parameters->sender, view->GetGroup()))
    {
        manager->NetworkInfo(nullptr, "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    const size_t parametersStart = stream.GetReadOffset();
    const int self = manager->GetInstanceID();
    const int context = view->GetContextInstanceID();
    Korvo::GameObject* gameObject = view->GetGameObject();
    const int gameObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    stream.ResetReadPointer();
    manager->PeformRPCRelayAll(name, int(mode), viewID, view->GetGroup(), parameters->remoteTimestamp,
                               parameters->sender, stream);
    // A relay runs no script, but the views may still have changed under a send.
    if (Object::IDToPointer(self) != manager || gameObject == nullptr || Object::IDToPointer(gameObjectID) != gameObject)
        return;
    stream.SetReadOffset(parametersStart);
    UnpackAndInvokeRPCMethod(*gameObject, name, stream, parameters->sender, viewID, parameters->remoteTimestamp,
                             context);
}

bool UnpackAndInvokeRPCMethod(Korvo::GameObject& gameObject, const char* name, PeerNet::BitStream& stream,
                              const PeerNet::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                              int contextInstanceID)
{
    const size_t start = stream.GetReadOffset();
    const int gameObjectID = gameObject.GetInstanceID();
    const std::string gameObjectName = gameObject.GetName();
    bool found = false;
    // Instance IDs first: a script may change the game object's components.
    std::vector<int> scripts;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Korvo::Component& component = gameObject.GetComponentAtIndex(i);
        if (dynamic_cast<ViroZizuvadez*>(&component) != nullptr)
            scripts.push_back(component.GetInstanceID());
    }
    for (int id : scripts)
    {
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return false;
        ViroZizuvadez* script = dynamic_cast<ViroZizuvadez*>(Object::IDToPointer(id));
        if (script == nullptr)
            continue;
        ScriptingMethod method;
        const int result = FindRPCMethod(*script, name, method, contextInstanceID);
        if (result < 0)
            return false;
        if (result == 0)
            continue;
        found = true;
        stream.SetReadOffset(start);
        if (UnpackAndInvokeRPCMethod(*script, method, stream, sender, viewID, timestamp, contextInstanceID))
            return true;
    }
    if (!found)
        ErrorStringObjectID(Format("RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                                   name, gameObjectName.c_str()),
                            contextInstanceID);
    return false;
}

int FindRPCMethod(Korvo::Component& component, const char* name, ScriptingMethod& method, int contextInstanceID)
{
    ViroZizuvadez* script = dynamic_cast<ViroZizuvadez*>(&component);
    if (script == nullptr)
    {
        ErrorStringObjectID("RPC call failed because the observed object is not a script.", contextInstanceID);
        return -1;
    }
    method = script->FindMethod(name);
    if (!method.IsNull())
    {
        ScriptingClass* rpc = GetCoreScriptingClasses().rpc;
        if (rpc != nullptr && scripting_method_has_attribute(method, rpc))
            return 1;
        ErrorStringObjectID(Format("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. "
                                   "You need to add the RPC attribute in front of the function declaration",
                                   name, script->GetScriptClassName().c_str()),
                            contextInstanceID);
        return -1;
    }
    if (script->GetInstance() != nullptr)
        return 0;
    ErrorStringObjectID(Format("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
                        contextInstanceID);
    return -1;
}

bool UnpackAndInvokeRPCMethod(ViroZizuvadez& script, ScriptingMethod method, PeerNet::BitStream& stream,
                              const PeerNet::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                              int contextInstanceID)
{
    const int count = scripting_method_get_argument_count(method);
    ForwardLinearAllocator scratch;
    BitstreamPacker packer(stream, true);
    ScriptingInvocation invocation(method);
    const CallContext call{sender, viewID, timestamp};
    // The invocation takes at most ten arguments: a method with more cannot be called.
    bool matched = count >= 0 && count <= ScriptingArguments::kMaxArguments;
    for (int i = 0; matched && i < count; ++i)
        matched = UnpackArgument(scripting_method_get_nth_argumenttype(method, i), packer, scratch, invocation, call);
    if (!matched || !packer.HasNoError())
    {
        ErrorStringObjectID(Format("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                   "declaration. '%s' of '%s'.",
                                   scripting_method_get_name(method), script.GetScriptClassName().c_str()),
                            contextInstanceID);
        return false;
    }
    const int scriptID = script.GetInstanceID();
    invocation.targetObject = script.GetInstance();
    invocation.contextInstanceID = scriptID;
    ScriptingException* exception = nullptr;
    ScriptingObject* returned = invocation.Invoke(&exception);
    if (exception != nullptr || invocation.exception != nullptr)
        return false;
    if (returned != nullptr && Object::IDToPointer(scriptID) == &script)
        script.HandleCoroutineReturnValue(method, returned);
    return true;
}

bool UnpackString(PeerNet::BitStream& stream, std::string& text)
{
    text.clear();
    if (stream.ReadString(text))
        return true;
    text.clear();
    return false;
}
