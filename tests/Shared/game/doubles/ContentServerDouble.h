#pragma once
// A loopback content server for the bundle tests, on cpp-httplib at 127.0.0.1 with a port of its
// own: GET <any prefix>/<name> answers the file <name> of the served folder (the bundle URL layout
// ends in the bundle's name), 404 for a file it does not have. It counts the requests of each path.
//
// Controls, per bundle name: fail the next N requests (500), close the next N connections before
// any header, serve damaged bytes (the second half of the file scrambled, its length kept), answer 404; and, for every request,
// a throttle of the body in bytes per second, or a hold until Release.

#include <memory>
#include <string>

namespace GameTests
{
class ContentServerDouble
{
public:
    explicit ContentServerDouble(std::string folder);
    ~ContentServerDouble();
    ContentServerDouble(const ContentServerDouble&) = delete;
    ContentServerDouble& operator=(const ContentServerDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    const std::string& Folder() const;

    void FailNext(const std::string& name, int times, int status = 500);
    void CloseNext(const std::string& name, int times);
    void Damage(const std::string& name, bool damaged = true);
    void Missing(const std::string& name, bool missing = true);
    void Throttle(int bytesPerSecond); // 0: no throttle
    // Holds every answer until Release(false) lets them all go.
    void Hold(bool hold);

    // Requests whose path ends in "/<name>" (connections closed early count too).
    int Requests(const std::string& name) const;
    int TotalRequests() const;
    void ClearCounts();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
