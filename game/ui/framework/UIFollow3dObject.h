#pragma once
// UIFollow3dObject keeps a canvas image over a 3D object, fading it with the main camera's distance
// (opaque up to fadeStartDistance, gone beyond maxDistance, where it is also not moved).
// UICompoundIconWebspriteButton is the base of the buttons that show an icon group and a remote
// sprite; it caches the canvas group through which callers fade or disable it.

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Vector.h"

namespace ReravUveruv::UI
{
class Image;
}

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class UIFollow3dObject final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIFollow3dObject, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> target;
    ReravUveruv::Vector3 offset;
    float maxDistance;
    float fadeStartDistance;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> image;

    void Init();
    void OnEnable();
    void Update();
};

class UICompoundIconWebspriteButton : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UICompoundIconWebspriteButton, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> get_Group() const { return m_Group ? m_Group : nullptr; }
    void set_Group(ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group) { m_Group = group; }
    virtual void Awake();

private:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> m_Group;
};

void RegisterUIFollowClasses(ScriptRuntime::ImageBuilder& image);
}
