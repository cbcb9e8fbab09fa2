// StackTraceUtility's frame lines, exception texts and post-processing, and KorvoException.

#include "Runtime/ScriptApi/StackTraceUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

using namespace ReravUveruv;
using ScriptRuntime::StackFrame;

namespace StackTraceTests
{
class Walker : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Walker, ScriptingObject)
public:
    static void Step(int32_t count, String name) {}
    static void Stop() {}
};
class Loose : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Loose, ScriptingObject)
public:
    static void Go() {}
};

void RegisterStackTraceTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Walker>("Game.Paths", "Walker").Method<&Walker::Step>("Step").Method<&Walker::Stop>("Stop");
    image.Class<Loose>("", "Loose").Method<&Loose::Go>("Go");
}

class StackTraceUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        if (!ScriptRuntime::FindImage("StackTraceTests.dll"))
            ScriptRuntime::RegisterImage("StackTraceTests.dll", &RegisterStackTraceTestClasses);
        StackTraceUtility::SetProjectFolder(String("/home/dev/project/"));
    }
    void TearDown() override { EXPECT_EQ(0, ScriptRuntime::ResetForTests()); }

    static std::string Post(const std::string& text, bool strip)
    {
        return StackTraceUtility::PostprocessStacktrace(String(text), strip).ToUTF8();
    }
};

TEST_F(StackTraceUtilityTest, FrameLinesNameNamespaceTypeMethodParametersAndLocation)
{
    const StackFrame withParameters{ScriptRuntime::MethodRecordOf<&Walker::Step>(), nullptr, nullptr, 0};
    const StackFrame withoutParameters{ScriptRuntime::MethodRecordOf<&Walker::Stop>(), nullptr, nullptr, 0};
    const StackFrame noNamespace{ScriptRuntime::MethodRecordOf<&Loose::Go>(), nullptr, nullptr, 0};
    const StackFrame inProject{nullptr, "void Game::Boss::Enrage(int, const Game::Target&)", "/home/dev/project/Game/Boss.cpp", 42};
    const StackFrame elsewhere{nullptr, "static bool Spinner::Spin()", "/usr/src/Spinner.cpp", 7};
    const StackFrame fixedClass{nullptr, "static void ReravUveruv::Debug::Log(int)", "/home/dev/project/Debug.cpp", 9};
    const StackFrame noMethod{nullptr, nullptr, "/x.cpp", 1};
    const StackFrame anonymous{nullptr, "void (anonymous namespace)::Game::Run(int (*)(int))", nullptr, 0};
    const std::string text = StackTraceUtility::ExtractFormattedStackTrace(
        {withParameters, withoutParameters, noNamespace, inProject, elsewhere, fixedClass, noMethod, anonymous});
    EXPECT_EQ(text,
              "Game.Paths.Walker:Step(Int32,String)\n"
              "Game.Paths.Walker:Stop()\n"
              "Loose:Go()\n"
              "Game.Boss:Enrage(int,Target) (at Game/Boss.cpp:42)\n"
              "Spinner:Spin() (at /usr/src/Spinner.cpp:7)\n"
              "ReravUveruv.Debug:Log(int)\n"
              "Game:Run(int (*)(int))\n");
}

TEST_F(StackTraceUtilityTest, ExtractStackTraceBeginsWithItsCaller)
{
    KORVO_SCRIPT_FRAME();
    const std::string text = StackTraceUtility::ExtractStackTrace().ToUTF8();
    EXPECT_EQ(text.rfind("StackTraceTests.StackTraceUtilityTest_ExtractStackTraceBeginsWithItsCaller_Test:TestBody() (at ", 0), 0u) << text;
    // Called through its thunk, its own frame is left out.
    ScriptingMethod method = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<StackTraceUtility>(), "ExtractStackTrace", 0);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(method, nullptr, nullptr, 0, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(scripting_cpp_string_for(static_cast<ScriptingString*>(result)), text);
}

ScriptingException* MakeIn(const char* function, const char* className, const char* message, ScriptingException* inner)
{
    const ScriptRuntime::StackFrameScope frame(function, "/home/dev/project/Level.cpp", 3);
    ScriptingException* exception = ScriptRuntime::NewCorlibException(className, message);
    exception->innerException = Ref<ScriptingException>(inner);
    return exception;
}

TEST_F(StackTraceUtilityTest, AnExceptionChainGivesTheInnermostNameAndItsStacksInnermostFirst)
{
    Ref<ScriptingException> innermost(MakeIn("void Game::Deep::Fail()", "InvalidOperationException", "the trap springs", nullptr));
    Ref<ScriptingException> middle(MakeIn("void Game::Mid::Call()", "ArgumentException", "   ", innermost.Get()));
    Ref<ScriptingException> outer(MakeIn("void Game::Top::Run()", "NullReferenceException", "", middle.Get()));
    String message, stack;
    StackTraceUtility::ExtractStringFromExceptionInternal(Ref<ScriptingObject>(outer.Get()), &message, &stack);
    EXPECT_EQ(message.ToUTF8(), "InvalidOperationException: the trap springs");
    EXPECT_EQ(stack.ToUTF8(),
              "Game.Deep:Fail() (at Level.cpp:3)\n"
              "\n"
              "Rethrow as ArgumentException\n"
              "Game.Mid:Call() (at Level.cpp:3)\n"
              "\n"
              "Rethrow as NullReferenceException\n"
              "Game.Top:Run() (at Level.cpp:3)\n"
              "\n");

    // A blank message names the type alone.
    StackTraceUtility::ExtractStringFromExceptionInternal(Ref<ScriptingObject>(middle.Get()), &message, &stack);
    EXPECT_EQ(message.ToUTF8(), "InvalidOperationException: the trap springs");
    Ref<ScriptingException> blank(MakeIn("void Game::Mid::Call()", "ArgumentException", " \t ", nullptr));
    StackTraceUtility::ExtractStringFromExceptionInternal(Ref<ScriptingObject>(blank.Get()), &message, &stack);
    EXPECT_EQ(message.ToUTF8(), "ArgumentException");
}

