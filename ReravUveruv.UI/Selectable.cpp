#include "ReravUveruv.UI/Selectable.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ReravUveruv::UI
{
using EventSystems::AxisEventData;
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::IsNullObject;
using EventSystems::MoveDirection;
using EventSystems::PointerEventData;

namespace
{
Ref<List<Ref<Selectable>>> s_Selectables;

void EnsureSelectableResetHook()
{
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.Selectable", [] {
            s_Selectables = nullptr;
            s_Registered = false;
        });
    }
}

bool SameObject(const Ref<Selectable>& a, const Ref<Selectable>& b)
{
    const bool aNull = IsNullObject(a.Get());
    const bool bNull = IsNullObject(b.Get());
    if (aNull || bNull)
        return aNull == bNull;
    return a.Get() == b.Get();
}

bool SameSprite(const Ref<Sprite>& a, const Ref<Sprite>& b)
{
    const bool aNull = IsNullObject(a.Get());
    const bool bNull = IsNullObject(b.Get());
    if (aNull || bNull)
        return aNull == bNull;
    return a.Get() == b.Get();
}

Color Color255(float r, float g, float b, float a) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// Removes the entry and shifts the rest down, so the list keeps its enabling order.
void RemoveSelectable(List<Ref<Selectable>>& list, const Selectable* selectable)
{
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        if (list[i].Get() != selectable)
            continue;
        for (int32_t j = i; j + 1 < list.Count(); ++j)
            list[j] = list[j + 1];
        list[list.Count() - 1] = nullptr;
        --list._size;
        ++list._version;
        return;
    }
}

bool HasBit(Navigation::Mode mode, int32_t bit) { return (int32_t(mode) & bit) != 0 && mode != Navigation::Mode::Explicit; }
} // namespace

// [SECTION] Value types

Navigation Navigation::get_defaultNavigation()
{
    Navigation navigation;
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

bool Navigation::Equals(const Navigation& other) const
{
    return m_Mode == other.m_Mode && SameObject(m_SelectOnUp, other.m_SelectOnUp) &&
           SameObject(m_SelectOnDown, other.m_SelectOnDown) && SameObject(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SameObject(m_SelectOnRight, other.m_SelectOnRight);
}

ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block;
    block.m_NormalColor = Color255(255, 255, 255, 255);
    block.m_HighlightedColor = Color255(245, 245, 245, 255);
    block.m_PressedColor = Color255(200, 200, 200, 255);
    block.m_DisabledColor = Color255(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(const ColorBlock& other) const
{
    return m_NormalColor == other.m_NormalColor && m_HighlightedColor == other.m_HighlightedColor &&
           m_PressedColor == other.m_PressedColor && m_DisabledColor == other.m_DisabledColor &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return SameSprite(m_HighlightedSprite, other.m_HighlightedSprite) && SameSprite(m_PressedSprite, other.m_PressedSprite) &&
           SameSprite(m_DisabledSprite, other.m_DisabledSprite);
}

AnimationTriggers::AnimationTriggers()
    : m_NormalTrigger(kDefaultNormalTrigger),
      m_HighlightedTrigger(kDefaultHighlightedTrigger),
      m_PressedTrigger(kDefaultPressedTrigger),
      m_DisabledTrigger(kDefaultDisabledTrigger)
{
}

// [SECTION] Properties

Selectable::Selectable()
    : m_Navigation(Navigation::get_defaultNavigation()),
      m_Colors(ColorBlock::get_defaultColorBlock()),
      m_AnimationTriggers(ScriptRuntime::New<AnimationTriggers>()),
      m_CanvasGroupCache(ScriptRuntime::New<List<Ref<CanvasGroup>>>())
{
}

Ref<List<Ref<Selectable>>> Selectable::get_allSelectables()
{
    EnsureSelectableResetHook();
    if (!s_Selectables)
        s_Selectables = ScriptRuntime::New<List<Ref<Selectable>>>();
    return s_Selectables;
}

void Selectable::set_navigation(Navigation value)
{
    if (SetPropertyUtility::SetEquatableStruct(m_Navigation, value))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetEquatableStruct(m_Colors, value))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetEquatableStruct(m_SpriteState, value))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_animationTriggers(Ref<AnimationTriggers> value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, std::move(value)))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_targetGraphic(Ref<Graphic> value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, std::move(value)))
        InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::set_interactable(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_Interactable, value))
        return;
    if (value)
    {
        Ref<EventSystem> system = EventSystem::get_current();
        if (!IsNullObject(system.Get()))
        {
            Ref<GameObject> selected = system->get_currentSelectedGameObject();
            if (!IsNullObject(selected.Get()) && selected.Get() == get_gameObject().Get())
                system->SetSelectedGameObject(nullptr);
        }
    }
    InternalEvaluateAndTransitionToSelectionState(false);
}

