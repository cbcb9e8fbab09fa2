#pragma once
// Process-wide settings of the loading system, read when a transfer starts.
//
// The default time-out is the loading system's 60 seconds: a connect that takes longer, or a
// transfer that moves no byte for that long, fails with kURLErrorTimedOut. Peer and host
// verification of HTTPS servers are always on; additionalTrustAnchorsFile adds PEM roots to the
// system's store (a device with an installed root profile), it never turns checking off.

#include <string>

struct URLLoadingSettings
{
    double timeoutSeconds = 60.0; // idle and connect time-out of a request that sets none
    std::string additionalTrustAnchorsFile; // PEM file of extra roots; empty for the system store only
};

URLLoadingSettings GetURLLoadingSettings();
void SetURLLoadingSettings(const URLLoadingSettings& settings);
