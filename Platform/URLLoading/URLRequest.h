#pragma once
// URLRequest: what a connection sends. No cache policy: nothing is cached. The time-out is the
// loading system's default (URLLoadingSettings) unless a request sets its own.

#include "Platform/URLLoading/URL.h"
#include "Platform/URLLoading/URLHeaderFields.h"

#include <cstdint>
#include <vector>

struct URLRequest
{
    URL url;
    std::string method = "GET";
    URLHeaderFields headers; // names compare without regard to case; Set replaces
    std::vector<uint8_t> body; // sent when not empty
    double timeoutSeconds = 0; // idle and connect time-out; 0 takes the default
};
