#pragma once
// The server pushes' fuzz body: arbitrary bytes, their reader chosen by the first byte, as a push
// (wrapped as a delivery's body, raw as a delivery, or as a push object of this realm straight to
// the dispatcher), as a location message, or as JSON loaded as the message of the day and the
// location list, as a received notification's text payload, or as JSON read as the notification
// definitions. Shared by the fuzz target and the replay of its seeds.
//   0 body of a delivery, 1 the whole delivery, 2 push object, 3 location message, 4 records,
//   5 a received text payload (and, as JSON, a device's received remote notification read at
//   sign-in), 6 the definitions table

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/Foundation/NSPropertyList.h"
#include "Platform/Messaging/Messaging.h"
#include "Platform/NotificationsPlugin/NotificationsPlugin.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTests::PushFuzz
{
inline constexpr char kRealm[] = "Alpha";
inline constexpr int kReaders = 7;

inline void Prepare(Game::Notification& note)
{
    using namespace Game;
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && !config->gameConfig)
    {
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->realm = ScriptRuntime::New<Realm>();
        config->gameConfig->realm->name = ScriptRuntime::String(kRealm);
    }
    if (!note._notificationReceivedListeners.Any())
        PushHandlers::RegisterPushHandlers(note);
    if (!note._pubnub)
        note._pubnub = std::make_unique<Messaging::Client>("", "sub", "", "", true);
}

inline void Feed(Game::Notification& note, const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size == 0)
        return;
    Prepare(note);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % kReaders)
    {
    case 0: note.OnNotificationReceived("[" + Json::Write(Json::Value::FromText(std::string_view(text))) + ",1,\"player.42\"]"); break;
    case 1: note.OnNotificationReceived(text); break;
    case 2:
        if (const Json::Value value = Json::Read(text); const Json::ArrayDict* dict = value.AsDict())
            try
            {
                PushHandlers::Notification::ProcessReceived(nullptr, NotificationMsg::Make(*dict));
            }
            catch (const ScriptRuntime::ThrownScriptException&)
            {
            }
        break;
    case 3:
        if (const Json::Value value = Json::Read(text); const Json::ArrayDict* dict = value.AsDict())
            try
            {
                PushHandlers::Location::ProcessLocationUpdate(nullptr, LocationMsg::Make(*dict));
            }
            catch (const ScriptRuntime::ThrownScriptException&)
            {
            }
        break;
    case 5:
    {
        for (const int32_t source : {DENotification::kLocal, DENotification::kRemote})
            if (const ScriptRuntime::Ref<DENotification> received =
                    Notification::parseEtceteraNotification(source, ScriptRuntime::String(text)))
                if (received->source != source)
                    __builtin_trap();
        // As JSON, the payload the device received while the game was away: read at sign-in.
        NSPropertyList payload;
        if (NSPropertyListFromJSON(text, payload) && payload.isDictionary())
        {
            KorvoSendRemoteNotification(payload);
            try
            {
                (void)Notification::CurrentNotifications();
            }
            catch (const ScriptRuntime::ThrownScriptException&)
            {
            }
            ReravUveruv::iOS::NotificationServices::ClearRemoteNotifications();
            NotificationsPlugin::Reset(); // nothing waits for the next input
        }
        break;
    }
    case 6:
    {
        const auto table = NotificationDef::ReadTable(Json::Read(text));
        for (const auto& entry : *table)
            if (entry.value)
                (void)entry.value->timeSpan();
        break;
    }
    default:
    {
        const Json::Value value = Json::Read(text);
        if (!value.AsDict())
            break;
        const ScriptRuntime::Ref<MOTD> motd = ScriptRuntime::New<MOTD>();
        LoadStream motdStream(value, 0);
        motd->Serialize(motdStream);
        const ScriptRuntime::Ref<LocationInfoList> list = LocationInfoList::Read(text);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (!list->FindShipByID((*list->ships)[i]->ShipId()))
                __builtin_trap();
        break;
    }
    }
}
}
