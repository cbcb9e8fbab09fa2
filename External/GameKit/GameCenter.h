#pragma once
// The native Game Center platform's core: the GameKit class table filled once by name, the user
// images, the records written into script memory, and the two ways results reach script code:
//   - data calls: a static method of GameCenterPlatform invoked by name at once, on whatever thread
//     GameKit delivered on, that thread attached to the script runtime for the call;
//   - notices: (method name, int) entries of a locked FIFO that the frame drains on the main
//     thread, one entry per frame (ExecuteGameCenterCallbacks).
// Nothing is invoked while no script domain is recorded (before the first request, and after the
// domain's reset); notices queued for a torn-down domain are dropped with it.

#include "Runtime/ScriptApi/GameCenter.h"

#include "Platform/GameKit/GameKit.h"

#include <string>
#include <vector>

class Texture2D;

namespace GameCenter
{
using ReravUveruv::SocialPlatforms::GameCenter::GcAchievementData;
using ReravUveruv::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using ReravUveruv::SocialPlatforms::GameCenter::GcScoreData;
using ReravUveruv::SocialPlatforms::GameCenter::GcUserProfileData;
typedef GcScoreData GcScoreToManaged;

// [SECTION] The class table
extern const GKClass* gGKLeaderboardViewControllerClass;
extern const GKClass* gGKScoreClass;
extern const GKClass* gGKAchievementClass;
extern const GKClass* gGKAchievementDescriptionClass;
extern const GKClass* gGKLeaderboardClass;
extern const GKClass* gGKPlayerClass;
extern const GKClass* gGKAchievementViewControllerClass;
extern const GKClass* gGKGameCenterViewControllerClass;
extern const GKClass* gGKLocalPlayerClass;
extern bool gGCClassesInited;
// Once per process: later calls return at once, also when the bundle was missing.
void InitGCClasses();
const GKClass* QueryGKGameCenterViewControllerClass();
const GKClass* QueryGKScoreClass();
const GKClass* QueryGKAchievementClass();
const GKClass* QueryGKAchievementDescriptionClass();
const GKClass* QueryGKLeaderboardClass();
const GKClass* QueryGKPlayerClass();
const GKClass* QueryGKLocalPlayerClass();

// [SECTION] Results to script code
// Records the runtime's domain when none is recorded (every request does).
void RecordScriptingDomain();
bool HasScriptingDomain();

struct GcCallback
{
    const char* name;
    int value; // kNoArgument: the method takes none
};
const int kNoArgument = -1000;

// Any thread: one entry appended under the queue's lock.
void TriggerCallbackOnMainThread(const char* name, int value = kNoArgument);
// Main thread, once per frame: the front entry's method is invoked (the lock held meanwhile).
void ExecuteGameCenterCallbacks();
size_t QueuedCallbackCount();

// At once, on the calling thread (attached for the call). Exceptions stay inside the invocation.
void InvokeGameCenterCallback(const char* name);
void InvokeGameCenterCallback(const char* name, int value);
void InvokeGameCenterCallback(const char* name, ScriptingArray* array);
void InvokeGameCenterCallback(const char* name, ScriptingObject* object, int index);
void InvokeGameCenterCallback(const char* name, void* record, int index); // a value record
// An instance method of a script object, as InvokeGameCenterCallback; checked: skipped (logged)
// when the arguments do not match the method. Boxed: a boxed value passed as its raw value.
void InvokeInstanceCallback(ScriptingObject* target, const char* name, ScriptingObject* argument, bool boxed = false,
                            bool checked = false);
void InvokeInstanceCallback(ScriptingObject* target, const char* name, void* record);
void InvokeInstanceCallback(ScriptingObject* target, const char* name, ScriptingArray* array, bool checked);

// [SECTION] User images
// 76 x 76, format 5, one image, one level, no native texture; pixels not set.
Texture2D* CreateEmptyUserImage();
// The image's point size, then its PNG decoded into it; a missing, undecodable or outsized image
// gives the empty image.
Texture2D* GCImageToTexture2D(const UIImageRef& image);
Texture2D* CreateUserImage(const UIImageRef& image, const NSErrorRef& error);
// The texture's script object (null for null).
ScriptingObject* ScriptObjectOf(Texture2D* texture);
// The largest photo side taken as it is, in points.
const int kMaxUserImageSide = 2048;

// [SECTION] Helpers
std::vector<std::string> ScriptingArrayToNSArray(ScriptingArray* strings);
std::string GKScoreGetPlayerID(const GKScore& score);
std::string GKScoreGetLeaderboardID(const GKScore& score);
void GKLeaderboardSetIdentifier(GKLeaderboard& leaderboard, const std::string& identifier);
// A new script string of UTF-8 text (ill-formed bytes replaced); null for absent text.
ScriptingString* MakeString(const std::shared_ptr<const std::string>& text);
ScriptingString* MakeString(const std::string& text);
// The platform log: each "%@" and "%d" of the format takes the next text.
void PlatformLog(const char* format, const std::vector<std::string>& args);
// Whole seconds since 1970, cut toward zero; 0 without a date.
int SecondsOf(const NSDateRef& date);

// The shell's root view controller and the player focus, for the system views.
void SetRootViewControllerSource(UIViewController* (*source)());
UIViewController* RootViewController();
void SetGameCenterPlayerFocus(bool focused);
// Tests: who sees the focus changes (null: the player's SetPlayerFocus).
void SetPlayerFocusHandlerForTests(void (*handler)(bool));

// Tests: sees every call to script code ("SetUser(1)", "ClearUsers(3)", "AuthenticateCallbackWrapper")
// as it is made, and every queued notice ("queued TriggerUsersCallbackWrapper"); null: none.
void SetCallObserverForTests(void (*observer)(const std::string& call));
// Tests: forgets the queue and the recorded domain (the class table stays).
void ResetForTests();
}
