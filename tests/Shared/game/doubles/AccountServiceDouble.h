#pragma once
// A loopback platform account service for integration tests, on cpp-httplib at 127.0.0.1 with a
// base address of its own. It serves what the account client uses and checks it:
//   POST users        provisions a guest (one empty placeholder field) or a registered user (user
//                     name, password), authenticated by the client in the authorization header;
//   POST token        the password, provider and refresh grants, each with its fields in order;
//   GET users         the user of the raw token in the authorization header;
//   POST users/update a query-string body that sets the user's members (an e-mail becomes the
//                     user's sign-in name too, a password its password: a registered guest signs
//                     in with them).
// Grant replies are {access, refresh, lifetime (milliseconds)}; a request that breaks the rules
// gets 400 or 401 with the error member. A test can script the next reply to fail, and have the
// next registrations refused because their address is taken.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class AccountServiceDouble
{
public:
    enum class Failure
    {
        None,
        ErrorMemberWith200, // {"error":...} with status 200
        UnauthorizedJson,   // 401 with a JSON object
        EmptyBody,          // 200 and nothing
        Html,               // 200 and an HTML page
        ServerError,        // 500 with a JSON object
    };
    struct Call
    {
        std::string method, path;
        std::vector<std::pair<std::string, std::string>> form; // in order
        std::map<std::string, std::string> headers;
        std::string body;
        int status = 0; // what it answered
    };
    struct User
    {
        int id = 0;
        std::string email, userName, password, text1, text2;
        std::string accessToken, refreshToken;
    };

    // Lifetime of the tokens it hands out, in milliseconds.
    static constexpr long long kLifetimeMs = 30LL * 24 * 3600 * 1000;

    explicit AccountServiceDouble(std::string clientId);
    ~AccountServiceDouble();
    AccountServiceDouble(const AccountServiceDouble&) = delete;
    AccountServiceDouble& operator=(const AccountServiceDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    const std::string& ClientId() const;
    // The field error of a registration whose address is taken.
    static constexpr char kAddressTaken[] = "has already been taken";

    // The next reply fails so (then replies are normal again).
    void FailNext(Failure failure);
    // The next `times` updates that set an e-mail are refused with 422 and {"email":[kAddressTaken]},
    // the user left as it was; later ones go through.
    void AnswerAddressTaken(int times);
    // A registered user the password grant accepts.
    void AddUser(const std::string& userName, const std::string& password);
    std::vector<User> Users() const;
    std::vector<Call> Calls() const;
    void ClearCalls();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
