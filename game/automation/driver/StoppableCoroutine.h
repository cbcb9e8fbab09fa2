#pragma once
// Stoppable coroutines live with the runner, which waits on them and stops them.
#include "game/automation/framework/StoppableCoroutine.h"
