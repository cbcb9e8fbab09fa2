#include "game/automation/driver/Driver.h"

#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/protocol/AutomationDriverProtocol.h"


#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <memory>

namespace Game
{
namespace Texts = Protocol::AutomationDriver;
using namespace DriverDetail;
using GameObjectRef = Driver::GameObjectRef;
using ScriptRuntime::IEnumeratorRef;
// A sub-wait running on the driver, to yield until it ends.
using Handle = Ref<ReravUveruv::Coroutine>;

namespace
{
[[noreturn]] void RaiseUnsupported()
{
    ScriptRuntime::ThrowCorlibException("NotSupportedException", Texts::kUnsupportedCondition);
}

// The object's canvas Text contains the expected text, or else one of its further texts does
// (lower case; a destroyed object shows no text).
bool ShowsText(const GameObjectRef& object, const String& expected)
{
    RaiseIfNull(expected);
    if (!Alive(object.Get()))
        return false;
    const std::u16string value = Lowered(expected);
    String own;
    if (CanvasText(object, own) && Matches(Lowered(own), value, true))
        return true;
    for (const String& further : FurtherTexts(object))
        if (Matches(Lowered(further), value, true))
            return true;
    return false;
}

bool HoldsOnObject(const GameObjectRef& object, Condition condition, By by, const String& value)
{
    switch (condition)
    {
    case Condition::ContainsText:
        return ShowsText(object, value);
    case Condition::Interactable:
        return Driver::IsActiveVisibleAndInteractable(object);
    case Condition::Exists:
        return bool(Driver::FindIn(object, by, value, true));
    default:
        RaiseUnsupported();
    }
}

// [SECTION] Static members
struct StaticMember
{
    const ScriptingProperty* property = nullptr;
    const ScriptingField* field = nullptr;
    explicit operator bool() const { return property != nullptr || field != nullptr; }
};

StaticMember FindStaticMember(const ScriptingClass* klass, const std::string& name)
{
    for (const ScriptingProperty* property : ScriptRuntime::Properties(klass))
        if (property->name == name && property->getter != nullptr && property->getter->IsStatic())
            return {property, nullptr};
    for (const ScriptingField* field : ScriptRuntime::PublicFields(klass))
        if (field->name == name && (field->flags & kFieldAttributeStatic) != 0 && field->staticAddress != nullptr)
            return {nullptr, field};
    return {};
}

// A field of a class type (a string, an array, any object) holds a reference; one of a value type
// holds the value itself.
bool HoldsReference(const ScriptingType* type)
{
    return type != nullptr && type->klass != nullptr && !type->klass->IsValueType();
}

// The value's element count when it is a collection (an array, or an object with an integer
// Count); -1 otherwise, null included.
int64_t ElementCount(ScriptingObject* value)
{
    if (value == nullptr)
        return -1;
    if (auto* array = dynamic_cast<ScriptingArray*>(value))
        return int64_t(array->GetLength());
    for (const ScriptingProperty* property : ScriptRuntime::Properties(value->GetScriptingClass()))
    {
        const ScriptingMethodRecord* getter = property->getter;
        if (property->name != "Count" || getter == nullptr || getter->IsStatic() || !getter->parameters.empty() ||
            getter->returnType == nullptr || getter->returnType->code != kScriptingTypeI4)
            continue;
        const Ref<ScriptingObject> boxed(getter->thunk(*getter, value, nullptr));
        return boxed ? int64_t(*static_cast<int32_t*>(ScriptRuntime::UnboxValue(boxed.Get()))) : -1;
    }
    return -1;
}

bool HasItems(const StaticMember& member)
{
    Ref<ScriptingObject> value;
    if (member.property != nullptr)
    {
        const ScriptingMethodRecord* getter = member.property->getter;
        value = Ref<ScriptingObject>(getter->thunk(*getter, nullptr, nullptr));
    }
    else if (HoldsReference(member.field->type))
    {
        value = Ref<ScriptingObject>(*static_cast<ScriptingObject**>(member.field->staticAddress));
    }
    return ElementCount(value.Get()) > 0;
}
}

// [SECTION] The polling wait

Ref<ReravUveruv::Coroutine> Driver::Run(IEnumeratorRef routine)
{
    if (!Alive(this) || !routine)
        return nullptr;
    return StartCoroutine(routine);
}

KORVO_COROUTINE IEnumeratorRef Driver::WaitForNoLoadingIndicators()
{
    if (const std::function<IEnumeratorRef()>& wait = GameSide().waitForNoLoadingIndicators)
        if (Ref<ReravUveruv::Coroutine> running = Run(wait()))
            co_yield running;
}

IEnumeratorRef Driver::WaitRealTime(float seconds)
{
    Updates();
    return Game::WaitRealTime(seconds);
}

KORVO_COROUTINE IEnumeratorRef Driver::PollingWait(std::function<bool()> evaluate, float timeout, bool negate, bool asserts,
                                                   String text, std::function<bool()> gate)
{
    if (const Handle running = Run(WaitRealTime(DriverAssert::ScreenshotRequestWaitTime())))
        co_yield running;
    Updates();
    bool open = true;
    if (gate)
    {
        open = gate();
        if (asserts)
            DriverAssert::IsTrue(open, text.ToUTF8());
    }
    float clock = 0;
    bool met = false;
    while (open && clock <= timeout)
    {
        met = evaluate() != negate;
        if (met)
            break;
        if (const Handle running = Run(WaitRealTime(Texts::kPollIntervalSeconds)))
            co_yield running;
        clock += Texts::kClockStepPerPoll;
    }
    if (asserts && open)
        DriverAssert::IsTrue(met, text.ToUTF8());
    if (const Handle running = Run(WaitRealTime(Texts::kSettleSeconds)))
        co_yield running;
}

// [SECTION] The object forms

namespace
{
String WaitText(const String& message, const String& value)
{
    return message.IsEmpty() ? String(Formatted(Texts::kConditionNotMetFormat, {value})) : message;
}
}

KORVO_COROUTINE IEnumeratorRef Driver::ObjectWait(GameObjectRef target, Condition condition, By by, String value,
                                                  String message, float timeout, bool negate, bool asserts, bool popupCheck)
{
    if (popupCheck)
        CheckForErrorPopups();
    if (!Alive(target.Get()))
    {
        DriverAssert::Fail(Texts::kMissingWaitObject);
    }
    else
    {
        auto evaluate = [target, condition, by, value] { return HoldsOnObject(target, condition, by, value); };
        if (const Handle running = Run(PollingWait(evaluate, timeout, negate, asserts, WaitText(message, value))))
            co_yield running;
    }
    if (const Handle running = Run(WaitForNoLoadingIndicators()))
        co_yield running;
}

KORVO_COROUTINE IEnumeratorRef Driver::ComponentWait(ComponentRef target, std::function<IEnumeratorRef(GameObjectRef)> form)
{
    CheckForErrorPopups();
    if (!Alive(target.Get()))
    {
        DriverAssert::Fail(Texts::kMissingWaitComponent);
        if (const Handle running = Run(WaitForNoLoadingIndicators()))
            co_yield running;
        co_return;
    }
    if (const Handle running = Run(form(target->get_gameObject())))
        co_yield running;
}

IEnumeratorRef Driver::WaitForCondition(GameObjectRef target, Condition condition, String expectedText, String message,
                                        float timeout, bool negate)
{
    return ObjectWait(target, condition, By::None, expectedText, message, timeout, negate, true, true);
}

IEnumeratorRef Driver::TryWaitForCondition(GameObjectRef target, Condition condition, String expectedText, String message,
                                           float timeout, bool negate)
{
    return ObjectWait(target, condition, By::None, expectedText, message, timeout, negate, false, true);
}

IEnumeratorRef Driver::WaitForCondition(GameObjectRef target, Condition condition, String message, float timeout, bool negate)
{
    return ObjectWait(target, condition, By::None, String(""), message, timeout, negate, true, true);
}

IEnumeratorRef Driver::TryWaitForCondition(GameObjectRef target, Condition condition, String expectedText, float timeout,
                                           bool negate)
{
    return ObjectWait(target, condition, By::None, expectedText, String(""), timeout, negate, false, true);
}

IEnumeratorRef Driver::TryWaitForCondition(GameObjectRef target, Condition condition, float timeout, bool negate)
{
    return ObjectWait(target, condition, By::None, String(""), String(""), timeout, negate, false, true);
}

IEnumeratorRef Driver::WaitForCondition(GameObjectRef target, Condition condition, By by, String value, String message,
                                        float timeout, bool negate)
{
    return ObjectWait(target, condition, by, value, message, timeout, negate, true, true);
}

IEnumeratorRef Driver::TryWaitForCondition(GameObjectRef target, Condition condition, By by, String value, float timeout,
                                           bool negate)
{
    return ObjectWait(target, condition, by, value, String(""), timeout, negate, false, false);
}

IEnumeratorRef Driver::WaitForCondition(ComponentRef target, Condition condition, String expectedText, String message,
                                        float timeout, bool negate)
{
    // An object form itself: the component's popup check is its only one.
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return ObjectWait(object, condition, By::None, expectedText, message, timeout, negate, true, false);
    });
}

