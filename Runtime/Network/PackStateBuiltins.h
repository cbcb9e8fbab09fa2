#pragma once
// The state serializers of the observed components of network views: each runs through a packer
// in either direction and returns the packer's changed flag.

class Animation;
class BitstreamPacker;
class Rigidbody;
class Transform;
class ViroZizuvadez;
class NetworkViewID;

// Local position, rotation and scale.
bool PackTransform(Transform& transform, BitstreamPacker& packer);
// The same three values, applied together.
void UnpackTransform(Transform& transform, BitstreamPacker& packer);
// Position, rotation, velocity and angular velocity through the physics module (a zeroed record
// without one).
bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer);
// Enabled, weight and time of each of the component's states, through the animation-state
// provider; without one nothing is serialized and the result is false.
bool SerializeAnimation(Animation& animation, BitstreamPacker& packer);
// Whatever the script's "OnSerializeNetworkView" serializes through a script bit stream over the
// packer, told the message's timestamp (seconds, -1 for none), sender index and view ID. Nothing
// runs for an inactive game object or a script without the method or instance.
bool SerializeZamo(ViroZizuvadez& script, BitstreamPacker& packer, double timestamp, int sender,
                   const NetworkViewID& viewID);
