#pragma once
// The renderer test world's object model: the real Transform, Mesh, Material, Renderer, MeshFilter,
// MeshRenderer, LineRenderer and SkinnedMeshRenderer, an animator stand-in, and a component that
// records the visibility messages (started once per program; used by the tests and the fuzzers).

#include "Runtime/BaseClasses/GameObject.h"

#include <functional>
#include <string>
#include <vector>

// Records the visibility messages it receives, as "<game object>:<message>". It also receives
// "OnWillRenderObject" (so its game object asks culling for that callback) and then runs WillRender.
class VisibilityListener : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(VisibilityListener, Korvo::Component, 54)
public:
    VisibilityListener(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<std::string>& Messages();
    static std::function<void(VisibilityListener&)>& WillRender();
    int CalculateSupportedMessages() override { return kWillRenderObject; }
};
void RegisterClass_VisibilityListener();

// A component under the animator's class ID, for the renderers that look for their animator.
class AnimatorStandIn : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(AnimatorStandIn, Korvo::Component, 95)
public:
    AnimatorStandIn(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
};
void RegisterClass_AnimatorStandIn();

namespace renderertest
{
// extraClasses (once, on the first call) registers a program's own classes with the world's.
void StartWorld(void (*extraClasses)() = nullptr);
}
