#pragma once
// Driver: the tests' hand on the game's screens, one component on the framework's host object;
// GameDriver is the game's subclass and adds nothing. It finds objects (by tag, text, component or
// name, over the whole scene or below parents), waits for conditions by polling, and acts on
// controls by sending their UI events straight to them. It keeps no state between calls: every
// find walks the scene afresh. HelperFunctions: the general test helpers that the game's
// GameHelperFunctions builds on.
//
// Waits and actions are coroutines for StartCoroutine; their sub-waits run as coroutines of the
// driver itself, and an object they act on may be destroyed while they wait, so each step looks
// at it again. Failures go through the assertions with no test-case ids; a failure does not stop
// a driver coroutine that is already running.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ReravUveruv::UI
{
class InputField;
}

namespace Game
{
using ScriptRuntime::Ref;

// The search type of a find. None, Path and Position name no search.
enum class By : int32_t
{
    None = 0,
    Tag = 1,
    TextContent = 2,
    Path = 3,
    Position = 4,
    ContainsComponent = 5,
    Default = 6,
    Name = 7,
};

// The condition of a wait. None and Displayed name no condition.
enum class Condition : int32_t
{
    None = 0,
    ContainsText = 1,
    Interactable = 2,
    Displayed = 3,
    Exists = 4,
    HasItems = 5,
};

// What the driver asks of the game adapter: the component types whose texts count as object text
// besides the canvas Text (each with the read of its displayed text), the game's own visibility
// test, its check for error popups and its wait until no loading indicator shows. The adapter
// installs them when its classes register; unset, no further text types count, every object is
// visible, and the popup check and the loading wait do nothing.
struct DriverGameSide
{
    struct TextType
    {
        ScriptingClass* klass = nullptr;
        ScriptRuntime::String (*read)(ReravUveruv::Component* component) = nullptr;
    };
    std::vector<TextType> textTypes;
    std::function<bool(const Ref<ReravUveruv::GameObject>&)> visibilityCheck;
    std::function<void()> assertNoErrorPopups;
    std::function<ScriptRuntime::IEnumeratorRef()> waitForNoLoadingIndicators;
};

class Driver : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Driver, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Ref<ReravUveruv::GameObject>;
    using ComponentRef = Ref<ReravUveruv::Component>;
    using GameObjects = std::vector<GameObjectRef>;
    using Components = std::vector<ComponentRef>;
    using String = ScriptRuntime::String;
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    static DriverGameSide& GameSide();

    // [SECTION] Finding objects
    // Every find stamps the last use first. The value must not be null (NullReferenceException).
    // Partial: contains; else equals. Tag and name compare case-sensitively, texts in lower case;
    // where the engine looks up a tag or name over the whole scene, its exact match applies.
    // Path and Position raise NotImplementedException (Find: ContainsComponent too), except in
    // FindAllIn, which gives null for them; None and values above Name give null. A missing parent
    // or an empty parent list is a failure, and the find goes on with nothing to search.

    // One object of the whole scene, or null.
    static GameObjectRef Find(By by, const String& value, bool partial);
    // Objects of the whole scene; by name always exact.
    static std::optional<GameObjects> FindAll(By by, const String& value, bool partial);
    // The first match among the descendants (pre-order, never the parent itself, except by
    // ContainsComponent when no descendant carries the component), or null.
    static GameObjectRef FindIn(const GameObjectRef& parent, By by, const String& value, bool partial);
    static GameObjectRef FindIn(const ComponentRef& parent, By by, const String& value, bool partial);
    static GameObjectRef FindIn(const GameObjects& parents, By by, const String& value, bool partial);
    static GameObjectRef FindIn(const Components& parents, By by, const String& value, bool partial);
    // All matches among the descendants; an empty list when none. By ContainsComponent an object
    // below several of the searched objects comes once for each of them.
    static std::optional<GameObjects> FindAllIn(const GameObjectRef& parent, By by, const String& value, bool partial);
    static std::optional<GameObjects> FindAllIn(const ComponentRef& parent, By by, const String& value, bool partial);
    static std::optional<GameObjects> FindAllIn(const GameObjects& parents, By by, const String& value, bool partial);
    static std::optional<GameObjects> FindAllIn(const Components& parents, By by, const String& value, bool partial);

