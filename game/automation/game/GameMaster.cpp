#include "game/automation/game/GameMaster.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/RunHash.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/AutomationHud.h"
#include "game/automation/game/BuddyCommands.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetConfig.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/startup/BuildVersion.h"
#include "game/features/store/BuyButton.h"
#include "game/platform/Feedback.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>

namespace Game
{
namespace Texts = Protocol::AutomationGame;
using DriverDetail::Alive;
using GameSideDetail::Format;
using GameSideDetail::Lowered;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using ReravUveruv::GameObject;

namespace
{
struct AdapterCache
{
    std::string captainName = Texts::kDefaultCaptainName;
    AssetVariant assetVariant = AssetVariant::None;
    std::string assetBundleVersion;
    std::optional<std::string> clientVersion;
    std::optional<std::string> buildNumber;
    std::optional<std::string> revision;
    std::optional<std::string> platform;
    std::optional<std::map<std::string, int32_t>> returnStatements;
};
AdapterCache& Cache()
{
    static AdapterCache s_Cache;
    return s_Cache;
}
[[maybe_unused]] const bool s_AdapterReset = (ScriptRuntime::RegisterResetHook("GameMaster", [] { Cache() = AdapterCache(); }), true);

Ref<Account> SignedInAccount()
{
    Ref<Account> account = Account::get_Instance();
    if (!account)
        Scripting::RaiseNullException("No account is signed in.");
    return account;
}

std::string NamedVariant() { return AssetVariantName(GameMaster::get_Asset_Variant()); }
}

Ref<Driver> GameSideDetail::TheDriver()
{
    Ref<Driver> driver = Q::get_driver<Driver>();
    if (!Alive(driver.Get()))
        Scripting::RaiseNullException("The automation host has no driver.");
    return driver;
}

Ref<ReravUveruv::Coroutine> GameSideDetail::Started(ReravUveruv::ViroZizuvadez& owner, ScriptRuntime::IEnumeratorRef routine)
{
    if (!Alive(&owner) || !routine)
        return nullptr;
    return owner.StartCoroutine(routine);
}

std::string GameSideDetail::Format(const char* format, std::initializer_list<std::string> arguments)
{
    std::vector<ScriptRuntime::String> texts;
    for (const std::string& argument : arguments)
        texts.emplace_back(argument);
    Ref<ScriptRuntime::Array<Ref<ScriptingObject>>> boxed = ScriptRuntime::NewArray<Ref<ScriptingObject>>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        (*boxed)[i] = Ref<ScriptingObject>(texts[i].Get());
    return ScriptRuntime::FormatComposite(ScriptRuntime::String(format), boxed.Get()).ToUTF8();
}

std::string GameSideDetail::Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

const char* AssetVariantName(AssetVariant variant)
{
    switch (variant)
    {
        case AssetVariant::Level0: return "Level0";
        case AssetVariant::Level1: return "Level1";
        case AssetVariant::Level2: return "Level2";
        case AssetVariant::Level3: return "Level3";
        default: return "None";
    }
}

// [SECTION] Types the framework reads
std::vector<DriverGameSide::TextType> GameMaster::GameSpecificTextTypes()
{
    auto read = [](ReravUveruv::Component* component) {
        const Ref<Text::LumitextUI> label = ReravUveruv::As<Text::LumitextUI>(component);
        return label ? label->get_text() : ScriptRuntime::String();
    };
    return {{ScriptRuntime::ClassOf<Text::LumitextUI>(), read}};
}

std::vector<std::pair<ScriptingClass*, int32_t>> GameMaster::GameSpecificActableTypes()
{
    return {{ScriptRuntime::ClassOf<BuyButton>(), 0}};
}

bool GameMaster::GameSpecificVisibilityChecks(const Ref<GameObject>&) { return true; }

// [SECTION] The player
int32_t GameMaster::get_Credits() { return SignedInAccount()->credits; }
int32_t GameMaster::get_Veltrium() { return SignedInAccount()->veltrium; }
int32_t GameMaster::get_Merits() { return SignedInAccount()->merits; }
int32_t GameMaster::get_Honor() { return SignedInAccount()->honor; }
int32_t GameMaster::get_Kairons()
{
    Ref<Account> account = SignedInAccount();
    if (!account->character || !account->character->replayEnergy)
        Scripting::RaiseNullException("The account has no captain energy.");
    return account->character->replayEnergy->get_Balance();
}
int64_t GameMaster::get_DBID() { return SignedInAccount()->playerId; }
const std::string& GameMaster::get_Captain_Name() { return Cache().captainName; }
void GameMaster::set_Captain_Name(const std::string& name) { Cache().captainName = name; }

// [SECTION] Build and device
AssetVariant GameMaster::GetAssetVariant()
{
    const int32_t level = AssetBundleManager::get_variantLevel();
    return level >= 0 && level <= 3 ? AssetVariant(level + 1) : AssetVariant::None;
}

AssetVariant GameMaster::get_Asset_Variant()
{
    const AssetVariant variant = GetAssetVariant();
    if (Cache().assetVariant != variant)
        Cache().assetVariant = variant;
    return Cache().assetVariant;
}

std::string GameMaster::get_Asset_Bundle_Version()
{
    Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->assets)
        Scripting::RaiseNullException("The server configuration has not arrived.");
    const std::string version = config->assets->assetPath.ToUTF8();
    std::string& cached = Cache().assetBundleVersion;
    if (cached.empty() || cached != version)
        cached = version;
    return cached;
}

