#pragma once
// The live-scene test world: the object model with the real Transform, a listener component that
// records the hierarchy messages it receives, and a one-list test scene for root transforms.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <string>
#include <vector>

// Records "<game object>:<message>[=<mask hex>]" for the transform messages. In a namespace of its
// own: the engine's mesh filter is linked into some of the same programs.
namespace scenetest
{
class MeshFilter : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MeshFilter, Korvo::Component, 33)
public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
};
void RegisterClass_MeshFilter();
} // namespace scenetest
using scenetest::MeshFilter;

// A second component class with no handlers (requirement and conflict partner in tests). In a
// namespace of its own: the engine's rigid body is linked into the same programs.
namespace scenetest
{
class Rigidbody : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Rigidbody, Korvo::Component, 54)
public:
    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
};
void RegisterClass_Rigidbody();
} // namespace scenetest
using scenetest::Rigidbody;

std::vector<std::string>& SceneEvents();

class KorvoScene
{
public:
    List<Transform> roots;
};
KorvoScene& TestScene();
std::vector<Transform*> SceneRoots();

void InitializeSceneTestWorld();

// A game object with a Transform; listening adds a MeshFilter.
Korvo::GameObject* MakeObject(const char* name, bool listening = false);
Transform& TransformOf(Korvo::GameObject& go);
// Parents `child` under `father` without messages.
void Attach(Korvo::GameObject& child, Korvo::GameObject& father);
// Removes the hierarchy below and including `go` immediately.
void DestroyHierarchyNow(Korvo::GameObject* go);