TEST_F(StackTraceUtilityTest, ExtractionRefusesNullAndNonExceptions)
{
    String message, stack;
    auto thrownClass = [&](ScriptingObject* object) -> std::string {
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(Ref<ScriptingObject>(object), &message, &stack);
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return e.GetTypeName() + ": " + e.GetException()->message.ToUTF8();
        }
        return "none";
    };
    EXPECT_EQ(thrownClass(nullptr), Format("System.ArgumentException: %s", StackTraceText::kNullExceptionMessage));
    String text("not an exception");
    EXPECT_EQ(thrownClass(text.Get()), Format("System.ArgumentException: %s", StackTraceText::kNotExceptionMessage));
}

TEST_F(StackTraceUtilityTest, PostprocessingStripsEngineFramesAndCleansLines)
{
    const std::string text = "  Game.Player:Hit(Int32) (at C:\\work\\Player.cpp:5)  \n"
                             "\n"
                             "(wrapper managed-to-native) Foo:Bar()\n"
                             "System.Collections.List:Add(Object) (at List.cs:1)\n"
                             "System.Collections.List:Grow() (at List.cs:2)\n"
                             "Game.Loop:Tick()\n"
                             "ReravUveruv.Logger:Log(LogType,Object)\n"
                             "ReravUveruv.Debug:Log(Object) [0x00010]\n"
                             "at Game.Mover:Move() [0x0001c] in: /home/dev/project/Mover.cpp:12\n"
                             "(wrapper delegate-invoke) Game.Events:Fire()\n"
                             "ReravUveruv.SetupCoroutine:InvokeMoveNext(IEnumerator,IntPtr)\n"
                             "Game.AfterTheEngine:Never()\n";
    EXPECT_EQ(Post(text, true),
              "Game.Player:Hit(Int32) (at C:/work/Player.cpp:5)\n"
              "System.Collections.List:Grow()\n"
              "Game.Loop:Tick()\n"
              "Game.Mover:Move() (at Mover.cpp:12)\n"
              "Game.Events:Fire()\n");
    EXPECT_EQ(Post(text, false),
              "Game.Player:Hit(Int32) (at C:/work/Player.cpp:5)\n"
              "System.Collections.List:Add(Object) (at List.cs:1)\n"
              "System.Collections.List:Grow() (at List.cs:2)\n"
              "Game.Loop:Tick()\n"
              "ReravUveruv.Debug:Log(Object)\n"
              "Game.Mover:Move() (at Mover.cpp:12)\n"
              "Game.Events:Fire()\n"
              "ReravUveruv.SetupCoroutine:InvokeMoveNext(IEnumerator,IntPtr)\n"
              "Game.AfterTheEngine:Never()\n");
    EXPECT_EQ(StackTraceUtility::PostprocessStacktrace(String(), true).ToUTF8(), "");
    // A long text has no fixed limit.
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += "Game.Deep:Level" + std::to_string(i) + "()\n";
    EXPECT_EQ(Post(big, true), big);
}

TEST_F(StackTraceUtilityTest, PostprocessingWithoutAProjectFolderFails)
{
    StackTraceUtility::SetProjectFolder(String(""));
    EXPECT_THROW(Post("Game.A:B()\n", true), ScriptRuntime::ThrownScriptException);
}

TEST_F(StackTraceUtilityTest, SystemFrameTypesNeedAString)
{
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(Ref<ScriptingObject>(String("System.String:Concat()").Get())));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(Ref<ScriptingObject>(String("Game.A:B()").Get())));
    auto typeOf = [](ScriptingObject* object) -> std::string {
        try
        {
            StackTraceUtility::IsSystemStacktraceType(Ref<ScriptingObject>(object));
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return e.GetTypeName();
        }
        return "none";
    };
    EXPECT_EQ(typeOf(nullptr), "System.NullReferenceException");
    Ref<KorvoException> notAString = KorvoException::New();
    EXPECT_EQ(typeOf(notAString.Get()), "System.InvalidCastException");
}

TEST_F(StackTraceUtilityTest, KorvoExceptionCarriesItsHResult)
{
    Ref<ScriptingException> inner(ScriptRuntime::NewCorlibException("ArgumentException", "bad"));
    const Ref<KorvoException> made[] = {KorvoException::New(), KorvoException::New(String("m")), KorvoException::New(String("m"), inner)};
    for (const Ref<KorvoException>& exception : made)
        EXPECT_EQ(exception->hResult, int32_t(0x80004003));
    EXPECT_EQ(made[0]->message.ToUTF8(), StackTraceText::kKorvoExceptionDefaultMessage);
    EXPECT_EQ(made[1]->message.ToUTF8(), "m");
    EXPECT_EQ(made[2]->innerException.Get(), inner.Get());
    Ref<ScriptingObject> constructed(scripting_object_new(ScriptRuntime::ClassOf<KorvoException>()));
    scripting_object_init(constructed.Get());
    EXPECT_EQ(static_cast<KorvoException*>(constructed.Get())->hResult, int32_t(0x80004003));
    EXPECT_EQ(inner->hResult, int32_t(0x80131500));
}
}
