// The account, test-user and configuration commands: test accounts and their token file, the
// switch to a new guest, the configuration and server overrides, the player environment, the
// player's ids and a crew member's name, the echoes and the forwarding of console lines.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/core/startup/ServerTargets.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/features/crew/CrewRecords.h"
#include "game/platform/VideoAds.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace AccountTexts = Protocol::Admin::Account;
using AdminFormat::Arg;
using AdminFormat::Concat;
using AdminFormat::Count;
using AdminFormat::Is;
using AdminFormat::Number;

// The arguments joined with the word separator; "" for none.
String Joined(const ConsoleArguments& arguments)
{
    std::u16string text;
    const size_t count = arguments ? arguments->GetLength() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += String(AccountTexts::kWordSeparator).Units();
        text += (*arguments)[i].Units();
    }
    return String(std::u16string_view(text));
}
}

String TolvariCommands::Echo(const ConsoleArguments& arguments) { return Joined(arguments); }

String TolvariCommands::EchoAPI(const ConsoleArguments& arguments)
{
    if (!arguments || arguments->GetLength() == 0)
        return OwnHelp("EchoAPI");
    asyncCommandInProcess = true;
    AdminMessages::EchoAPIResponse(Joined(arguments), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(AccountTexts::kEchoSent);
}

String TolvariCommands::EtPhoneHome(const ConsoleArguments&)
{
    if (logForwardingOn)
    {
        logForwardingOn = false;
        Console::onConsoleLog -= m_ForwardingListener;
        m_ForwardingListener = Console::OnConsoleLog();
        return String(AccountTexts::kForwardingOff);
    }
    logForwardingOn = true;
    m_ForwardingListener = Console::OnConsoleLog::From([](String line) { AdminMessages::EtPhoneHome(line); });
    Console::onConsoleLog += m_ForwardingListener;
    return String(AccountTexts::kForwardingOn);
}

// [SECTION] Test accounts

namespace
{
// A plain file name: not empty, no separators, no dot names.
bool IsPlainFileName(const String& name)
{
    const std::u16string_view units = name.Units();
    if (units.empty() || units == u"." || units == u"..")
        return false;
    for (const char16_t unit : units)
        if (unit == u'/' || unit == u'\\' || unit == u'\0')
            return false;
    return true;
}

bool IsUserPrefix(const String& prefix)
{
    for (const char16_t unit : prefix.Units())
        if (unit == u'/' || unit == u'\\' || unit == u'@' || unit <= u' ')
            return false;
    return true;
}

// Appends one line to the file, made readable by its owner only; false when it cannot be written.
bool AppendLine(const std::string& path, const std::string& line)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const std::string text = line + "\n";
    bool written = true;
    for (size_t done = 0; done < text.size();)
    {
        const ssize_t step = ::write(file, text.data() + done, text.size() - done);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
        {
            written = false;
            break;
        }
        done += size_t(step);
    }
    ::close(file);
    return written;
}

void AppendUserLine(const String& path, const std::string& line)
{
    if (path.IsNull() || !AppendLine(path.ToUTF8(), line))
        ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(Concat({String(AccountTexts::kFileError), path.IsNull() ? String("") : path}).Get()));
}

Ref<OAuth2Client> PlatformClient()
{
    return OAuth2Client::New(Config::GetString(String(Protocol::OAuth::kServiceAddressKey)), Config::GetString(String(Protocol::OAuth::kClientIdField)));
}
}

String TolvariCommands::TestAccountPassword()
{
    const char* value = std::getenv(AccountTexts::kPasswordVariable);
    return value && *value ? String(value) : String();
}

String TolvariCommands::GetUserName(const String& prefix, int32_t index)
{
    return AdminFormat::Texts(AccountTexts::kUserNameFormat, {prefix.IsNull() ? String("") : prefix, Number(index)});
}

