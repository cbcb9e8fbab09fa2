#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"

#include "game/GameClasses.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/features/map/Map.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/platform/Analytics.h"
#include "game/platform/CustomEvent.h"
#include "game/core/json/JsonReader.h"
#include "Runtime/ScriptApi/Application.h"

#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace GameTests
{
namespace
{
// Before the world initialises the classes, so the container is itself, not a stand-in.
const bool s_ResourceManagerRegistered = (RegisterClass_ResourceManager(), true);

std::mutex& LinesMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
std::vector<LogLine>& CapturedLines()
{
    static std::vector<LogLine> s_Lines;
    return s_Lines;
}
void Record(const std::string& message, const std::string&, int logType, bool)
{
    std::lock_guard<std::mutex> lock(LinesMutex());
    CapturedLines().push_back({logType, message});
}
bool IsErrorType(int type) { return type == LogType_Error || type == LogType_Assert || type == LogType_Exception; }

void PutResource(ResourceManager& resources, const std::string& path, ::Object* asset)
{
    std::string key = path;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    resources.GetContainer().erase(key);
    resources.GetContainer().emplace(key, PPtr<::Object>(asset));
}
}

GameLogCapture::GameLogCapture()
{
    CapturedLines().clear();
    GlobalCallbacks::Get().logMessage.Register(&Record);
}

GameLogCapture::~GameLogCapture() { GlobalCallbacks::Get().logMessage.Unregister(&Record); }

const std::vector<LogLine>& GameLogCapture::Lines() const { return CapturedLines(); }

std::vector<std::string> GameLogCapture::Messages(int type) const
{
    std::vector<std::string> out;
    for (const LogLine& line : CapturedLines())
        if (line.type == type)
            out.push_back(line.message);
    return out;
}

bool GameLogCapture::Take(int type, const std::string& text)
{
    std::vector<LogLine>& lines = CapturedLines();
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->type == type && it->message.find(text) != std::string::npos)
        {
            lines.erase(it);
            return true;
        }
    return false;
}

int GameLogCapture::TakeAll(int type)
{
    std::vector<LogLine>& lines = CapturedLines();
    const size_t before = lines.size();
    std::erase_if(lines, [type](const LogLine& line) { return line.type == type; });
    return int(before - lines.size());
}

void GameLogCapture::Clear()
{
    {
        std::lock_guard<std::mutex> lock(LinesMutex());
        std::vector<LogLine>().swap(CapturedLines());
    }
    m_Console.Clear();
}

void GameLogCapture::ExpectNoUnexpectedErrors()
{
    for (const LogLine& line : CapturedLines())
        if (IsErrorType(line.type))
            ADD_FAILURE() << "unexpected log line (type " << line.type << "): " << line.message;
    CapturedLines().clear();
}

// Each store has a fresh folder of its own, so a save stays with the test that made it: a fixed path
// (even one under a missing folder, which a save creates) carries it into every later store and run.
static std::string FreshPrefsFolder()
{
    const std::string folder = korvotest::MakeTempDir("game-prefs");
    EXPECT_FALSE(folder.empty()) << "no temporary folder for the preferences";
    return folder;
}

// The newest live store is the one in use; `prefs.reset(new GamePrefs())` builds the new store before
// the old one goes, so a store that goes hands the preferences back only when it is the one in use.
static GamePrefs* s_CurrentPrefs = nullptr;

GamePrefs::GamePrefs() : m_Folder(FreshPrefsFolder()), m_Store(new UserDefaults(m_Folder + "/game.defaults")), m_Previous(s_CurrentPrefs)
{
    s_CurrentPrefs = this;
    PlayerPrefs::SetUserDefaultsForTests(m_Store.get());
}

GamePrefs::~GamePrefs()
{
    if (s_CurrentPrefs == this)
    {
        s_CurrentPrefs = m_Previous;
        PlayerPrefs::SetUserDefaultsForTests(m_Previous ? m_Previous->m_Store.get() : nullptr);
    }
    else
    {
        for (GamePrefs* newer = s_CurrentPrefs; newer; newer = newer->m_Previous)
            if (newer->m_Previous == this)
            {
                newer->m_Previous = m_Previous;
                break;
            }
    }
    m_Store.reset();
    std::error_code ignored;
    if (!m_Folder.empty())
        std::filesystem::remove_all(m_Folder, ignored);
}

ResourceRegistry::ResourceRegistry() : m_Previous(GetManagerPtrFromContext(kResourceManager))
{
    EXPECT_TRUE(s_ResourceManagerRegistered);
    m_Resources = ProduceObject<ResourceManager>();
    SetManagerPtrInContext(kResourceManager, m_Resources);
}

ResourceRegistry::~ResourceRegistry()
{
    SetManagerPtrInContext(kResourceManager, m_Previous);
    DestroySingleObject(m_Resources);
}

