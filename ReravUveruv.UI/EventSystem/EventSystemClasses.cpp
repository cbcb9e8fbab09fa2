#include "ReravUveruv.UI/EventSystem/EventSystemClasses.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/EventTrigger.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv::EventSystems
{
namespace
{
template <const char* kOldName>
ScriptingObject* MakeFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kOldName)).Get();
}
constexpr char kSelected[] = "m_Selected";
constexpr char kDelegates[] = "delegates";
constexpr char kIgnoreReversedGraphics[] = "ignoreReversedGraphics";
constexpr char kBlockingObjects[] = "blockingObjects";
constexpr char kMobileActivation[] = "m_AllowActivationOnMobileDevice";
constexpr char kStandaloneActivation[] = "m_AllowActivationOnStandalone";
constexpr char kTouchModuleObsolete[] = "The standalone input module handles touches; use it instead.";
ScriptingObject* MakeTouchModuleObsolete()
{
    return ScriptRuntime::ObsoleteAttribute::Create(String(kTouchModuleObsolete)).Get();
}
} // namespace

void RegisterEventSystemClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ReravUveruv.EventSystems";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Interface<IEventSystemHandler>(ns, "IEventSystemHandler");
    image.Interface<IPointerEnterHandler>(ns, "IPointerEnterHandler");
    image.Interface<IPointerExitHandler>(ns, "IPointerExitHandler");
    image.Interface<IPointerDownHandler>(ns, "IPointerDownHandler");
    image.Interface<IPointerUpHandler>(ns, "IPointerUpHandler");
    image.Interface<IPointerClickHandler>(ns, "IPointerClickHandler");
    image.Interface<IInitializePotentialDragHandler>(ns, "IInitializePotentialDragHandler");
    image.Interface<IBeginDragHandler>(ns, "IBeginDragHandler");
    image.Interface<IDragHandler>(ns, "IDragHandler");
    image.Interface<IEndDragHandler>(ns, "IEndDragHandler");
    image.Interface<IDropHandler>(ns, "IDropHandler");
    image.Interface<IScrollHandler>(ns, "IScrollHandler");
    image.Interface<IUpdateSelectedHandler>(ns, "IUpdateSelectedHandler");
    image.Interface<ISelectHandler>(ns, "ISelectHandler");
    image.Interface<IDeselectHandler>(ns, "IDeselectHandler");
    image.Interface<IMoveHandler>(ns, "IMoveHandler");
    image.Interface<ISubmitHandler>(ns, "ISubmitHandler");
    image.Interface<ICancelHandler>(ns, "ICancelHandler");

    image.Enum<MoveDirection>(ns, "MoveDirection");
    image.Enum<EventTriggerType>(ns, "EventTriggerType");
    image.Class<AbstractEventData>(ns, "AbstractEventData").TypeAttributes(kTypeAttributeAbstract);
    image.Class<BaseEventData>(ns, "BaseEventData");
    image.Class<AxisEventData>(ns, "AxisEventData");
    image.Class<PointerEventData>(ns, "PointerEventData");
    image.Enum<PointerEventData::InputButton>(ns, "InputButton").DeclaringType<PointerEventData>();
    image.Enum<PointerEventData::FramePressState>(ns, "FramePressState").DeclaringType<PointerEventData>();

    image.Class<BaseInputModule>(ns, "BaseInputModule")
        .TypeAttributes(kTypeAttributeAbstract)
        .Attribute<RequireComponent>([]() -> ScriptingObject* {
            return RequireComponent::Create(ScriptRuntime::ClassOf<EventSystem>()).Get();
        });
    image.Class<PointerInputModule>(ns, "PointerInputModule").TypeAttributes(kTypeAttributeAbstract);
    image.Class<MouseButtonEventData>(ns, "MouseButtonEventData");
    image.Class<ButtonState>(ns, "ButtonState");
    image.Class<StandaloneInputModule>(ns, "StandaloneInputModule")
        .Attribute<AddComponentMenu>(
            []() -> ScriptingObject* { return AddComponentMenu::Create(String("Event/Standalone Input Module")).Get(); })
        .Field("m_HorizontalAxis", &StandaloneInputModule::m_HorizontalAxis, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalAxis", &StandaloneInputModule::m_VerticalAxis, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_SubmitButton", &StandaloneInputModule::m_SubmitButton, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CancelButton", &StandaloneInputModule::m_CancelButton, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_InputActionsPerSecond", &StandaloneInputModule::m_InputActionsPerSecond, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_RepeatDelay", &StandaloneInputModule::m_RepeatDelay, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ForceModuleActive", &StandaloneInputModule::m_ForceModuleActive, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kMobileActivation>);
    image.Class<TouchInputModule>(ns, "TouchInputModule")
        .Attribute<AddComponentMenu>(
            []() -> ScriptingObject* { return AddComponentMenu::Create(String("Event/Touch Input Module")).Get(); })
        .Attribute<ScriptRuntime::ObsoleteAttribute>(&MakeTouchModuleObsolete)
        .Field("m_ForceModuleActive", &TouchInputModule::m_ForceModuleActive, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kStandaloneActivation>);
    image.Class<EventSystem>(ns, "EventSystem")
        .Method<&EventSystem::Update>("Update")
        .Field("m_FirstSelected", &EventSystem::m_FirstSelected, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kSelected>)
        .Field("m_sendNavigationEvents", &EventSystem::m_sendNavigationEvents, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_DragThreshold", &EventSystem::m_DragThreshold, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<BaseRaycaster>(ns, "BaseRaycaster");
    image.Class<PhysicsRaycaster>(ns, "PhysicsRaycaster")
        .Field("m_EventMask", &PhysicsRaycaster::m_EventMask, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<Physics2DRaycaster>(ns, "Physics2DRaycaster");
    using UI::GraphicRaycaster;
    auto graphicRaycaster = image.Class<GraphicRaycaster>("ReravUveruv.UI", "GraphicRaycaster");
    image.Enum<GraphicRaycaster::BlockingObjects>("ReravUveruv.UI", "BlockingObjects").DeclaringType<GraphicRaycaster>();
    graphicRaycaster.Field("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kIgnoreReversedGraphics>)
        .Field("m_BlockingObjects", &GraphicRaycaster::m_BlockingObjects, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kBlockingObjects>)
        .Field("m_BlockingMask", &GraphicRaycaster::m_BlockingMask, kPrivate)
        .FieldAttribute<SerializeField>();

    auto trigger = image.Class<EventTrigger>(ns, "EventTrigger");
    trigger
        .Implements<IPointerEnterHandler>()
        .Implements<IPointerExitHandler>()
        .Implements<IDragHandler>()
        .Implements<IDropHandler>()
        .Implements<IPointerDownHandler>()
        .Implements<IPointerUpHandler>()
        .Implements<IPointerClickHandler>()
        .Implements<ISelectHandler>()
        .Implements<IDeselectHandler>()
        .Implements<IScrollHandler>()
        .Implements<IMoveHandler>()
        .Implements<IUpdateSelectedHandler>()
        .Implements<IInitializePotentialDragHandler>()
        .Implements<IBeginDragHandler>()
        .Implements<IEndDragHandler>()
        .Implements<ISubmitHandler>()
        .Implements<ICancelHandler>();
    image.Class<EventTrigger::TriggerEvent>(ns, "TriggerEvent").DeclaringType<EventTrigger>().Serializable();
    image.Class<EventTrigger::Entry>(ns, "Entry")
        .DeclaringType<EventTrigger>()
        .Serializable()
        .Field("eventType", &EventTrigger::Entry::eventType)
        .Field("triggerEvent", &EventTrigger::Entry::triggerEvent);
    trigger.Field("m_Delegates", &EventTrigger::m_Delegates, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeFormerName<kDelegates>);
}
} // namespace ReravUveruv::EventSystems
