#pragma once
// The crash-log service on 127.0.0.1 for the client's tests (cpp-httplib, an ephemeral port): it
// serves the configuration at the client's own address and takes the posted reports, using the
// client's texts. The default configuration points the posts back at this server.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CrashLogServiceDouble
{
public:
    CrashLogServiceDouble();
    ~CrashLogServiceDouble();

    // "http://127.0.0.1:<port>": the client's configuration base.
    std::string Base() const;
    // The configuration answer's body; the default names this server's post address and the three
    // settings as texts.
    void SetConfigBody(const std::string& body);
    std::string DefaultConfigBody() const;

    struct Post
    {
        std::string path, body, contentType, accept;
    };
    int ConfigRequests() const;
    std::vector<Post> Posts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
