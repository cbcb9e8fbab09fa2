#pragma once
// The social network played by a test: it holds each sign-in and graph query until the test
// answers it (or answers at once with what the test set), and counts what was asked. Install it
// with Install(); SocialSignIn::Sdk::Reset() forgets it.

#include "Platform/SocialSignIn/SocialSignIn.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
class SocialSignInFake final : public SocialSignIn::Backend
{
public:
    // Answers at once: a sign-in with this token (none: cancelled), a graph query with the name.
    bool answerAtOnce = true;
    std::optional<SocialSignIn::AccessToken> grant;
    std::string graphError;    // non-empty: every graph query fails with it
    std::string name = "Sam Social";

    std::vector<std::vector<std::string>> signIns; // the permissions of each sign-in, in order
    std::vector<std::string> graphQueries;

    void Install()
    {
        SocialSignIn::Sdk::Get().Init();
        SocialSignIn::Sdk::Get().SetBackend(this);
    }
    // Signs a user in without a sign-in call (a session the SDK restored).
    static void SignedIn(const std::string& userId, const std::string& token = "social-token")
    {
        SocialSignIn::Sdk::Get().SetCurrentAccessToken(SocialSignIn::AccessToken{token, userId, {"email", "public_profile"}});
    }

    void SignIn(const std::vector<std::string>& permissions,
                std::function<void(std::optional<SocialSignIn::AccessToken>)> done) override
    {
        signIns.push_back(permissions);
        if (answerAtOnce)
            done(grant);
        else
            m_HeldSignIns.push_back(std::move(done));
    }
    void Graph(const std::string& query, const SocialSignIn::AccessToken&, SocialSignIn::GraphCallback done) override
    {
        graphQueries.push_back(query);
        if (answerAtOnce)
            AnswerGraph(done);
        else
            m_HeldGraphs.push_back(std::move(done));
    }
    // Answers the oldest held sign-in or graph query with the current settings.
    void ReleaseSignIn()
    {
        auto done = std::move(m_HeldSignIns.front());
        m_HeldSignIns.pop_front();
        done(grant);
    }
    void ReleaseGraph()
    {
        auto done = std::move(m_HeldGraphs.front());
        m_HeldGraphs.pop_front();
        AnswerGraph(done);
    }
    size_t HeldGraphs() const { return m_HeldGraphs.size(); }

private:
    void AnswerGraph(const SocialSignIn::GraphCallback& done)
    {
        if (!graphError.empty())
            done(graphError, std::string());
        else
            done(std::string(), "{\"id\":\"" + (SocialSignIn::Sdk::Get().CurrentAccessToken()
                                                     ? SocialSignIn::Sdk::Get().CurrentAccessToken()->userId
                                                     : std::string()) +
                                    "\",\"name\":\"" + name + "\"}");
    }
    std::deque<std::function<void(std::optional<SocialSignIn::AccessToken>)>> m_HeldSignIns;
    std::deque<SocialSignIn::GraphCallback> m_HeldGraphs;
};
}
