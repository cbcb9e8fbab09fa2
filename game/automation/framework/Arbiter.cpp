#include "game/automation/framework/Arbiter.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreTypes.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <cctype>
#include <exception>
#include <unordered_map>

namespace Game
{
namespace
{
namespace Wire = Protocol::Automation;
using ScriptRuntime::String;

struct LinkShared
{
    std::function<ReravUveruv::IEnumeratorRef()> gameLoadingWait;
    std::function<void(const LinkPairs&)> sendObserver;
};
LinkShared& LinkState()
{
    static LinkShared s_Shared;
    return s_Shared;
}
[[maybe_unused]] const bool s_ArbiterReset = (ScriptRuntime::RegisterResetHook("Arbiter", [] { LinkState() = LinkShared(); }), true);

// The command table: each key in lower case to its index.
const std::unordered_map<std::string, size_t>& Commands()
{
    static const std::unordered_map<std::string, size_t> s_Commands = [] {
        std::unordered_map<std::string, size_t> table;
        for (size_t i = 0; i < Wire::kCommands.size(); ++i)
            table.emplace(Wire::kCommands[i], i);
        return table;
    }();
    return s_Commands;
}

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// The realm of the server configuration: its id and name ("0" and "" before it is known).
std::pair<std::string, std::string> RealmOfServer()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->gameConfig || !config->gameConfig->realm)
        return {"0", ""};
    return {std::to_string(config->gameConfig->realm->id), Utf8(config->gameConfig->realm->name)};
}

// Letters, digits, white space, '-' and '.' stay; then the blanks go.
std::string AlphaNumericWithExceptions(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && (std::isalnum(u) || std::isspace(u) || c == '-' || c == '.') && c != ' ')
            out.push_back(c);
    }
    return out;
}

std::string WithoutPrefix(const std::string& channel) { return LinkText::ReplaceAll(channel, Wire::kChannelPrefix, ""); }

const std::string* FirstValue(const LinkPairs& pairs, std::string_view key, bool lowerKeys)
{
    for (const auto& [k, v] : pairs)
        if ((lowerKeys ? LinkText::Lower(k) : k) == key)
            return &v;
    return nullptr;
}

bool IsRemovedPunctuation(char c)
{
    static const std::array<bool, 256> s_Removed = [] {
        std::array<bool, 256> removed{};
        for (const char* text : Wire::kRemovedPunctuation)
            removed[static_cast<unsigned char>(text[0])] = true;
        return removed;
    }();
    return s_Removed[static_cast<unsigned char>(c)];
}
static_assert([] {
    for (const char* text : Wire::kRemovedPunctuation)
        if (text[0] == 0 || text[1] != 0)
            return false;
    return true;
}(), "every removed text is one character");

KORVO_COROUTINE ReravUveruv::IEnumeratorRef OneFrame() { co_yield nullptr; }

// Keeps a started post until it is done, so that dropping the last reference does not end it.
KORVO_COROUTINE ReravUveruv::IEnumeratorRef HoldUntilDone(Ref<ReravUveruv::WWW> request) { co_yield Ref<ScriptingObject>(request.Get()); }
}

// [SECTION] The guard of the receiving and the launch coroutines
void StopLaunchWithError(const std::exception& error)
{
    AutomationRunState& state = AutomationState();
    state.Busy = false;
    state.AutomationStarted = false;
    AutoConsole::Log(MessageLevel::Abridged, LinkText::Fill(Wire::kLinkErrorFormat, {error.what()}));
}

// Steps the routine; an error that ends it leaves the runner idle, with the error posted.
KORVO_COROUTINE ReravUveruv::IEnumeratorRef GuardedRoutine(ReravUveruv::IEnumeratorRef routine)
{
    while (routine)
    {
        bool more = false;
        try
        {
            more = routine->MoveNext();
        }
        catch (const std::exception& error)
        {
            StopLaunchWithError(error);
            break;
        }
        if (!more)
            break;
        co_yield Ref<ScriptingObject>(routine->Current());
    }
}

// [SECTION] Identity and set-up
Arbiter::Arbiter()
{
    m_RequestHeaders[Wire::kContentTypeHeader] = Wire::kContentType;
    m_RequestHeaders[Wire::kClientHeader] = Wire::kClientValue;
}

Ref<Arbiter> Arbiter::Instance()
{
    Ref<ReravUveruv::GameObject> host = AutomationMaster::get_StaticSelf();
    if (!host)
        return Ref<Arbiter>();
    Ref<Arbiter> arbiter = host->GetComponent<Arbiter>();
    return arbiter && ReravUveruv::Object::IsNativeObjectAlive(arbiter.Get()) ? arbiter : Ref<Arbiter>();
}