void ResourceRegistry::Add(const std::string& path, const ScriptRuntime::Ref<ReravUveruv::Object>& asset)
{
    PutResource(*m_Resources, path, static_cast<::Object*>(asset->GetCachedPtr()));
}

void GameWorld::SetUp()
{
    ASSERT_TRUE(s_ResourceManagerRegistered);
    ObjectApiTest::SetUp();
    ReravUveruv::UI::RegisterUILibraryClasses();
    Game::RegisterGameClasses();
    prefs.reset(new GamePrefs());
    log.reset(new GameLogCapture());
    audio.reset(new GameAudio());
    m_Resources.reset(new ResourceRegistry());
    // English is always built in; a test that wants its texts adds the fixture's.
    AddResourceObject(std::string(Game::Protocol::Localisation::kResourcePrefix) + "en",
                      ScriptRuntime::Ref<ReravUveruv::Object>(MakeLanguageTable({}).Get()));
}

void GameWorld::TearDown()
{
    log->ExpectNoUnexpectedErrors();
    log.reset();
    for (int id : m_AssetIDs)
        if (::Object* asset = ::Object::IDToPointer(id))
            DestroySingleObject(asset);
    m_AssetIDs.clear();
    m_Resources.reset();
    ScriptRuntime::SafePoint();
    prefs.reset();
    // The sources go before the audio manager.
    SetIsWorldPlaying(true);
    ObjectApiTests::DestroyAllGameObjects();
    audio.reset();
    // The game statics (configuration, registry, requests) go with the runtime's reset hooks.
    ObjectApiTest::TearDown();
}

void GameWorld::AddResourceObject(const std::string& path, const ScriptRuntime::Ref<ReravUveruv::Object>& asset)
{
    m_Resources->Add(path, asset);
}

ScriptRuntime::Ref<Game::LanguageTable> GameWorld::AddBuiltInLanguage(const std::string& code)
{
    ScriptRuntime::Ref<Game::LanguageTable> table = MakeLanguageTable(ReadLanguageSource(code));
    AddResourceObject(std::string(Game::Protocol::Localisation::kResourcePrefix) + code, ScriptRuntime::Ref<ReravUveruv::Object>(table.Get()));
    return table;
}

std::vector<PendingCustomEvent> PendingCustomEvents()
{
    namespace Key = Game::Protocol::Analytics;
    std::vector<PendingCustomEvent> events;
    for (const Game::Json::Value& event : Game::CustomEventBatchManager::Batch())
    {
        const auto text = [&](const char* key) {
            const Game::Json::Value* member = event.AsDict()->Find(key);
            return member ? std::string(member->AsText()) : std::string();
        };
        events.push_back({text(Key::kNameKey), text(Key::kCategoryKey), text(Key::kSubcategoryKey), text(Key::kValueKey)});
    }
    return events;
}

std::vector<PendingCustomEvent> PendingCustomEventsBesidesPanels()
{
    namespace Ui = Game::Protocol::Ui;
    std::vector<PendingCustomEvent> events = PendingCustomEvents();
    std::erase_if(events, [](const PendingCustomEvent& e) {
        return e.category == Ui::kPanelAnalyticsCategory && e.subcategory == Ui::kPanelAnalyticsSubcategory;
    });
    return events;
}

void ClearCustomEvents()
{
    Game::CustomEventBatchManager::ResetProcessState();
    ReravUveruv::PlayerPrefs::DeleteKey(ScriptRuntime::String(Game::Protocol::Analytics::kBatchStorageKey));
}

std::vector<Game::Json::Value> TrackedPayloads()
{
    std::vector<Game::Json::Value> payloads;
    if (!Game::AnalyticsTracker::get_Exists())
        return payloads;
    const auto* batch = dynamic_cast<const Game::BatchContainer<Game::AnalyticsEventRequest>*>(
        Game::AnalyticsTracker::get_Instance()->BatchManager().CurrentBatch().get());
    for (int32_t i = 0; batch && i < batch->Count(); ++i)
        payloads.push_back(Game::Json::Read((*batch->Items())[i]->payload.ToUTF8()));
    return payloads;
}

int AddTextAsset(ResourceManager& resources, const std::string& path, const std::string& text)
{
    ::TextAsset* asset = ProduceObject<::TextAsset>();
    asset->SetIsPersistent(true);
    asset->SetName(path.c_str());
    asset->SetScript(text);
    std::string key = path;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    resources.GetContainer().erase(key);
    resources.GetContainer().emplace(key, PPtr<::Object>(asset));
    return asset->GetInstanceID();
}

void UseGameServer(ResourceRegistry& resources, const std::string& host, const char* token)
{
    namespace Key = Game::Protocol::ConfigKey;
    AddTextAsset(resources.Container(), Game::Protocol::ConfigResource::kDefault,
                 std::string("{\"") + Key::kGameServer + "\":\"" + host + "\",\"" + Key::kRequestRecording + "\":false}");
    Game::Config::Init();
    Game::AccessToken::TokenInstance = Game::AccessToken::New(ScriptRuntime::String(token), ScriptRuntime::String("r"), 864000000);
}