String TolvariCommands::CreateUsers(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(AccountTexts::kCreateUsersUsage);
    const int32_t count = AdminFormat::Strict(Arg(arguments, 0));
    const String fileName = Count(arguments) >= 2 ? Arg(arguments, 1) : String(AccountTexts::kDefaultUserFile);
    const String prefix = Count(arguments) >= 3 ? Arg(arguments, 2) : String(AccountTexts::kDefaultUserPrefix);
    if (fileName.IsNull() || !IsPlainFileName(fileName))
        return String(AccountTexts::kBadUserFile);
    if (prefix.IsNull() || !IsUserPrefix(prefix))
        return String(AccountTexts::kBadUserPrefix);
    const String password = TestAccountPassword();
    if (password.IsNull())
        return String(AccountTexts::kNoPassword);
    const String folder = ReravUveruv::Application::get_persistentDataPath();
    if (folder.IsEmpty())
        return String(AccountTexts::kNoDataFolder);
    const Ref<OAuth2Client> client = PlatformClient();

    userFilePath = Concat({folder, String("/"), fileName});
    struct stat info;
    const bool existed = ::stat(userFilePath.ToUTF8().c_str(), &info) == 0;
    if (!existed)
        AppendUserLine(userFilePath, AccountTexts::kUserFileHeader);
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
        client->RegisterUser(GetUserName(prefix, i), password, OAuth2Client::CallbackDelegate::From([weak](Ref<AccessToken> token) {
            if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                commands->OnTokenRetrieved(token);
        }), OAuth2Client::FailureCallback::From([weak](Ref<NetMsgResponse> response) {
            if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                commands->OnTokenFail(response);
        }));
    }
    return String("");
}

void TolvariCommands::OnTokenRetrieved(Ref<AccessToken> token)
{
    AppendUserLine(userFilePath, token && !token->Token.IsNull() ? token->Token.ToUTF8() : std::string());
}

void TolvariCommands::OnTokenFail(Ref<NetMsgResponse> response)
{
    AppendUserLine(userFilePath, ScriptRuntime::ObjectToString(response.Get()));
}

void TolvariCommands::OnVegasConfirm()
{
    const Ref<OAuth2Client> client = PlatformClient();
    const auto lock = [](bool locked) {
        if (UIMgr::get_exists())
            UIMgr::SetUILocked(locked);
    };
    lock(true);
    client->ProvisionGuest(OAuth2Client::CallbackDelegate::From([lock](Ref<AccessToken> token) {
        AccessToken::SaveInstance(token);
        LoginMessages::Player(CallbackDelegate::From([lock](Ref<NetMsgResponse>) {
            lock(false);
            ErrorPanel::DoStandardError(String(AccountTexts::kVegasDoneTitle), String(AccountTexts::kVegasDoneMessage));
        }), ErrorPanel::StandardErrorUnlockCallback());
    }), OAuth2Client::FailureCallback::From([lock](Ref<NetMsgResponse> response) {
        lock(false);
        ErrorPanel::DoStandardError(response);
    }));
}

String TolvariCommands::Vegas(const ConsoleArguments& arguments)
{
    if (Count(arguments) > 0)
    {
        OnVegasConfirm();
        return String("");
    }
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    ConfirmationPopupPanel::Build()
        ->Message(String(AccountTexts::kVegasMessage))
        ->ConfirmText(String(AccountTexts::kVegasConfirm))
        ->CancelText(String(AccountTexts::kCancel))
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                commands->OnVegasConfirm();
        }))
        ->Show();
    return String("");
}

// [SECTION] Configuration

namespace
{
String KeyValue(const String& key)
{
    return Concat({key, String(AccountTexts::kKeyValueSeparator), Config::GetString(key)});
}
}

String TolvariCommands::ConfigCommand(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("ConfigCommand");
    const String word = Arg(arguments, 0);
    if (Is(word, AccountTexts::kListWord))
    {
        std::u16string text(String(AccountTexts::kConfigHeader).Units());
        for (const String& key : Config::GetAllValueNames())
            text += Concat({String(AccountTexts::kConfigLineStart), KeyValue(key)}).Units();
        return String(std::u16string_view(text));
    }
    const bool get = Is(word, AccountTexts::kGetWord);
    const bool set = Is(word, AccountTexts::kSetWord);
    const bool reset = Is(word, AccountTexts::kResetWord);
    if (reset && Count(arguments) == 1)
    {
        ServerOverride::ResetOverride();
        for (const String& key : std::vector<String>(Config::GetAllValueNames()))
            Config::Reset(key);
        return String(AccountTexts::kAllReset);
    }
    if (get || set || reset)
    {
        if (Count(arguments) < 2)
            return OwnHelp("ConfigCommand");
        const String key = Arg(arguments, 1);
        // A set without its value is the caller's error, raised before anything changes.
        const String value = set ? AdminFormat::Checked(arguments, 2) : String();
        try
        {
            if (set)
                Config::SetString(key, value);
            else if (reset)
                Config::Reset(key);
            return KeyValue(key);
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            const String message = thrown.GetException() ? thrown.GetException()->message : String("");
            return Concat({String(AccountTexts::kConfigError), key.IsNull() ? String("") : key, String(AccountTexts::kWordSeparator),
                           message.IsNull() ? String("") : message});
        }
    }
    return Concat({String(AccountTexts::kUnknownConfigWord), word.IsNull() ? String("") : word, String(AccountTexts::kUnknownSuffix),
                   OwnHelp("ConfigCommand")});
}

