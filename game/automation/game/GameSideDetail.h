#pragma once
// The game side's shared pieces: the host object's driver (a missing one raises the runtime's
// null-reference error), composite formatting of its fixed texts and lower-casing.

#include "game/automation/driver/Driver.h"

#include <initializer_list>
#include <string>

namespace Game::GameSideDetail
{
Ref<Driver> TheDriver();
// Starts the routine on the owner: the handle to yield while it runs, null when it ended in its
// first step (yielding it would cost a frame) or the owner is gone.
Ref<ReravUveruv::Coroutine> Started(ReravUveruv::ViroZizuvadez& owner, ScriptRuntime::IEnumeratorRef routine);
// The format with its arguments in place ({0}, {1}, ...).
std::string Format(const char* format, std::initializer_list<std::string> arguments);
// ASCII letters in lower case.
std::string Lowered(std::string text);
}
