// The platform-service test commands: the advertising identifier, the share sheet, a support
// ticket, the store's pending purchases, test analytics events, the feedback kit, the
// achievements overlay and the crash reporter, each through the game's glue.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/platform/AdvertisingIdentifier.h"
#include "game/platform/Analytics.h"
#include "game/platform/CloudOnce.h"
#include "game/platform/CrashReporter.h"
#include "game/platform/CustomEvent.h"
#include "game/platform/Feedback.h"
#include "game/platform/NativeShare.h"
#include "game/platform/SupportTicket.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace ServiceTexts = Protocol::Admin::Services;

String Numbered(const char* prefix, int32_t i, const char* suffix = "") { return String(prefix + std::to_string(i) + suffix); }
}

String TolvariCommands::ShowAdvertisingIdentifier(const ConsoleArguments&)
{
    AdvertisingIdentifierService::get_instance()->GetIdentifier(AdvertisingIdentifierCallback::From([](Ref<AdvertisingIdentifier> identifier) {
        const String provider = identifier ? identifier->Provider : String("");
        const String value = identifier && !identifier->Value.IsNull() ? identifier->Value : String(ServiceTexts::kNoAdvertisingId);
        Console::Log(AdminFormat::Texts(ServiceTexts::kAdvertisingIdFormat, {provider, value}));
    }));
    return String("");
}

String TolvariCommands::TestShare(const ConsoleArguments& arguments)
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::Find(String(ServiceTexts::kShareObjectName));
    if (!IsLive(host))
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    Ref<NativeShare> share = host->GetComponent<NativeShare>();
    if (!share)
        share = host->AddComponent<NativeShare>();
    // Its Awake may have ended it.
    if (!IsLive(share))
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    const String first = AdminFormat::Checked(arguments, 0), second = AdminFormat::Checked(arguments, 1), third = AdminFormat::Checked(arguments, 2);
    share->ShareScreenshotWithText(first, second, third);
    return String(ServiceTexts::kSharing);
}

String TolvariCommands::Support(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count < 2)
        return String(ServiceTexts::kSupportUsage);
    const String email = (*arguments)[0];
    std::u16string message;
    for (size_t i = 1; i < count; ++i)
    {
        message += (*arguments)[i].Units();
        message += String(Protocol::Admin::Account::kWordSeparator).Units();
    }
    const Ref<TolvariCommands> self(this);
    const WeakRef<TolvariCommands> weak(self);
    const String text{std::u16string_view(message)};
    const auto send = [weak, email, text] {
        const Ref<TolvariCommands> commands = weak.Lock();
        if (!IsLive(commands))
            return;
        ZenDeskTicket::SendTicket(email, String(ServiceTexts::kSupportSubject), text, commands, ZenDeskTicket::SentHandler::From([weak](bool success, String answer) {
                                      if (const Ref<TolvariCommands> live = weak.Lock(); IsLive(live))
                                          live->TicketResult(success, answer);
                                  }));
    };
    // The help desk calls back only after a fetch of its locales: once they are known the ticket
    // goes at once.
    if (ZenDeskTicket::Locales().empty())
        ZenDeskTicket::Init(self, ZenDeskTicket::Completion::From(send));
    else
        send();
    return String(ServiceTexts::kSupportSending);
}

void TolvariCommands::TicketResult(bool success, String text)
{
    Console::Log(String(success ? ServiceTexts::kTicketSucceeded : ServiceTexts::kTicketFailed));
    Console::Log(text.IsNull() ? String("") : text);
}

String TolvariCommands::PaymentDebug(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) != 1 || !AdminFormat::Is((*arguments)[0], ServiceTexts::kFinishWord))
        return String(ServiceTexts::kCommonReply);
    const Ref<Account> account = Account::get_Instance();
    const int64_t playerId = account ? account->playerId : 0;
    if (playerId == 0)
        return String(ServiceTexts::kCommonReply);
    PurchaseDelegate::FinishPendingPurchases();
    return AdminFormat::Concat({String(ServiceTexts::kFinishingPrefix), AdminFormat::Number(playerId)});
}