SilentHost::SilentHost() : m_Socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Never accepted: the kernel completes the connections and keeps what the client sends.
    if (m_Socket < 0 || ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_Socket, 64) != 0 ||
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "the silent host could not listen on 127.0.0.1";
    m_Url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

SilentHost::~SilentHost()
{
    if (m_Socket >= 0)
        ::close(m_Socket);
}

GameServerConfig::GameServerConfig(const std::string& host, const std::string& moreMembers) : m_Resources(ProduceObject<ResourceManager>())
{
    SetManagerPtrInContext(kResourceManager, m_Resources);
    namespace Key = Game::Protocol::ConfigKey;
    m_Asset = AddTextAsset(*m_Resources, Game::Protocol::ConfigResource::kDefault,
                           std::string("{\"") + Key::kGameServer + "\":\"" + host + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                               Key::kRequestRecordingFile + "\":\"\"" + (moreMembers.empty() ? "" : "," + moreMembers) + "}");
    Game::Config::Init();
}

GameServerConfig::~GameServerConfig()
{
    SetManagerPtrInContext(kResourceManager, nullptr);
    if (::Object* asset = ::Object::IDToPointer(m_Asset))
        DestroySingleObject(asset);
    DestroySingleObject(m_Resources);
    ScriptRuntime::SafePoint();
}

void GameWorld::AddTextResource(const std::string& path, const std::string& text)
{
    m_AssetIDs.push_back(AddTextAsset(m_Resources->Container(), path, text));
}

GameBenchmarkWorld::GameBenchmarkWorld()
{
    (void)s_ResourceManagerRegistered;
    ScriptComponentTests::InitializeScriptComponentWorld();
    m_Loop = new HeadlessFrameLoop();
    ObjectApiTests::InitializeObjectApiWorld();
    ObjectApiTests::MakeObjectApiManager();
    ReravUveruv::UI::RegisterUILibraryClasses();
    Game::RegisterGameClasses();
    m_Prefs.reset(new GamePrefs());
    m_Resources = ProduceObject<ResourceManager>();
    SetManagerPtrInContext(kResourceManager, m_Resources);
}

void GameBenchmarkWorld::AddTextResource(const std::string& path, const std::string& text)
{
    AddTextAsset(*m_Resources, path, text);
}

ScriptRuntime::Ref<Game::Account> FileAccount()
{
    if (const ScriptRuntime::Ref<Game::Account> account = Game::Account::get_Instance())
        return account;
    const ScriptRuntime::Ref<Game::RootObject> made = Game::NetMsg::NewObject(ScriptRuntime::String(Game::Protocol::ObjectType::kAccount));
    made->id = 1;
    Game::NetMsg::OnObjectCreated(*made);
    return Game::Account::get_Instance();
}

ScriptRuntime::Ref<Game::GameFeature> AddUnlockFeature(const char* symbol, int32_t unlockLevel)
{
    using ScriptRuntime::String;
    ScriptRuntime::Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
    if (!config)
    {
        const ScriptRuntime::Ref<Game::RootObject> made = Game::NetMsg::NewObject(String(Game::Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        Game::NetMsg::OnObjectCreated(*made);
        config = Game::ConfigFromServer::get_Instance();
    }
    if (!config->featuresUnlock)
        config->featuresUnlock = ScriptRuntime::New<Game::FeaturesUnlockConfig>();
    const ScriptRuntime::Ref<Game::GameFeature> feature = ScriptRuntime::New<Game::GameFeature>();
    feature->symbol = String(symbol);
    feature->name = String(std::string("feature_") + symbol);
    feature->descriptionKey = String(std::string("feature_") + symbol + "_description");
    feature->unlockLevel = unlockLevel;
    config->featuresUnlock->features->set_Item(String(symbol), feature);
    config->featuresUnlock->featureList.push_back(feature);
    return feature;
}

void PutOnTheMap(const std::string& system, int32_t x, int32_t y, const std::string& place, const std::string& bundle)
{
    using ScriptRuntime::New;
    using ScriptRuntime::String;
    const ScriptRuntime::Ref<Game::Character> captain = FileAccount()->character;
    if (!captain->navMap)
        captain->navMap = New<Game::NavMap>();
    ScriptRuntime::Ref<Game::NavMapSystem> star = captain->navMap->FindSystem(String(system));
    if (!star)
    {
        star = New<Game::NavMapSystem>();
        star->symbol = String(system);
        star->name = String(system);
        captain->navMap->systems->Add(star);
    }
    star->x = x;
    star->y = y;
    if (place.empty())
        return;
    const ScriptRuntime::Ref<Game::NavMapPlace> spot = New<Game::NavMapPlace>();
    spot->symbol = String(place);
    spot->system = String(system);
    spot->clientAsset = New<Game::NavMapClientAsset>();
    spot->clientAsset->mapFile = String(bundle);
    captain->navMap->places->Add(spot);
}
}
