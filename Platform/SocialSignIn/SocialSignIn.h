#pragma once
// The social sign-in kit: whether a social user is signed in, signing in with read permissions, the
// current access token with its user id and granted permissions, a graph query, signing out and
// initialisation. Linux has no social network SDK: what answers sign-ins and graph queries is a
// backend the owner installs (a test's scripted one); without one a sign-in reports back signed
// out and a graph query reports an error. Answers may come later or at once; callbacks run on the
// caller's thread. Main thread only. Links nothing of the engine.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SocialSignIn
{
struct AccessToken
{
    std::string token; // a credential: never logged
    std::string userId;
    std::vector<std::string> permissions;
};

// (error text, empty on success; the result as JSON text).
using GraphCallback = std::function<void(const std::string& error, const std::string& result)>;
// Called once a sign-in ends, with whether a user is signed in now.
using SignInCallback = std::function<void(bool signedIn)>;

class Backend
{
public:
    virtual ~Backend() = default;
    // Ends with the granted token, or none (cancelled or failed).
    virtual void SignIn(const std::vector<std::string>& permissions,
                        std::function<void(std::optional<AccessToken>)> done) = 0;
    virtual void Graph(const std::string& query, const AccessToken& token, GraphCallback done) = 0;
};

class Sdk
{
public:
    static Sdk& Get();
    // Forgets the session and the backend (a test's end, a new process).
    static void Reset();

    void Init() { m_Initialized = true; }
    bool IsInitialized() const { return m_Initialized; }
    void SetBackend(Backend* backend) { m_Backend = backend; }

    bool IsLoggedIn() const { return m_Token.has_value(); }
    // Null when signed out.
    const AccessToken* CurrentAccessToken() const { return m_Token ? &*m_Token : nullptr; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, SignInCallback done);
    // A GET of the query with the current token; an error without a signed-in user.
    void GraphQuery(const std::string& query, GraphCallback done);
    void LogOut() { m_Token.reset(); }
    // What a backend or a restored session signs in with.
    void SetCurrentAccessToken(std::optional<AccessToken> token) { m_Token = std::move(token); }

private:
    bool m_Initialized = false;
    Backend* m_Backend = nullptr;
    std::optional<AccessToken> m_Token;
    unsigned m_Session = 0; // sign-ins started; an answer to an older one after a reset is dropped
};

// The texts the kit reports with.
inline constexpr char kNoBackendError[] = "no social network on this device";
inline constexpr char kSignedOutError[] = "no signed-in social user";
}
