#pragma once
// System.NotImplementedException, which the class library does not register yet; the UI library's
// image carries it.

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace ReravUveruv::UI
{
class NotImplementedException : public ScriptRuntime::SystemException
{
    KORVO_SCRIPT_CLASS(NotImplementedException, ScriptRuntime::SystemException)
};

[[noreturn]] void ThrowNotImplemented();
} // namespace ReravUveruv::UI

namespace ReravUveruv::UI::Collections
{
using ReravUveruv::UI::ThrowNotImplemented;
}
