#include "ReravUveruv.UI/UILog.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv::UI
{
void LogUIText(bool error, const std::string& text, Ref<ReravUveruv::Object> context)
{
    Ref<ScriptingObject> message(String(text).Get());
    if (error)
        Debug::LogError(message, context);
    else
        Debug::LogWarning(message, context);
}
} // namespace ReravUveruv::UI
