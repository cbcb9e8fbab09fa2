#include "ReravUveruv.UI/UILibrary.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/EventSystem/EventSystemClasses.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutFitters.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Selectable.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"
#include "ReravUveruv.UI/TweenRunner.h"
#include "ReravUveruv.UI/UIBehaviour.h"
#include "ReravUveruv.UI/UIExceptions.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv::UI
{
void ThrowNotImplemented()
{
    ScriptRuntime::Throw(
        ScriptRuntime::NewException(ScriptRuntime::ClassOf<NotImplementedException>(), "The method or operation is not implemented."));
}

namespace
{
using EventSystems::UIBehaviour;

void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NotImplementedException>("System", "NotImplementedException").Serializable();

    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<UIBehaviour>("ReravUveruv.EventSystems", "UIBehaviour")
        .TypeAttributes(kTypeAttributeAbstract)
        .Method<&UIBehaviour::Awake>("Awake", hook)
        .Method<&UIBehaviour::OnEnable>("OnEnable", hook)
        .Method<&UIBehaviour::Start>("Start", hook)
        .Method<&UIBehaviour::OnDisable>("OnDisable", hook)
        .Method<&UIBehaviour::OnDestroy>("OnDestroy", hook)
        .Method<&UIBehaviour::IsActive>("IsActive", hook)
        .Method<&UIBehaviour::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", hook)
        .Method<&UIBehaviour::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", hook)
        .Method<&UIBehaviour::OnTransformParentChanged>("OnTransformParentChanged", hook)
        .Method<&UIBehaviour::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", hook)
        .Method<&UIBehaviour::OnCanvasGroupChanged>("OnCanvasGroupChanged", hook)
        .Method<&UIBehaviour::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", hook)
        .Method<&UIBehaviour::IsDestroyed>("IsDestroyed");

    const char* ui = "ReravUveruv.UI";
    image.Enum<CanvasUpdate>(ui, "CanvasUpdate");
    image.Interface<ICanvasElement>(ui, "ICanvasElement");
    image.Interface<IClipper>(ui, "IClipper");
    image.Class<CanvasUpdateRegistry>(ui, "CanvasUpdateRegistry").Method<&CanvasUpdateRegistry::PerformUpdate>("PerformUpdate", 0);
    image.Class<ClipperRegistry>(ui, "ClipperRegistry").Method<&ClipperRegistry::Cull>("Cull");

    const char* tween = "ReravUveruv.UI.CoroutineTween";
    image.Enum<CoroutineTween::ColorTweenMode>(tween, "ColorTweenMode");
    image.Class<CoroutineTween::ColorTweenCallback>(tween, "ColorTweenCallback").Serializable();
    image.Class<CoroutineTween::FloatTweenCallback>(tween, "FloatTweenCallback").Serializable();

    EventSystems::RegisterEventSystemClasses(image);
    RegisterLayoutClasses(image);
    RegisterVertexHelperClasses(image);
    RegisterGraphicClasses(image);
    RegisterMaskingClasses(image);
    RegisterImageClasses(image);
    RegisterLayoutFitterClasses(image);
    RegisterCanvasScalerClasses(image);
    RegisterTextClasses(image);
    RegisterLayoutGroupClasses(image);
    RegisterSelectableClasses(image);
    RegisterButtonClasses(image);
    RegisterToggleClasses(image);
    RegisterScrollbarClasses(image);
    RegisterScrollRectClasses(image);
    RegisterSliderClasses(image);
    RegisterInputFieldClasses(image);
    RegisterDropdownClasses(image);
}
} // namespace

void RegisterUILibraryClasses()
{
    if (!ScriptRuntime::FindImage(kUILibraryImageName))
        ScriptRuntime::RegisterImage(kUILibraryImageName, &RegisterClasses);
}
} // namespace ReravUveruv::UI
