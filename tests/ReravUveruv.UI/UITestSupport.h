#pragma once
// The UI library's tests: the script object API world with the UI image, a log handler that records
// what the script Debug hands it (type, message, context), and a queueable test element.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include <functional>
#include <string>
#include <vector>

class InputManager;

namespace UILibraryTests
{
using ReravUveruv::UI::CanvasUpdate;
using ReravUveruv::UI::CanvasUpdateRegistry;
using ReravUveruv::UI::ICanvasElement;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct LoggedEntry
{
    ReravUveruv::LogType type;
    std::string message;
    int32_t contextInstanceID; // 0 without a context
};

class RecordingLogHandler final : public ReravUveruv::ILogHandler
{
    KORVO_SCRIPT_CLASS(RecordingLogHandler, ScriptingObject)
public:
    static std::vector<LoggedEntry>& Entries();
    // Removes the first entry of the type whose message holds the text; false when there is none.
    static bool Take(ReravUveruv::LogType type, const std::string& text);
    static bool Any(ReravUveruv::LogType type);
    void LogFormat(ReravUveruv::LogType logType, Ref<ReravUveruv::Object> context, String format,
                   Ref<ReravUveruv::ObjectArray> args) override;
    void LogException(Ref<ScriptingException> exception, Ref<ReravUveruv::Object> context) override;
};

// Records "<name>:<stage>" per rebuild and "<name>:layout-done" / "<name>:graphic-done".
class TestElement : public ReravUveruv::EventSystems::UIBehaviour, public ICanvasElement
{
    KORVO_SCRIPT_CLASS(TestElement, ReravUveruv::EventSystems::UIBehaviour)
public:
    std::string label;
    int throwAtStage = -1;
    std::function<void(CanvasUpdate)> onRebuild; // run after the record

    void Rebuild(CanvasUpdate executing) override;
    Ref<ReravUveruv::Transform> get_transform() override { return Component::get_transform(); }
    void LayoutComplete() override;
    void GraphicUpdateComplete() override;
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
};

std::vector<std::string>& ElementLog();

// Further engine classes a UI test binary registers after the UI world's own (set from a static
// initialiser; the world calls it once, before the first test).
void (*&UIExtraClasses())();

// The old name a serialized field of the class also loads from, or "" without one.
std::string FormerFieldName(ScriptingClass* klass, const char* fieldName);

class UILibraryTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object (under the parent when given) carrying a TestElement of that label.
    Ref<TestElement> MakeElement(const char* label, const Ref<ObjectApiTests::GameObject>& parent = nullptr);
    // An active game object whose transform is a RectTransform, under the parent when given.
    Ref<ObjectApiTests::GameObject> MakeRect(const char* name, const Ref<ObjectApiTests::GameObject>& parent = nullptr);
    // A rect object carrying an enabled screen-space overlay canvas.
    Ref<ReravUveruv::Canvas> MakeCanvas(const char* name, const Ref<ObjectApiTests::GameObject>& parent = nullptr);
    static Ref<ReravUveruv::RectTransform> RectOf(const Ref<ObjectApiTests::GameObject>& go);
    // A fresh input manager in its manager slot; RemoveInputManager takes it out and destroys it.
    static InputManager* InstallInputManager();
    static void RemoveInputManager(InputManager*& input);
    // A dynamic DejaVu Sans font of that size with its atlas texture, as after loading (the atlas
    // needs a graphics device and a maximum texture size).
    Ref<ReravUveruv::Font> MakeDejaVuFont(int fontSize = 16);
    Ref<ReravUveruv::ILogHandler> m_PreviousHandler;
};

// Runs the object's load hook the way the serializer finds it: through the serialization callback
// interface's OnAfterDeserialize. False when the class does not implement the interface or the hook
// raised.
bool RunLoadHookAsTheSerializerDoes(ScriptingObject* object);
} // namespace UILibraryTests
