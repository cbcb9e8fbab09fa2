#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace GameTests
{
namespace OAuth = Game::Protocol::OAuth;

namespace
{
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Path(const char* relative) { return std::string("/") + relative; }

std::vector<std::string> Names(const TextPairs& pairs)
{
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    return names;
}
}

struct AccountServiceDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string clientId;
    mutable std::mutex mutex;
    Failure nextFailure = Failure::None;
    int addressTaken = 0;
    std::vector<User> users;
    std::vector<Call> calls;
    int issued = 0;

    std::string GrantReply(User& user)
    {
        ++issued;
        user.accessToken = "acc-" + std::to_string(user.id) + "-" + std::to_string(issued);
        user.refreshToken = "ref-" + std::to_string(user.id) + "-" + std::to_string(issued);
        return std::string("{") + Quoted(OAuth::kAccessTokenMember) + ":" + Quoted(user.accessToken) + "," +
               Quoted(OAuth::kRefreshTokenMember) + ":" + Quoted(user.refreshToken) + "," + Quoted(OAuth::kLifetimeMember) +
               ":" + std::to_string(kLifetimeMs) + "}";
    }
    static std::string Error(const char* what) { return std::string("{") + Quoted(OAuth::kErrorMember) + ":" + Quoted(what) + "}"; }
    std::string UserReply(const User& user) const
    {
        return std::string("{") + Quoted(OAuth::kUserIdMember) + ":" + std::to_string(user.id) + "," + Quoted(OAuth::kEmailMember) +
               ":" + Quoted(user.email) + "," + Quoted(OAuth::kUserNameMember) + ":" + Quoted(user.userName) + "," +
               Quoted(OAuth::kText1Member) + ":" + Quoted(user.text1) + "," + Quoted(OAuth::kText2Member) + ":" +
               Quoted(user.text2) + "}";
    }
    User& NewUser(const std::string& userName, const std::string& password)
    {
        User& user = users.emplace_back();
        user.id = int(users.size()) + 1000;
        user.userName = userName;
        user.password = password;
        std::string email = OAuth::kGuestEmailPattern;
        email.replace(email.find("{0}"), 3, std::to_string(user.id));
        user.email = userName.empty() ? email : userName;
        return user;
    }
    User* UserOfToken(const std::string& authorization)
    {
        for (User& user : users)
        {
            std::string expected = Game::Protocol::Request::kAuthorizationPattern;
            expected.replace(expected.find("{0}"), 3, user.accessToken);
            if (!user.accessToken.empty() && authorization == expected)
                return &user;
        }
        return nullptr;
    }

    // Status and body of one request.
    std::pair<int, std::string> Answer(const httplib::Request& req, const TextPairs& form)
    {
        const std::vector<std::string> names = Names(form);
        bool found = false;
        if (req.method == "POST" && req.path == Path(OAuth::kUsersPath))
        {
            std::string expected = Game::Protocol::Request::kAuthorizationPattern;
            std::string credential = OAuth::kCredentialPattern;
            credential.replace(credential.find("{0}"), 3, clientId);
            expected.replace(expected.find("{0}"), 3, DoubleBase64(credential));
            if (req.get_header_value(OAuth::kAuthorizationHeader) != expected)
                return {401, Error("invalid_client")};
            if (names == std::vector<std::string>{OAuth::kPlaceholderField} && form[0].second.empty())
                return {200, GrantReply(NewUser("", ""))};
            if (names == std::vector<std::string>{OAuth::kUserNameField, OAuth::kPasswordField})
                return {200, GrantReply(NewUser(form[0].second, form[1].second))};
            return {400, Error("invalid_request")};
        }
        if (req.method == "POST" && req.path == Path(OAuth::kTokenPath))
        {
            const std::string grant = FindPair(form, OAuth::kGrantTypeField, &found);
            if (grant == OAuth::kPasswordGrant &&
                names == std::vector<std::string>{OAuth::kGrantTypeField, OAuth::kUserNameField, OAuth::kPasswordField, OAuth::kClientIdField} &&
                form[3].second == clientId)
            {
                for (User& user : users)
                    if (!user.userName.empty() && user.userName == form[1].second && user.password == form[2].second)
                        return {200, GrantReply(user)};
                return {400, Error("invalid_grant")};
            }
            if (grant == OAuth::kProviderGrant &&
                names == std::vector<std::string>{OAuth::kGrantTypeField, OAuth::kProviderField, OAuth::kProviderTokenField,
                                                  OAuth::kProviderUserIdField, OAuth::kClientIdField} &&
                form[4].second == clientId)
                return {200, GrantReply(NewUser(form[1].second + ":" + form[3].second, ""))};
            if (grant == OAuth::kRefreshGrant && names == std::vector<std::string>{OAuth::kGrantTypeField, OAuth::kRefreshTokenField})
            {
                for (User& user : users)
                    if (!user.refreshToken.empty() && user.refreshToken == form[1].second)
                        return {200, GrantReply(user)};
                return {400, Error("invalid_grant")};
            }
            return {400, Error("invalid_request")};
        }
        // The heartbeat is not identity: logged, never authenticated.
        if (req.method == "POST" && req.path.rfind(Game::Protocol::Notification::kHeartbeatPath, 0) == 0)
            return {200, "{}"};
        if (req.path == Path(OAuth::kUsersPath) && req.method == "GET")
        {
            const User* user = UserOfToken(req.get_header_value(OAuth::kAuthorizationHeader));
            return user ? std::pair<int, std::string>{200, UserReply(*user)} : std::pair<int, std::string>{401, Error("invalid_token")};
        }
        if (req.path == Path(OAuth::kUserUpdatePath) && req.method == "POST")
        {
            User* user = UserOfToken(req.get_header_value(OAuth::kAuthorizationHeader));
            if (!user)
                return {401, Error("invalid_token")};
            const std::vector<std::pair<std::string, std::string>> pairs = DecodePairs(req.body);
            const bool setsEmail = std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.first == OAuth::kEmailMember; });
            if (setsEmail && addressTaken > 0)
            {
                --addressTaken;
                return {422, std::string("{") + Quoted(OAuth::kEmailMember) + ":[" + Quoted(kAddressTaken) + "]}"};
            }
            for (const auto& [name, value] : pairs)
            {
                if (name == OAuth::kText1Member)
                    user->text1 = value;
                else if (name == OAuth::kText2Member)
                    user->text2 = value;
                else if (name == OAuth::kEmailMember)
                    user->email = user->userName = value; // the address is the account's sign-in name
                else if (name == OAuth::kPasswordField)
                    user->password = value;
            }
            return {200, UserReply(*user)};
        }
        return {404, Error("not_found")};
    }

    void Handle(const httplib::Request& req, httplib::Response& res)
    {
        Call call;
        call.method = req.method;
        call.path = req.path;
        for (const auto& [name, value] : req.headers)
            call.headers[name] = value;
        call.body = req.body;
        if (req.get_header_value("Content-Type") == "application/x-www-form-urlencoded" && req.path != Path(OAuth::kUserUpdatePath))
            call.form = DecodePairs(req.body);

        std::lock_guard<std::mutex> lock(mutex);
        std::pair<int, std::string> answer;
        const Failure failure = nextFailure;
        nextFailure = Failure::None;
        switch (failure)
        {
        case Failure::None: answer = Answer(req, call.form); break;
        case Failure::ErrorMemberWith200: answer = {200, Error("temporarily_unavailable")}; break;
        case Failure::UnauthorizedJson: answer = {401, Error("unauthorized_client")}; break;
        case Failure::EmptyBody: answer = {200, ""}; break;
        case Failure::Html: answer = {200, "<html><body>Bad gateway</body></html>"}; break;
        case Failure::ServerError: answer = {500, Error("server_error")}; break;
        }
        call.status = answer.first;
        calls.push_back(call);
        res.status = answer.first;
        res.set_content(answer.second, failure == Failure::Html ? "text/html" : "application/json");
    }
};

AccountServiceDouble::AccountServiceDouble(std::string clientId) : m_Impl(new Impl())
{
    m_Impl->clientId = std::move(clientId);
    m_Impl->server.new_task_queue = [] { return new httplib::ThreadPool(4); };
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { m_Impl->Handle(req, res); };
    m_Impl->server.Get(".*", handler);
    m_Impl->server.Post(".*", handler);
    m_Impl->server.set_keep_alive_max_count(1);
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AccountServiceDouble::~AccountServiceDouble()
{
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string AccountServiceDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }
const std::string& AccountServiceDouble::ClientId() const { return m_Impl->clientId; }

void AccountServiceDouble::FailNext(Failure failure)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->nextFailure = failure;
}

void AccountServiceDouble::AnswerAddressTaken(int times)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->addressTaken = times;
}

void AccountServiceDouble::AddUser(const std::string& userName, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->NewUser(userName, password);
}

std::vector<AccountServiceDouble::User> AccountServiceDouble::Users() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->users;
}

std::vector<AccountServiceDouble::Call> AccountServiceDouble::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->calls;
}

void AccountServiceDouble::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->calls.clear();
}
}
