// The account and configuration commands built so far: the echoes and the forwarding of console
// lines to the server.
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"

#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::String;
namespace AccountTexts = Protocol::Admin::Account;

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
}
