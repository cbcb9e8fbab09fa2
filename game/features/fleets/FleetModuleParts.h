#pragma once
// What the hub's modules share: the player's fleet and squadron ids, listeners and callbacks run
// only while their owner lives (a destroyed owner is checked after every engine call), new rows
// from a template, and capitals.

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/player/Account.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/ui/framework/Popups.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>

namespace Game::FleetModuleParts
{
inline ScriptRuntime::Ref<Account> Player() { return Account::get_Instance(); }
inline int64_t FleetId()
{
    const ScriptRuntime::Ref<Account> account = Player();
    return account ? account->GetFleetId() : 0;
}
inline int64_t SquadId()
{
    const ScriptRuntime::Ref<Account> account = Player();
    return account ? account->GetSquadId() : 0;
}

// The kick confirmation's title and plain message for the member's name.
inline ScriptRuntime::String KickTitle(const std::string& name)
{
    namespace Rows = Protocol::FleetMemberRows;
    return ScriptRuntime::String(FleetHubParts::Utf8(FleetHubParts::Localized(Rows::kKickTitleKey)) + Rows::kSeparator + name +
                                 FleetHubParts::Utf8(FleetHubParts::Localized(Rows::kKickTitleSuffixKey)));
}
inline ScriptRuntime::String KickMessage(const std::string& name)
{
    namespace Rows = Protocol::FleetMemberRows;
    return ScriptRuntime::String(FleetHubParts::Utf8(FleetHubParts::Localized(Rows::kKickMessagePrefixKey)) + name +
                                 FleetHubParts::Utf8(FleetHubParts::Localized(Rows::kKickMessageSuffixKey)));
}

// A label's colour from a palette triple, fully opaque.
inline void SetTextColor(const ScriptRuntime::Ref<Text::LumitextUI>& label, const float (&rgb)[3])
{
    if (label)
        label->set_color(ReravUveruv::Color(rgb[0], rgb[1], rgb[2], 1.0f));
}

// The squadron enrollment options' texts, by enrollment index (restricted, open, closed): as a
// squadron is managed, and as one is created.
inline constexpr const char* kManageTitles[3] = {Protocol::FleetSquads::kManageRestrictedTitleKey, Protocol::FleetSquads::kManageOpenTitleKey,
                                                 Protocol::FleetSquads::kManageClosedTitleKey};
inline constexpr const char* kManageDescriptions[3] = {Protocol::FleetSquads::kManageRestrictedDescriptionKey,
                                                       Protocol::FleetSquads::kManageOpenDescriptionKey,
                                                       Protocol::FleetSquads::kManageClosedDescriptionKey};
inline constexpr const char* kCreateTitles[3] = {Protocol::FleetSquads::kCreateRestrictedTitleKey, Protocol::FleetSquads::kCreateOpenTitleKey,
                                                 Protocol::FleetSquads::kCreateClosedTitleKey};
inline constexpr const char* kCreateDescriptions[3] = {Protocol::FleetSquads::kCreateRestrictedDescriptionKey,
                                                       Protocol::FleetSquads::kCreateOpenDescriptionKey,
                                                       Protocol::FleetSquads::kCreateClosedDescriptionKey};

inline std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}
inline std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

template <class T>
ScriptRuntime::Ref<T> LiveOwner(const ScriptRuntime::WeakRef<T>& weak)
{
    const ScriptRuntime::Ref<T> live = weak.Lock();
    return live && IsLiveObject(live.Get()) ? live : nullptr;
}

// The owner's action on a click.
template <class T, class F>
void WireLive(const ScriptRuntime::Ref<ReravUveruv::UI::Button>& button, T* owner, F action)
{
    if (!button)
        return;
    const ScriptRuntime::WeakRef<T> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
        if (const ScriptRuntime::Ref<T> live = LiveOwner(weak))
            action(*live);
    }));
}
// A request callback of the owner.
template <class T, class F>
CallbackDelegate LiveCallback(T* owner, F action)
{
    const ScriptRuntime::WeakRef<T> weak(owner);
    return CallbackDelegate::From([weak, action](ScriptRuntime::Ref<NetMsgResponse> response) {
        if (const ScriptRuntime::Ref<T> live = LiveOwner(weak))
            action(*live, response);
    });
}
// A request callback that releases the UI lock, then runs while the owner lives.
template <class T, class F>
CallbackDelegate Unlocking(T* owner, F action)
{
    const ScriptRuntime::WeakRef<T> weak(owner);
    return CallbackDelegate::From([weak, action](ScriptRuntime::Ref<NetMsgResponse> response) {
        FleetHubParts::LockUI(false);
        if (const ScriptRuntime::Ref<T> live = LiveOwner(weak))
            action(*live, response);
    });
}
template <class T, class F>
Action LiveAction(T* owner, F action)
{
    const ScriptRuntime::WeakRef<T> weak(owner);
    return Action::From([weak, action] {
        if (const ScriptRuntime::Ref<T> live = LiveOwner(weak))
            action(*live);
    });
}

// A row made from its template under the parent, at the parent's origin.
template <class T>
ScriptRuntime::Ref<T> NewRow(const ScriptRuntime::Ref<T>& prefab, const ScriptRuntime::Ref<ReravUveruv::Transform>& parent)
{
    if (!prefab || !parent)
        return nullptr;
    const ScriptRuntime::Ref<T> row = ReravUveruv::Object::Instantiate<T>(prefab);
    if (!row)
        return nullptr;
    row->get_gameObject()->SetActive(true);
    row->get_transform()->SetParent(parent, false);
    TransformExtensions::Reset(row->get_transform());
    return row;
}
}
