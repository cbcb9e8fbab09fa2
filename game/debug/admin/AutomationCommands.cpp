// The admin commands that reach the automation runner: run one test by name, and answer queries
// for the runner's logs, link details and results.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/LinkText.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/AutomationProtocol.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
namespace LinkTexts = Protocol::Admin::AutomationLink;
using ScriptRuntime::String;

template <class Words>
bool IsAutomationQuery(const std::u16string& word, const Words& words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* candidate) { return word == String(candidate).Units(); });
}

bool HoldsTest(const std::vector<std::string>& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }
}

String TolvariCommands::RunTest(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return String(LinkTexts::kUsagePrefix + OwnHelp("RunTest").ToUTF8());
    const Ref<Arbiter> arbiter = AutomationMaster::get_StaticSelf() ? Arbiter::Instance() : Ref<Arbiter>();
    if (!arbiter)
        return String(LinkTexts::kNoAutomation);
    const std::string name = AdminFormat::Checked(arguments, 0).ToUTF8();
    arbiter->ReceiveMessage(LinkText::Fill(Protocol::Automation::kRunTestFormat, {name}), true);
    return String(LinkTexts::kStarted);
}

String TolvariCommands::ReturnAutomationRequest(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return String(LinkTexts::kUsagePrefix + OwnHelp("ReturnAutomationRequest").ToUTF8());
    if (!AutomationMaster::get_StaticSelf())
        return String(LinkTexts::kNoAutomation);
    const std::u16string query = AdminFormat::Lowered(AdminFormat::Checked(arguments, 0));
    if (IsAutomationQuery(query, LinkTexts::kLogKeywords))
    {
        if (AdminFormat::Count(arguments) < 2)
            return String(LinkTexts::kNeedsCount);
        return String(AutoConsole::ReturnLatestLogs(AdminFormat::Strict(AdminFormat::Arg(arguments, 1))));
    }
    if (IsAutomationQuery(query, LinkTexts::kDetailsKeywords))
    {
        const Ref<Arbiter> arbiter = Arbiter::Instance();
        return String(arbiter ? arbiter->ReturnDetails() : std::string());
    }
    if (!IsAutomationQuery(query, LinkTexts::kResultsKeywords))
        return String(LinkTexts::kNoSuchQuery);
    BatchContext& run = *AutomationState().TestRunContext;
    std::string answer;
    for (const std::string& name : run.get_completedTests())
    {
        const char* status = HoldsTest(run.passes.tests, name)    ? LinkTexts::kPassedText
                             : HoldsTest(run.skipped.tests, name) ? LinkTexts::kSkippedText
                             : HoldsTest(run.ignored.tests, name) ? LinkTexts::kIgnoredText
                                                              : LinkTexts::kFailedText;
        answer += LinkText::Fill(LinkTexts::kResultLineFormat, {name, status});
    }
    return String(answer);
}
}
