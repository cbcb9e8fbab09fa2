#pragma once
// The Game Center kit of the headless platform. Classes are found by name in the framework bundle
// at its system path ("GKLocalPlayer", "GKScore", ...); a class handle answers respondsToSelector
// for the class's calls, and objects answer it for theirs, so both a newer call and its older
// fallback can be driven (GKHeadless switches single selectors off).
//
// A local service keeps the local player, the other players with their photos, the friends, the
// achievements with their descriptions and images, and the leaderboards with their scores, in
// memory and (once a folder is set) the reported achievements and scores in that folder.
// Completion handlers run on the kit's own delivery thread, never on the caller's; tests hold them
// and release them in the order they choose, delay them, or make operations fail with an error.
//
// Operations and the labels their completions carry (also the names failures are set for):
//   "authenticate"  sign-in handler        "friends"       friend players or ids
//   "players"       players by id          "photo:<id>"    a player's photo
//   "descriptions"  achievement descriptions "image:<id>"  a description's image
//   "achievements"  the local achievements "report:<id>"   an achievement report
//   "reset"         achievements reset     "score:<board>" a score report
//   "scores:<board>" a leaderboard load

#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Also declared by the other kits' layers: one definition whichever comes first.
#ifndef KORVO_NSERROR_DEFINED
#define KORVO_NSERROR_DEFINED
struct NSError
{
    std::string localizedDescription;
};
#endif
typedef std::shared_ptr<const NSError> NSErrorRef;

struct NSDate
{
    double timeIntervalSince1970 = 0;
    // "2026-12-21 04:05:06 +0000"
    std::string description() const;
};
typedef std::shared_ptr<const NSDate> NSDateRef;

// An image with its size in points and its PNG encoding (UIImagePNGRepresentation).
struct UIImage
{
    float width = 0, height = 0;
    std::vector<uint8_t> png;
};
typedef std::shared_ptr<const UIImage> UIImageRef;

class GKPlayer;
typedef std::shared_ptr<GKPlayer> GKPlayerRef;
typedef std::vector<GKPlayerRef> GKPlayerList;

class GKPlayer
{
public:
    // Null when the text is absent.
    std::shared_ptr<const std::string> playerID, alias;
    bool isFriend = false;

    virtual ~GKPlayer() {}
    virtual bool respondsToSelector(const char* selector) const;
    // Size 0 is the small photo.
    virtual void loadPhotoForSize(int size, std::function<void(UIImageRef, NSErrorRef)> handler) const;
    // The class side: "loadPlayersForIdentifiers:withCompletionHandler:".
    static void loadPlayersForIdentifiers(const std::vector<std::string>& ids,
                                          std::function<void(GKPlayerList, NSErrorRef)> handler);
};

class GKLocalPlayer : public GKPlayer
{
public:
    static std::shared_ptr<GKLocalPlayer> localPlayer();
    // The signed-in player's id and alias (null while signed out); the local player's own
    // playerID and alias fields stay null, since the sign-in changes on the kit's thread.
    std::shared_ptr<const std::string> currentPlayerID() const;
    std::shared_ptr<const std::string> currentAlias() const;
    bool isAuthenticated() const;
    bool isUnderage() const;
    // The photo of the player signed in now.
    void loadPhotoForSize(int size, std::function<void(UIImageRef, NSErrorRef)> handler) const override;

    // "setAuthenticateHandler:": the handler runs once now and again whenever the sign-in changes;
    // it gets the sign-in view controller when the player must sign in through it.
    void setAuthenticateHandler(std::function<void(std::shared_ptr<UIViewController>, NSErrorRef)> handler);
    // The older "authenticateWithCompletionHandler:".
    void authenticateWithCompletionHandler(std::function<void(NSErrorRef)> handler);
    // "loadFriendPlayersWithCompletionHandler:", and the older form with the friends' ids.
    void loadFriendPlayersWithCompletionHandler(std::function<void(GKPlayerList, NSErrorRef)> handler);
    void loadFriendsWithCompletionHandler(std::function<void(std::vector<std::string>, NSErrorRef)> handler);
};

class GKAchievement
{
public:
    // "initWithIdentifier:"
    explicit GKAchievement(std::string identifier) : identifier(std::move(identifier)) {}
    std::string identifier;
    double percentComplete = 0;
    bool hidden = false;
    bool showsCompletionBanner = false;
    NSDateRef lastReportedDate; // null before the first report
    bool isCompleted() const { return percentComplete >= 100.0; }

    void reportAchievementWithCompletionHandler(std::function<void(NSErrorRef)> handler);
    static void loadAchievementsWithCompletionHandler(
        std::function<void(std::vector<std::shared_ptr<GKAchievement>>, NSErrorRef)> handler);
    static void resetAchievementsWithCompletionHandler(std::function<void(NSErrorRef)> handler);
};
typedef std::shared_ptr<GKAchievement> GKAchievementRef;

class GKAchievementDescription
{
public:
    std::shared_ptr<const std::string> identifier, title, achievedDescription, unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;

    void loadImageWithCompletionHandler(std::function<void(UIImageRef, NSErrorRef)> handler) const;
    static void loadAchievementDescriptionsWithCompletionHandler(
        std::function<void(std::vector<std::shared_ptr<GKAchievementDescription>>, NSErrorRef)> handler);
};
typedef std::shared_ptr<GKAchievementDescription> GKAchievementDescriptionRef;

