// Arbitrary text as a composite format, a stack text to post-process and a marked frame's
// signature: each either gives a text or raises a script exception, never more.
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/StackTraceUtility.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <deque>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        return true;
    }();
    (void)s_Registered;
    using namespace ReravUveruv;
    const std::string text(reinterpret_cast<const char*>(data), size);
    StackTraceUtility::SetProjectFolder(String("/p/"));
    try
    {
        Ref<ObjectArray> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(2);
        (*args)[0] = Ref<ScriptingObject>(String("a").Get());
        KorvoString::Format(String(text), args);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
    }
    StackTraceUtility::PostprocessStacktrace(String(text), size % 2 == 0);
    // A signature must be static text: keep each one for the process (bounded by the corpus).
    static std::deque<std::string> s_Signatures;
    if (s_Signatures.size() < 4096)
    {
        s_Signatures.push_back(text);
        const ScriptRuntime::StackFrame frame{nullptr, s_Signatures.back().c_str(), "/p/f.cpp", 1};
        StackTraceUtility::ExtractFormattedStackTrace({frame});
    }
    ScriptRuntime::ResetForTests();
    return 0;
}
