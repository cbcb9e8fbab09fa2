// The built-in state serializers reading bits of any kind: the first input byte picks the
// serializer (transform, rigid body, animation) and whether the packer delta-codes; the next the
// receiver's animation state count; the next the length of the previous pack state, whose bytes
// follow; the rest is the message. The physics module and the animation provider are fakes that
// hold what they are given.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <vector>

namespace
{
struct World
{
    Transform* transform = nullptr;
    nettest::HeldBodies physics;
    nettest::HeldAnimationStates animations;
    World()
    {
        nettest::InitializeNetworkTestWorld();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        Korvo::GameObject* object = ProduceObject<Korvo::GameObject>();
        object->SetName("Observed");
        transform = ProduceObject<Transform>();
        object->AddComponentInternal(transform);
        object->Activate();
        SetIPhysics(&physics);
        SetIAnimationStateNetworkProvider(&animations);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    korvotest::FuzzInput input{data, size};
    const uint8_t choice = input.Take<uint8_t>();
    // Past the 165 records kept on the stack, up to 330.
    s_World.animations.states.assign(size_t(input.Take<uint8_t>()) * 330 / 255, AnimationStateForNetwork{});
    const korvotest::FuzzInput previous = input.Split(input.Take<uint8_t>());
    PeerNet::BitStream stream(input.data, input.size);
    std::vector<uint8_t> newState;
    const bool delta = (choice & 4) != 0;
    BitstreamPacker packer(stream, delta ? &newState : nullptr, delta ? previous.data : nullptr,
                           delta ? int(previous.size) : 0, true);
    // Neither component is looked at: the fakes stand for the modules.
    int storage = 0;
    switch (choice % 3)
    {
    case 0: UnpackTransform(*s_World.transform, packer); break;
    case 1: SerializeRigidbody(*reinterpret_cast<Rigidbody*>(&storage), packer); break;
    default: SerializeAnimation(*reinterpret_cast<Animation*>(&storage), packer); break;
    }
    return 0;
}