void Arbiter::OnReady()
{
    std::string base;
    try
    {
        base = Utf8(Config::GetString(String(Wire::kServerAddressKey)));
    }
    catch (const ScriptRuntime::ThrownScriptException& error)
    {
        AutoConsole::Log(MessageLevel::Abridged, LinkText::Fill(Wire::kLinkErrorFormat, {error.what()}));
    }
    m_ServerAddress = LinkText::Fill(Wire::kServerAddressFormat, {base, Wire::kServerPath});
    const auto [realmId, realmName] = RealmOfServer();
    m_RequestHeaders[Wire::kRealmIdHeader] = realmId;
    m_RequestHeaders[Wire::kRealmNameHeader] = realmName;
    m_GridIdentity = GetDeviceChannelName();
    SendCommunication(Wire::kChannelKey, m_GridIdentity);
    const Ref<Account> account = Account::get_Instance();
    SendCommunication(Wire::kPlayerKey, LinkText::Fill(Wire::kPlayerFormat, {std::to_string(account ? account->playerId : 0)}));
    m_TestRunId.clear();
    m_DeviceUdid.clear();
}

std::string Arbiter::GetDeviceChannelName()
{
    const std::string system = Utf8(ReravUveruv::SystemInfo::get_operatingSystem());
    if (system.empty())
        return Wire::kFallbackChannel;
    const std::string lower = LinkText::Lower(system);
    std::string version;
    if (LinkText::Contains(lower, Wire::kFirstPlatformMarker))
    {
        const size_t open = system.find('(');
        const size_t close = open == std::string::npos ? std::string::npos : system.find(')', open + 1);
        if (close != std::string::npos)
            version = system.substr(open + 1, close - open - 1);
    }
    else if (const std::string unfilled = LinkText::ReplaceAll(lower, Wire::kFillerText, "");
             LinkText::Contains(unfilled, Wire::kSecondPlatformMarker))
    {
        const std::string device = LinkText::ReplaceAll(Utf8(ReravUveruv::SystemInfo::get_deviceModel()), Wire::kFillerText, "");
        std::string rest = LinkText::ReplaceAll(unfilled, Wire::kSecondPlatformMarker, "");
        rest = rest.substr(0, rest.find('/'));
        const std::string name = LinkText::Fill(Wire::kChannelFormat, {Wire::kChannelPrefix, AlphaNumericWithExceptions(device),
                                                                      AlphaNumericWithExceptions(rest)});
        return LinkText::ReplaceAll(name, Wire::kChannelReplaced, Wire::kChannelReplacement);
    }
    else
    {
        version = system;
        for (const char* separator : Wire::kVersionSeparators)
            if (const size_t at = system.find(separator); at != std::string::npos)
            {
                const size_t from = at + std::string_view(separator).size();
                version = system.substr(from, system.find(separator, from) == std::string::npos ? std::string::npos
                                                                                                : system.find(separator, from) - from);
                break;
            }
    }
    const std::string device = Utf8(ReravUveruv::SystemInfo::get_deviceName());
    return LinkText::Fill(Wire::kChannelFormat,
                          {Wire::kChannelPrefix, AlphaNumericWithExceptions(device), AlphaNumericWithExceptions(version)});
}

std::string Arbiter::ReturnDetails() const
{
    const auto realm = RealmOfServer();
    return LinkText::Fill(Wire::kDetailsFormat, {m_GridIdentity, m_BuddyIdentifier, m_DeviceUdid, m_TestRunId, m_ServerAddress, realm.second,
                                                 AutomationMaster::get_Busy() ? Wire::kBusyWord : Wire::kIdleWord});
}

void Arbiter::Error(const std::string& description) { AutoConsole::Log(MessageLevel::Abridged, description); }

void Arbiter::SetGameLoadingWait(std::function<ReravUveruv::IEnumeratorRef()> wait) { LinkState().gameLoadingWait = std::move(wait); }
void Arbiter::SetSendObserver(std::function<void(const LinkPairs&)> observer) { LinkState().sendObserver = std::move(observer); }

// [SECTION] Sending
void Arbiter::SendCommunication(const std::string& key, const std::string& value) { SendCommunicationActual({{key, value}}); }
void Arbiter::SendCommunication(const std::string& message) { SendCommunicationActual({{Wire::kMessageKey, message}}); }
void Arbiter::SendCommunication(const LinkPairs& pairs) { SendCommunicationActual(pairs); }

