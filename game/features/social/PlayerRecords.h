#pragma once
// Other players' records: PlayerBasic, the short record the fleet member lists and the leaderboards
// extend (it also decides how recently the player was active and how that shows), PlayerBrief, the
// sender of a mailbox message, and PlayerPublic, one player's public profile with its OnlineStatus.
// All are made per response and never registered as server objects.

#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

namespace Game
{
class BasicFleetInfo;
class CharacterPublic;
class CrewAvatar;
namespace Friends
{
class Status;
}

class PlayerBasic : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(PlayerBasic, ScriptingObject)
public:
    // Seconds below which the player counts as active recently.
    static constexpr int32_t kRecentActivityWindow = 1800;

    int32_t id = 0;
    int64_t dbid = 0;
    int32_t extraNumber = 0; // carried for the derived records
    int32_t inspectId = 0;   // the id the public profile is asked by; -1 for none
    ScriptRuntime::String displayName;
    ScriptRuntime::Ref<ImageRef> avatarImage;
    int32_t level = 0;
    Timestamp lastActive; // the moment the server's seconds offset points at

    // Derived records stream these fields first, then their own.
    void Serialize(IStreamSerializer& stream) override;
    bool ActiveRecently() const;
    // Writes the activity colour, then the text, into a rich-text field (set_color, set_text): green
    // "active now" below the window, else the short time left, white below a day, grey from a day on.
    template <class Field>
    void ActivityTextField(const ScriptRuntime::Ref<Field>& text) const
    {
        if (!text)
            return;
        const int64_t seconds = ActivitySeconds();
        text->set_color(ActivityColor(seconds));
        text->set_text(ActivityText(seconds));
    }
    // What ActivityTextField writes for the seconds (truncated) left until lastActive.
    static ScriptRuntime::String ActivityText(int64_t seconds);
    static ReravUveruv::Color ActivityColor(int64_t seconds);
    int64_t ActivitySeconds() const;
};

KORVO_DATA_RECORD(PlayerBrief)
    int32_t id = 0;
    int64_t dbid = 0;
    ScriptRuntime::String displayName;
    ScriptRuntime::Ref<CrewAvatar> avatar;
};

KORVO_DATA_RECORD(OnlineStatus)
    int64_t secondsSinceSeen = -1; // -1: no time reported
    bool online = false;
};

// Made with an empty character, fleet, relation and online part: a profile without one of them
// keeps the empty part; a JSON null sets it to null.
KORVO_DATA_RECORD(PlayerPublic)
    int32_t id = 0;
    int64_t dbid = 0;
    ScriptRuntime::String language;
    ScriptRuntime::String profileText1;
    ScriptRuntime::String profileText2;
    ScriptRuntime::Ref<CharacterPublic> character;
    ScriptRuntime::Ref<BasicFleetInfo> fleet;
    bool publicFlag = false;
    ScriptRuntime::Ref<Friends::Status> status;
    ScriptRuntime::Ref<OnlineStatus> onlineStatus;

    PlayerPublic();
};

void RegisterPlayerRecordClasses(ScriptRuntime::ImageBuilder& image);
}