    // The listed objects whose text matches, in list order: the canvas Text's when the object has
    // one, else each further text type's.
    static GameObjects GetByTextContent(const String& text, bool partial, const GameObjects& objects);
    // For each listed object, its descendants that carry a component of the type name, then the
    // object itself when it does.
    static GameObjects GetByContainsComponent(const String& typeName, const GameObjects& objects);
    // The object itself when it carries a Button or Toggle, else its first descendant that does,
    // else the object (which may be null).
    static GameObjectRef TryReturnFirstClickableObject(const GameObjectRef& object);
    // Stamps the last use. True when the object is active in the hierarchy and itself, a canvas
    // group on the object itself (a parent's does not count) is interactable, and the game's
    // visibility test passes; false for null.
    static bool IsActiveVisibleAndInteractable(const GameObjectRef& object);
    // False for null, else the test on the component's object.
    static bool IsActiveVisibleAndInteractable(const ComponentRef& component);
    // Every loaded object that is active in the hierarchy, in the engine's order.
    static GameObjects GetAllActiveObjects();
    // Records now as the driver's last use (the runner's stall monitor measures from it).
    static void Updates();

    // [SECTION] Waits
    // Polls 2 s apart while the wait's clock (0, plus 2 per unmet poll) is at most the time-out,
    // then settles 1 s. The WaitForCondition forms record the outcome as an assertion, the
    // TryWaitForCondition forms record nothing; a missing target is a failure in both. Negate
    // inverts the condition. Condition kinds a form does not take raise NotSupportedException.
    IEnumeratorRef WaitForCondition(GameObjectRef target, Condition condition, String expectedText, String message,
                                    float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(GameObjectRef target, Condition condition, String expectedText, String message,
                                       float timeout, bool negate);
    IEnumeratorRef WaitForCondition(GameObjectRef target, Condition condition, String message, float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(GameObjectRef target, Condition condition, String expectedText, float timeout,
                                       bool negate);
    IEnumeratorRef TryWaitForCondition(GameObjectRef target, Condition condition, float timeout, bool negate);
    // Exists: a find below the target with the search type and value (partial).
    IEnumeratorRef WaitForCondition(GameObjectRef target, Condition condition, By by, String value, String message,
                                    float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(GameObjectRef target, Condition condition, By by, String value, float timeout,
                                       bool negate);
    IEnumeratorRef WaitForCondition(ComponentRef target, Condition condition, String expectedText, String message,
                                    float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(ComponentRef target, Condition condition, String expectedText, float timeout,
                                       bool negate);
    IEnumeratorRef WaitForCondition(ComponentRef target, Condition condition, String message, float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(ComponentRef target, Condition condition, float timeout, bool negate);
    IEnumeratorRef WaitForCondition(ComponentRef target, Condition condition, By by, String value, String message,
                                    float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(ComponentRef target, Condition condition, By by, String value, float timeout,
                                       bool negate);
    // The target looked up over the whole scene on every poll.
    IEnumeratorRef WaitForCondition(Condition condition, By by, String value, String message, float timeout, bool negate);
    // Over the whole scene: Exists only (ContainsText never holds).
    IEnumeratorRef WaitForCondition(By by, Condition condition, String value, float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(By by, Condition condition, String value, float timeout, bool negate);
    // HasItems of a public static property (else field) of the type: a collection with an element.
    // Negate has no effect here.
    IEnumeratorRef WaitForCondition(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                    String message, float timeout, bool negate);
    IEnumeratorRef TryWaitForCondition(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                       float timeout, bool negate);
    // Stamps, then ends once the real time since start-up has moved on by the seconds (unaffected
    // by the time scale); 0 or less ends without waiting a frame.
    IEnumeratorRef WaitRealTime(float seconds);

    // [SECTION] Actions
    // A click goes to TryReturnFirstClickableObject of the target as one pointer click event, with
    // no raycast: screenshot grace, stamp, popup check, the wait for the target, the event, 2 s,
    // and the loading wait. The message describes the step; it is the failure's text.
    IEnumeratorRef Click(GameObjectRef target, String message, float timeout);
    IEnumeratorRef Click(ComponentRef target, String message, float timeout);
    // Waits until a find below the click target matches, then clicks the click target itself.
    IEnumeratorRef Click(GameObjectRef target, By by, String value, String message, float timeout);
    IEnumeratorRef Click(ComponentRef target, By by, String value, String message, float timeout);
    // As Click without failing at the time-out; errors while the click is dispatched are ignored.
    // A null object fails (through the wait), a null component does nothing.
    IEnumeratorRef TryClick(GameObjectRef target, float timeout);
    IEnumeratorRef TryClick(ComponentRef target, float timeout);
    IEnumeratorRef TryClick(GameObjectRef target, By by, String value, float timeout);
    IEnumeratorRef TryClick(ComponentRef target, By by, String value, float timeout);
    // Pointer down, the hold in real time, pointer up; no 2 s pause after it.
    IEnumeratorRef ClickAndHold(GameObjectRef target, float holdSeconds, String message, float timeout);
    IEnumeratorRef ClickAndHold(ComponentRef target, float holdSeconds, String message, float timeout);
    IEnumeratorRef TryClickAndHold(GameObjectRef target, float holdSeconds, float timeout);
    IEnumeratorRef TryClickAndHold(ComponentRef target, float holdSeconds, float timeout);
    // Clicks the field, replaces its text, clicks its parent. A missing or inactive field is a
    // failure and nothing is typed.
    IEnumeratorRef SendKeys(Ref<ReravUveruv::UI::InputField> field, String text);
    // Moves the vertical scrollbar toward 0 (down) or 1 over the seconds of frame time, all in
    // this frame; a zero step ends it. A missing scroll view is a failure.
    IEnumeratorRef Scroll(GameObjectRef scrollView, int32_t seconds, bool down);
    // The runner's screenshot, labelled by the running test and the name, on the runner's
    // component; ends when it is taken (at once without a runner).
    IEnumeratorRef TakeTestScreenshot(String name);

private:
    // The polling wait: grace, stamp, the polls (the condition as the evaluation of one), the
    // assertion when the wait asserts (with the text), and the settling pause. A gate, asked once
    // before the polls, is asserted too and skips them when it fails.
    IEnumeratorRef PollingWait(std::function<bool()> evaluate, float timeout, bool negate, bool asserts, String text,
                               std::function<bool()> gate = {});
    IEnumeratorRef ObjectWait(GameObjectRef target, Condition condition, By by, String value, String message,
                              float timeout, bool negate, bool asserts, bool popupCheck);
    IEnumeratorRef ComponentWait(ComponentRef target, std::function<IEnumeratorRef(GameObjectRef)> form);
    IEnumeratorRef StaticMemberWait(Ref<ScriptRuntime::TypeObject> type, String memberName, Condition condition,
                                    String message, float timeout, bool asserts);
    IEnumeratorRef SceneWait(Condition condition, By by, String value, float timeout, bool negate, bool asserts);
    IEnumeratorRef ClickObject(GameObjectRef target, std::optional<By> by, String value, String message, float timeout,
                               bool tryOnly);
    IEnumeratorRef Hold(GameObjectRef target, float holdSeconds, String message, float timeout, bool tryOnly);
    IEnumeratorRef TryHoldComponent(ComponentRef target, float holdSeconds, float timeout);
    IEnumeratorRef WaitForNoLoadingIndicators();
    // Starts the routine on this driver: the handle to yield while it runs; null when it ended in
    // its first step (a yielded null would cost a frame) or the driver is gone.
    Ref<ReravUveruv::Coroutine> Run(IEnumeratorRef routine);
};

class GameDriver : public Driver
{
    KORVO_SCRIPT_CLASS(GameDriver, Driver)
};

class HelperFunctions : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(HelperFunctions, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Ref<ReravUveruv::GameObject>;

    // 0 to max inclusive, from a new generator seeded with the millisecond tick count, so calls
    // within one millisecond agree. ArgumentOutOfRangeException below -1.
    int32_t RandomIndex(int32_t max);
    // 0 to 2, the same way.
    int32_t RandomSmallIndex();
    // Characters drawn with the component's generator from the extra and base sets (the base set
    // alone when asked); each index runs 0 to the list's size - 2, so its last character is never
    // drawn. "" for a length of 0 or less.
    std::string RandomTitleString(int32_t length, bool baseSetOnly);
    // Whole filler paragraphs, each with a line break, while the rest is longer than one; then
    // the rest's first characters and a line break. "" for a length of 0 or less.
    static std::string LoremIpsum(int32_t length);
    // Letters, digits, white space, "-" and "." are kept, then every blank is dropped (tabs and
    // line breaks stay).
    static std::string ReturnStringAsAlphaNumericWithExceptions(const std::string& text);
    static bool TextContainsOrEquals(const std::string& a, const std::string& b);
    // The object itself when it has a button, else its nearest ancestor that has one, else null.
    static GameObjectRef RetrieveFirstParentThatHasButtonScript(const GameObjectRef& object);
    // The nearest ancestor (from the parent up) named so; never the object itself.
    static GameObjectRef GetDirectParentWithMatchingName(const GameObjectRef& object, const std::string& name);
    // The mesh renderer's visibility; without one a failure and false.
    static bool IsObjectVisibleByCameraUsingMeshRenderer(const GameObjectRef& object);

private:
    std::optional<ScriptRuntime::Random> m_Random;
};

void RegisterAutomationDriverClasses(ScriptRuntime::ImageBuilder& image);
}