std::string GameMaster::get_Client_Version()
{
    std::optional<std::string>& cached = Cache().clientVersion;
    if (!cached)
        cached = BuildVersion::get_ClientVersion().ToUTF8();
    return *cached;
}

std::string GameMaster::get_Build_Number()
{
    std::optional<std::string>& cached = Cache().buildNumber;
    if (!cached)
        cached = std::to_string(BuildVersion::get_BuildNumber());
    return *cached;
}

std::string GameMaster::get_Revision_Number()
{
    std::optional<std::string>& cached = Cache().revision;
    if (!cached)
        cached = BuildVersion::get_Revision().ToUTF8();
    return *cached;
}

std::optional<std::string> GameMaster::get_Platform()
{
    std::optional<std::string>& cached = Cache().platform;
    if (cached)
        return cached;
    const std::string system = Lowered(ReravUveruv::SystemInfo::get_operatingSystem().ToUTF8());
    for (size_t i = 0; i < Texts::kPlatformWords.size(); ++i)
        if (system.find(Texts::kPlatformWords[i]) != std::string::npos)
            return cached = std::string(Texts::kPlatformNames[i]);
    return std::nullopt;
}

// [SECTION] Buddy details
std::string GameMaster::SecondaryBuddyInformation()
{
    return Format(Texts::kBuddyInformationFormat, {"|", std::to_string(get_DBID()), get_Captain_Name()});
}

std::string GameMaster::BuddyDetailsKey(const std::string& testName) { return Format(Texts::kBuddyDetailsKeyFormat, {testName}); }

void GameMaster::SetInfoForBuddyTests(const std::string& key, const std::string& value)
{
    SetInfoForBuddyTests(std::vector<std::pair<std::string, std::string>>{{key, value}});
}

void GameMaster::SetInfoForBuddyTests(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    const std::shared_ptr<TestContext>& context = AutomationState().CurrentTestContext;
    if (!context)
        Scripting::RaiseNullException("No running test.");
    const std::string key = BuddyDetailsKey(context->TestName);
    std::string value = SecondaryBuddyInformation();
    for (const auto& [name, text] : pairs)
        value += Format(Texts::kBuddyPartFormat, {name, text});
    Q::get_storage().Add(key, value);
}

// [SECTION] Report texts
std::string GameMaster::GetDeviceDetails()
{
    return Format(Texts::kDeviceDetailsFormat,
                  {ReravUveruv::SystemInfo::get_deviceModel().ToUTF8(), NamedVariant(), get_Asset_Bundle_Version(), get_Client_Version(),
                   get_Build_Number(), get_Revision_Number(), get_Platform().value_or(""), std::to_string(get_DBID())});
}

std::string GameMaster::GetGameSpecificEmailReportSubject()
{
    const BatchContext& run = *AutomationState().TestRunContext;
    return Format(Texts::kReportSubjectFormat, {ReravUveruv::SystemInfo::get_deviceModel().ToUTF8(), NamedVariant(),
                                                std::to_string(run.passes.tests.size()), std::to_string(run.fails.tests.size())});
}