Ref<Image> Selectable::get_image() { return As<Image>(m_TargetGraphic.Get()); }

void Selectable::set_image(Ref<Image> value) { m_TargetGraphic = Ref<Graphic>(value.Get()); }

Ref<Animator> Selectable::get_animator() { return get_gameObject()->GetComponent<Animator>(); }

bool Selectable::IsInteractable() { return m_GroupsAllowInteraction && m_Interactable; }

bool Selectable::IsPressed() { return IsActive() && m_IsPointerInside && m_IsPointerDown; }

bool Selectable::IsPressed(BaseEventData*) { return IsPressed(); }

// [SECTION] Lifecycle

void Selectable::Awake()
{
    if (IsNullObject(m_TargetGraphic.Get()))
        m_TargetGraphic = get_gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    get_allSelectables()->Add(Ref<Selectable>(this));
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    RemoveSelectable(*get_allSelectables(), this);
    InstantClearState();
    UIBehaviour::OnDisable();
}

void Selectable::OnCanvasGroupChanged()
{
    bool groupAllowInteraction = true;
    Ref<Transform> t = get_transform();
    while (!IsNullObject(t.Get()))
    {
        t->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool shouldBreak = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->Count(); ++i)
        {
            CanvasGroup* group = (*m_CanvasGroupCache)[i].Get();
            if (!group->get_interactable())
            {
                groupAllowInteraction = false;
                shouldBreak = true;
            }
            if (group->get_ignoreParentGroups())
                shouldBreak = true;
        }
        if (shouldBreak)
            break;
        t = t->get_parent();
    }
    m_CanvasGroupCache->Clear();
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        InternalEvaluateAndTransitionToSelectionState(false);
    }
}

void Selectable::OnDidApplyAnimationProperties() { InternalEvaluateAndTransitionToSelectionState(false); }

// [SECTION] States and transitions

