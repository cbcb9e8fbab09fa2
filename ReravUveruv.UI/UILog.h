#pragma once
// The library's own error and warning lines, through the script Debug with a context object.

#include "Runtime/ScriptApi/Object.h"

#include <string>

namespace ReravUveruv::UI
{
void LogUIText(bool error, const std::string& text, Ref<ReravUveruv::Object> context);
} // namespace ReravUveruv::UI
