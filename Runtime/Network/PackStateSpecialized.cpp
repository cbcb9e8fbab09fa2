#include "Runtime/Network/PackStateSpecialized.h"

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/BitstreamPacker.h"

namespace
{
constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;
constexpr float kScaleDelta = 0.00001f;

// The local pose in either direction; a value a read message lacks stays as the transform has it.
void SerializeLocalPose(const Transform& transform, BitstreamPacker& packer, Vector3f& position, Quaternionf& rotation,
                        Vector3f& scale)
{
    position = transform.GetLocalPosition();
    rotation = transform.GetLocalRotation();
    scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(scale, kScaleDelta);
}
}

bool PackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    SerializeLocalPose(transform, packer, position, rotation, scale);
    return packer.HasChanged();
}

void UnpackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position, scale;
    Quaternionf rotation;
    SerializeLocalPose(transform, packer, position, rotation, scale);
    transform.SetLocalTRS(position, rotation, scale);
}