String TolvariCommands::EmitEvent(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) != 2)
        return String("");
    const int32_t count = AdminFormat::Strict((*arguments)[1]);
    const String kind = (*arguments)[0];
    if (AdminFormat::Is(kind, ServiceTexts::kSampleWord))
        for (int32_t i = 0; i < count; ++i)
        {
            const SampleCustomEvent event(Numbered(ServiceTexts::kSamplePrefix, i).ToUTF8(), Numbered("", i, ServiceTexts::kSampleSuffix).ToUTF8(),
                                          int64_t(i) + ServiceTexts::kSampleNumberBase);
            AnalyticsTracker::get_Instance()->TrackEvent(ServiceTexts::kSampleRequestNumber, event, false);
        }
    else if (AdminFormat::Is(kind, ServiceTexts::kTutorialWord))
        for (int32_t i = 0; i < count; ++i)
        {
            const TutorialEvent event(ServiceTexts::kTutorialName, ServiceTexts::kTutorialId, false, Numbered(ServiceTexts::kTutorialStatePrefix, i).ToUTF8(),
                                      int32_t(int64_t(i) + ServiceTexts::kTutorialNumberBase));
            AnalyticsTracker::get_Instance()->TrackEvent(ServiceTexts::kTutorialRequestNumber, event, false);
        }
    else if (AdminFormat::Is(kind, ServiceTexts::kCustomWord))
        for (int32_t i = 0; i < count; ++i)
            CustomEvent(String(ServiceTexts::kSamplePrefix))
                .Category(String(ServiceTexts::kCustomCategory))
                .Subcategory(String(ServiceTexts::kCustomSubcategory))
                .Value(String(ServiceTexts::kCustomValue))
                .Send();
    return String("");
}

String TolvariCommands::ApptentiveDebug(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return String(ServiceTexts::kCommonReply);
    const String word = (*arguments)[0];
    if (AdminFormat::Is(word, ServiceTexts::kInitializedWord))
        return String(std::string(ServiceTexts::kFeedbackInitializedLabel) + (ApptentiveTolvari::IsApptentiveInitialized() ? ServiceTexts::kYes : ServiceTexts::kNo));
    if (AdminFormat::Is(word, ServiceTexts::kEngageWord) && count >= 2)
    {
        ApptentiveTolvari::Engage((*arguments)[1]);
        return String(ServiceTexts::kCommonReply);
    }
    if (AdminFormat::Is(word, ServiceTexts::kMessageCenterWord))
        return String(std::string(ServiceTexts::kMessageCenterLabel) + (ApptentiveTolvari::ShowMessageCenter() ? ServiceTexts::kShown : ServiceTexts::kNotShown));
    return String(ServiceTexts::kCommonReply);
}

String TolvariCommands::ShowAchievementsOverlay(const ConsoleArguments&)
{
    CloudOnceDelegate::showAchievementsOverlay();
    return String("");
}

String TolvariCommands::CrashlyticsTest(const ConsoleArguments& arguments)
{
    Console::Log(String(ServiceTexts::kCrashTestLine));
    if (AdminFormat::Count(arguments) == 0)
        return String("");
    const String word = (*arguments)[0];
    if (AdminFormat::Is(word, ServiceTexts::kCrashWord))
    {
        Console::Log(String(ServiceTexts::kCrashLine));
        CrashReporter::TestCrash();
    }
    else if (AdminFormat::Is(word, ServiceTexts::kExceptionWord))
    {
        Console::Log(String(ServiceTexts::kExceptionLine));
        ScriptRuntime::ThrowCorlibException("Exception", ServiceTexts::kTestExceptionMessage);
    }
    else if (AdminFormat::Is(word, ServiceTexts::kInitializedWord))
        Console::Log(AdminFormat::Texts(ServiceTexts::kCrashInitializedFormat, {String(CrashlyticsInit::IsSDKInitialized() ? ServiceTexts::kYes : ServiceTexts::kNo)}));
    return String("");
}

String TolvariCommands::SetSteamDebugPurchase(const ConsoleArguments&) { return String(ServiceTexts::kSteamDebugPurchase); }
}
