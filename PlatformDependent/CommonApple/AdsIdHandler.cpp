#include "PlatformDependent/CommonApple/AdsIdHandler.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

bool AdsIdHandler::RequestAdsIdAsync(IAdsIdListener* listener)
{
    Mutex::AutoLock lock(m_ListenersMutex);
    if (listener != nullptr)
        m_Listeners.push_back(listener);
    bool fetched = false;
    if (IsCachedAdsIdExpired())
        fetched = FetchAdsId();
    if (m_Cached || fetched)
    {
        for (IAdsIdListener* waiting : m_Listeners)
            waiting->OnAdsIdRequestDone(m_AdvertisingId, m_TrackingEnabled, m_ErrorText);
        m_Listeners.clear();
    }
    return !m_StatusFlag;
}

bool AdsIdHandler::FetchAdsId()
{
    const char* identifier = KorvoAdvertisingIdentifier();
    m_AdvertisingId = identifier != nullptr ? identifier : "";
    m_TrackingEnabled = KorvoAdvertisingTrackingEnabled();
    return true;
}

bool AdsIdHandler::IsCachedAdsIdExpired()
{
    if (!m_Cached)
        return true;
    if (GetTimeSinceStartup() - double(m_FetchTime) > 120.0)
    {
        m_Cached = false;
        return true;
    }
    return false;
}

AdsIdHandler& GetAdsIdHandler()
{
    static AdsIdHandler s_Handler;
    return s_Handler;
}
