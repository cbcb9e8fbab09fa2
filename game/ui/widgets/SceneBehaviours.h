#pragma once
// Single-purpose scene components acting through their engine messages: Tab to the next field, a
// tooltip docked to an anchor's edge, a 3D object kept under a screen element, the window kept to
// a minimum size and an aspect range, a constant spin, a delayed self-destruction and a
// renderer's sorting order.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class TabNavigation final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TabNavigation, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kTabKey = 9;
    void Update();
};

class TooltipPositioner final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TooltipPositioner, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> anchor;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> tooltip;
    int32_t edge = 2; // top
    float inset = 30.0f;
    float size = 600.0f;

    void SetPosition(ScriptRuntime::Ref<ReravUveruv::Transform> newAnchor, ScriptRuntime::Ref<ReravUveruv::RectTransform> newTooltip);
    void Update();
};

class Position3DOver2D final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Position3DOver2D, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    ScriptRuntime::Ref<ReravUveruv::Camera> targetCamera;
    float depthOffset = 0.0f;

    void Update() { CorrectPosition(); }
    void CorrectPosition();
};

class ResizeEnforcer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ResizeEnforcer, ReravUveruv::ViroZizuvadez)
public:
    int32_t minWidth = 400;
    int32_t minHeight = 400;
    float minAspect = 1.0f;
    float maxAspect = 2.0555f;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;

    void Start();
    void Update();
};

class RotateUI final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RotateUI, ReravUveruv::ViroZizuvadez)
public:
    int32_t degreesPerSecond = 0;
    void Update();
};

class SelfDestruct final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SelfDestruct, ReravUveruv::ViroZizuvadez)
public:
    float lifetime = 3.0f;
    void Update();
};

class SortOrder final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SortOrder, ReravUveruv::ViroZizuvadez)
public:
    int32_t sortingOrder = 0;
    void Awake();
};

void RegisterSceneBehaviourClasses(ScriptRuntime::ImageBuilder& image);
}