IEnumeratorRef Driver::TryWaitForCondition(ComponentRef target, Condition condition, String expectedText, float timeout,
                                           bool negate)
{
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return TryWaitForCondition(object, condition, expectedText, timeout, negate);
    });
}

IEnumeratorRef Driver::WaitForCondition(ComponentRef target, Condition condition, String message, float timeout, bool negate)
{
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return WaitForCondition(object, condition, message, timeout, negate);
    });
}

IEnumeratorRef Driver::TryWaitForCondition(ComponentRef target, Condition condition, float timeout, bool negate)
{
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return TryWaitForCondition(object, condition, timeout, negate);
    });
}

IEnumeratorRef Driver::WaitForCondition(ComponentRef target, Condition condition, By by, String value, String message,
                                        float timeout, bool negate)
{
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return WaitForCondition(object, condition, by, value, message, timeout, negate);
    });
}

IEnumeratorRef Driver::TryWaitForCondition(ComponentRef target, Condition condition, By by, String value, float timeout,
                                           bool negate)
{
    return ComponentWait(target, [=, this](GameObjectRef object) {
        return TryWaitForCondition(object, condition, by, value, timeout, negate);
    });
}

// [SECTION] The search and scene forms

IEnumeratorRef Driver::WaitForCondition(Condition condition, By by, String value, String message, float timeout, bool negate)
{
    auto evaluate = [condition, by, value] {
        switch (condition)
        {
        case Condition::ContainsText:
        {
            const GameObjectRef found = Find(by, value, true);
            return bool(found) && ShowsText(found, value);
        }
        case Condition::Interactable:
            return IsActiveVisibleAndInteractable(Find(by, value, true));
        case Condition::Exists:
            return bool(Find(by, value, true));
        default:
            RaiseUnsupported();
        }
    };
    return PollingWait(evaluate, timeout, negate, true, WaitText(message, value));
}

