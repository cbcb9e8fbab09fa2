#include "game/features/store/Entitlements.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Rights = Protocol::Entitlements;

namespace
{
std::string KeyPart(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

// [SECTION] Entitlement
void Entitlement::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Rights::kSymbol, symbol);
    stream.Serialize(Rights::kQualifier, qualifier);
    stream.Serialize(Rights::kState, state);
    JsonSerializableExtensions::SerializeTimestamp(stream, Rights::kFirstTimestamp, firstTimestamp);
    JsonSerializableExtensions::SerializeTimestamp(stream, Rights::kPeriodEnd, periodEnd);
    if (stream.isLoading())
    {
        if (stream.HasKey(Rights::kParams))
        {
            const Json::Value list = stream.GetValue(Rights::kParams);
            params = list.IsList() ? list : Json::Value();
        }
    }
    else if (!params.IsNull())
        stream.SetValue(Rights::kParams, params);
}

std::string Entitlement::Key() const
{
    return qualifier.IsNull() ? KeyPart(symbol) : KeyPart(symbol) + Rights::kSeparator + KeyPart(qualifier);
}

String Entitlement::GetParam(const String& name) const
{
    const Json::List* list = params.AsList();
    if (!list || name.IsNull())
        return String();
    const std::string key = name.ToUTF8();
    for (const Json::Value& entry : *list)
    {
        const Json::ArrayDict* object = entry.AsDict();
        const Json::Value* value = object ? object->Find(key) : nullptr;
        if (!value || value->IsNull())
            continue;
        const String text = value->IsText() ? value->ToString() : String(Json::Write(*value));
        if (!text.IsNull())
            return text;
    }
    return String();
}

// [SECTION] EntitlementInfo
void EntitlementInfo::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Rights::kGranted, granted);
    stream.SerializeList(Rights::kClaimed, claimed);
    if (!stream.isLoading())
        return;
    const Ref<EntitlementInfo> self(this); // a listener may drop the account that holds it
    RaiseEvent(m_Updated);
    RaiseEvent(OnEntitlementsUpdated());
}

void EntitlementInfo::add_OnEntitlementsUpdated(const Action& action) { m_Updated += action; }
void EntitlementInfo::remove_OnEntitlementsUpdated(const Action& action) { m_Updated -= action; }

namespace
{
EntitlementInfo::Action& ClassWideUpdate()
{
    static EntitlementInfo::Action s_Event;
    return s_Event;
}
[[maybe_unused]] const bool s_EntitlementsEventReset =
    (ScriptRuntime::RegisterResetHook("EntitlementInfo.OnEntitlementsUpdated", [] { ClassWideUpdate() = {}; }), true);

void AddKeys(const EntitlementInfo::EntitlementList& list, std::set<std::string>& keys)
{
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            if (const Ref<Entitlement>& entry = (*list)[i])
                keys.insert(entry->Key());
}
}

EntitlementInfo::Action& EntitlementInfo::OnEntitlementsUpdated() { return ClassWideUpdate(); }

std::set<std::string> EntitlementInfo::GetGranted() const
{
    std::set<std::string> keys;
    AddKeys(granted, keys);
    return keys;
}

std::set<std::string> EntitlementInfo::GetClaimed() const
{
    std::set<std::string> keys;
    AddKeys(claimed, keys);
    return keys;
}

std::set<std::string> EntitlementInfo::GetOwned() const
{
    std::set<std::string> keys;
    AddKeys(granted, keys);
    AddKeys(claimed, keys);
    return keys;
}

std::vector<Ref<Entitlement>> EntitlementInfo::GetOwnedDetailed() const
{
    std::vector<Ref<Entitlement>> owned;
    for (const EntitlementList* list : {&granted, &claimed})
        if (*list)
            for (int32_t i = 0; i < (*list)->Count(); ++i)
                if ((**list)[i])
                    owned.push_back((**list)[i]);
    return owned;
}

Ref<Entitlement> EntitlementInfo::FindOwnedDetailed(const String& symbol) const
{
    for (const Ref<Entitlement>& entry : GetOwnedDetailed())
        if (entry->symbol == symbol)
            return entry;
    return nullptr;
}

int32_t EntitlementInfo::CountGranted(const String& symbol, const String& qualifier) const
{
    int32_t count = 0;
    if (granted)
        for (int32_t i = 0; i < granted->Count(); ++i)
            if (const Ref<Entitlement>& entry = (*granted)[i]; entry && entry->symbol == symbol && entry->qualifier == qualifier)
                ++count;
    return count;
}

int32_t EntitlementInfo::CountGrantedWithoutSpec(const String& symbol) const
{
    int32_t count = 0;
    if (granted)
        for (int32_t i = 0; i < granted->Count(); ++i)
            if (const Ref<Entitlement>& entry = (*granted)[i]; entry && entry->symbol == symbol && !entry->qualifier.IsNull())
                ++count;
    return count;
}

void EntitlementMessages::RefreshEntitlements()
{
    NetMsg::SendAndGetLast(String(Rights::kRefreshPath), 0, CallbackDelegate(), CallbackDelegate(), nullptr);
}

void RegisterEntitlementClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Entitlement>("", "Entitlement")
        .Field("symbol", &Entitlement::symbol)
        .Field("qualifier", &Entitlement::qualifier)
        .Field("state", &Entitlement::state);
    image.Class<EntitlementInfo>("", "EntitlementInfo").Field("granted", &EntitlementInfo::granted).Field("claimed", &EntitlementInfo::claimed);
}
}
