#pragma once
// The server object classes of this folder and the requests others make of it.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// A daily activity: its name and its second text (what kind of progress completes it).
class DailyActivity : public RootObject
{
    KORVO_SCRIPT_CLASS(DailyActivity, RootObject)
public:
    ScriptRuntime::String name;
    ScriptRuntime::String type;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kDailyActivity); }
    void Serialize(IStreamSerializer& stream) override;
};

// The daily activities' requests.
class DailyActivityMessages
{
public:
    // The one-time progress of the activity (callbacks may be absent).
    static void ProgressOneTime(int32_t activityId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess = {},
                                ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError = {});
};

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image);
}
