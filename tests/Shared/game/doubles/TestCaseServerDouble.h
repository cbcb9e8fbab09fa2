#pragma once
// A loopback test-case server on cpp-httplib at 127.0.0.1, in its own thread (the client blocks
// the caller's thread). POST <api>add_results_for_cases/<run> checks Basic authorization (401 with
// a body when wrong) and records the results (case id, status id, comment); GET <api>get_case/<id>
// answers a body with the case's title between the title markers. Switches make every answer a
// 500 with a body or a 400 with an empty body; a raw case body replaces the title answer. No
// connection at all is the address once the double is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
class TestCaseServerDouble
{
public:
    TestCaseServerDouble(std::string user, std::string password);
    ~TestCaseServerDouble();
    TestCaseServerDouble(const TestCaseServerDouble&) = delete;
    TestCaseServerDouble& operator=(const TestCaseServerDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"

    enum class Mode
    {
        Normal,
        ServerError, // 500 with a body
        EmptyError,  // 400 with an empty body
    };
    void SetMode(Mode mode);
    void SetTitle(int32_t caseId, const std::string& title);
    // The body every case answer gives instead of the title answer.
    void SetRawCaseBody(std::string body);

    struct Result
    {
        int32_t runId = 0;
        int64_t caseId = 0;
        int64_t statusId = 0;
        std::string comment;
    };
    std::vector<Result> Results() const;
    // Requests received, and those whose authorization was right.
    int Requests() const;
    int Authorized() const;
    std::vector<std::string> Paths() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
