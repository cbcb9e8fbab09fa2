#pragma once
// TestRailsAPIClient: a small synchronous client of the test-case server. Every request carries
// Basic authorization and blocks the calling thread until the server answers. The user name, the
// password and the server address are settings injected at run time (the environment by default).

#include <cstdint>
#include <string>

namespace Game
{
struct TestCaseSettings
{
    std::string user;
    std::string password;
    std::string serverAddress;
};

class TestRailsAPIClient
{
public:
    // The settings every new client takes; read from the environment on first use.
    static TestCaseSettings& Settings();

    explicit TestRailsAPIClient(const std::string& serverAddress);

    std::string SendPost(const std::string& uri, const std::string& data);
    // The answer's body; a failed request with a response logs its status and body. No response
    // (no connection) gives the empty text and no log line.
    std::string SendRequest(const std::string& method, const std::string& uri, const std::string& data);
    // The case's title, or the missing-title text.
    std::string GetTestName(int32_t caseId);
    // The title between the markers of an answer, or the missing-title text.
    static std::string TitleOf(const std::string& answer);

    std::string User;
    const std::string& get_ApiBase() const { return m_ApiBase; }

    static std::string Base64(const std::string& bytes);

private:
    std::string m_Password;
    std::string m_ApiBase;
};
}
