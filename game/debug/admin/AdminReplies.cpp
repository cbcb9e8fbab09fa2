#include "game/debug/admin/AdminReplies.h"

#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/features/missions/ConflictModel.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace Key = Protocol::Admin::Replies;

void ConflictDesc::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
}

ScriptRuntime::String ConflictDesc::ToString() const
{
    return ScriptRuntime::String(symbol.ToUTF8() + Protocol::Admin::Quest::kConflictSeparator + name.ToUTF8());
}

void ConflictsEphemeral::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kConflicts, conflicts); }
void QuestEphemeral::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kQuest, quest); }
void EphemeralListResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kResult, Result); }

void RegisterAdminReplyClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictDesc>("", "ConflictDesc").Field("symbol", &ConflictDesc::symbol).Field("name", &ConflictDesc::name);
    image.Class<ConflictsEphemeral>("", "ConflictsEphemeral").Field("conflicts", &ConflictsEphemeral::conflicts);
    image.Class<QuestEphemeral>("", "QuestEphemeral").Field("quest", &QuestEphemeral::quest);
    image.Class<EphemeralListResponse>("", "EphemeralListResponse").Field("Result", &EphemeralListResponse::Result);
}
}
