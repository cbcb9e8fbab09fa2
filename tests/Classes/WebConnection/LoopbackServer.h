#pragma once
// A loopback HTTP and HTTPS server for the web tests and benchmarks, on 127.0.0.1 with ephemeral
// ports. The HTTPS side uses a throw-away certificate for "localhost" made when the server starts.
//
// Routes (both servers):
//   /hello                 200 "hello" (octet-stream)
//   /text                  200 a repetitive text/plain body (compressed when the client allows)
//   /echo                  any method: the body back; X-Echo-Method, X-Echo-Content-Length and
//                          X-Echo-Content-Type ("absent" when none), X-Echo-Query, and every
//                          X-Test-* header back
//   /status/<code>         that status, body "status <code>"
//   /redirect/<code>       <code> with Location "/hello" and a body
//   /relative-redirect     302 with Location "hello" (relative to the path)
//   /redirect-to-file      302 with Location "file:///etc/hostname"
//   /chain/<n>             302 to /chain/<n-1>; /chain/0 answers 200 "end"
//   /auth                  basic auth "user" / "pa ss": 200 "secret", else 401 with a challenge
//   /guarded-redirect?to=<url>  basic auth as /auth, then 302 with Location <url>
//   /redirect-away?to=<url>     302 with Location <url>
//   /digest                digest auth (MD5, qop auth, realm "korvo") "user" / "pa ss": 200
//                          "digest secret", else 401 with a challenge
//   /fickle-auth           401 offering Digest, then Basic, then Digest ... (one counter per server)
//   /duplicate-headers     "X-Dup: a" and "x-dup: b"
//   /slow                  5 chunks "tick" 20 ms apart
//   /stall                 headers and "x", then one "." every 20 ms until the client leaves or
//                          the server stops (at most 5 s)
//   /silent                headers, then nothing until the client leaves or the server stops
//   /large?size=<n>        n bytes, byte i = i % 251, with Content-Length
//   /false-length          Content-Length 4000000000, then 10 bytes and the connection closes
//   /held                  headers, then "tick" five times once the test calls ReleaseHeld()
//                          (each request waits for its own release; at most 10 s)
//   POST /raw-echo         the body back as it arrived, X-Echo-Content-Type and
//                          X-Echo-Content-Length; a multipart body as the server's parser reads it:
//                          "name|filename|type|size\n" and the content, then "\n", per part, and
//                          X-Echo-Parts with their count
//   /held-status/<code>?size=<n>  that status at once, then n bytes (default 262144; byte i =
//                          i % 251) in 4 KB chunks once the test calls ReleaseHeld() (as /held)
//   PATCH /echo            as /echo
//                          /echo also answers X-Echo-Korvo-Version: every X-Korvo-Version value the
//                          request carried, joined by "|" ("absent" when none)
//   /blob/<name>?slice=<n>&pause=<ms>&length=<0|1>&hold=<0|1>
//                          the bytes ServeBlob registered under <name>, in slices of n bytes (default
//                          64 KB) with a pause before each slice after the first; length=0 sends no
//                          Content-Length; hold=1 keeps the last slice back until ReleaseHeld()
//                          (at most 10 s). 404 for an unknown name.
// Every request is logged (RequestLog) before it is answered.

#include <memory>
#include <string>
#include <vector>

class LoopbackServer
{
public:
    LoopbackServer();
    ~LoopbackServer();

    std::string HttpURL(const std::string& path) const;
    std::string HttpsURL(const std::string& path) const; // https://localhost:port
    std::string HttpsByAddressURL(const std::string& path) const; // https://127.0.0.1:port, a host the certificate does not name
    const std::string& CertificateFile() const;
    int HttpPort() const;

    // Lets the oldest waiting /held request send its body (or /blob request its last slice).
    void ReleaseHeld();
    // Registers (or replaces) the body of /blob/<name>.
    void ServeBlob(const std::string& name, const std::string& bytes);
    // Requests of both servers, since the last ClearRequestLog, whose path is `path`.
    int CountRequests(const std::string& path) const;

    struct LoggedRequest
    {
        bool https;
        std::string path;
        bool hasAuthorization;
    };
    // The requests both servers received since the last ClearRequestLog, oldest first.
    std::vector<LoggedRequest> RequestLog() const;
    void ClearRequestLog();

    // A loopback port with nothing listening.
    static int RefusedPort();

    // One server for the whole test program, started on first use.
    static LoopbackServer& Shared();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
