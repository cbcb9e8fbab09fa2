#pragma once
// The advertising-identifier request: listeners wait in a list (guarded by the handler's mutex) and
// are called, on the requesting thread with the mutex held, with (identifier, tracking enabled,
// error text). On this platform the identifier is fetched afresh for every request, which completes
// before RequestAdsIdAsync returns.

#include "Runtime/Threads/Mutex.h"

#include <string>
#include <vector>

class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() {}
    virtual void OnAdsIdRequestDone(const std::string& advertisingId, bool trackingEnabled,
                                    const std::string& errorText) = 0;
};

class AdsIdHandler
{
public:
    // True while the status flag is clear (always, here).
    bool RequestAdsIdAsync(IAdsIdListener* listener);
    // Reads the identifier (empty when absent) and the tracking flag; does not mark them cached.
    bool FetchAdsId();
    // Not cached, or cached more than 120 seconds ago (which clears the cached flag).
    bool IsCachedAdsIdExpired();

private:
    std::string m_AdvertisingId;
    bool m_TrackingEnabled = false;
    std::string m_ErrorText;
    float m_FetchTime = 0.0f;
    bool m_Cached = false;
    bool m_StatusFlag = false; // nothing sets it on this platform
    std::vector<int> m_Unused;
    std::vector<IAdsIdListener*> m_Listeners;
    Mutex m_ListenersMutex;
};

AdsIdHandler& GetAdsIdHandler();
