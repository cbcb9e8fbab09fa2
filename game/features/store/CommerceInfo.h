#pragma once
// The account's commerce record: the layaways the player holds, raising OnLayawaysLoaded on every
// pass, and the end of a credited real-money purchase. RMTComplete re-reads the currencies, then
// the inventory; when both are read and the wait-for-server panel is open and entered it closes
// the panel and confirms the purchase, and a failed refresh shows the diagnostic instead. Without
// the wait panel (a credit after a restart) the refreshes alone run.

#include "game/core/serialize/DataRecord.h"
#include "game/features/store/CommerceConfig.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>

namespace Game
{
class NetMsgResponse;

KORVO_DATA_RECORD(CommerceInfo)
    CommerceList<CommerceLayaway> layaways;

    void add_OnLayawaysLoaded(const ScriptRuntime::Delegate<void()>& handler) { m_LayawaysLoaded += handler; }
    void remove_OnLayawaysLoaded(const ScriptRuntime::Delegate<void()>& handler) { m_LayawaysLoaded -= handler; }

    // The credited-purchase push: currencies, then inventory, then the popup.
    static void RMTComplete();
    // The failure's message: player id, local time and, when given, the reason.
    static ScriptRuntime::String FailureDiagnostic(const ScriptRuntime::String& reason);

private:
    static void OnRMTSucceeded();
    static void OnRMTFailed(const ScriptRuntime::String& reason);
    ScriptRuntime::Delegate<void()> m_LayawaysLoaded;
};

void RegisterCommerceInfoClasses(ScriptRuntime::ImageBuilder& image);
}