void Selectable::InstantClearState()
{
    const String triggerName = m_AnimationTriggers ? m_AnimationTriggers->get_normalTrigger() : String();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(Color::white(), true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tintColor;
    Ref<Sprite> transitionSprite;
    String triggerName;
    const bool hasTriggers = !!m_AnimationTriggers;
    switch (state)
    {
    case SelectionState::Normal:
        tintColor = m_Colors.m_NormalColor;
        triggerName = hasTriggers ? m_AnimationTriggers->m_NormalTrigger : String();
        break;
    case SelectionState::Highlighted:
        tintColor = m_Colors.m_HighlightedColor;
        transitionSprite = m_SpriteState.m_HighlightedSprite;
        triggerName = hasTriggers ? m_AnimationTriggers->m_HighlightedTrigger : String();
        break;
    case SelectionState::Pressed:
        tintColor = m_Colors.m_PressedColor;
        transitionSprite = m_SpriteState.m_PressedSprite;
        triggerName = hasTriggers ? m_AnimationTriggers->m_PressedTrigger : String();
        break;
    case SelectionState::Disabled:
        tintColor = m_Colors.m_DisabledColor;
        transitionSprite = m_SpriteState.m_DisabledSprite;
        triggerName = hasTriggers ? m_AnimationTriggers->m_DisabledTrigger : String();
        break;
    default:
        tintColor = Color::black();
        triggerName = String("");
        break;
    }
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(tintColor * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (IsNullObject(m_TargetGraphic.Get()))
        return;
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(Ref<Sprite> newSprite)
{
    Ref<Image> image = get_image();
    if (IsNullObject(image.Get()))
        return;
    image->set_overrideSprite(std::move(newSprite));
}

void Selectable::TriggerAnimation(const String& triggername)
{
    Ref<Animator> animator = get_animator();
    if (IsNullObject(animator.Get()) || !animator->get_isActiveAndEnabled() ||
        IsNullObject(animator->get_runtimeAnimatorController().Get()) || triggername.IsEmpty() || !m_AnimationTriggers)
        return;
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(triggername);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    SelectionState transitionState = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        transitionState = SelectionState::Disabled;
    DoStateTransition(transitionState, instant);
}

void Selectable::EvaluateAndTransitionToSelectionState(BaseEventData* eventData)
{
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::UpdateSelectionState(BaseEventData* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

bool Selectable::IsHighlighted(BaseEventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    bool selected = m_HasSelection;
    if (auto* pointerData = dynamic_cast<PointerEventData*>(eventData))
    {
        GameObject* press = IsNullObject(pointerData->get_pointerPress().Get()) ? nullptr : pointerData->get_pointerPress().Get();
        GameObject* self = get_gameObject().Get();
        selected |= (m_IsPointerDown && !m_IsPointerInside && press == self) ||
                    (!m_IsPointerDown && m_IsPointerInside && press == self) ||
                    (!m_IsPointerDown && m_IsPointerInside && press == nullptr);
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

// [SECTION] Navigation

Vector3 GetPointOnRectEdge(Ref<RectTransform> rect, Vector2 dir)
{
    if (IsNullObject(rect.Get()))
        return Vector3::zero();
    if (dir != Vector2::zero())
        dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.center() + Vector2::Scale(r.size(), dir * 0.5f);
    return Vector3(point.x, point.y, 0);
}

Ref<Selectable> Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.normalized();
    Ref<Transform> t = get_transform();
    const Vector3 localDir = Quaternion::Inverse(t->get_rotation()) * dir;
    const Vector3 pos = t->TransformPoint(GetPointOnRectEdge(As<RectTransform>(t.Get()), Vector2(localDir.x, localDir.y)));
    float maxScore = -std::numeric_limits<float>::infinity();
    Ref<Selectable> bestPick;
    Ref<List<Ref<Selectable>>> list = get_allSelectables();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Ref<Selectable> sel = (*list)[i];
        if (sel.Get() == this || IsNullObject(sel.Get()))
            continue;
        if (!sel->IsInteractable() || sel->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        Ref<Transform> selTransform = sel->get_transform();
        Ref<RectTransform> selRect = As<RectTransform>(selTransform.Get());
        const Vector3 selCenter = selRect ? Vector3(selRect->get_rect().center()) : Vector3::zero();
        const Vector3 myVector = selTransform->TransformPoint(selCenter) - pos;
        const float dot = Vector3::Dot(dir, myVector);
        if (dot <= 0)
            continue;
        const float score = dot / Vector3::SqrMagnitude(myVector);
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

Ref<Selectable> Selectable::FindNeighbour(const Ref<Selectable>& explicitTarget, int modeBit, Vector3 direction)
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return explicitTarget;
    if (HasBit(m_Navigation.m_Mode, modeBit))
        return FindSelectable(get_transform()->get_rotation() * direction);
    return nullptr;
}

Ref<Selectable> Selectable::FindSelectableOnLeft() { return FindNeighbour(m_Navigation.m_SelectOnLeft, 1, Vector3::left()); }
Ref<Selectable> Selectable::FindSelectableOnRight() { return FindNeighbour(m_Navigation.m_SelectOnRight, 1, Vector3::right()); }
Ref<Selectable> Selectable::FindSelectableOnUp() { return FindNeighbour(m_Navigation.m_SelectOnUp, 2, Vector3::up()); }
Ref<Selectable> Selectable::FindSelectableOnDown() { return FindNeighbour(m_Navigation.m_SelectOnDown, 2, Vector3::down()); }

void Selectable::Navigate(AxisEventData* eventData, Ref<Selectable> target)
{
    if (!IsNullObject(target.Get()) && target->IsActive())
        eventData->set_selectedObject(target->get_gameObject());
}

void Selectable::Select()
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (IsNullObject(system.Get()) || system->get_alreadySelecting())
        return;
    system->SetSelectedGameObject(get_gameObject());
}

// [SECTION] Event handlers

void Selectable::OnMove(AxisEventData* eventData)
{
    switch (eventData->get_moveDir())
    {
    case MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    default:
        break;
    }
}

int Selectable::ValueStepOrNavigate(AxisEventData* eventData, bool horizontal, bool reverse)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventData);
        return 0;
    }
    int step = 0;
    switch (eventData->get_moveDir())
    {
    case MoveDirection::Left:
        step = horizontal && !FindSelectableOnLeft() ? -1 : 0;
        break;
    case MoveDirection::Right:
        step = horizontal && !FindSelectableOnRight() ? 1 : 0;
        break;
    case MoveDirection::Up:
        step = !horizontal && !FindSelectableOnUp() ? 1 : 0;
        break;
    case MoveDirection::Down:
        step = !horizontal && !FindSelectableOnDown() ? -1 : 0;
        break;
    default:
        return 0;
    }
    if (step == 0)
        Selectable::OnMove(eventData);
    return reverse ? -step : step;
}

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None)
    {
        Ref<EventSystem> system = EventSystem::get_current();
        if (!IsNullObject(system.Get()))
            system->SetSelectedGameObject(get_gameObject(), eventData);
    }
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(BaseEventData* eventData)
{
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(BaseEventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// [SECTION] Registration

namespace
{
template <const char* kName>
ScriptingObject* MakeFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kName)).Get();
}
ScriptingObject* MakeInteractableTooltip() { return TooltipAttribute::Create(String(Selectable::kInteractableTooltip)).Get(); }
ScriptingObject* MakeColorMultiplierRange() { return RangeAttribute::Create(1.0f, 5.0f).Get(); }
ScriptingObject* MakeIsPressedObsolete()
{
    return ScriptRuntime::ObsoleteAttribute::Create(String(Selectable::kIsPressedObsolete)).Get();
}

constexpr char kNavigation[] = "navigation";
constexpr char kTransition[] = "transition";
constexpr char kColors[] = "colors";
constexpr char kSpriteState[] = "spriteState";
constexpr char kAnimationTriggers[] = "animationTriggers";
constexpr char kHighlightGraphic[] = "m_HighlightGraphic";
constexpr char kHighlightGraphicShort[] = "highlightGraphic";
constexpr char kMode[] = "mode";
constexpr char kSelectOnUp[] = "selectOnUp";
constexpr char kSelectOnDown[] = "selectOnDown";
constexpr char kSelectOnLeft[] = "selectOnLeft";
constexpr char kSelectOnRight[] = "selectOnRight";
constexpr char kNormalColor[] = "normalColor";
constexpr char kHighlightedColor[] = "highlightedColor";
constexpr char kSelectedColor[] = "m_SelectedColor";
constexpr char kPressedColor[] = "pressedColor";
constexpr char kDisabledColor[] = "disabledColor";
constexpr char kFadeDuration[] = "fadeDuration";
constexpr char kSelectedSprite[] = "m_SelectedSprite";
constexpr char kHighlightedSprite[] = "highlightedSprite";
constexpr char kPressedSprite[] = "pressedSprite";
constexpr char kDisabledSprite[] = "disabledSprite";
constexpr char kNormalTrigger[] = "normalTrigger";
constexpr char kHighlightedTrigger[] = "highlightedTrigger";
constexpr char kSelectedTrigger[] = "m_SelectedTrigger";
constexpr char kPressedTrigger[] = "pressedTrigger";
constexpr char kDisabledTrigger[] = "disabledTrigger";
} // namespace

void RegisterSelectableClasses(ScriptRuntime::ImageBuilder& image)
{
    using Serialization::FormerlySerializedAsAttribute;
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;

    // The class first: the navigation fields refer to it.
    auto selectable = image.Class<Selectable>(ui, "Selectable");
    image.Enum<Selectable::Transition>(ui, "Transition").DeclaringType<Selectable>();
    image.Enum<Selectable::SelectionState>(ui, "SelectionState").DeclaringType<Selectable>();
    auto navigation = image.ValueType<Navigation>(ui, "Navigation");
    image.Enum<Navigation::Mode>(ui, "Mode").DeclaringType<Navigation>();
    navigation.Serializable()
        .Field("m_Mode", &Navigation::m_Mode, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kMode>)
        .Field("m_SelectOnUp", &Navigation::m_SelectOnUp, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectOnUp>)
        .Field("m_SelectOnDown", &Navigation::m_SelectOnDown, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectOnDown>)
        .Field("m_SelectOnLeft", &Navigation::m_SelectOnLeft, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectOnLeft>)
        .Field("m_SelectOnRight", &Navigation::m_SelectOnRight, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectOnRight>);

    image.ValueType<ColorBlock>(ui, "ColorBlock")
        .Serializable()
        .Field("m_NormalColor", &ColorBlock::m_NormalColor, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kNormalColor>)
        .Field("m_HighlightedColor", &ColorBlock::m_HighlightedColor, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kHighlightedColor>)
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectedColor>)
        .Field("m_PressedColor", &ColorBlock::m_PressedColor, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kPressedColor>)
        .Field("m_DisabledColor", &ColorBlock::m_DisabledColor, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kDisabledColor>)
        .Field("m_ColorMultiplier", &ColorBlock::m_ColorMultiplier, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<RangeAttribute>(&MakeColorMultiplierRange)
        .Field("m_FadeDuration", &ColorBlock::m_FadeDuration, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kFadeDuration>);

    image.ValueType<SpriteState>(ui, "SpriteState")
        .Serializable()
        .Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectedSprite>)
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kHighlightedSprite>)
        .Field("m_PressedSprite", &SpriteState::m_PressedSprite, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kPressedSprite>)
        .Field("m_DisabledSprite", &SpriteState::m_DisabledSprite, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kDisabledSprite>);

    image.Class<AnimationTriggers>(ui, "AnimationTriggers")
        .Serializable()
        .Field("m_NormalTrigger", &AnimationTriggers::m_NormalTrigger, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kNormalTrigger>)
        .Field("m_HighlightedTrigger", &AnimationTriggers::m_HighlightedTrigger, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kHighlightedTrigger>)
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSelectedTrigger>)
        .Field("m_PressedTrigger", &AnimationTriggers::m_PressedTrigger, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kPressedTrigger>)
        .Field("m_DisabledTrigger", &AnimationTriggers::m_DisabledTrigger, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kDisabledTrigger>);

    selectable.Attribute<DisallowMultipleComponent>()
        .Implements<EventSystems::IMoveHandler>()
        .Implements<EventSystems::IPointerDownHandler>()
        .Implements<EventSystems::IPointerUpHandler>()
        .Implements<EventSystems::IPointerEnterHandler>()
        .Implements<EventSystems::IPointerExitHandler>()
        .Implements<EventSystems::ISelectHandler>()
        .Implements<EventSystems::IDeselectHandler>()
        .Field("m_Navigation", &Selectable::m_Navigation, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kNavigation>)
        .Field("m_Transition", &Selectable::m_Transition, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kTransition>)
        .Field("m_Colors", &Selectable::m_Colors, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kColors>)
        .Field("m_SpriteState", &Selectable::m_SpriteState, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kSpriteState>)
        .Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kAnimationTriggers>)
        .Field("m_Interactable", &Selectable::m_Interactable, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeInteractableTooltip)
        .Field("m_TargetGraphic", &Selectable::m_TargetGraphic, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kHighlightGraphic>)
        .FieldAttribute<FormerlySerializedAsAttribute>(&MakeFormerName<kHighlightGraphicShort>)
        .Method<static_cast<bool (Selectable::*)(BaseEventData*)>(&Selectable::IsPressed)>("IsPressed")
        .MethodAttribute<ScriptRuntime::ObsoleteAttribute>(&MakeIsPressedObsolete);
}
} // namespace ReravUveruv::UI
