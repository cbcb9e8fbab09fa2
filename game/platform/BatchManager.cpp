#include "game/platform/BatchManager.h"

#include "game/core/net/PlatformService.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cmath>
#include <limits>

namespace Game
{
int64_t BatchClock::UtcSecondsPlus(double seconds)
{
    const int64_t ticks = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()) - ReravUveruv::kDateTimeTicksAtUnixEpoch;
    const double total = double(ticks) / double(10000000.0) + seconds;
    if (std::isnan(total))
        return 0;
    if (total >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (total <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(total);
}

namespace
{
// The first tick runs at once; each later one after the wait. A stop, or the manager going
// away, ends it before the next tick.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HeartbeatLoop(std::weak_ptr<BatchHeartbeatTarget> target, float intervalSeconds)
{
    const ScriptRuntime::Ref<ReravUveruv::WaitForSeconds> wait = ReravUveruv::WaitForSeconds::Create(intervalSeconds);
    for (;;)
    {
        {
            const std::shared_ptr<BatchHeartbeatTarget> manager = target.lock();
            if (!manager || !manager->IsRunning())
                co_return;
            manager->OnHeartbeat();
        }
        co_yield wait;
    }
}
}

void BatchHeartbeatTarget::StartHeartbeat(float intervalSeconds)
{
    if (m_Running)
        return;
    m_Running = true;
    PlatformService::GetResponseHandler()->StartCoroutine(HeartbeatLoop(weak_from_this(), intervalSeconds));
}
}
