#include "game/features/starbase/WaitForNetMessage.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
CallbackDelegate Ending(const std::shared_ptr<bool>& waiting, CallbackDelegate callback)
{
    return CallbackDelegate::From([waiting, callback](Ref<NetMsgResponse> response) {
        if (callback)
            callback(response);
        *waiting = false;
    });
}

CallbackDelegate Ending(const std::shared_ptr<bool>& waiting, WaitForNetMessage::Action callback)
{
    return CallbackDelegate::From([waiting, callback](Ref<NetMsgResponse>) {
        if (callback)
            callback();
        *waiting = false;
    });
}

template <class Callback>
void Start(const WaitForNetMessage::SendAction& send, const std::shared_ptr<bool>& waiting, Callback onSuccess, Callback onError)
{
    if (send)
        send(Ending(waiting, onSuccess), Ending(waiting, onError));
}
}

Ref<WaitForNetMessage> WaitForNetMessage::New(const SendAction& send, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    const Ref<WaitForNetMessage> wait = ScriptRuntime::New<WaitForNetMessage>();
    Start(send, wait->m_Waiting, onSuccess, onError);
    return wait;
}

Ref<WaitForNetMessage> WaitForNetMessage::NewWithActions(const SendAction& send, Action onSuccess, Action onError)
{
    const Ref<WaitForNetMessage> wait = ScriptRuntime::New<WaitForNetMessage>();
    Start(send, wait->m_Waiting, onSuccess, onError);
    return wait;
}

void RegisterWaitForNetMessageClasses(ScriptRuntime::ImageBuilder& image) { image.Class<WaitForNetMessage>("", "WaitForNetMessage"); }
}
