#pragma once
// The script API of namespace ReravUveruv: the engine's script-facing classes and value types. It is
// built on the script runtime alone and reaches the engine only through internal calls.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv
{
using ScriptRuntime::Array;
using ScriptRuntime::ClassOf;
using ScriptRuntime::Format;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::ReferenceEquals;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ScriptRuntime::IEnumeratorRef;

// The listener delegates of events: KorvoAction<> to KorvoAction<T0, T1, T2, T3>.
template <class... T>
using KorvoAction = ScriptRuntime::Action<T...>;

// ReravUveruv.KorvoException: the exception the engine's script classes raise.
class KorvoException : public ScriptingException
{
    KORVO_SCRIPT_CLASS(KorvoException, ScriptingException)
public:
    static constexpr int32_t kHResult = int32_t(0x80004003);
    // The constructors: none, a message, a message and an inner exception.
    static Ref<KorvoException> New();
    static Ref<KorvoException> New(String message);
    static Ref<KorvoException> New(String message, Ref<ScriptingException> inner);
    void Init(); // the script-level default constructor
};

// Registers the image "ReravUveruv.dll" (once; later calls do nothing).
void RegisterScriptApiClasses();
}
