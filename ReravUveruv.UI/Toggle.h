#pragma once
// Toggle: an on/off selectable whose check graphic fades in and out with the value. ToggleGroup keeps
// at most one of its toggles on and, unless switching off is allowed, exactly one.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

#include <vector>

namespace ReravUveruv::UI
{
class ToggleGroup;

class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler,
               public ICanvasElement
{
    KORVO_SCRIPT_CLASS(Toggle, Selectable)
public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    class ToggleEvent final : public KorvoEvent<bool>
    {
        KORVO_SCRIPT_CLASS(ToggleEvent, KorvoEvent<bool>)
    };

    static constexpr const char* kIsOnTooltip = "Is the toggle currently on or off?";
    // The fade of the check graphic, in seconds of real time.
    static constexpr float kFadeDuration = 0.1f;

    Toggle();

    bool get_isOn() const { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    Ref<ToggleGroup> get_group() const { return m_Group; }
    void set_group(Ref<ToggleGroup> value);
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);

    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;

    void Rebuild(CanvasUpdate) override {}
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() override { return Component::get_transform(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> m_Group;
    Ref<ToggleEvent> onValueChanged;
    bool m_IsOn = false;

private:
    void SetToggleGroup(Ref<ToggleGroup> newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();
};

class ToggleGroup : public EventSystems::UIBehaviour
{
    KORVO_SCRIPT_CLASS(ToggleGroup, EventSystems::UIBehaviour)
public:
    bool get_allowSwitchOff() const { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    void RegisterToggle(Ref<Toggle> toggle);
    void UnregisterToggle(Ref<Toggle> toggle);
    // Turns every other registered toggle off; an unregistered toggle raises ArgumentException.
    void NotifyToggleOn(Ref<Toggle> toggle);
    bool AnyTogglesOn();
    // The registered toggles that are on when each step of the enumeration runs, in order.
    IEnumeratorRef ActiveToggles();
    // Every toggle off, whether switching off is allowed or not.
    void SetAllTogglesOff();

    const std::vector<Ref<Toggle>>& GetRegisteredToggles() const { return m_Toggles; }

    bool m_AllowSwitchOff = false;

    // The registered toggles hold the group back: the collector sees the list.
    void VisitReferences(ScriptingReferenceVisitor& visitor) const;
    void DropReferences() { m_Toggles.clear(); }

private:
    void ValidateToggleIsInGroup(const Ref<Toggle>& toggle);
    std::vector<Ref<Toggle>> m_Toggles;
};

void RegisterToggleClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
