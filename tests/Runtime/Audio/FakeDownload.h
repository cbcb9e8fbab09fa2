#pragma once
// A download whose received bytes, progress and security policy the test sets.

#include "Runtime/Export/WWW/WWW.h"

#include <string>
#include <vector>

// A download whose received bytes and progress the test sets.
class FakeDownload : public WWW
{
public:
    explicit FakeDownload(std::string url) : WWW(false, Hash128(), 0), m_Url(std::move(url)) {}
    std::vector<uint8_t> data;
    float progress = 0.0f;
    int locks = 0;

    const uint8_t* GetData() override { return data.data(); }
    const uint8_t* GetPartialData() override { return data.data(); }
    uint32_t GetSize() override { return uint32_t(data.size()); }
    uint32_t GetPartialSize() override { return uint32_t(data.size()); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { ++locks; }
    void UnlockPartialData() override { --locks; }
    bool Cancel() override { return false; }
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override { return true; }
    void BlockUntilDone() override {}
    int GetType() override { return 0; }
    int GetSecurityPolicy() override { return securityPolicy; }
    int securityPolicy = 1;
    bool IsDownloadingDone() override { return progress >= 1.0f; }

private:
    ~FakeDownload() override = default;
    std::string m_Url;
};
