// Game code that reaches into the engine: the link check must reject this target.
#include "game/core/protocol/Protocol.h"
#include "Runtime/Logging/LogAssert.h"

void WrongTargetLogs() { printf_console("%s\n", Game::Protocol::Request::kClientValue); }
