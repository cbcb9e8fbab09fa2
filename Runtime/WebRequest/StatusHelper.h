#pragma once
// StatusHelper: the response status, written by the connection's worker thread and read by the
// main thread. ResponseHelper pairs it with the response headers.

#include "Runtime/WebRequest/HeaderHelper.h"

#include <atomic>

class StatusHelper
{
public:
    enum
    {
        kFirstErrorCode = 400,
        kFirstRedirectCode = 300,
        kLastRedirectCode = 307,
    };

    virtual ~StatusHelper() = default;
    virtual int GetStatusCode() const { return m_StatusCode.load(std::memory_order_acquire); }
    virtual void SetStatusCode(int code) { m_StatusCode.store(code, std::memory_order_release); }
    virtual bool IsError() const { return GetStatusCode() >= kFirstErrorCode; }
    virtual bool IsComplete() const
    {
        const int code = GetStatusCode();
        return !IsRedirect() && code != 100 && code != 101;
    }
    // 300 to 307, except 304 (not modified) and 306 (unused).
    virtual bool IsRedirect() const
    {
        const int code = GetStatusCode();
        return code >= kFirstRedirectCode && code <= kLastRedirectCode && code != 304 && code != 306;
    }

private:
    std::atomic<int> m_StatusCode{0};
};

struct ResponseHelper
{
    StatusHelper* status = nullptr;
    HeaderHelper* headers = nullptr;
};
