#pragma once
// The camera test world: the object model with game objects, the real Transform and Behaviour,
// textures, cube maps and render textures, the camera, the light, the quality and graphics
// settings and the shader assets, started once per process; and helpers that make a camera on a game object, write an
// object with the serialized-file writer and read it back through the file reader.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <cstdint>

namespace cameratest
{
// extraClasses (optional) registers more classes before the classes are initialised.
void StartCameraTestWorldOnce(void (*extraClasses)() = nullptr);

// An active game object named `name` with a Transform and a Light (registered with the light manager).
Light* MakeLight(const char* name = "Light");
// A game object named `name` with a Transform and a Camera, active when `active`.
Camera* MakeCamera(const char* name = "Camera", bool active = true);
Transform& TransformOf(const Camera& camera);
// Destroys the camera's game object with its components.
void DestroyCamera(Camera* camera);
// Deactivates and destroys a game object with its components.
void DestroyGameObjectWithComponents(Korvo::GameObject* go);

// Makes `probes` the active light probes through lightmap settings in manager slot 25; null
// removes those settings again.
void UseLightProbes(LightProbes* probes);

// A one-object serialized file holding `object` at path ID 1 (with type trees unless told not).
dynamic_array<uint8_t> WriteFile(Object& object, const SerializedFileWriterOptions& options = {});
// Reads object 1 of the file into `into` (reset first, as the persistent manager does); false
// when the file does not open or holds no object 1.
bool ReadFile(const dynamic_array<uint8_t>& bytes, Object& into);
// A file holding one object of classID at path ID 1: the given bytes described by the given tree.
dynamic_array<uint8_t> WriteFileWithTree(int classID, const TypeTree& tree, const dynamic_array<uint8_t>& data);

// The stored bytes and the type tree of a value (a stand-in for an older layout of a class).
template <class T>
dynamic_array<uint8_t> WriteValue(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}
template <class T>
void TreeOf(T& value, TypeTree& tree)
{
    tree.Reset();
    ProxyTransfer proxy(tree, 0, &value, int(sizeof(T)));
    proxy.Transfer(value, "Base");
}
} // namespace cameratest
