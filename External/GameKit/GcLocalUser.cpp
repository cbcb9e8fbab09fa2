#include "External/GameKit/GcLocalUser.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <set>

namespace GameCenter
{
namespace
{
std::atomic<bool> s_HasEnteredDialog{false};

std::shared_ptr<GKLocalPlayer> LocalPlayer()
{
    return QueryGKLocalPlayerClass() ? GKLocalPlayer::localPlayer() : nullptr;
}

void StorePhoto(Texture2D* texture)
{
    GcLocalUser::GetInstance().m_PhotoTexture = texture ? texture->GetInstanceID() : 0;
}

// One players' load: how many photos it waits for and how many have come.
struct PhotoCount
{
    int total = 0;
    std::atomic<int> done{0};
};

void LoadUserPhoto(const GKPlayerRef& player, int condition, int index, const std::shared_ptr<PhotoCount>& count)
{
    player->loadPhotoForSize(0, [condition, index, count](UIImageRef photo, NSErrorRef error) {
        Texture2D* image = CreateUserImage(photo, error);
        InvokeGameCenterCallback(condition == 1 ? "SetFriendImage" : "SetUserImage", ScriptObjectOf(image), index);
        if (count->done.fetch_add(1) + 1 == count->total)
            PlayerWrapper::TriggerUserCallback(condition);
    });
}
}

bool HasEnteredDialog() { return s_HasEnteredDialog; }

GcLocalUser::GcLocalUser() { m_GameKitPresent = QueryGKLocalPlayerClass() != nullptr; }

GcLocalUser& GcLocalUser::GetInstance()
{
    static GcLocalUser* s_Instance = new GcLocalUser();
    RecordScriptingDomain();
    return *s_Instance;
}

// [SECTION] Sign-in
void GcLocalUser::Authenticate()
{
    if (!m_GameKitPresent)
    {
        InvokeGameCenterCallback("AuthenticateCallbackWrapper", 0);
        return;
    }
    std::shared_ptr<GKLocalPlayer> player = LocalPlayer();
    if (player->isAuthenticated())
    {
        InvokeGameCenterCallback("AuthenticateCallbackWrapper", 1);
        return;
    }
    std::weak_ptr<GKLocalPlayer> weak = player;
    if (player->respondsToSelector("setAuthenticateHandler:"))
        player->setAuthenticateHandler([weak](std::shared_ptr<UIViewController> view, NSErrorRef error) {
            HandleAuthentication(weak.lock(), view, error);
        });
    else
        player->authenticateWithCompletionHandler(
            [weak](NSErrorRef error) { HandleAuthentication(weak.lock(), nullptr, error); });
}

void GcLocalUser::HandleAuthentication(const std::shared_ptr<GKLocalPlayer>& player,
                                       const std::shared_ptr<UIViewController>& viewController, const NSErrorRef&)
{
    if (viewController)
    {
        if (UIViewController* root = RootViewController())
            root->presentViewController(viewController, true);
        s_HasEnteredDialog = true;
        SetGameCenterPlayerFocus(false);
        return;
    }
    if (s_HasEnteredDialog.exchange(false))
        SetGameCenterPlayerFocus(true);
    if (player && player->isAuthenticated())
    {
        player->loadPhotoForSize(0, [](UIImageRef photo, NSErrorRef error) {
            StorePhoto(CreateUserImage(photo, error));
            TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
        });
        return;
    }
    TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 0);
}

// [SECTION] The local player's data
bool GcLocalUser::GetAuthenticated() const
{
    return m_GameKitPresent && LocalPlayer()->isAuthenticated();
}

std::string GcLocalUser::GetUserName() const
{
    if (!m_GameKitPresent)
        return std::string();
    std::shared_ptr<const std::string> alias = LocalPlayer()->currentAlias();
    return alias ? *alias : std::string();
}

std::string GcLocalUser::GetUserID() const
{
    if (!m_GameKitPresent)
        return std::string();
    std::shared_ptr<const std::string> id = LocalPlayer()->currentPlayerID();
    return id ? *id : std::string();
}

bool GcLocalUser::GetIsUnderage() const { return m_GameKitPresent && LocalPlayer()->isUnderage(); }

