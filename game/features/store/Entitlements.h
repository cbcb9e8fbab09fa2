#pragma once
// The player's entitlements: rights the server gave (a voucher for a store bundle, a product
// bought and not redeemed, a monthly card, an administrator right), split into granted ones (not
// yet used) and claimed ones, with an update event after every read; and the request that asks
// for them again.

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Game
{
// One entitlement. Its key is the symbol, or the symbol, the separator and the qualifier.
KORVO_DATA_RECORD(Entitlement)
    ScriptRuntime::String symbol;
    ScriptRuntime::String qualifier; // may be null
    ScriptRuntime::String state;
    Timestamp firstTimestamp;
    Timestamp periodEnd;
    Json::Value params; // the list of parameter objects as sent (null without one)

    std::string Key() const;
    // The text of the first parameter object with a non-null value under the name; null when none.
    ScriptRuntime::String GetParam(const ScriptRuntime::String& name) const;
};
using OwnedEntitlement = Entitlement;

class EntitlementInfo final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EntitlementInfo, ScriptingObject)
public:
    using EntitlementList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Entitlement>>>;
    using Action = ScriptRuntime::Delegate<void()>;

    EntitlementList granted;
    EntitlementList claimed;

    // The granted list, then the claimed one; then the update event.
    void Serialize(IStreamSerializer& stream) override;

    void add_OnEntitlementsUpdated(const Action& action);
    void remove_OnEntitlementsUpdated(const Action& action);
    // Raised after every read of any account's entitlements, after the object's own event (the
    // HUD listens here, across account replacements).
    static Action& OnEntitlementsUpdated();

    // Key sets (ordinal texts): an empty set without the list.
    std::set<std::string> GetGranted() const;
    std::set<std::string> GetClaimed() const;
    std::set<std::string> GetOwned() const;
    // The granted entitlements, then the claimed ones.
    std::vector<ScriptRuntime::Ref<Entitlement>> GetOwnedDetailed() const;
    // The first of GetOwnedDetailed with the symbol (so a granted one before a claimed one); null when none.
    ScriptRuntime::Ref<Entitlement> FindOwnedDetailed(const ScriptRuntime::String& symbol) const;
    // Granted entitlements of the symbol and qualifier (two missing qualifiers are equal).
    int32_t CountGranted(const ScriptRuntime::String& symbol, const ScriptRuntime::String& qualifier) const;
    // Granted entitlements of the symbol that carry a qualifier.
    int32_t CountGrantedWithoutSpec(const ScriptRuntime::String& symbol) const;

private:
    Action m_Updated;
};

class EntitlementMessages
{
public:
    // GET of the entitlements without parameters or callbacks; an answer overtaken by a newer one
    // of the same path is dropped. The reply's objects update the account's entitlements.
    static void RefreshEntitlements();
};

void RegisterEntitlementClasses(ScriptRuntime::ImageBuilder& image);
}
