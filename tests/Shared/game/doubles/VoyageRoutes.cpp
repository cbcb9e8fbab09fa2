#include "tests/Shared/game/doubles/VoyageRoutes.h"

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/VoyageProtocol.h"

namespace GameTests
{
namespace Key = Game::Protocol::Voyage;
namespace Path = Game::Protocol::VoyageRequest;
namespace Response = Game::Protocol::Response;

namespace
{
std::string VoyageMember(const char* key) { return std::string("\"") + key + "\":"; }
std::string VoyageText(const std::string& text) { return "\"" + text + "\""; }
}

VoyageRoutes::VoyageRoutes(GameServerDouble& server, int voyageId, bool open) : m_Server(server), m_VoyageId(voyageId), m_Open(open)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}}, m_Open);
}

std::vector<std::pair<std::string, std::string>> VoyageRoutes::Routes()
{
    return {{"GET", Path::kDescribePath},         {"POST", Path::kStartPath},       {"POST", Path::kRefreshPath},
            {"GET", Path::kSummaryPath},          {"POST", Path::kRevivePath},      {"POST", Path::kRecallPath},
            {"POST", Path::kSpeedupPath},         {"POST", Path::kAbandonPath},     {"POST", Path::kCompletePath},
            {"POST", Path::kCompleteAsFailedPath}, {"POST", Path::kRegenerateNarrativePath}, {"POST", Path::kClaimPath},
            {"POST", Path::kResolveDilemmaPath},  {"POST", Path::kFastForwardPath}, {"POST", Path::kQueueDilemmaPath},
            {"POST", Path::kChangeHpPath},        {"POST", Path::kFirstLeavePath}};
}

std::string VoyageRoutes::StateName(int state)
{
#define KORVO_VOYAGE_STATE_CASE(member, value, text) \
    if (state == value)                              \
        return text;
    KORVO_VOYAGE_STATES(KORVO_VOYAGE_STATE_CASE)
#undef KORVO_VOYAGE_STATE_CASE
    return std::to_string(state);
}

std::string VoyageRoutes::DilemmaStateName(int state)
{
#define KORVO_DILEMMA_STATE_CASE(member, value, text) \
    if (state == value)                               \
        return text;
    KORVO_DILEMMA_STATES(KORVO_DILEMMA_STATE_CASE)
#undef KORVO_DILEMMA_STATE_CASE
    return std::to_string(state);
}

void VoyageRoutes::Polls(const std::vector<Poll>& polls)
{
    std::vector<GameServerDouble::Reply> replies;
    for (const Poll& poll : polls)
    {
        GameServerDouble::Reply reply;
        reply.status = poll.status;
        reply.body = poll.status >= 400 ? std::string(R"({"error":"refused"})") : PollBody(poll);
        reply.delayMs = poll.delayMs;
        reply.hold = poll.hold;
        replies.push_back(std::move(reply));
    }
    Script(Path::kRefreshPath, std::move(replies));
}

void VoyageRoutes::Script(const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    for (const auto& [method, routePath] : Routes())
        if (routePath == path)
            m_Server.Route(method, path, std::move(replies), m_Open);
}

std::string VoyageRoutes::Entry(const std::string& encounterType, const std::string& text, const std::string& more)
{
    return "{" + VoyageMember(Key::kEncounterType) + VoyageText(encounterType) + "," + VoyageMember(Key::kText) + VoyageText(text) +
           (more.empty() ? "" : ",") + more + "}";
}

std::string VoyageRoutes::Voyage(int state, int hp, const std::string& more)
{
    return VoyageMember(Key::kState) + VoyageText(StateName(state)) + "," + VoyageMember(Key::kHp) + std::to_string(hp) + (more.empty() ? "" : ",") + more;
}

std::string VoyageRoutes::WithDilemma(int dilemmaId)
{
    const std::string option = "{" + VoyageMember(Key::kOption) + VoyageText("Hail them") + "," + VoyageMember(Key::kSkill) + VoyageText("Leadership") + "}";
    return VoyageMember(Key::kDilemma) + "{" + VoyageMember(Key::kId) + std::to_string(dilemmaId) + "," + VoyageMember(Key::kState) +
           VoyageText(DilemmaStateName(0)) + "," + VoyageMember(Key::kResolutions) + "[" + option + "," + option + "]}";
}

std::string VoyageRoutes::PollBody(const Poll& poll) const
{
    std::string entries;
    for (size_t i = 0; i < poll.entries.size(); ++i)
        entries += (i > 0 ? "," : "") + poll.entries[i];
    const std::string log = GameServerDouble::PlainReply(VoyageMember(Key::kEvents) + "[" + entries + "]");
    if (poll.voyageMembers.empty())
        return log;
    const std::string update = "{" + VoyageMember(Response::kActionMember) + VoyageText(Response::kUpdateAction) + "," +
                               VoyageMember(Game::Protocol::ObjectType::kVoyage) + "{" + VoyageMember(Response::kIdMember) + std::to_string(m_VoyageId) +
                               "," + poll.voyageMembers + "}}";
    return "[" + update + "," + log + "]";
}
}
