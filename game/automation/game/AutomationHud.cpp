#include "game/automation/game/AutomationHud.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"
#include "game/automation/game/GameMaster.h"
#include "game/core/protocol/AutomationGameProtocol.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>

namespace Game
{
namespace Texts = Protocol::AutomationGame;
using DriverDetail::Alive;
using ReravUveruv::GameObject;
using ScriptRuntime::String;

namespace
{
struct ListenerState
{
    std::vector<AutomationListener::Recorded> recorded;
    ScriptRuntime::DateTime lastInitialized{};
    std::vector<Ref<GameObject>> tracked;
};
ListenerState& Listening()
{
    static ListenerState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_ListenerReset = (ScriptRuntime::RegisterResetHook("AutomationListener", [] { Listening() = ListenerState(); }), true);

Ref<GameObject> NewRect(const char* name, const Ref<GameObject>& parent)
{
    Ref<GameObject> object = GameObject::New(String(name));
    Ref<ReravUveruv::RectTransform> rect = object->AddComponent<ReravUveruv::RectTransform>();
    rect->SetParent(parent->get_transform(), false);
    return object;
}

template <class T>
bool Has(const Ref<GameObject>& object)
{
    return Alive(object->GetComponent<T>().Get());
}

bool HasTrigger(const Ref<GameObject>& object)
{
    const Ref<ReravUveruv::Collider> collider = object->GetComponent<ReravUveruv::Collider>();
    if (Alive(collider.Get()) && collider->get_isTrigger())
        return true;
    const Ref<ReravUveruv::BoxCollider> box = object->GetComponent<ReravUveruv::BoxCollider>();
    return Alive(box.Get()) && box->get_isTrigger();
}

bool Actable(const Ref<GameObject>& object, const decltype(AutomationListener::get_GameSpecificActableTypes())& gameTypes)
{
    if (Has<ReravUveruv::UI::Button>(object) || Has<ReravUveruv::UI::Toggle>(object) || Has<ReravUveruv::UI::InputField>(object) ||
        HasTrigger(object))
        return true;
    for (const auto& [klass, kind] : gameTypes)
        if (Alive(object->GetComponent(ReravUveruv::SystemTypeOfClass(klass)).Get()))
            return true;
    return false;
}

bool MarkerNamed(const Ref<ReravUveruv::Component>& component)
{
    std::string name = component->get_name().ToUTF8();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find(Texts::kClickableMarker) != std::string::npos;
}

std::string WithoutCopySuffix(std::string name)
{
    const std::string suffix = Texts::kCopySuffix;
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}
}

// [SECTION] AutoHud
void AutoHud::Start()
{
    const Ref<GameObject> overlay = get_gameObject();
    m_Renderer = overlay->AddComponent<ReravUveruv::CanvasRenderer>();
    overlay->get_transform()->set_position(ReravUveruv::Vector3(0, 40, 0));
    if (const Ref<GameObject> host = AutomationMaster::get_StaticSelf())
        overlay->get_transform()->SetParent(host->get_transform());
    overlay->AddComponent<ReravUveruv::Canvas>()->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    overlay->AddComponent<ReravUveruv::CanvasGroup>()->set_blocksRaycasts(false);
    overlay->get_transform()->set_position(ReravUveruv::Vector3(0, 0, 0));

    m_Background = NewRect(Texts::kHudPanelName, overlay);
    const Ref<ReravUveruv::RectTransform> panel = ReravUveruv::As<ReravUveruv::RectTransform>(m_Background->get_transform().Get());
    panel->set_sizeDelta(ReravUveruv::Vector2(300, 75));
    panel->set_localPosition(ReravUveruv::Vector3(0, 40, 0));
    m_TextObject = NewRect(Texts::kHudTextName, m_Background);
    m_TextObject->get_transform()->set_localPosition(ReravUveruv::Vector3(0, 0, 0));
    m_Text = m_TextObject->AddComponent<ReravUveruv::UI::Text>();
    set_PositionOnScreen(AutoHudAnchor::BottomCenter);

    const Ref<ReravUveruv::UI::Image> image = m_Background->AddComponent<ReravUveruv::UI::Image>();
    image->set_color(ReravUveruv::Color(120 / 255.0f, 120 / 255.0f, 120 / 255.0f, 110 / 255.0f));
    image->set_raycastTarget(false);
    m_Text->set_raycastTarget(false);
    m_Text->set_color(ReravUveruv::Color(1, 1, 1, 110 / 255.0f));
    m_Text->set_fontSize(25);
    m_Text->set_alignment(ReravUveruv::TextAnchor::MiddleCenter);
    m_Text->set_text(String(Texts::kHudInitialText));
    IsSet = true;
}

void AutoHud::set_PositionOnScreen(AutoHudAnchor position)
{
    m_Position = position;
    if (position != AutoHudAnchor::BottomCenter)
        return;
    const Ref<GameObject> background = get_AutoHudBackground();
    if (!Alive(background.Get()))
        return;
    const Ref<ReravUveruv::RectTransform> panel = ReravUveruv::As<ReravUveruv::RectTransform>(background->get_transform().Get());
    if (!panel)
        return;
    panel->set_anchorMin(ReravUveruv::Vector2(0.5f, 0));
    panel->set_anchorMax(ReravUveruv::Vector2(0.5f, 0));
    panel->set_pivot(ReravUveruv::Vector2(0.5f, 0.5f));
}

Ref<GameObject> AutoHud::get_AutoHudBackground()
{
    if (!Alive(m_Background.Get()))
        m_Background = Driver::FindIn(get_gameObject(), By::Name, String(Texts::kHudPanelName), false);
    return m_Background;
}

Ref<GameObject> AutoHud::get_TextObject()
{
    if (!Alive(m_TextObject.Get()))
        m_TextObject = Driver::FindIn(get_gameObject(), By::Name, String(Texts::kHudTextName), false);
    return m_TextObject;
}

Ref<ReravUveruv::UI::Text> AutoHud::get_text()
{
    if (!Alive(m_Text.Get()))
    {
        const Ref<GameObject> object = get_TextObject();
        m_Text = Alive(object.Get()) ? object->GetComponent<ReravUveruv::UI::Text>() : nullptr;
    }
    return m_Text;
}

Ref<ReravUveruv::CanvasRenderer> AutoHud::get_textCanvasRenderer()
{
    if (!Alive(m_Renderer.Get()))
        m_Renderer = get_gameObject()->GetComponent<ReravUveruv::CanvasRenderer>();
    return m_Renderer;
}

void AutoHud::SetMessage(const std::string& text, int32_t seconds)
{
    const Ref<ReravUveruv::UI::Text> label = get_text();
    if (!Alive(label.Get()))
        return;
    if (m_Fade)
    {
        StopCoroutine(m_Fade);
        m_Fade = nullptr;
        if (!Alive(this))
            return;
    }
    label->set_text(String(text));
    if (const Ref<ReravUveruv::CanvasRenderer> renderer = get_textCanvasRenderer())
        renderer->SetAlpha(1);
    m_Fade = StartCoroutine(FadeOut(seconds));
}

// Each step takes 1 / (steps left) of the alpha there is, so the text is gone after the seconds
// (at the first step for one second).
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutoHud::FadeOut(int32_t seconds)
{
    int32_t stepsLeft = std::max(seconds, 1);
    while (true)
    {
        const Ref<ReravUveruv::CanvasRenderer> renderer = get_textCanvasRenderer();
        if (!Alive(renderer.Get()) || !(renderer->GetAlpha() > 0))
            break;
        const float alpha = renderer->GetAlpha();
        renderer->SetAlpha(stepsLeft <= 1 ? 0.0f : alpha - alpha / float(stepsLeft));
        --stepsLeft;
        const Ref<Driver> driver = Q::get_driver<Driver>();
        if (!Alive(driver.Get()))
            break;
        co_yield driver->WaitRealTime(1);
    }
    m_Fade = nullptr;
}

// [SECTION] AutomationListener
std::vector<AutomationListener::Recorded>& AutomationListener::get_RecordedActions() { return Listening().recorded; }
ScriptRuntime::DateTime AutomationListener::get_LastInitialized() { return Listening().lastInitialized; }
void AutomationListener::set_LastInitialized(ScriptRuntime::DateTime time) { Listening().lastInitialized = time; }
std::vector<std::pair<ScriptingClass*, int32_t>> AutomationListener::get_GameSpecificActableTypes()
{
    return GameMaster::GameSpecificActableTypes();
}

void AutomationListener::Initialize(bool force)
{
    ListenerState& state = Listening();
    const ScriptRuntime::DateTime now = AutomationUtcNow();
    constexpr int64_t kSecondTicks = 10000000LL;
    if (!force && ReravUveruv::DateTimeTicks(now) - ReravUveruv::DateTimeTicks(state.lastInitialized) < kSecondTicks)
        return;
    state.lastInitialized = now;
    state.tracked = AutomationExtensions::GetUniqueObjectsBetween(state.tracked, SceneMaster::GetActiveObjects());
    const auto gameTypes = get_GameSpecificActableTypes();
    for (const Ref<GameObject>& object : state.tracked)
        if (Alive(object.Get()) && !Has<AutomationListener>(object) && Actable(object, gameTypes))
            object->AddComponent<AutomationListener>();
}

void AutomationListener::OnPointerDown(ReravUveruv::EventSystems::PointerEventData*)
{
    const Ref<GameObject> object = get_gameObject();
    if (!Driver::IsActiveVisibleAndInteractable(object))
        return;
    AutomationRelevantActionTaken(object);
    if (Alive(this))
        StartCoroutine(DelayedRefresh());
}

void AutomationListener::AutomationRelevantActionTaken(const Ref<GameObject>& object)
{
    if (!Alive(object.Get()))
        return;
    const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Component>>> components =
        object->GetComponents(ReravUveruv::SystemTypeOf<ReravUveruv::Component>());
    if (!components || components->GetLength() == 0)
        return;
    // Everything read of the original is read before the copy: instantiating runs the copy's
    // start-up callbacks, which may destroy the original.
    const std::string name = WithoutCopySuffix(object->get_name().ToUTF8());
    bool clickable = Has<ReravUveruv::UI::Button>(object) || Has<ReravUveruv::UI::Toggle>(object);
    for (const Ref<ReravUveruv::Component>& component : *components)
        clickable = clickable || (Alive(component.Get()) && MarkerNamed(component));
    const bool textInput = Has<ReravUveruv::UI::InputField>(object);
    const Ref<GameObject> copy = ReravUveruv::As<GameObject>(ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(object.Get())).Get());
    if (!Alive(copy.Get()))
        return;
    copy->SetActive(false);
    if (const Ref<GameObject> host = AutomationMaster::get_StaticSelf())
        copy->get_transform()->SetParent(host->get_transform());
    copy->set_name(String(name));
    ActableTypes kind;
    if (clickable)
        kind = ActableTypes::Clickable;
    else if (textInput)
        kind = ActableTypes::TextInput;
    else
        return;
    Listening().recorded.push_back({kind, {name, copy}});
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AutomationListener::DelayedRefresh()
{
    if (const Ref<Driver> driver = Q::get_driver<Driver>())
        co_yield driver->WaitRealTime(0.25f);
    Initialize(true);
    co_yield nullptr;
}

void AutomationListener::Dismantle()
{
    for (const Ref<GameObject>& object : SceneMaster::GetActiveObjects())
        if (Alive(object.Get()))
            ReravUveruv::Object::Destroy(object->GetComponent<AutomationListener>());
}

void AutomationListener::Clear() { Listening().recorded = {}; }

void RegisterAutomationHudClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<AutoHudAnchor>(kAutomationNamespace, "AutoHudAnchor");
    image.Enum<ActableTypes>(kAutomationNamespace, "ActableTypes");
    image.Class<AutoHud>(kAutomationNamespace, "AutoHud").Messages().Method<&AutoHud::FadeOut>("FadeOut");
    image.Class<AutomationListener>(kAutomationNamespace, "AutomationListener")
        .Implements<ReravUveruv::EventSystems::IPointerDownHandler>()
        .Method<&AutomationListener::DelayedRefresh>("DelayedRefresh");
}
}
