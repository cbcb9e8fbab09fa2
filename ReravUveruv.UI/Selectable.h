#pragma once
// Selectable: the base of every interactive control. It turns pointer and selection events, its
// interactable flag and the canvas groups above it into one of four visual states, shows the state
// by a colour tint, a sprite swap or animation triggers, and finds the neighbour to navigate to.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Sprite.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Image;
class Selectable;

struct Navigation
{
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };

    Mode m_Mode = Mode::None;
    Ref<Selectable> m_SelectOnUp;
    Ref<Selectable> m_SelectOnDown;
    Ref<Selectable> m_SelectOnLeft;
    Ref<Selectable> m_SelectOnRight;

    Mode get_mode() const { return m_Mode; }
    void set_mode(Mode value) { m_Mode = value; }
    Ref<Selectable> get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Ref<Selectable> value) { m_SelectOnUp = std::move(value); }
    Ref<Selectable> get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Ref<Selectable> value) { m_SelectOnDown = std::move(value); }
    Ref<Selectable> get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Ref<Selectable> value) { m_SelectOnLeft = std::move(value); }
    Ref<Selectable> get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Ref<Selectable> value) { m_SelectOnRight = std::move(value); }

    static Navigation get_defaultNavigation();
    // Same mode and the same four objects by engine object equality.
    bool Equals(const Navigation& other) const;
};

struct ColorBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier = 0;
    float m_FadeDuration = 0;

    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    static ColorBlock get_defaultColorBlock();
    // The four colours by colour equality, multiplier and fade exactly.
    bool Equals(const ColorBlock& other) const;
    bool operator==(const ColorBlock& other) const { return Equals(other); }
    bool operator!=(const ColorBlock& other) const { return !Equals(other); }
};

struct SpriteState
{
    Ref<Sprite> m_HighlightedSprite;
    Ref<Sprite> m_PressedSprite;
    Ref<Sprite> m_DisabledSprite;

    Ref<Sprite> get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Ref<Sprite> value) { m_HighlightedSprite = std::move(value); }
    Ref<Sprite> get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Ref<Sprite> value) { m_PressedSprite = std::move(value); }
    Ref<Sprite> get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Ref<Sprite> value) { m_DisabledSprite = std::move(value); }

    // The three references are the same objects.
    bool Equals(const SpriteState& other) const;
};

// The trigger names the animation transition sets, one per state.
class AnimationTriggers final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AnimationTriggers, ScriptingObject)
public:
    static constexpr const char* kDefaultNormalTrigger = "Normal";
    static constexpr const char* kDefaultHighlightedTrigger = "Highlighted";
    static constexpr const char* kDefaultPressedTrigger = "Pressed";
    static constexpr const char* kDefaultDisabledTrigger = "Disabled";

    AnimationTriggers();

    String get_normalTrigger() const { return m_NormalTrigger; }
    void set_normalTrigger(String value) { m_NormalTrigger = std::move(value); }
    String get_highlightedTrigger() const { return m_HighlightedTrigger; }
    void set_highlightedTrigger(String value) { m_HighlightedTrigger = std::move(value); }
    String get_pressedTrigger() const { return m_PressedTrigger; }
    void set_pressedTrigger(String value) { m_PressedTrigger = std::move(value); }
    String get_disabledTrigger() const { return m_DisabledTrigger; }
    void set_disabledTrigger(String value) { m_DisabledTrigger = std::move(value); }

    String m_NormalTrigger;
    String m_HighlightedTrigger;
    String m_PressedTrigger;
    String m_DisabledTrigger;
};

class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IMoveHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler
{
    KORVO_SCRIPT_CLASS(Selectable, EventSystems::UIBehaviour)
public:
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };

    static constexpr const char* kInteractableTooltip = "Can the Selectable be interacted with?";
    static constexpr const char* kIsPressedObsolete = "Is Pressed no longer requires eventData";

    Selectable();

    // The enabled selectables in enabling order: the list itself.
    static Ref<List<Ref<Selectable>>> get_allSelectables();

    Navigation get_navigation() const { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() const { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() const { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() const { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    Ref<AnimationTriggers> get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(Ref<AnimationTriggers> value);
    Ref<Graphic> get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(Ref<Graphic> value);
    bool get_interactable() const { return m_Interactable; }
    // A change to true clears the selection when this control holds it.
    void set_interactable(bool value);
    // The target graphic when it is an Image; the setter stores without re-evaluation.
    Ref<Image> get_image();
    void set_image(Ref<Image> value);
    Ref<Animator> get_animator();

    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }
    bool get_isPointerInside() const { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() const { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() const { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }

    // The canvas groups allow it and its own flag is set.
    virtual bool IsInteractable();
    bool IsPressed();
    // Obsolete: the event data is not needed.
    bool IsPressed(EventSystems::BaseEventData* eventData);

    virtual Ref<Selectable> FindSelectableOnLeft();
    virtual Ref<Selectable> FindSelectableOnRight();
    virtual Ref<Selectable> FindSelectableOnUp();
    virtual Ref<Selectable> FindSelectableOnDown();
    // The best-scored enabled, interactable, navigable selectable in the direction, or none.
    Ref<Selectable> FindSelectable(Vector3 direction);
    virtual void Select();

    void OnMove(EventSystems::AxisEventData* eventData) override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(EventSystems::PointerEventData* eventData) override;
    void OnPointerEnter(EventSystems::PointerEventData* eventData) override;
    void OnPointerExit(EventSystems::PointerEventData* eventData) override;
    void OnSelect(EventSystems::BaseEventData* eventData) override;
    void OnDeselect(EventSystems::BaseEventData* eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    Navigation m_Navigation;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    Ref<AnimationTriggers> m_AnimationTriggers;
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    bool m_GroupsAllowInteraction = true;
    SelectionState m_CurrentSelectionState = SelectionState::Normal;
    Ref<List<Ref<CanvasGroup>>> m_CanvasGroupCache;
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasSelection = false;

protected:
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    void Navigate(EventSystems::AxisEventData* eventData, Ref<Selectable> target);
    // The state from the event, then the state shown (not instant); nothing while inactive.
    void EvaluateAndTransitionToSelectionState(EventSystems::BaseEventData* eventData);
    void UpdateSelectionState(EventSystems::BaseEventData* eventData);
    bool IsHighlighted(EventSystems::BaseEventData* eventData);
    // Shows the stored state, or disabled when active and not interactable.
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    // The keys of a control whose value runs along one axis: a move along the axis with no
    // neighbour that way gives the step to take (+1 up the value, -1 down, flipped when reversed);
    // any other move navigates, or is ignored, and gives 0.
    int ValueStepOrNavigate(EventSystems::AxisEventData* eventData, bool horizontal, bool reverse);
    // Automatic navigation does not leave such a control along its own axis.
    bool KeepsNavigationAlongAxis(bool alongAxis) const
    {
        return alongAxis && m_Navigation.m_Mode == Navigation::Mode::Automatic;
    }

private:
    // The explicit neighbour in explicit mode, else the best pick along the rotated direction when
    // the mode's bit allows that axis (1 horizontal, 2 vertical), else none.
    Ref<Selectable> FindNeighbour(const Ref<Selectable>& explicitTarget, int modeBit, Vector3 direction);
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Ref<Sprite> newSprite);
    void TriggerAnimation(const String& triggername);
};

// A point on the rect's border towards the direction (the centre for a zero direction); the origin
// without a rect transform.
Vector3 GetPointOnRectEdge(Ref<RectTransform> rect, Vector2 dir);

void RegisterSelectableClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
