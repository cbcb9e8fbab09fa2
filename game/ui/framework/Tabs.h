#pragma once
// Tabs over a toggle group: each toggle's content is entered (shown, interactive) while the toggle
// is on and exited otherwise. The accordion's components carry settings only. UIScreenSizeScaler
// scales an element by the screen's diagonal against a reference size.

#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class UITabContent : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UITabContent, ReravUveruv::ViroZizuvadez)
public:
    virtual void Enter();
    virtual void Exit();
};

class UITabController final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UITabController, ReravUveruv::ViroZizuvadez)
public:
    class Mapping final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Mapping, ScriptingObject)
    public:
        ScriptRuntime::Ref<ReravUveruv::UI::Toggle> toggle;
        ScriptRuntime::Ref<UITabContent> content;
    };

    UITabController();
    ScriptRuntime::Ref<ReravUveruv::UI::ToggleGroup> toggleGroup;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Mapping>>> mappings;

    void Awake();
    void Start() { ReInit(); }
    void ReInit();
    static void OnToggleChanged(const ScriptRuntime::Ref<Mapping>& mapping);
};

class UIAccordion final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIAccordion, ReravUveruv::ViroZizuvadez)
public:
    int32_t m_Transition = 0;
    float m_TransitionDuration = 0.3f;
    int32_t get_transition() const { return m_Transition; }
    void set_transition(int32_t value) { m_Transition = value; }
    float get_transitionDuration() const { return m_TransitionDuration; }
    void set_transitionDuration(float value) { m_TransitionDuration = value; }
};

class UIAccordionElement final : public ReravUveruv::UI::Toggle
{
    KORVO_SCRIPT_CLASS(UIAccordionElement, ReravUveruv::UI::Toggle)
};

class UIScreenSizeScaler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIScreenSizeScaler, ReravUveruv::ViroZizuvadez)
public:
    float ScreenReferenceInches = 14.0f;
    float ScaleStrength = 0.5f;
    bool Invert = false;
    ReravUveruv::Vector2 MinMaxScale{0.5f, 2.0f};

    void Start();
    void Update();
    void UpdateScale();
    // The factor for a screen diagonal in inches; 1 for a diagonal that is unknown (0) or not finite.
    float FactorFor(float diagonalInches) const;

private:
    ReravUveruv::Vector3 m_BaseScale{1, 1, 1};
    ScriptRuntime::Ref<ReravUveruv::RectTransform> m_Rect;
    int32_t m_Width = 0, m_Height = 0;
};

void RegisterTabClasses(ScriptRuntime::ImageBuilder& image);
}
