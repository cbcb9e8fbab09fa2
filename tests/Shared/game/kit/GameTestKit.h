#pragma once
// The game tests' kit (test code only; it may link the engine):
//   GameLogCapture  the log lines of a test with their types, kept off the console; a test states
//                   the error lines it expects and fails on any other error line
//   GamePrefs       a PlayerPrefs store of the test's own, in a fresh temporary folder removed
//                   afterwards (a save reaches no other test or process)
//   ResourceRegistry
//                   a resources container installed in the context for its lifetime, with assets
//                   and prefabs under their paths, as Resources::Load finds them
//   GameWorld       the fixture: the script object world on the headless frame loop (virtual real
//                   time and wall time), the UI and game images, a resources container for text
//                   resources and language tables, the two above, and a reset of every game static
//                   afterwards

#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "tests/Shared/game/kit/GameAudio.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ResourceManager;
#include "game/core/json/JsonValue.h"

namespace Game
{
class Account;
class GameFeature;
}
class UserDefaults;

namespace GameTests
{
struct LogLine
{
    int type; // LogType: 0 error, 1 assert, 2 warning, 3 log, 4 exception
    std::string message;
};

class GameLogCapture
{
public:
    GameLogCapture();
    ~GameLogCapture();
    GameLogCapture(const GameLogCapture&) = delete;
    GameLogCapture& operator=(const GameLogCapture&) = delete;

    const std::vector<LogLine>& Lines() const;
    std::vector<std::string> Messages(int type) const;
    // Takes the first line of the type whose message contains the text; false when there is none.
    bool Take(int type, const std::string& text);
    // Takes every line of the type; how many there were.
    int TakeAll(int type);
    // Adds a failure for every error, assert or exception line not taken, then forgets all lines.
    void ExpectNoUnexpectedErrors();
    // Forgets every line, the console's too (a fuzz target, once per input).
    void Clear();

private:
    ConsoleCapture m_Console;
};

class GamePrefs
{
public:
    GamePrefs();
    ~GamePrefs();
    GamePrefs(const GamePrefs&) = delete;
    GamePrefs& operator=(const GamePrefs&) = delete;
    UserDefaults& Store() { return *m_Store; }

private:
    std::string m_Folder;
    std::unique_ptr<UserDefaults> m_Store;
    GamePrefs* m_Previous = nullptr; // the store this one took over from, still alive
};

class ResourceRegistry
{
public:
    ResourceRegistry();
    // Puts back the context's earlier container and destroys its own.
    ~ResourceRegistry();
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;

    // The asset (a prefab: its game object) under the path, in place of an earlier one of it.
    void Add(const std::string& path, const ScriptRuntime::Ref<ReravUveruv::Object>& asset);
    ResourceManager& Container() { return *m_Resources; }

private:
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
};

// The same world outside a test, for benchmarks: made once, kept until the process ends.
class GameBenchmarkWorld
{
public:
    GameBenchmarkWorld();
    void AddTextResource(const std::string& path, const std::string& text);
    HeadlessFrameLoop& Loop() { return *m_Loop; }

private:
    HeadlessFrameLoop* m_Loop = nullptr;
    ResourceManager* m_Resources = nullptr;
    std::unique_ptr<GamePrefs> m_Prefs;
};

// The live account of the registry: the one filed, else a new one filed under id 1 without a load
// (so it is not loaded), as the first player response would file it.
ScriptRuntime::Ref<Game::Account> FileAccount();

// An entry of the server configuration's feature-unlock table (the configuration filed when
// missing), named "feature_<symbol>" with its description key.
ScriptRuntime::Ref<Game::GameFeature> AddUnlockFeature(const char* symbol, int32_t unlockLevel);

// Puts a star system at (x, y) on the filed account's captain's map (the map made when missing)
// and, when a place is named, the place in it with the bundle of its scene.
void PutOnTheMap(const std::string& system, int32_t x = 0, int32_t y = 0, const std::string& place = "", const std::string& bundle = "");

// The dictionary analytics events waiting in the batch, oldest first, by their text members.
struct PendingCustomEvent
{
    std::string name, category, subcategory, value;
};
std::vector<PendingCustomEvent> PendingCustomEvents();
// The same without the panels' enter and exit events.
std::vector<PendingCustomEvent> PendingCustomEventsBesidesPanels();
// Empties the batch and its store.
void ClearCustomEvents();
// The payloads (read back from their JSON texts) of the typed events waiting in the tracker's
// current batch, oldest first; none without a tracker.
std::vector<Game::Json::Value> TrackedPayloads();

// A text asset in the resources container under the path (in place of an earlier one of it); its
// instance ID.
int AddTextAsset(ResourceManager& resources, const std::string& path, const std::string& text);

// A loopback address that takes connections and never answers, for requests a test leaves
// pending (a host name that does not resolve fails at once, within the frame or not).
class SilentHost
{
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;
    const std::string& Url() const { return m_Url; }

private:
    int m_Socket = -1;
    std::string m_Url;
};

// The default configuration in the container naming the game server at the host (its requests not
// recorded), loaded, and the player's access token of that text, as a loopback server expects it.
void UseGameServer(ResourceRegistry& resources, const std::string& host, const char* token);

// For a world that has no resources container (the UI harness): one made for the test with the
// default configuration naming the game server at the host, loaded. The container and the asset go
// with it; end the requests and objects first. More members, when given, are JSON members text
// ("\"key\":value,...") added to the configuration.
class GameServerConfig
{
public:
    explicit GameServerConfig(const std::string& host, const std::string& moreMembers = "");
    ~GameServerConfig();
    GameServerConfig(const GameServerConfig&) = delete;
    GameServerConfig& operator=(const GameServerConfig&) = delete;

private:
    ResourceManager* m_Resources = nullptr;
    int m_Asset = 0;
};

class GameWorld : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A text asset in the resources container under the path (in place of an earlier one of it).
    void AddTextResource(const std::string& path, const std::string& text);
    // An asset in the resources container under the path (in place of an earlier one of it).
    void AddResourceObject(const std::string& path, const ScriptRuntime::Ref<ReravUveruv::Object>& asset);
    // The fixture source of the code as the built-in table of its language; the table.
    ScriptRuntime::Ref<Game::LanguageTable> AddBuiltInLanguage(const std::string& code);
    // Sets the wall time (seconds since 1970 in UTC, the local zone's offset in seconds).
    void SetWallTime(double utcSeconds, int32_t localOffsetSeconds) { loop->clock.SetWallTime(utcSeconds, localOffsetSeconds); }

    std::unique_ptr<GameLogCapture> log;
    std::unique_ptr<GamePrefs> prefs;
    std::unique_ptr<GameAudio> audio;

private:
    std::unique_ptr<ResourceRegistry> m_Resources;
    std::vector<int> m_AssetIDs;
};
}
