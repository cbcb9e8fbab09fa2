#pragma once
// A loopback help desk on cpp-httplib at 127.0.0.1 with a port of its own: GET /locales serves the
// locale list it was given (the game's locale-list form, Protocol::HelpDesk), POST /tickets takes a
// ticket. A ticket is accepted (201, a small JSON answer) only with basic authentication of the
// expected e-mail and credential suffix, the JSON content type and a body that parses as the
// request form with its three custom fields; otherwise 401 or 400 with the reason. Every request
// is recorded before it is answered.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class HelpDeskServerDouble
{
public:
    struct Request
    {
        std::string method, path, body, authorization, contentType;
        int status = 0;
    };

    // The credential it accepts: Base64 of the ASCII e-mail (other characters as '?') and suffix.
    HelpDeskServerDouble(std::string expectedEmail, std::string expectedSuffix);
    ~HelpDeskServerDouble();
    HelpDeskServerDouble(const HelpDeskServerDouble&) = delete;
    HelpDeskServerDouble& operator=(const HelpDeskServerDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    void ServeLocales(std::string body, int status = 200);
    std::vector<Request> Requests() const;
    size_t Count() const;

    static constexpr const char* kLocalesPath = "/locales";
    static constexpr const char* kTicketsPath = "/tickets";
    static constexpr const char* kAcceptedAnswer = "{\"request\":{\"id\":1}}";

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
