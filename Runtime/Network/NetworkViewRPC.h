#pragma once
// Script remote calls: every script RPC name goes to one handler, which relays a call meant for
// one other player, or finds the view, lets the manager relay and buffer it, and invokes the first
// script of the view's game object that declares the method, its parameters read by their declared
// types.

#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/PeerTypes.h"
#include "Platform/ScriptRuntime/ScriptingTypes.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>

namespace Korvo
{
class Component;
class GameObject;
}
namespace PeerNet
{
class BitStream;
}
class NetworkManager;
class ViroZizuvadez;

// The native layout of the script NetworkMessageInfo: timestamp in seconds, sender index, and the
// view ID as (level prefix, id, type).
struct NetworkMessageInfoValue
{
    double timestamp;
    int32_t sender;
    int32_t viewID[3];
};
NetworkMessageInfoValue MakeMessageInfo(double timestamp, int sender, const NetworkViewID& viewID);

// Keeps the name for every manager: registered with the current one now and with each new one.
void RegisterRPC(const char* name);
// Registers every script RPC name known so far with the manager's peer.
void RegisterScriptRPCNames(NetworkManager& manager);

// A stream over a copy of the call's parameter bits.
PeerNet::BitStream ParameterStream(const PeerNet::RPCParameters& parameters);

// The handler the peer calls for every arriving script RPC.
void NetworkViewRPCCallScript(PeerNet::RPCParameters* parameters);

// The first script of the game object that has the method takes the call; false when none did.
bool UnpackAndInvokeRPCMethod(Korvo::GameObject& gameObject, const char* name, PeerNet::BitStream& stream,
                              const PeerNet::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                              int contextInstanceID);
// 1 found, 0 not in this script, -1 refused (reported).
int FindRPCMethod(Korvo::Component& component, const char* name, ScriptingMethod& method, int contextInstanceID);
// Reads the parameters by their declared types and invokes; false on a mismatch or an exception.
bool UnpackAndInvokeRPCMethod(ViroZizuvadez& script, ScriptingMethod method, PeerNet::BitStream& stream,
                              const PeerNet::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                              int contextInstanceID);
// One string parameter; false when the decoder refuses it.
bool UnpackString(PeerNet::BitStream& stream, std::string& text);
