#pragma once
// WaitForNetMessage: a coroutine wait that ends on the first frame after the request it sends
// answered. It sends at once, handing the request wrapped callbacks: each calls the caller's own
// (when given), then ends the wait. A request that never answers keeps the coroutine waiting.
//
//   yield WaitForNetMessage::New(
//       [](CallbackDelegate ok, CallbackDelegate error) { StarbaseMessages::Refresh(ok, error); }, onDone, nullptr);

#include "game/core/net/NetMsg.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <memory>

namespace Game
{
class WaitForNetMessage final : public ReravUveruv::CustomYieldInstruction
{
    KORVO_SCRIPT_CLASS(WaitForNetMessage, ReravUveruv::CustomYieldInstruction)
public:
    using SendAction = std::function<void(CallbackDelegate onSuccess, CallbackDelegate onError)>;
    using Action = ScriptRuntime::Delegate<void()>;

    // Callbacks that take the response, or none.
    static ScriptRuntime::Ref<WaitForNetMessage> New(const SendAction& send, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Plain callbacks without arguments, or none.
    static ScriptRuntime::Ref<WaitForNetMessage> NewWithActions(const SendAction& send, Action onSuccess, Action onError);

    bool keepWaiting() override { return *m_Waiting; }

private:
    // Shared with the wrapped callbacks, which may outlive the wait.
    std::shared_ptr<bool> m_Waiting = std::make_shared<bool>(true);
};

void RegisterWaitForNetMessageClasses(ScriptRuntime::ImageBuilder& image);
}
