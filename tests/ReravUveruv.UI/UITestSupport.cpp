#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/Camera/Camera.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace UILibraryTests
{
namespace
{
// The native camera, for raycasters' event cameras; registered before the first test.
const bool s_UICameraRegistered = [] {
    RegisterClass_Camera();
    return true;
}();

void RegisterUITestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RecordingLogHandler>("UITests", "RecordingLogHandler");
    image.Class<TestElement>("UITests", "TestElement").Implements<ICanvasElement>();
}

Ref<ReravUveruv::Logger> DefaultLogger() { return ScriptRuntime::StaticRefCast<ReravUveruv::Logger>(ReravUveruv::Debug::get_logger()); }
} // namespace

std::vector<LoggedEntry>& RecordingLogHandler::Entries()
{
    static std::vector<LoggedEntry> s_Entries;
    return s_Entries;
}

void RecordingLogHandler::LogFormat(ReravUveruv::LogType logType, Ref<ReravUveruv::Object> context, String format,
                                    Ref<ReravUveruv::ObjectArray> args)
{
    std::string text = format.ToUTF8();
    if (args && args->GetLength() > 0)
        text = ReravUveruv::Logger::GetString((*args)[0]).ToUTF8();
    Entries().push_back({logType, text, context.Get() ? context->GetInstanceID() : 0});
}

void RecordingLogHandler::LogException(Ref<ScriptingException> exception, Ref<ReravUveruv::Object> context)
{
    Entries().push_back({ReravUveruv::LogType::Exception, exception ? exception->message.ToUTF8() : std::string(),
                         context.Get() ? context->GetInstanceID() : 0});
}

std::vector<std::string>& ElementLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void TestElement::Rebuild(CanvasUpdate executing)
{
    ElementLog().push_back(label + ":" + std::to_string(int(executing)));
    if (onRebuild)
        onRebuild(executing);
    if (int(executing) == throwAtStage)
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", (label + " failed").c_str());
}
void TestElement::LayoutComplete() { ElementLog().push_back(label + ":layout-done"); }
void TestElement::GraphicUpdateComplete() { ElementLog().push_back(label + ":graphic-done"); }

void UILibraryTest::SetUp()
{
    (void)s_UICameraRegistered;
    ObjectApiTest::SetUp();
    ReravUveruv::UI::RegisterUILibraryClasses();
    if (!ScriptRuntime::FindImage("UILibraryTests.dll"))
        ScriptRuntime::RegisterImage("UILibraryTests.dll", &RegisterUITestClasses);
    ElementLog().clear();
    RecordingLogHandler::Entries().clear();
    m_PreviousHandler = DefaultLogger()->get_logHandler();
    DefaultLogger()->set_logHandler(ScriptRuntime::New<RecordingLogHandler>());
}

void UILibraryTest::TearDown()
{
    DefaultLogger()->set_logHandler(m_PreviousHandler);
    m_PreviousHandler = nullptr;
    // Frees what the test let go of while the internal calls are there: a coroutine handle's
    // finalizer releases its record through one.
    ScriptRuntime::SafePoint();
    ObjectApiTest::TearDown();
}

Ref<TestElement> UILibraryTest::MakeElement(const char* label, const Ref<ObjectApiTests::GameObject>& parent)
{
    Ref<TestElement> element = Add<TestElement>(Make(label, parent));
    element->label = label;
    return element;
}
} // namespace UILibraryTests