std::string Arbiter::BuildMessage(const LinkPairs& pairs) const
{
    size_t size = 256;
    for (const auto& [key, value] : pairs)
        size += key.size() + value.size() + 8;
    std::string text;
    text.reserve(size);
    text += Wire::kOpening;
    text += LinkText::Fill(Wire::kIdentityField, {m_GridIdentity});
    text += Wire::kSourceField;
    text += LinkText::Fill(Wire::kRunField, {m_TestRunId});
    text += LinkText::Fill(Wire::kDeviceField, {m_DeviceUdid});
    text += AutomationMaster::get_Busy() ? LinkText::Fill(Wire::kRunTimeField, {DoubleText(AutomationReport::get_TestSuiteRunTime())})
                                         : std::string(Wire::kRunTimeIdleField);
    text += LinkText::Fill(Wire::kExtensionField, {Wire::kExtensionValue});
    for (const auto& [key, value] : pairs)
        text += LinkText::Fill(Wire::kPairFormat, {LinkText::Lower(key), LinkText::ReplaceAll(value, Wire::kValueReplaced, Wire::kValueReplacement)});
    text += Wire::kPairTerminator;
    text += Wire::kClosing;
    return text;
}

void Arbiter::SendCommunicationActual(const LinkPairs& pairs)
{
    if (LinkState().sendObserver)
        LinkState().sendObserver(pairs);
    Json::Value body = Json::Value::NewDict();
    body.AsDict()->Add(Wire::kBodyKey, Json::Value::FromText(BuildMessage(pairs)));
    const std::string json = Json::Write(body);
    Ref<ReravUveruv::Headers> headers = ReravUveruv::Headers::New();
    for (const auto& [name, value] : m_RequestHeaders)
        headers->set_Item(String(name), String(value));
    // Not awaited: nothing reads the answer; a coroutine only holds the request until it is done.
    Ref<ReravUveruv::WWW> request = ReravUveruv::WWW::New(
        String(m_ServerAddress), ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(json.data()), json.size()), headers);
    StartCoroutine(HoldUntilDone(request));
}

// [SECTION] Receiving
void Arbiter::OnAutomationNotification(const std::string& message)
{
    if (!AutomationMaster::get_Enabled())
        return;
    if (Ref<Arbiter> arbiter = Instance())
        arbiter->ReceiveNotification(message);
}

void Arbiter::ReceiveNotification(const std::string& message) { ReceiveMessage(message, false); }

void Arbiter::ReceiveMessage(const std::string& message, bool trusted) { StartCoroutine(GuardedRoutine(HandleMessage(message, trusted))); }