class GKScore
{
public:
    // "initWithLeaderboardIdentifier:" or the older "initWithCategory:" (the same identifier).
    explicit GKScore(std::string leaderboard) : leaderboardIdentifier(std::move(leaderboard)) {}
    std::string leaderboardIdentifier; // also "category"
    int64_t value = 0;
    NSDateRef date;
    std::string formattedValue;
    GKPlayerRef player;                      // "player" (newer), whose playerID is the score's
    std::shared_ptr<const std::string> playerID; // the score's own, older "playerID"
    int rank = 0;

    bool respondsToSelector(const char* selector) const;
    void reportScoreWithCompletionHandler(std::function<void(NSErrorRef)> handler);
    static void reportScores(const std::vector<std::shared_ptr<GKScore>>& scores, std::function<void(NSErrorRef)> handler);
};
typedef std::shared_ptr<GKScore> GKScoreRef;

struct NSRange
{
    unsigned location = 1, length = 25;
};

class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    GKLeaderboard();
    // "initWithPlayers:" / "initWithPlayerIDs:": scores of those players only.
    explicit GKLeaderboard(std::vector<std::string> playerIDs);
    ~GKLeaderboard();

    std::string identifier; // also "category"
    int timeScope = 2;      // 0 today, 1 week, 2 all time
    int playerScope = 0;    // 0 global, 1 friends only
    NSRange range;
    bool respondsToSelector(const char* selector) const;
    const std::vector<std::string>& playerIDs() const { return m_PlayerIDs; }

    // Filled by a finished load.
    bool isLoading() const;
    GKScoreRef localPlayerScore() const;
    unsigned maxRange() const;
    std::string title() const;

    void loadScoresWithCompletionHandler(std::function<void(std::vector<GKScoreRef>, NSErrorRef)> handler);

private:
    std::vector<std::string> m_PlayerIDs;
    struct Loaded;
    std::shared_ptr<Loaded> m_Loaded;
};
typedef std::shared_ptr<GKLeaderboard> GKLeaderboardRef;

class GKGameCenterControllerDelegate
{
public:
    virtual ~GKGameCenterControllerDelegate() {}
    virtual void gameCenterViewControllerDidFinish(class GKGameCenterViewController& controller) = 0;
};

// The system view: state 0 the leaderboards page, 1 the achievements page. Done() is the player
// closing it: the delegate is told.
class GKGameCenterViewController : public UIViewController
{
public:
    std::weak_ptr<GKGameCenterControllerDelegate> gameCenterDelegate;
    int viewState = -1;
    void Done();
};

// The view GameKit hands over when the player must sign in.
class GKSignInViewController : public UIViewController
{
};

// A class of the framework: a handle found by name.
class GKClass
{
public:
    explicit GKClass(const char* name) : m_Name(name) {}
    const char* name() const { return m_Name; }
    bool respondsToSelector(const char* selector) const;

private:
    const char* m_Name;
};

class GKFrameworkBundle
{
public:
    // The bundle at the path; null when it cannot be loaded.
    static std::shared_ptr<GKFrameworkBundle> bundleWithPath(const std::string& path);
    bool load() const;
    // The class of that name, or null.
    const GKClass* classNamed(const std::string& name) const;
};

extern const char* const kGKFrameworkPath; // "/System/Library/Frameworks/GameKit.framework"

// The device side: what the tests and the scenario set up and drive.
namespace GKHeadless
{
enum SignIn
{
    kSignedOut,     // the sign-in fails
    kSignedIn,      // the player is signed in at once
    kNeedsSignInView, // the sign-in view is handed over first
};
void SetFrameworkPresent(bool present);
// Makes the class and object selector answer no ("setAuthenticateHandler:", ...).
void SetSelectorAvailable(const std::string& selector, bool available);

void SetLocalPlayer(const std::string& id, const std::string& alias, bool underage, SignIn signIn);
// The player taps through the sign-in view: it is dismissed and the handler runs again.
void FinishSignInView(bool signedIn);
// Another player; photoPNG empty: the player has no photo.
void AddPlayer(const std::string& id, const std::string& alias, std::vector<uint8_t> photoPNG, float width = 76,
               float height = 76);
void AddFriend(const std::string& id);
void AddAchievementDescription(const std::string& id, const std::string& title, const std::string& achieved,
                               const std::string& unachieved, bool hidden, int points, std::vector<uint8_t> imagePNG);
// An achievement the local player has reported; seconds < 0: no last reported date.
void SetAchievement(const std::string& id, double percent, bool hidden, double seconds);
double AchievementPercent(const std::string& id); // -1 when unknown
void AddLeaderboard(const std::string& id, const std::string& title, unsigned maxRange);
void AddScore(const std::string& board, const std::string& playerID, int64_t value, double seconds);
// The scores of the board, best first.
std::vector<std::pair<std::string, int64_t>> Scores(const std::string& board);
// Reported achievements and scores are written to the folder and read back from it when set.
void SetDataFolder(const std::string& folder);

// The operation (a label or a label's prefix ending in ':') fails with that description until cleared.
void SetFailure(const std::string& operation, const std::string& description);
void ClearFailures();

// Held: completions wait until released; otherwise they run on the delivery thread in order,
// each after the delay.
void SetHeld(bool held);
void SetDelayMilliseconds(int milliseconds);
std::vector<std::string> PendingLabels();
// Releases the first held completion with that label; false when none.
bool Release(const std::string& label);
// Releases every held completion, oldest first.
void ReleaseAll();
// Waits until every released completion has run (up to the timeout); false on timeout.
bool WaitIdle(int timeoutMilliseconds = 5000);
// Every completion runs on this thread: its id.
bool IsDeliveryThread();
// Drops the held completions, waits for the thread, forgets every player, board and setting.
void ResetForTests();
}
