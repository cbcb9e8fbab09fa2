#include "Platform/SocialSignIn/SocialSignIn.h"

namespace SocialSignIn
{
namespace
{
Sdk* s_Sdk = nullptr;
unsigned s_Generation = 0; // bumped by Reset, so an answer owed to a forgotten session is dropped
}

Sdk& Sdk::Get()
{
    if (!s_Sdk)
        s_Sdk = new Sdk();
    return *s_Sdk;
}

void Sdk::Reset()
{
    delete s_Sdk;
    s_Sdk = nullptr;
    ++s_Generation;
}

void Sdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, SignInCallback done)
{
    if (!m_Backend)
    {
        if (done)
            done(IsLoggedIn());
        return;
    }
    const unsigned generation = s_Generation;
    const unsigned session = ++m_Session;
    m_Backend->SignIn(permissions, [generation, session, done](std::optional<AccessToken> token) {
        if (generation != s_Generation || !s_Sdk || s_Sdk->m_Session != session)
            return;
        if (token)
            s_Sdk->m_Token = std::move(token);
        if (done)
            done(s_Sdk->IsLoggedIn());
    });
}

void Sdk::GraphQuery(const std::string& query, GraphCallback done)
{
    if (!done)
        return;
    if (!m_Token)
        return done(kSignedOutError, std::string());
    if (!m_Backend)
        return done(kNoBackendError, std::string());
    const unsigned generation = s_Generation;
    m_Backend->Graph(query, *m_Token, [generation, done](const std::string& error, const std::string& result) {
        if (generation == s_Generation)
            done(error, result);
    });
}
}