String TolvariCommands::ServerOverrideCommand(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("ServerOverrideCommand");
    const String word = Arg(arguments, 0);
    if (Is(word, AccountTexts::kListWord))
        return ServerOverride::Description();
    if (Is(word, AccountTexts::kSetWord))
    {
        if (Count(arguments) < 2)
            return OwnHelp("ServerOverrideCommand");
        ServerOverride::OverrideServerWithoutAssets(Arg(arguments, 1));
        return ServerOverride::Description();
    }
    if (Is(word, AccountTexts::kResetWord))
    {
        ServerOverride::ResetOverride();
        return ServerOverride::Description();
    }
    return Concat({String(AccountTexts::kUnknownServerWord), word.IsNull() ? String("") : word, String(AccountTexts::kUnknownSuffix),
                   OwnHelp("ServerOverrideCommand")});
}

// [SECTION] Player environment, ids and crew

namespace
{
// The value's default text form; a collection's elements each after the element separator.
std::string FieldValueText(ScriptingObject* owner, const ScriptingField& field)
{
    void* at = DebugFields::FieldAddress(owner, field);
    const bool reference = at && field.type && (field.type->code == kScriptingTypeClass || field.type->code == kScriptingTypeGenericInst);
    ScriptingObject* value = reference ? *static_cast<ScriptingObject**>(at) : nullptr;
    std::string text;
    const std::string separator = AccountTexts::kElementSeparator;
    if (auto* texts = dynamic_cast<ScriptRuntime::List<String>*>(value))
    {
        for (int32_t i = 0; i < texts->Count(); ++i)
            text += separator + ((*texts)[i].IsNull() ? std::string() : (*texts)[i].ToUTF8());
        return text;
    }
    if (auto* rates = dynamic_cast<ScriptRuntime::Dictionary<String, Ref<VideoAdRate>>*>(value))
    {
        for (const auto& entry : *rates)
            text += separator + "[" + entry.key.ToUTF8() + ", " + (entry.value ? ScriptRuntime::ObjectToString(entry.value.Get()) : std::string()) + "]";
        return text;
    }
    if (at && field.type && field.type->code == kScriptingTypeR4)
        return AdminMessages::Text(*static_cast<float*>(at)).ToUTF8();
    // Anything else as the inspector shows it, its null text included.
    return DebugFields::ValueText(owner, field);
}
}

String TolvariCommands::ShowPlayerEnvironment(const ConsoleArguments&)
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<PlayerEnvironment> environment = account ? account->environment : nullptr;
    if (!environment)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object.");
    ScriptingClass* klass = environment->GetScriptingClass();
    std::vector<const ScriptingField*> fields = ScriptRuntime::PublicFields(klass);
    for (ScriptingClass* at = klass; at != nullptr; at = at->parent)
        for (const ScriptingField* field : at->fields)
            if ((field->flags & kFieldAttributeStatic) != 0 && (field->flags & kFieldAttributeAccessMask) == kFieldAttributePublic)
                fields.push_back(field);
    std::sort(fields.begin(), fields.end(), [](const ScriptingField* a, const ScriptingField* b) { return a->name < b->name; });
    std::string text;
    for (const ScriptingField* field : fields)
        text += field->name + AccountTexts::kKeyValueSeparator + FieldValueText(environment.Get(), *field) + AccountTexts::kLineEnd;
    return String(text);
}

String TolvariCommands::ShowDBID(const ConsoleArguments&)
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = Account::get_Captain();
    Console::Log(Concat({String(AccountTexts::kPlayerIdLabel), Number(account ? account->playerId : 0), String(AccountTexts::kCaptainIdLabel),
                         Number(captain ? captain->id : 0), String(AccountTexts::kAccountIdLabel), Number(account ? account->id : 0)}));
    return String("");
}

String TolvariCommands::Info(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("Info");
    const int32_t id = AdminFormat::Strict(Arg(arguments, 0));
    const Ref<Character> captain = Account::get_Captain();
    const Ref<OwnedCrew> crew = captain ? captain->FindCrew(id) : nullptr;
    if (!crew)
        return AdminFormat::Texts(AccountTexts::kCrewNotFoundFormat, {Number(id)});
    return AdminFormat::Texts(AccountTexts::kCrewInfoFormat, {crew->name.IsNull() ? String("") : crew->name, Number(crew->id)});
}
}
