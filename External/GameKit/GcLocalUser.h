#pragma once
// The local player: sign-in (with the system sign-in view), name, id, underage flag and photo, and
// the loads of the friends' and other players' profiles and photos. Each players' load counts its
// own photo completions (one counter per load, captured by its handlers), so overlapping loads
// never finish each other.

#include "External/GameKit/GameCenter.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace GameCenter
{
class GcLocalUser
{
public:
    // Made on first use and never destroyed; records the script domain when none is recorded.
    static GcLocalUser& GetInstance();

    void Authenticate();
    bool GetAuthenticated() const;
    std::string GetUserName() const; // "" when unavailable or absent
    std::string GetUserID() const;
    bool GetIsUnderage() const;
    // The photo when signed in and set; otherwise a new empty image, kept as the photo.
    ScriptingObject* GetUserImage();
    void LoadFriends();
    void LoadUsers(const std::vector<std::string>& ids);

    static void HandleAuthentication(const std::shared_ptr<GKLocalPlayer>& player,
                                     const std::shared_ptr<UIViewController>& viewController, const NSErrorRef& error);

    bool m_GameKitPresent = false;
    std::atomic<int> m_PhotoTexture{0}; // the photo texture's instance ID; 0 until set

private:
    GcLocalUser();
};

// Whether the sign-in view GameKit supplied is on screen.
bool HasEnteredDialog();

// The players' loads (the platform's PlayerWrapper class methods). condition 1: friends, 0: users.
namespace PlayerWrapper
{
void loadFriends();
void loadUserIds(const std::vector<std::string>& ids, int condition);
void processUsers(const GKPlayerList& players, int condition, std::function<int(const GKPlayer&)> friendTest);
void processNonFriendUsersUsingNewAPI(const GKPlayerList& players, const GKPlayerList& friends);
void TriggerUserCallback(int condition);
}
}
