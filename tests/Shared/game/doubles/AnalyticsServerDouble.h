#pragma once
// A loopback analytics server on cpp-httplib at 127.0.0.1 with a port of its own. It takes every
// POST under any path and records it (path, query, headers, body) before it answers; the answer
// is 200 "ok", or the status set with AnswerWith, or nothing at all while Silent holds (the
// connection stays open until the test lifts it or the server stops, at most 10 s).
//
// Its reader decodes a batch body as the analytics server does: a JSON array of objects, whose
// text members it returns with every escape restored.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class AnalyticsServerDouble
{
public:
    struct Request
    {
        std::string method, path, query, body;
        std::vector<std::pair<std::string, std::string>> headers;
        // How many headers of the name (compared ignoring case), and the first one's value.
        int HeaderCount(const std::string& name) const;
        std::string Header(const std::string& name) const;
    };

    AnalyticsServerDouble();
    ~AnalyticsServerDouble();
    AnalyticsServerDouble(const AnalyticsServerDouble&) = delete;
    AnalyticsServerDouble& operator=(const AnalyticsServerDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    void AnswerWith(int status);
    void Silent(bool silent);

    std::vector<Request> Requests() const;
    size_t Count() const;
    // Waits (the test's frames run meanwhile through the pump) until there are that many requests.
    template <class Pump>
    bool WaitFor(size_t count, Pump pump, int rounds = 4000) const
    {
        for (int i = 0; i < rounds && Count() < count; ++i)
            pump();
        return Count() >= count;
    }

    // The body as the server reads it: an array of objects; per element, the text of the member
    // (a number's decimal text, "" when absent). Empty when the body is no array of objects.
    static std::vector<std::string> Members(const std::string& body, const std::string& key);
    // The number of elements of a body that is a JSON array; -1 otherwise.
    static int ElementCount(const std::string& body);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
