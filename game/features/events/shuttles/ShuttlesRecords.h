#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
// A shuttle: state 1 in progress, 2 completed, 0 and 3 the others; when it returns.
class Shuttle : public RootObject
{
    KORVO_SCRIPT_CLASS(Shuttle, RootObject)
public:
    int32_t state;
    Timestamp returnsAt;
    std::vector<int32_t> crewSlots; // the crew id in each crew slot, 0: empty; set by the crew's locations

    // Seats the crew member (none empties the slot).
    void SetCrew(int32_t index, const ScriptRuntime::Ref<RootObject>& crew);

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShuttle); }
    void Serialize(IStreamSerializer& stream) override;
};

// A shuttle mission of the player: the archetype of its token, its point on the sector map and
// its shuttles.
class ShuttleAdventure : public RootObject
{
    KORVO_SCRIPT_CLASS(ShuttleAdventure, RootObject)
public:
    int32_t tokenArchetypeId;
    float x, y; // map position
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Shuttle>>> shuttles;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShuttleAdventure); }
    void Serialize(IStreamSerializer& stream) override;
};

// A redeemed shuttle token's answer: the shuttle it started.
class RedeemTokenResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RedeemTokenResponse, ScriptingObject)
public:
    int32_t shuttleId;

    void Serialize(IStreamSerializer& stream) override;
};

// The shuttle screen as far as a redeemed token opens it: the shuttle it shows, recorded
// ("ShuttlePanel.SetShuttle(<id>)") until the shuttle screens land.
class ShuttlePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShuttlePanel, UIPanel)
public:
    void SetShuttle(const ScriptRuntime::Ref<Shuttle>& shuttle);
};

// The shuttle bay: the faction it opens on, set before the panel is entered (the bay itself lands
// with the shuttle screens).
class ShuttleBayPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShuttleBayPanel, UIPanel)
public:
    static int32_t& preselectedFactionId();
};

// A shuttle's state on its sector map marker: the marker keeps the shuttle it shows and records
// it ("ShuttleStatusMarker.Set(<id>)") until the shuttle screens land.
class ShuttleStatusMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShuttleStatusMarker, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Shuttle> shuttle;
    void Set(const ScriptRuntime::Ref<Shuttle>& shown);
};

// The shuttle requests of the captain's record.
class ShuttleMessages
{
public:
    // The key of the redemption record in the response data.
    static constexpr char kRedeemTokenKey[] = "redeem_token";
    // POST with the token item's id.
    static void RedeemToken(int32_t itemId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                            ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
    // GET with the shuttle id.
    static void Update(int32_t shuttleId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                       ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
};

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image);
}
