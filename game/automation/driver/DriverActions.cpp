#include "game/automation/driver/Driver.h"

#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/core/protocol/AutomationDriverProtocol.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include <memory>
#include <string>
#include <string_view>

namespace Game
{
namespace Texts = Protocol::AutomationDriver;
using namespace DriverDetail;
using ReravUveruv::EventSystems::EventFunction;
using ReravUveruv::EventSystems::ExecuteEvents;
using GameObjectRef = Driver::GameObjectRef;
using ScriptRuntime::IEnumeratorRef;
// A sub-wait running on the driver, to yield until it ends.
using Handle = Ref<ReravUveruv::Coroutine>;

namespace
{
// One pointer event straight to the object, with fresh data of the current event system.
template <class T>
void Send(const GameObjectRef& target, EventFunction<T> handler)
{
    using ReravUveruv::EventSystems::EventSystem;
    using ReravUveruv::EventSystems::PointerEventData;
    const Ref<PointerEventData> data = PointerEventData::Create(EventSystem::get_current());
    ExecuteEvents::Execute(target, data.Get(), handler);
}

std::string MissingTarget(const ScriptRuntime::String& message) { return Formatted(Texts::kMissingTargetFormat, {message}); }
}

// [SECTION] Clicks

KORVO_COROUTINE IEnumeratorRef Driver::ClickObject(GameObjectRef target, std::optional<By> by, String value, String message,
                                                   float timeout, bool tryOnly)
{
    if (const Handle running = Run(WaitRealTime(DriverAssert::ScreenshotRequestWaitTime())))
        co_yield running;
    if (!tryOnly)
        Updates();
    CheckForErrorPopups();
    if (!tryOnly && !Alive(target.Get()))
    {
        DriverAssert::Fail(MissingTarget(message));
    }
    else
    {
        const GameObjectRef clickTarget = TryReturnFirstClickableObject(target);
        IEnumeratorRef ready;
        if (tryOnly)
            ready = by ? TryWaitForCondition(clickTarget, Condition::Exists, *by, value, timeout, false)
                       : TryWaitForCondition(clickTarget, Condition::Interactable, String(""), timeout, false);
        else
            ready = by ? WaitForCondition(clickTarget, Condition::Exists, *by, value, message, timeout, false)
                       : WaitForCondition(clickTarget, Condition::Interactable, String(""), message, timeout, false);
        if (const Handle running = Run(ready))
            co_yield running;
        if (tryOnly)
        {
            try
            {
                Send(clickTarget, ExecuteEvents::get_pointerClickHandler());
            }
            catch (...)
            {
            }
        }
        else
        {
            Send(clickTarget, ExecuteEvents::get_pointerClickHandler());
        }
        if (const Handle running = Run(WaitRealTime(Texts::kAfterClickSeconds)))
            co_yield running;
    }
    if (const Handle running = Run(WaitForNoLoadingIndicators()))
        co_yield running;
}

IEnumeratorRef Driver::Click(GameObjectRef target, String message, float timeout)
{
    return ClickObject(target, std::nullopt, String(""), message, timeout, false);
}

KORVO_COROUTINE IEnumeratorRef Driver::Click(ComponentRef target, String message, float timeout)
{
    if (!Alive(target.Get()))
    {
        DriverAssert::Fail(MissingTarget(message));
        co_return;
    }
    if (const Handle running = Run(Click(TryReturnFirstClickableObject(target->get_gameObject()), message, timeout)))
        co_yield running;
}

IEnumeratorRef Driver::Click(GameObjectRef target, By by, String value, String message, float timeout)
{
    return ClickObject(target, by, value, message, timeout, false);
}

KORVO_COROUTINE IEnumeratorRef Driver::Click(ComponentRef target, By by, String value, String message, float timeout)
{
    if (!Alive(target.Get()))
    {
        DriverAssert::Fail(MissingTarget(message));
        co_return;
    }
    if (const Handle running = Run(Click(TryReturnFirstClickableObject(target->get_gameObject()), by, value, message, timeout)))
        co_yield running;
}

IEnumeratorRef Driver::TryClick(GameObjectRef target, float timeout)
{
    return ClickObject(target, std::nullopt, String(""), String(""), timeout, true);
}

KORVO_COROUTINE IEnumeratorRef Driver::TryClick(ComponentRef target, float timeout)
{
    if (!Alive(target.Get()))
        co_return;
    if (const Handle running = Run(TryClick(TryReturnFirstClickableObject(target->get_gameObject()), timeout)))
        co_yield running;
}

IEnumeratorRef Driver::TryClick(GameObjectRef target, By by, String value, float timeout)
{
    return ClickObject(target, by, value, String(""), timeout, true);
}

KORVO_COROUTINE IEnumeratorRef Driver::TryClick(ComponentRef target, By by, String value, float timeout)
{
    if (!Alive(target.Get()))
        co_return;
    if (const Handle running = Run(TryClick(TryReturnFirstClickableObject(target->get_gameObject()), by, value, timeout)))
        co_yield running;
}

// [SECTION] Press and hold

KORVO_COROUTINE IEnumeratorRef Driver::Hold(GameObjectRef target, float holdSeconds, String message, float timeout, bool tryOnly)
{
    if (const Handle running = Run(WaitRealTime(DriverAssert::ScreenshotRequestWaitTime())))
        co_yield running;
    Updates();
    CheckForErrorPopups();
    const GameObjectRef clickTarget = TryReturnFirstClickableObject(target);
    const String none("");
    const IEnumeratorRef ready = tryOnly ? TryWaitForCondition(clickTarget, Condition::Interactable, none, none, timeout, false)
                                         : WaitForCondition(clickTarget, Condition::Interactable, none, message, timeout, false);
    if (const Handle running = Run(ready))
        co_yield running;
    Send(clickTarget, ExecuteEvents::get_pointerDownHandler());
    if (const Handle running = Run(WaitRealTime(holdSeconds)))
        co_yield running;
    Send(clickTarget, ExecuteEvents::get_pointerUpHandler());
    if (const Handle running = Run(WaitForNoLoadingIndicators()))
        co_yield running;
}

IEnumeratorRef Driver::ClickAndHold(GameObjectRef target, float holdSeconds, String message, float timeout)
{
    return Hold(target, holdSeconds, message, timeout, false);
}

KORVO_COROUTINE IEnumeratorRef Driver::ClickAndHold(ComponentRef target, float holdSeconds, String message, float timeout)
{
    if (!Alive(target.Get()))
    {
        DriverAssert::Fail(MissingTarget(message));
        co_return;
    }
    const GameObjectRef clickTarget = TryReturnFirstClickableObject(target->get_gameObject());
    if (const Handle running = Run(Hold(clickTarget, holdSeconds, message, timeout, false)))
        co_yield running;
}

IEnumeratorRef Driver::TryClickAndHold(GameObjectRef target, float holdSeconds, float timeout)
{
    return Hold(target, holdSeconds, String(""), timeout, true);
}

KORVO_COROUTINE IEnumeratorRef Driver::TryClickAndHold(ComponentRef target, float holdSeconds, float timeout)
{
    if (!Alive(target.Get()))
        co_return;
    const GameObjectRef clickTarget = TryReturnFirstClickableObject(target->get_gameObject());
    if (const Handle running = Run(Hold(clickTarget, holdSeconds, String(""), timeout, true)))
        co_yield running;
    if (const Handle running = Run(WaitForNoLoadingIndicators()))
        co_yield running;
}

// [SECTION] Typing and scrolling

KORVO_COROUTINE IEnumeratorRef Driver::SendKeys(Ref<ReravUveruv::UI::InputField> field, String text)
{
    Updates();
    if (!Alive(field.Get()) || !field->get_isActiveAndEnabled())
    {
        const String name = Alive(field.Get()) ? field->get_gameObject()->get_name() : String(Texts::kMissingInputFieldName);
        DriverAssert::Fail(Formatted(Texts::kInputFieldFormat, {name}));
        co_return;
    }
    const String message(Texts::kSendKeysClickMessage);
    if (const Handle running = Run(Click(field->get_gameObject(), message, Texts::kSendKeysClickTimeoutSeconds)))
        co_yield running;
    if (!Alive(field.Get()))
    {
        DriverAssert::Fail(Formatted(Texts::kInputFieldFormat, {String(Texts::kMissingInputFieldName)}));
        co_return;
    }
    field->set_text(text);
    if (!Alive(field.Get()))
        co_return;
    const Ref<ReravUveruv::Transform> parent = field->get_transform()->get_parent();
    if (!parent)
        co_return;
    if (const Handle running = Run(Click(parent->get_gameObject(), message, Texts::kSendKeysClickTimeoutSeconds)))
        co_yield running;
}

KORVO_COROUTINE IEnumeratorRef Driver::Scroll(GameObjectRef scrollView, int32_t seconds, bool down)
{
    const Ref<ReravUveruv::UI::ScrollRect> view =
        Alive(scrollView.Get()) ? scrollView->GetComponent<ReravUveruv::UI::ScrollRect>() : nullptr;
    const Ref<ReravUveruv::UI::Scrollbar> bar = view ? view->get_verticalScrollbar() : nullptr;
    if (!Alive(bar.Get()))
    {
        DriverAssert::Fail(Texts::kMissingScrollView);
        co_return;
    }
    const float start = bar->get_value();
    const float speed = (down ? start : 1.0f - start) / float(seconds);
    double elapsed = 0;
    // All steps in this frame, so each one is this frame's time. A step that leaves the value as it
    // was (a zero frame time, nothing left to travel) would repeat for ever: it ends the scroll.
    while (seconds >= 0)
    {
        const float frame = ReravUveruv::Time::get_deltaTime();
        const float step = frame * speed;
        elapsed += frame;
        ReravUveruv::Canvas::ForceUpdateCanvases();
        if (!Alive(bar.Get()))
            break;
        const float before = bar->get_value();
        if (step > 0)
            bar->set_value(down ? before - step : before + step);
        ReravUveruv::Canvas::ForceUpdateCanvases();
        if (!Alive(bar.Get()))
            break;
        const float after = bar->get_value();
        if (after <= 0 || after >= 1 || elapsed > double(seconds) || !(step > 0) || after == before)
            break;
    }
    if (const Handle running = Run(WaitForNoLoadingIndicators()))
        co_yield running;
}

// [SECTION] Screenshots

KORVO_COROUTINE IEnumeratorRef Driver::TakeTestScreenshot(String name)
{
    const Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    if (!runner)
        co_return;
    const std::shared_ptr<TestContext>& test = AutomationState().CurrentTestContext;
    std::string label = name.IsNull() ? std::string() : name.ToUTF8();
    const std::string_view replaced = Texts::kScreenshotNameReplaced;
    for (size_t at = label.find(replaced); at != std::string::npos; at = label.find(replaced, at + std::string_view(Texts::kScreenshotNameReplacement).size()))
        label.replace(at, replaced.size(), Texts::kScreenshotNameReplacement);
    const std::string text = Formatted(Texts::kTestScreenshotFormat, {String(test ? test->TestName : std::string()), String(label)});
    if (const Handle running = runner->StartCoroutine(runner->TakeScreenshot(false, text)))
        co_yield running;
}
}