LinkPairs Arbiter::DeserializeJsonString(const std::string& text)
{
    LinkPairs pairs;
    const std::string_view separator = Wire::kPieceSeparator;
    size_t from = 0;
    while (from <= text.size())
    {
        size_t end = text.find(separator, from);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view piece(text.data() + from, end - from);
        from = end + separator.size();
        if (piece.empty())
            continue;
        const size_t colon = piece.find(Wire::kKeyValueSeparator);
        std::string key(piece.substr(0, colon));
        std::string value;
        if (colon != std::string_view::npos)
        {
            const std::string_view rest = piece.substr(colon + 1);
            value = std::string(rest.substr(0, rest.find(Wire::kKeyValueSeparator)));
        }
        for (std::string* part : {&key, &value})
        {
            // The removed texts are single characters: one pass takes them all out.
            std::erase_if(*part, [](char c) { return IsRemovedPunctuation(c); });
            LinkText::ReplaceAllInPlace(*part, Wire::kEscapedColon, Wire::kColon);
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef Arbiter::HandleMessage(std::string message, bool trusted)
{
    if (message == m_LastMessageText || LinkText::Trim(message).empty())
        co_return;
    m_LastMessageText = message;
    const LinkPairs pairs = DeserializeJsonString(message);
    if (!trusted)
    {
        const std::string* source = FirstValue(pairs, Wire::kSourceKey, false);
        const std::string* target = FirstValue(pairs, Wire::kIdentityKey, false);
        if (!FirstValue(pairs, Wire::kSourceKey, true) || !FirstValue(pairs, Wire::kIdentityKey, true))
            co_return;
        const std::string sourceText = source ? *source : std::string();
        const std::string targetText = target ? *target : std::string();
        const bool notForThis = !LinkText::Contains(message, m_GridIdentity);
        const std::string* buddy = FirstValue(pairs, Wire::kBuddyKey, true);
        const bool buddyMismatch = !m_BuddyIdentifier.empty() && buddy && *buddy != m_BuddyIdentifier;
        const bool ownEcho = targetText == m_GridIdentity && sourceText == Wire::kDeviceSource;
        const bool relayed = FirstValue(pairs, Wire::kRelayKey, true) && LinkText::Contains(sourceText, m_GridIdentity) && targetText != m_GridIdentity;
        if ((notForThis || buddyMismatch || ownEcho) && !relayed)
            co_return;
    }
    AutomationRunState& state = AutomationState();
    if (LinkText::Contains(LinkText::Lower(message), Wire::kListeningMarker))
        state.IsServerListening = true;
    m_LastMessage = AutomationUtcNow();

    BuddyShared& buddy = BuddyHandler::Shared();
    for (const auto& [key, value] : pairs)
    {
        const auto command = Commands().find(LinkText::Lower(key));
        if (command == Commands().end())
            continue;
        switch (command->second)
        {
        case 0: state.NoIntervalScreenshots = true; break;
        case 1: state.IgnoreMemoryTracking = true; break;
        case 2:
            ++state.HeartBeatIndex;
            SendCommunication(LinkText::Fill(Wire::kHeartbeatReplyFormat, {std::to_string(state.HeartBeatIndex), Wire::kHeartbeatReplyText}));
            break;
        case 3: state.IgnoreAllBuddyTests = true; break;
        case 4:
        case 5:
            if ((buddy.IsPrimary && LinkText::Contains(value, Wire::kSecondaryWord)) || (!buddy.IsPrimary && LinkText::Contains(value, Wire::kPrimaryWord)))
            {
                if (command->second == 5)
                    buddy.HasBuddyAcknowledgedOurReadiness = true;
                else
                {
                    buddy.IsBuddyReadyForBuddyTests = true;
                    SendCommunication(Wire::kReadyAcknowledgementKey, buddy.IsPrimary ? Wire::kPrimaryWord : Wire::kSecondaryWord);
                }
            }
            break;
        case 6:
            if (value != m_GridIdentity)
                buddy.BuddyHasSuccessfullySwitchRoles = true;
            break;
        case 7: BuddyHandler::SetThisClientAsSecondaryBuddy(); break;
        case 8:
            buddy.CurrentPrimaryTest = value;
            buddy.ReadyForReactionTests = true;
            break;
        case 9:
            if (Ref<BuddyHandler> handler = BuddyHandler::Instance())
                handler->PreTestCommandReceived(value);
            break;
        case 10: buddy.BuddyProcessingCommands = false; break;
        case 11:
            buddy.BuddyCommandExecutionFailure = true;
            buddy.BuddyProcessingCommands = false;
            buddy.BuddyCommandFailure = value;
            break;
        case 12: buddy.WaitingForBuddyToCompleteReactionTests = false; break;
        case 13: BuddyHandler::SetCurrentBuddyPrimaryRequiredDetails(value); break;
        case 14: BuddyHandler::SetCurrentBuddySecondaryRequiredDetails(value); break;
        case 15:
            buddy.PrimaryFailed = true;
            buddy.FailedPrimaryTest = value;
            break;
        case 16:
            if (value != m_GridIdentity)
                buddy.IsPrimaryFinishedWithActionTests = true;
            break;
        case 17:
            if (value == Wire::kScreenshotComplete)
                state.AwaitingScreenshot = false;
            break;
        case 18: break;
        case 19: m_TestRunId = value; break;
        case 20:
            buddy.BuddyName = value;
            buddy.IsPrimary = true;
            m_BuddyIdentifier = LinkText::Fill(Wire::kBuddyPairFormat, {WithoutPrefix(m_GridIdentity), WithoutPrefix(value)});
            break;
        case 21:
            buddy.BuddyName = value;
            buddy.IsPrimary = false;
            m_BuddyIdentifier = LinkText::Fill(Wire::kBuddyPairFormat, {WithoutPrefix(value), WithoutPrefix(m_GridIdentity)});
            BuddyHandler::SetThisClientAsSecondaryBuddy();
            break;
        case 22: AutomationReport::set_NoTestCaseReporting(true); break;
        case 23: AutomationMaster::ServerHeartbeatReceived(); break;
        case 24:
        {
            if (AutomationMaster::get_Busy())
            {
                SendCommunication(Wire::kStatusKey, Wire::kBusyWord);
                break;
            }
            SendCommunication(Wire::kStatusKey, Wire::kAvailableWord);
            co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(1.0f)).Get());
            if (!ReravUveruv::Object::IsNativeObjectAlive(this))
                co_return;
            state.Busy = true;
            state.IgnoreAllBuddyTests = false;
            const auto [type, launch] = AutomationMaster::ParseLaunchCommand(value);
            state.launchType = type;
            ReravUveruv::IEnumeratorRef loading = LinkState().gameLoadingWait ? LinkState().gameLoadingWait() : OneFrame();
            co_yield Ref<ScriptingObject>(StartCoroutine(loading).Get());
            if (!ReravUveruv::Object::IsNativeObjectAlive(this))
                co_return;
            if (Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent())
                runner->StartCoroutine(GuardedRoutine(runner->BeginTestLaunch(launch)));
            // The launch's first step runs at once and may take the host down.
            if (!ReravUveruv::Object::IsNativeObjectAlive(this))
                co_return;
            break;
        }
        default: break;
        }
    }
}

void RegisterArbiterClasses(ScriptRuntime::ImageBuilder& image) { image.Class<Arbiter>(kAutomationNamespace, "Arbiter"); }
}
