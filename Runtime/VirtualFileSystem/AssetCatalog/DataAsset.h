#pragma once
// The application's asset catalog: named data assets in one folder of the bundled data, each a file
// whose name is the asset's name. A data asset is its bytes, mapped read-only and shared by every
// holder; it counts as valid when it exists and has data (an empty file has none).
//
// Names are looked up inside the catalog folder only: an empty name, an absolute one, or one with
// an empty, "." or ".." component names no asset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DataAsset
{
public:
    ~DataAsset();
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;

    // Null when the catalog has no such asset.
    static std::shared_ptr<DataAsset> Open(const std::string& catalogFolder, const std::string& name);

    const uint8_t* data() const { return m_Data; }
    uint64_t length() const { return m_Length; }

private:
    DataAsset(const uint8_t* data, uint64_t length) : m_Data(data), m_Length(length) {}
    const uint8_t* m_Data;
    uint64_t m_Length;
};

bool IsValidDataAssetName(const std::string& name);

// Where the catalog is: "<application>/Data/AssetCatalog" unless set (tests).
std::string GetAssetCatalogFolder();
void SetAssetCatalogFolder(const std::string& folder);
// Whether the system has data assets at all: from iOS 9 on (the device's system version), unless a
// test says otherwise.
bool DataAssetsAvailable();
void SetDataAssetsAvailableForTests(bool available);
// Back to the system version's answer.
void ClearDataAssetsAvailableForTests();
