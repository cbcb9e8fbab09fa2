#include "External/GameKit/GameCenter.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreads.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <typeinfo>

namespace GameCenter
{
const GKClass* gGKLeaderboardViewControllerClass = nullptr;
const GKClass* gGKScoreClass = nullptr;
const GKClass* gGKAchievementClass = nullptr;
const GKClass* gGKAchievementDescriptionClass = nullptr;
const GKClass* gGKLeaderboardClass = nullptr;
const GKClass* gGKPlayerClass = nullptr;
const GKClass* gGKAchievementViewControllerClass = nullptr;
const GKClass* gGKGameCenterViewControllerClass = nullptr;
const GKClass* gGKLocalPlayerClass = nullptr;
bool gGCClassesInited = false;

namespace
{
std::mutex s_ClassesMutex;
std::atomic<ScriptingDomain*> s_ScriptingDomain{nullptr};
std::recursive_mutex s_callbackQueueMutex;
std::deque<GcCallback> s_callbackQueue;
std::atomic<size_t> s_QueuedCount{0}; // the queue's size, read without the lock by the frame's drain
UIViewController* (*s_RootViewControllerSource)() = nullptr;
std::atomic<void (*)(const std::string&)> s_CallObserver{nullptr};

void Observe(const std::string& call)
{
    if (void (*observer)(const std::string&) = s_CallObserver.load())
        observer(call);
}

void ForgetDomain()
{
    std::lock_guard<std::recursive_mutex> lock(s_callbackQueueMutex);
    s_callbackQueue.clear();
    s_QueuedCount = 0;
    s_ScriptingDomain = nullptr;
}

// Attaches a thread that is not attached yet for the life of the scope (nothing on the main
// thread or any other attached thread).
class ScopedThreadAttach
{
public:
    explicit ScopedThreadAttach(ScriptingDomain* domain)
    {
        if (domain && !scripting_thread_current())
            m_Thread = AttachScriptingThread(domain);
    }
    ~ScopedThreadAttach()
    {
        if (m_Thread)
            DetachScriptingThread(m_Thread);
    }
    bool Usable() const { return m_Thread || scripting_thread_current(); }

private:
    void* m_Thread = nullptr;
};

// Null while the script API is not registered.
ScriptingClass* PlatformClass()
{
    return ScriptRuntime::FindClassForNativeType(typeid(ReravUveruv::SocialPlatforms::GameCenter::GameCenterPlatform));
}

// One call of the named method with the arguments the filler adds; nothing without a domain.
template <class Fill>
void Invoke(ScriptingClass* klass, ScriptingObject* target, const char* name, Fill fill, bool convert = false,
            bool checked = false)
{
    ScriptingDomain* domain = s_ScriptingDomain.load();
    if (!domain || !name || !klass)
        return;
    ScopedThreadAttach attach(domain);
    if (!attach.Usable())
    {
        printf_console("Game Center: no thread slot for %s\n", name);
        return;
    }
    ScriptingInvocation invocation(klass, name);
    if (!invocation.method.method)
    {
        ErrorString(std::string("Game Center: no method ") + name);
        return;
    }
    invocation.targetObject = target;
    fill(invocation.arguments);
    if (s_CallObserver.load())
    {
        const int count = invocation.arguments.GetCount();
        const bool withInt = count > 0 && invocation.arguments.GetKind(count - 1) == ScriptingArguments::kInt;
        Observe(withInt ? std::string(name) + "(" +
                              std::to_string(*static_cast<const int*>(invocation.arguments.GetArguments()[count - 1])) + ")"
                        : std::string(name));
    }
    if (checked && !invocation.Check())
    {
        ErrorString(std::string("Game Center: arguments do not match ") + name);
        return;
    }
    invocation.Invoke(nullptr, convert);
}
}

// [SECTION] The class table
void InitGCClasses()
{
    std::lock_guard<std::mutex> lock(s_ClassesMutex);
    if (gGCClassesInited)
        return;
    std::shared_ptr<GKFrameworkBundle> bundle = GKFrameworkBundle::bundleWithPath(kGKFrameworkPath);
    if (bundle && bundle->load())
    {
        gGKLeaderboardViewControllerClass = bundle->classNamed("GKLeaderboardViewController");
        gGKScoreClass = bundle->classNamed("GKScore");
        gGKAchievementClass = bundle->classNamed("GKAchievement");
        gGKAchievementDescriptionClass = bundle->classNamed("GKAchievementDescription");
        gGKLeaderboardClass = bundle->classNamed("GKLeaderboard");
        gGKPlayerClass = bundle->classNamed("GKPlayer");
        gGKAchievementViewControllerClass = bundle->classNamed("GKAchievementViewController");
        gGKGameCenterViewControllerClass = bundle->classNamed("GKGameCenterViewController");
        gGKLocalPlayerClass = bundle->classNamed("GKLocalPlayer");
    }
    gGCClassesInited = true;
}

#define KORVO_QUERY_GK_CLASS(Name)          \
    const GKClass* Query##Name##Class()     \
    {                                       \
        if (!g##Name##Class)                \
            InitGCClasses();                \
        return g##Name##Class;              \
    }
KORVO_QUERY_GK_CLASS(GKGameCenterViewController)
KORVO_QUERY_GK_CLASS(GKScore)
KORVO_QUERY_GK_CLASS(GKAchievement)
KORVO_QUERY_GK_CLASS(GKAchievementDescription)
KORVO_QUERY_GK_CLASS(GKLeaderboard)
KORVO_QUERY_GK_CLASS(GKPlayer)
KORVO_QUERY_GK_CLASS(GKLocalPlayer)
#undef KORVO_QUERY_GK_CLASS

// [SECTION] Results to script code
void RecordScriptingDomain()
{
    static std::once_flag s_Hook;
    std::call_once(s_Hook, [] { ScriptRuntime::RegisterResetHook("GameCenterNative", &ForgetDomain); });
    ScriptingDomain* expected = nullptr;
    s_ScriptingDomain.compare_exchange_strong(expected, scripting_domain_get());
}

bool HasScriptingDomain() { return s_ScriptingDomain.load() != nullptr; }

void TriggerCallbackOnMainThread(const char* name, int value)
{
    std::lock_guard<std::recursive_mutex> lock(s_callbackQueueMutex);
    if (!s_ScriptingDomain.load())
        return; // no domain to deliver to
    s_callbackQueue.push_back(GcCallback{name, value});
    s_QueuedCount = s_callbackQueue.size();
    Observe(std::string("queued ") + (name ? name : "") + (value == kNoArgument ? "" : "(" + std::to_string(value) + ")"));
}

void ExecuteGameCenterCallbacks()
{
    if (s_QueuedCount.load(std::memory_order_acquire) == 0)
        return; // most frames: nothing queued, no lock taken
    std::lock_guard<std::recursive_mutex> lock(s_callbackQueueMutex);
    if (s_callbackQueue.empty())
        return;
    const GcCallback entry = s_callbackQueue.front();
    s_callbackQueue.pop_front();
    s_QueuedCount = s_callbackQueue.size();
    if (!entry.name)
        return;
    if (entry.value == kNoArgument)
        InvokeGameCenterCallback(entry.name);
    else
        InvokeGameCenterCallback(entry.name, entry.value);
}

size_t QueuedCallbackCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_callbackQueueMutex);
    return s_callbackQueue.size();
}

