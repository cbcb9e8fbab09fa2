#pragma once
// The reply fragments the admin commands read: the conflicts on offer (ConflictsEphemeral of
// ConflictDesc), one conflict quest (QuestEphemeral) and a plain list of texts
// (EphemeralListResponse). They are read from one reply and not kept.

#include "game/core/serialize/DataRecord.h"

namespace Game
{
class ConflictQuest;

KORVO_DATA_RECORD(ConflictDesc)
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;

    // The symbol, a separator and the name.
    ScriptRuntime::String ToString() const;
};

KORVO_DATA_RECORD(ConflictsEphemeral)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ConflictDesc>>> conflicts;
};

KORVO_DATA_RECORD(QuestEphemeral)
    ScriptRuntime::Ref<ConflictQuest> quest;
};

KORVO_DATA_RECORD(EphemeralListResponse)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> Result;
};

void RegisterAdminReplyClasses(ScriptRuntime::ImageBuilder& image);
}