ScriptingObject* GcLocalUser::GetUserImage()
{
    if (GetAuthenticated() && m_PhotoTexture != 0)
        if (ScriptingObject* photo = Scripting::GetScriptingWrapperForInstanceID(m_PhotoTexture))
            return photo;
    Texture2D* empty = CreateEmptyUserImage();
    StorePhoto(empty);
    return ScriptObjectOf(empty);
}

// [SECTION] Players
void GcLocalUser::LoadFriends()
{
    if (!GetAuthenticated())
    {
        InvokeGameCenterCallback("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    PlayerWrapper::loadFriends();
}

void GcLocalUser::LoadUsers(const std::vector<std::string>& ids) { PlayerWrapper::loadUserIds(ids, 0); }

namespace PlayerWrapper
{
void loadFriends()
{
    std::shared_ptr<GKLocalPlayer> player = LocalPlayer();
    if (!player)
        return;
    if (player->respondsToSelector("loadFriendPlayersWithCompletionHandler:"))
        player->loadFriendPlayersWithCompletionHandler([](GKPlayerList players, NSErrorRef) {
            processUsers(players, 1, [](const GKPlayer&) { return 1; });
        });
    else
        player->loadFriendsWithCompletionHandler(
            [](std::vector<std::string> ids, NSErrorRef) { loadUserIds(ids, 1); });
}

void loadUserIds(const std::vector<std::string>& ids, int condition)
{
    if (ids.empty())
    {
        TriggerUserCallback(condition);
        return;
    }
    if (!QueryGKPlayerClass())
        return; // the absent class does nothing
    GKPlayer::loadPlayersForIdentifiers(ids, [condition](GKPlayerList players, NSErrorRef error) {
        if (players.empty() || error)
        {
            TriggerUserCallback(condition);
            return;
        }
        if (condition == 1)
        {
            processUsers(players, 1, [](const GKPlayer&) { return 1; });
            return;
        }
        std::shared_ptr<GKLocalPlayer> local = LocalPlayer();
        if (local && local->respondsToSelector("loadFriendPlayersWithCompletionHandler:"))
        {
            local->loadFriendPlayersWithCompletionHandler(
                [players](GKPlayerList friends, NSErrorRef) { processNonFriendUsersUsingNewAPI(players, friends); });
            return;
        }
        processUsers(players, 0, [](const GKPlayer& player) { return player.isFriend ? 1 : 0; });
    });
}

void processNonFriendUsersUsingNewAPI(const GKPlayerList& players, const GKPlayerList& friends)
{
    std::set<std::string> friendIDs;
    for (const GKPlayerRef& each : friends)
        if (each && each->playerID)
            friendIDs.insert(*each->playerID);
    processUsers(players, 0, [friendIDs](const GKPlayer& player) {
        return player.playerID && friendIDs.count(*player.playerID) ? 1 : 0;
    });
}

void processUsers(const GKPlayerList& players, int condition, std::function<int(const GKPlayer&)> friendTest)
{
    const int n = int(players.size());
    InvokeGameCenterCallback(condition == 1 ? "ClearFriends" : "ClearUsers", n);
    auto count = std::make_shared<PhotoCount>();
    count->total = n;
    for (int i = 0; i < n; ++i)
    {
        const GKPlayerRef& player = players[size_t(i)];
        GcUserProfileData record{};
        if (player)
        {
            record.displayName = ScriptRuntime::String(MakeString(player->alias));
            record.playerId = ScriptRuntime::String(MakeString(player->playerID));
            record.friendFlag = friendTest(*player);
        }
        record.image = ScriptRuntime::Ref<ReravUveruv::Texture2D>(
            static_cast<ReravUveruv::Texture2D*>(ScriptObjectOf(CreateEmptyUserImage())));
        InvokeGameCenterCallback(condition == 1 ? "SetFriends" : "SetUser", &record, i);
        if (player)
            LoadUserPhoto(player, condition, i, count);
        else if (count->done.fetch_add(1) + 1 == n)
            TriggerUserCallback(condition);
    }
    if (n == 0)
        TriggerUserCallback(condition);
}

void TriggerUserCallback(int condition)
{
    if (condition == 1)
        TriggerCallbackOnMainThread("TriggerFriendsCallbackWrapper", 1);
    else
        TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
}
}
}
