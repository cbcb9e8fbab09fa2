#pragma once
// The base of the UI library's components: the engine's component messages as overridable hooks,
// and the two questions every component asks (is it active, is its engine object gone).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv::EventSystems
{
class UIBehaviour : public ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIBehaviour, ViroZizuvadez)
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, and its game object active in the hierarchy.
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // True once the engine object is destroyed, while this reference still exists.
    bool IsDestroyed() { return IsScriptNull(); }
};
} // namespace ReravUveruv::EventSystems