void InvokeGameCenterCallback(const char* name)
{
    Invoke(PlatformClass(), nullptr, name, [](ScriptingArguments&) {});
}
void InvokeGameCenterCallback(const char* name, int value)
{
    Invoke(PlatformClass(), nullptr, name, [value](ScriptingArguments& args) { args.AddInt(value); });
}
void InvokeGameCenterCallback(const char* name, ScriptingArray* array)
{
    Invoke(PlatformClass(), nullptr, name, [array](ScriptingArguments& args) { args.AddArray(array); });
}
void InvokeGameCenterCallback(const char* name, ScriptingObject* object, int index)
{
    Invoke(PlatformClass(), nullptr, name, [object, index](ScriptingArguments& args) {
        args.AddObject(object);
        args.AddInt(index);
    });
}
void InvokeGameCenterCallback(const char* name, void* record, int index)
{
    Invoke(PlatformClass(), nullptr, name, [record, index](ScriptingArguments& args) {
        args.AddStruct(record);
        args.AddInt(index);
    });
}

void InvokeInstanceCallback(ScriptingObject* target, const char* name, ScriptingObject* argument, bool boxed,
                            bool checked)
{
    if (!target)
        return;
    Invoke(scripting_object_get_class(target), target, name,
           [argument](ScriptingArguments& args) { args.AddObject(argument); }, boxed, checked);
}
void InvokeInstanceCallback(ScriptingObject* target, const char* name, void* record)
{
    if (!target)
        return;
    Invoke(scripting_object_get_class(target), target, name,
           [record](ScriptingArguments& args) { args.AddStruct(record); });
}
void InvokeInstanceCallback(ScriptingObject* target, const char* name, ScriptingArray* array, bool checked)
{
    if (!target)
        return;
    Invoke(scripting_object_get_class(target), target, name,
           [array](ScriptingArguments& args) { args.AddArray(array); }, false, checked);
}