IEnumeratorRef Driver::SceneWait(Condition condition, By by, String value, float timeout, bool negate, bool asserts)
{
    auto evaluate = [condition, by, value] {
        switch (condition)
        {
        case Condition::ContainsText:
            return false;
        case Condition::Exists:
            return bool(Find(by, value, true));
        default:
            RaiseUnsupported();
        }
    };
    return PollingWait(evaluate, timeout, negate, asserts, WaitText(String(""), value));
}

IEnumeratorRef Driver::WaitForCondition(By by, Condition condition, String value, float timeout, bool negate)
{
    return SceneWait(condition, by, value, timeout, negate, true);
}

IEnumeratorRef Driver::TryWaitForCondition(By by, Condition condition, String value, float timeout, bool negate)
{
    return SceneWait(condition, by, value, timeout, negate, false);
}

// [SECTION] The static member form

IEnumeratorRef Driver::StaticMemberWait(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                        String message, float timeout, bool asserts)
{
    if (!type || type->representedClass == nullptr)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    RaiseIfNull(memberName);
    ScriptingClass* klass = type->representedClass;
    const String text = message.IsEmpty()
                            ? String(Formatted(Texts::kMissingMemberFormat, {String(ScriptRuntime::FullName(klass)), memberName}))
                            : message;
    // The member is looked up once, after the grace; the polls read its value.
    const auto member = std::make_shared<StaticMember>();
    auto found = [member, klass, name = memberName.ToUTF8()] {
        *member = FindStaticMember(klass, name);
        return bool(*member);
    };
    auto evaluate = [member, condition] { return condition == Condition::HasItems && HasItems(*member); };
    return PollingWait(evaluate, timeout, false, asserts, text, found);
}

IEnumeratorRef Driver::WaitForCondition(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                        String message, float timeout, bool)
{
    return StaticMemberWait(type, memberName, condition, message, timeout, true);
}

IEnumeratorRef Driver::TryWaitForCondition(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                           float timeout, bool)
{
    return StaticMemberWait(type, memberName, condition, String(""), timeout, false);
}
}