std::string GameMaster::GetGameSpecificEmailReportTagLine()
{
    const BatchContext& run = *AutomationState().TestRunContext;
    const ScriptRuntime::DateTime now = AutomationUtcNow();
    const DateParts parts = SplitDate(now);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d:%02d %s", (parts.hour + 11) % 12 + 1, parts.minute, parts.second,
                  parts.hour < 12 ? "AM" : "PM");
    const std::string date = Format(Texts::kDateFormat, {LongDateText(now), time});
    const size_t passes = run.passes.tests.size();
    const size_t fails = run.fails.tests.size();
    const size_t ignored = run.ignored.tests.size();
    const std::string passesText = Format(Texts::kPassesFormat, {passes > 0 ? Texts::kGoodMarker : Texts::kBadMarker, std::to_string(passes)});
    const int32_t skipFails = AutomationReport::get_SkipFailCount();
    const std::string skipFailText = skipFails > 0 ? Format(Texts::kSkipFailFormat, {std::to_string(skipFails)}) : std::string();
    const std::string failsText =
        Format(Texts::kFailsFormat, {fails > 0 ? Texts::kBadMarker : Texts::kGoodMarker, std::to_string(fails), skipFailText});
    const std::string ignoredText = ignored > 0 ? Format(Texts::kIgnoredFormat, {std::to_string(ignored)}) : std::string();
    return Format(Texts::kTagLineFormat,
                  {date, ReravUveruv::SystemInfo::get_deviceModel().ToUTF8(), get_Client_Version(), NamedVariant(),
                   get_Asset_Bundle_Version(), get_Platform().value_or(""), get_Revision_Number(), get_Build_Number(),
                   std::to_string(get_DBID()), passesText, failsText, ignoredText});
}

std::string GameMaster::GetReturnStatementForType(const std::string& typeName, const std::string& variableName)
{
    std::optional<std::map<std::string, int32_t>>& table = Cache().returnStatements;
    if (!table)
        table = std::map<std::string, int32_t>{{Texts::kReturnStatementType, 0}};
    const auto found = table->find(Lowered(typeName));
    if (found != table->end() && found->second == 0)
        return Format(Texts::kReturnStatementFormat, {variableName});
    return Texts::kReturnStatementDefault;
}

// [SECTION] Components and hooks
Ref<Commands> GameMaster::get_commands()
{
    if (!Alive(m_Commands.Get()))
        m_Commands = get_gameObject()->GetComponent<Commands>();
    return m_Commands;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::WaitForNoLoadingIndicators()
{
    const Ref<GameObject> indicator = GamePages::Current().LoadingServerPanel_obj_loadingServer();
    if (!Alive(indicator.Get()))
        co_return;
    constexpr int32_t kTimeout = 30;
    int32_t counter = 0;
    while (true)
    {
        if (counter > kTimeout)
        {
            DriverAssert::Fail(Format(Texts::kLoadingTimeoutFormat, {std::to_string(kTimeout)}));
            co_return;
        }
        if (!Driver::IsActiveVisibleAndInteractable(indicator))
            co_return;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
        ++counter;
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::WaitForGameLoadingComplete()
{
    const Ref<AutoSignInPanel> panel = UIMgr::get_Instance()->FindPanel<AutoSignInPanel>();
    if (!panel)
    {
        co_yield nullptr;
        co_return;
    }
    double timer = 0;
    // A panel destroyed during a pause has nothing more to load.
    while (Alive(panel.Get()) && !panel->get_loadingComplete() && timer < 60)
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(2)))
            co_yield running;
        timer += 2;
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::TryDismissErrors()
{
    GamePages& pages = GamePages::Current();
    if (pages.ErrorPanel_primary())
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ErrorPanel_button_close(), 2)))
            co_yield running;
    if (pages.ConfirmationPopupPanel_primary())
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ConfirmationPopupPanel_button_close(), 2)))
            co_yield running;
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::PreTestLaunch()
{
    GamePages& pages = GamePages::Current();
    ReravUveruv::Object::Destroy(ApptentiveTolvari::Instance());
    const AutomationRunState& state = AutomationState();
    if (state.ErrorPopupDetected && state.TryContinueAfterError)
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ErrorPanel_button_close(), 5)))
            co_yield running;
    if (const Ref<AutoSignInPanel> signIn = UIMgr::get_Instance()->FindPanel<AutoSignInPanel>())
    {
        for (const Ref<GameObject>& child : AutomationExtensions::GetChildrenFromTop(signIn->get_gameObject()))
            if (Alive(child.Get()) && child->get_name().ToUTF8() == Texts::kStartButtonName)
            {
                if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(child, 2)))
                    co_yield running;
                break;
            }
    }
    AutomationState().GameLaunchCompleted = AutomationUtcNow();
    if (const Ref<GameObject> fastForward = pages.CinematicBarsPanel_button_fastForward())
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(fastForward, 2)))
            co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.SpecialOfferPanel_button_close(), 2)))
        co_yield running;
    const std::vector<std::string> classes = AutomationExtensions::ExtractListOfKeysFromKeyValList(AutomationState().Methods, true, 0);
    if (std::find(classes.begin(), classes.end(), Texts::kTutorialClassName) == classes.end())
    {
        Ref<Commands> commands = get_commands();
        if (!Alive(commands.Get()))
            Scripting::RaiseNullException("The automation host has no console commands.");
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, commands->SkipTutorial()))
            co_yield running;
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::GlobalSetUpClass()
{
    if (hasGrantedPlayer)
    {
        co_yield nullptr;
        co_return;
    }
    const AutomationRunState& state = AutomationState();
    const bool markedKey = std::any_of(state.Methods.begin(), state.Methods.end(),
                                       [](const TestEntry& entry) { return entry.first.find(Texts::kNoGrantKeyMarker) != std::string::npos; });
    if (!state.CurrentTestContext)
        Scripting::RaiseNullException("No running test.");
    if (markedKey || state.CurrentTestContext->ClassName.find(Texts::kNoGrantClassMarker) != std::string::npos)
    {
        co_yield nullptr;
        co_return;
    }
    Ref<Commands> commands = get_commands();
    if (!Alive(commands.Get()))
        Scripting::RaiseNullException("The automation host has no console commands.");
    Grant grant;
    grant.CharacterXp = Texts::kClassGrantExperience;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, commands->GrantPlayer(grant)))
        co_yield running;
    hasGrantedPlayer = true;
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::GlobalSetUpTest()
{
    const Ref<ReravUveruv::Component> system = GamePages::Current().SectorMapUIPanel_button_system();
    if (Driver::IsActiveVisibleAndInteractable(system))
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(system, ScriptRuntime::String(Texts::kSystemButtonMessage), 20)))
            co_yield running;
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::GlobalTearDown()
{
    Ref<GameHelperFunctions> help = Q::get_help<GameHelperFunctions>();
    if (!Alive(help.Get()))
        Scripting::RaiseNullException("The automation host has no game helpers.");
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, help->ClickThroughMissionDialogues()))
        co_yield running;
    if (Alive(help.Get()))
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, help->CloseAnyOpenHUDPanels()))
            co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameMaster::GlobalTearDownClass() { co_yield nullptr; }

void RegisterAutomationGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<AssetVariant>(kAutomationNamespace, "AssetVariant");
    image.Class<GameMaster>(kAutomationNamespace, "GameMaster")
        .Method<&GameMaster::WaitForNoLoadingIndicators>("WaitForNoLoadingIndicators")
        .Method<&GameMaster::WaitForGameLoadingComplete>("WaitForGameLoadingComplete")
        .Method<&GameMaster::TryDismissErrors>("TryDismissErrors")
        .Method<&GameMaster::PreTestLaunch>("PreTestLaunch")
        .Method<&GameMaster::GlobalSetUpClass>("GlobalSetUpClass")
        .Method<&GameMaster::GlobalSetUpTest>("GlobalSetUpTest")
        .Method<&GameMaster::GlobalTearDown>("GlobalTearDown")
        .Method<&GameMaster::GlobalTearDownClass>("GlobalTearDownClass");
    image.Class<GameAssert>(kAutomationNamespace, "GameAssert");
    image.Class<GameHelperFunctions>(kAutomationNamespace, "GameHelperFunctions");
    RegisterCommandsClasses(image);
    RegisterAutomationHudClasses(image);
    RegisterBuddyCommandsClasses(image);
    BuddyHandler::SetGameSide({&GameMaster::SecondaryBuddyInformation,
                               [](const std::string& testName) { return Q::get_storage().Get(GameMaster::BuddyDetailsKey(testName), true); }});
    DriverGameSide& side = Driver::GameSide();
    side.textTypes = GameMaster::GameSpecificTextTypes();
    side.visibilityCheck = &GameMaster::GameSpecificVisibilityChecks;
    side.assertNoErrorPopups = &GameAssert::CheckNoErrorPopups;
    side.waitForNoLoadingIndicators = []() -> ScriptRuntime::IEnumeratorRef {
        const Ref<GameMaster> game = ReravUveruv::As<GameMaster>(AutomationMaster::get_GameMaster().Get());
        return Alive(game.Get()) ? game->WaitForNoLoadingIndicators() : ScriptRuntime::IEnumeratorRef();
    };
}
}