// [SECTION] User images
namespace
{
Texture2D* NewUserTexture(int width, int height, bool& initialised)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    initialised = texture && texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, 1, 0);
    return texture;
}
}

Texture2D* CreateEmptyUserImage()
{
    bool initialised = false;
    return NewUserTexture(76, 76, initialised);
}

Texture2D* GCImageToTexture2D(const UIImageRef& image)
{
    const float width = image ? image->width : 0, height = image ? image->height : 0;
    if (!image || image->png.empty() || !(width >= 1 && height >= 1) || width > kMaxUserImageSide ||
        height > kMaxUserImageSide)
        return CreateEmptyUserImage();
    bool initialised = false;
    Texture2D* texture = NewUserTexture(int(width), int(height), initialised);
    if (!texture || !initialised)
        return texture;
    if (!LoadMemoryBufferIntoTexture(*texture, image->png.data(), image->png.size(), 0, false))
    {
        DestroySingleObject(texture);
        return CreateEmptyUserImage();
    }
    return texture;
}

Texture2D* CreateUserImage(const UIImageRef& image, const NSErrorRef& error)
{
    if (error && !image)
        return CreateEmptyUserImage();
    return GCImageToTexture2D(image);
}

ScriptingObject* ScriptObjectOf(Texture2D* texture) { return texture ? Scripting::ScriptingWrapperFor(texture) : nullptr; }

// [SECTION] Helpers
std::vector<std::string> ScriptingArrayToNSArray(ScriptingArray* strings)
{
    std::vector<std::string> result;
    if (!strings)
        return result;
    auto* array = static_cast<ScriptRuntime::Array<ScriptRuntime::String>*>(strings);
    for (size_t i = 0; i < array->GetLength(); ++i)
    {
        const ScriptRuntime::String& each = (*array)[i];
        result.push_back(each.IsNull() ? std::string() : each.ToUTF8());
    }
    return result;
}

std::string GKScoreGetPlayerID(const GKScore& score)
{
    if (score.respondsToSelector("player"))
        return score.player && score.player->playerID ? *score.player->playerID : std::string();
    return score.playerID ? *score.playerID : std::string();
}

std::string GKScoreGetLeaderboardID(const GKScore& score)
{
    // leaderboardIdentifier where answered, else category: the same text in this kit.
    return score.leaderboardIdentifier;
}

void GKLeaderboardSetIdentifier(GKLeaderboard& leaderboard, const std::string& identifier)
{
    // setIdentifier: where the board answers identifier, else setCategory: (the same field here).
    leaderboard.identifier = identifier;
}

ScriptingString* MakeString(const std::shared_ptr<const std::string>& text)
{
    return text ? MakeString(*text) : nullptr;
}

ScriptingString* MakeString(const std::string& text) { return scripting_string_new(text.data(), text.size()); }

void PlatformLog(const char* format, const std::vector<std::string>& args)
{
    std::string line;
    size_t next = 0;
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && (p[1] == '@' || p[1] == 'd'))
        {
            line += next < args.size() ? args[next] : std::string("(null)");
            ++next;
            ++p;
            continue;
        }
        line += *p;
    }
    printf_console("%s", line.c_str());
}

int SecondsOf(const NSDateRef& date) { return date ? int(date->timeIntervalSince1970) : 0; }

void SetRootViewControllerSource(UIViewController* (*source)()) { s_RootViewControllerSource = source; }
UIViewController* RootViewController() { return s_RootViewControllerSource ? s_RootViewControllerSource() : nullptr; }

namespace
{
void (*s_PlayerFocus)(bool) = &SetPlayerFocus;
}
void SetGameCenterPlayerFocus(bool focused) { s_PlayerFocus(focused); }
void SetPlayerFocusHandlerForTests(void (*handler)(bool)) { s_PlayerFocus = handler ? handler : &SetPlayerFocus; }

void SetCallObserverForTests(void (*observer)(const std::string& call)) { s_CallObserver = observer; }

void ResetForTests() { ForgetDomain(); }
}
