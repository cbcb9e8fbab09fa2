#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/GI/Enlighten/EnlightenMemory.h"
#include "Runtime/GI/Enlighten/KorvoGeoStream.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace korvotest;

namespace
{
// "archive:/..." served from a folder on disk; records every path it is asked to open.
class ArchiveOnDisk : public LocalFileSystemiPhone
{
public:
    explicit ArchiveOnDisk(std::string root) : m_Root(std::move(root)) {}
    bool CanHandle(const char* path) override { return strncmp(path, "archive:/", 9) == 0; }
    bool IsAbsoluteFilePath(const char*) override { return true; }
    std::string ToAbsolute(const char* path) override { return path; }
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        opened.push_back(entry.path);
        entry.SetPath((m_Root + "/" + (entry.path + 9)).c_str());
        return LocalFileSystemiPhone::Open(entry, permission, behavior);
    }
    std::vector<std::string> opened;

private:
    std::string m_Root;
};

class GIDataFileTest : public VfsTest
{
protected:
    void SetUp() override
    {
        VfsTest::SetUp();
        InstallGIKitHooks();
        m_Folder = Path("GI/Scene");
    }
    void TearDown() override
    {
        RemoveGIKitHooks();
        VfsTest::TearDown();
    }
    std::string m_Folder;
};

Hash128 HashWithFirstByte(uint8_t first)
{
    Hash128 hash(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull);
    hash.hashData.bytes[0] = first;
    hash.hashData.bytes[1] = 0xA0;
    return hash;
}
}

TEST(GIDataPaths, HashPathsUseTheBytesInMemoryOrderAndTheSolverSuffix)
{
    const Hash128 hash = HashWithFirstByte(0x0A);
    EXPECT_EQ("0a/0aa0665544332211" "00ffeeddccbbaa99.iws.neo",
              GetRelativeHashFilePath(hash, std::string("iws.") + GetCurrentPlatformExtension(-1)));
    EXPECT_EQ("3f/3fa0665544332211" "00ffeeddccbbaa99.vis", GetRelativeHashFilePath(HashWithFirstByte(0x3F), "vis"));
    const struct
    {
        int solver;
        const char* suffix;
    } table[] = {{0, "ref"}, {1, "sse"}, {2, "nil"}, {3, "ps3"}, {4, "nil"}, {5, "neo"}, {6, "nil"}, {99, "nil"},
                 {-1, "neo"}, {-2, "nil"}};
    for (const auto& row : table)
        EXPECT_STREQ(row.suffix, GetCurrentPlatformExtension(row.solver)) << row.solver;
    EXPECT_STREQ("ref", GetPlatformSpecificExtension(static_cast<const Enlighten::RadSystemCore*>(nullptr)));
    EXPECT_EQ("/data/GI/0a/x", GetAbsoluteHashFilePath("/data/GI", "0a/x"));
}

TEST_F(GIDataFileTest, EveryKindLoadsFromTheFixtureFiles)
{
    const Hash128 system = FixtureHash(1), probes = FixtureHash(2);
    ASSERT_TRUE(WriteSystemFiles(m_Folder, system, 4, 2));
    ASSERT_TRUE(WriteProbeSetFiles(m_Folder, probes, 3));
    RadiosityDataManager manager;
    EXPECT_TRUE(manager.AddInputWorkspace(m_Folder, system));
    EXPECT_TRUE(manager.AddVisibilityData(m_Folder, system));
    EXPECT_TRUE(manager.AddRadiosityData(m_Folder, system));
    EXPECT_TRUE(manager.AddAlbedoData(m_Folder, system));
    EXPECT_TRUE(manager.AddProbeSetData(m_Folder, probes));

    SystemCoreData* data = manager.GetSystemData(system);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(8, Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace));
    EXPECT_NE(nullptr, data->visibilityData);
    ASSERT_NE(nullptr, data->rgbxTexture);
    EXPECT_EQ(4, data->rgbxTexture->GetWidth());
    ASSERT_NE(nullptr, data->chartMask);
    EXPECT_TRUE(data->chartMask->Covers(8, 4));
    EXPECT_FALSE(data->chartMask->Covers(8, 5));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(data->GetAlbedoSize(w, h));
    EXPECT_EQ(4, w);
    EXPECT_EQ(2, h);
    // The on-demand buffers come with the first request, zeroed, atlas sized.
    ASSERT_NE(nullptr, data->GetAlbedoTextureData());
    EXPECT_EQ(0, data->GetAlbedoTextureData()[4 * 4 * 2 - 1]);
    EXPECT_NE(nullptr, data->GetEmissiveBuffer());
    EXPECT_NE(nullptr, data->GetDynamicMaterialWorkspace());

    const ProbeSetData* probeData = manager.GetProbeSetData(probes);
    ASSERT_NE(nullptr, probeData);
    EXPECT_EQ(3, Enlighten::GetNumProbes(probeData->probeSetCore));
    ASSERT_EQ(3u, probeData->positions->positions.size());
    EXPECT_EQ(2.0f, probeData->positions->positions[2].x);
    EXPECT_EQ(0.5f, probeData->positions->positions[2].w);

    EXPECT_EQ(1u, manager.GetPendingSystems().size());
    EXPECT_TRUE(manager.GetLoadedSystems().empty());
    manager.AppendPending();
    EXPECT_TRUE(manager.GetPendingSystems().empty());
    EXPECT_NE(manager.GetLoadedSystems().end(), manager.GetLoadedSystems().find(system));
    EXPECT_NE(manager.GetLoadedProbeSets().end(), manager.GetLoadedProbeSets().find(probes));

    manager.RemoveSystemCoreData(system);
    manager.RemoveProbeSetData(probes);
    EXPECT_EQ(nullptr, manager.GetSystemData(system));
    EXPECT_TRUE(manager.GetLoadedSystems().empty());
}

TEST_F(GIDataFileTest, FailuresLogTheRelativePathAndDropWhatTheyShould)
{
    const Hash128 system = FixtureHash(3);
    ASSERT_TRUE(WriteSystemFiles(m_Folder, system, 2, 2));
    const std::string rel = GetRelativeHashFilePath(system, "rsc.neo");
    RadiosityDataManager manager;
    ASSERT_TRUE(manager.AddInputWorkspace(m_Folder, system));

    // An rsc of version 35: nothing read, what loaded before stays.
    std::string rsc = SystemCoreBytes(system, 2, 2);
    rsc[4] = 35;
    ASSERT_TRUE(WriteGIFile(m_Folder, system, "rsc.neo", rsc));
    {
        ConsoleCapture console;
        EXPECT_FALSE(manager.AddRadiosityData(m_Folder, system));
        EXPECT_TRUE(console.Contains("Failed reading from: '" + rel + "'.\n"));
    }
    ASSERT_NE(nullptr, manager.GetSystemData(system));
    EXPECT_NE(nullptr, manager.GetSystemData(system)->inputWorkspace);
    EXPECT_TRUE(manager.GetPendingSystems().empty());

    // A good rsc but a missing ecm: the whole record goes, the input workspace with it.
    ASSERT_TRUE(WriteGIFile(m_Folder, system, "rsc.neo", SystemCoreBytes(system, 2, 2)));
    ASSERT_EQ(0, remove(GIFilePath(m_Folder, system, "ecm").c_str()));
    {
        ConsoleCapture console;
        EXPECT_FALSE(manager.AddRadiosityData(m_Folder, system));
        EXPECT_TRUE(console.Contains("Failed opening GI file: '" + GetRelativeHashFilePath(system, "ecm") + "'.\n"));
    }
    EXPECT_EQ(nullptr, manager.GetSystemData(system));

    // A bad rgb drops the record the same way.
    ASSERT_TRUE(WriteSystemFiles(m_Folder, system, 2, 2));
    ASSERT_TRUE(WriteGIFile(m_Folder, system, "rgb", "FORM"));
    {
        ConsoleCapture console;
        ASSERT_TRUE(manager.AddInputWorkspace(m_Folder, system));
        EXPECT_FALSE(manager.AddRadiosityData(m_Folder, system));
    }
    EXPECT_EQ(nullptr, manager.GetSystemData(system));

    // A pos announcing more records than it holds: the probe set's rpc goes too.
    const Hash128 probes = FixtureHash(4);
    ASSERT_TRUE(WriteProbeSetFiles(m_Folder, probes, 2));
    ASSERT_TRUE(WriteGIFile(m_Folder, probes, "pos", PositionsBytes(3, {{1, 2, 3, 4}, {5, 6, 7, 8}})));
    {
        ConsoleCapture console;
        EXPECT_FALSE(manager.AddProbeSetData(m_Folder, probes));
        EXPECT_TRUE(console.Contains("Failed reading from: '" + GetRelativeHashFilePath(probes, "pos") + "'.\n"));
    }
    EXPECT_EQ(nullptr, manager.GetProbeSetData(probes));
    EXPECT_TRUE(manager.GetPendingProbeSets().empty());
}

TEST_F(GIDataFileTest, SmallFilesReadAsTheLayoutsSay)
{
    const Hash128 hash = FixtureHash(5);
    struct Case
    {
        const char* name;
        const char* extension;
        std::string bytes;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"ecm of width 0", "ecm", ChartMaskBytes(0, 5, {}), true},
        {"ecm of -1 × -1", "ecm", ChartMaskBytes(-1, -1, {7}), false},
        {"ecm of 65537 × 65537", "ecm", ChartMaskBytes(65537, 65537, {1, 2, 3}), false},
        {"ecm short of its indices", "ecm", ChartMaskBytes(2, 2, {1, 2, 3}), false},
        {"ecm without a height", "ecm", std::string("\x02\x00\x00\x00", 4), false},
        {"vis", "vis", VisibilityBytes("blob"), true},
        {"vis of length 0", "vis", VisibilityBytes(""), true},
        {"vis of length 0x7fffffff", "vis", std::string("\xFF\xFF\xFF\x7F" "abc", 7), false},
        {"pos of 0", "pos", PositionsBytes(0, {}), true},
        {"pos of 0xffffffff", "pos", PositionsBytes(0xFFFFFFFFu, {{1, 2, 3, 4}}), false},
        {"block of length 0", "caw", [] {
             std::vector<GIBlock> blocks(3);
             blocks[2].payload = "x";
             return KitObjectBytes(11, std::string(16, '\0'), blocks);
         }(), true},
        {"caw truncated", "caw", AlbedoWorkspaceBytes().substr(0, 60), false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteGIFile(m_Folder, hash, c.extension, c.bytes));
        ConsoleCapture console;
        bool loaded = false;
        if (std::string(c.extension) == "ecm")
        {
            ChartMask* mask = nullptr;
            loaded = ReadHashedData(mask, m_Folder, hash, -1, false);
            if (loaded)
            {
                EXPECT_EQ(nullptr, mask->data) << c.name;
                EXPECT_EQ(0, mask->width) << c.name;
            }
            ReleaseGIObject(mask);
        }
        else if (std::string(c.extension) == "vis")
        {
            Enlighten::PrecomputedVisibilityData* vis = nullptr;
            loaded = ReadHashedData(vis, m_Folder, hash, -1, false);
            ReleaseGIObject(vis);
        }
        else if (std::string(c.extension) == "pos")
        {
            ProbeSetPositions* positions = nullptr;
            loaded = ReadHashedData(positions, m_Folder, hash, -1, false);
            ReleaseGIObject(positions);
        }
        else
        {
            Enlighten::ClusterAlbedoWorkspaceMaterialData* caw = nullptr;
            loaded = ReadHashedData(caw, m_Folder, hash, -1, false);
            if (loaded)
                EXPECT_EQ(nullptr, caw->m_Blocks[1].m_Data) << c.name;
            ReleaseGIObject(caw);
        }
        EXPECT_EQ(c.loads, loaded) << c.name;
        EXPECT_EQ(!c.loads, console.Contains("Failed reading from: '")) << c.name;
    }
}

TEST_F(GIDataFileTest, ArchiveFolderFallsBackToLightmapsTwoLevelsUp)
{
    const std::string diskRoot = Path("bundle");
    ArchiveOnDisk archive(diskRoot);
    GetFileSystem().MountHandler(&archive);
    const Hash128 hash = FixtureHash(6);
    ASSERT_TRUE(WriteGIFile(diskRoot + "/CAB-1/Lightmaps", hash, "vis", VisibilityBytes("v")));
    Enlighten::PrecomputedVisibilityData* vis = nullptr;
    EXPECT_TRUE(ReadHashedData(vis, "archive:/CAB-1/GI/Scene", hash, -1, false));
    EXPECT_NE(nullptr, vis);
    ReleaseGIObject(vis);
    const std::string rel = GetRelativeHashFilePath(hash, "vis");
    EXPECT_EQ((std::vector<std::string>{"archive:/CAB-1/GI/Scene/" + rel, "archive:/CAB-1/Lightmaps/" + rel}),
              archive.opened);

    // Missing in both places: tried once each, and the relative path is logged.
    archive.opened.clear();
    {
        ConsoleCapture console;
        EXPECT_FALSE(ReadHashedData(vis, "archive:/CAB-1/GI/Scene", FixtureHash(7), -1, false));
        EXPECT_TRUE(console.Contains("Failed opening GI file: '" + GetRelativeHashFilePath(FixtureHash(7), "vis") +
                                     "'.\n"));
    }
    EXPECT_EQ(2u, archive.opened.size());
    GetFileSystem().UnmountHandler(&archive);
}

TEST_F(GIDataFileTest, PurgeRemovesOnlyWhatIsNoLongerWanted)
{
    RadiosityDataManager manager;
    SortedHashArray<Hash128> wanted;
    for (uint32_t i = 10; i < 13; ++i)
    {
        ASSERT_TRUE(WriteSystemFiles(m_Folder, FixtureHash(i), 2, 2));
        ASSERT_TRUE(manager.AddRadiosityData(m_Folder, FixtureHash(i)));
        wanted.add(FixtureHash(i));
    }
    manager.AppendPending();
    manager.PurgeSystems(wanted); // same combined hash: nothing goes
    EXPECT_EQ(3u, manager.GetSystems().size());
    wanted.remove(FixtureHash(11));
    wanted.add(FixtureHash(99)); // wanted but not loaded: not loaded here either
    manager.PurgeSystems(wanted);
    EXPECT_EQ(2u, manager.GetSystems().size());
    EXPECT_EQ(nullptr, manager.GetSystemData(FixtureHash(11)));
    EXPECT_EQ(manager.GetLoadedSystems().end(), manager.GetLoadedSystems().find(FixtureHash(11)));
    EXPECT_EQ(nullptr, manager.GetSystemData(FixtureHash(99)));
    manager.RemoveSystemCoreData(FixtureHash(10));
    manager.RemoveSystemCoreData(FixtureHash(12));
}

TEST_F(GIDataFileTest, StreamCachesOnlyReadsInsideOneAlignedBlock)
{
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const std::string path = Path("stream.bin");
    WriteDisk(path, bytes);
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    KorvoGeoStream stream(file);
    char out[5000];

    stream.SetPosition(4090);
    ASSERT_EQ(1u, stream.Read(out, 10, 1)); // crosses 4096: straight from the file
    EXPECT_EQ(0, memcmp(out, bytes.data() + 4090, 10));
    EXPECT_EQ(0u, stream.GetCacheLength());
    EXPECT_EQ(4100, stream.GetPosition());

    ASSERT_EQ(10u, stream.Read(out, 1, 10)); // inside [4096, 8192): the block is cached
    EXPECT_EQ(0, memcmp(out, bytes.data() + 4100, 10));
    EXPECT_EQ(4096u, stream.GetCacheOrigin());
    EXPECT_EQ(4096u, stream.GetCacheLength());

    stream.SetPosition(0);
    ASSERT_EQ(1u, stream.Read(out, 5000, 1)); // larger than the cache: straight from the file
    EXPECT_EQ(0, memcmp(out, bytes.data(), 5000));
    EXPECT_EQ(4096u, stream.GetCacheOrigin());

    // The last block is short; a read past the end answers the whole elements it got, clears ok
    // and leaves the position.
    stream.SetPosition(9990);
    EXPECT_EQ(2u, stream.Read(out, 4, 5));
    EXPECT_FALSE(stream.IsOk());
    EXPECT_FALSE(stream.IsEof());
    EXPECT_EQ(9990, stream.GetPosition());
    EXPECT_EQ(0u, stream.Read(out, 1, 0));
    file.Close();
}

TEST_F(GIDataFileTest, KitAllocationsGoToTheGILabel)
{
    BaseAllocator* gi = GetMemoryManager().GetAllocator(kMemGI);
    ASSERT_NE(nullptr, gi);
    const int before = gi->GetNumberOfAllocations();
    const Hash128 hash = FixtureHash(20);
    ASSERT_TRUE(WriteSystemFiles(m_Folder, hash, 2, 2));
    {
        RadiosityDataManager manager;
        ASSERT_TRUE(manager.AddInputWorkspace(m_Folder, hash));
        ASSERT_TRUE(manager.AddRadiosityData(m_Folder, hash));
        const SystemCoreData* data = manager.GetSystemData(hash);
        ASSERT_NE(nullptr, data);
        EXPECT_TRUE(gi->Contains(data->inputWorkspace));
        EXPECT_TRUE(gi->Contains(data->inputWorkspace->m_Blocks[0].m_Data));
        EXPECT_TRUE(gi->Contains(data->radiosityCore));
        EXPECT_TRUE(gi->Contains(data->chartMask));
        EXPECT_TRUE(gi->Contains(data->chartMask->data));
        // At least the workspace's object and five payloads, the core's and two kept payloads, the
        // texture and its texels, the mask and its indices (the label's allocator serves others too).
        EXPECT_LE(before + 6 + 3 + 2 + 2, gi->GetNumberOfAllocations());
        manager.RemoveSystemCoreData(hash);
    }
    EXPECT_EQ(before, gi->GetNumberOfAllocations());
}

TEST_F(GIDataFileTest, SilentReadsFailWithoutAMessage)
{
    const Hash128 hash = FixtureHash(21);
    ASSERT_TRUE(WriteGIFile(m_Folder, hash, "vis", "\x09\x00"));
    ConsoleCapture console;
    Enlighten::PrecomputedVisibilityData* vis = nullptr;
    EXPECT_FALSE(ReadHashedData(vis, m_Folder, hash, -1, true)); // short: refused, silently
    EXPECT_EQ(nullptr, vis);
    EXPECT_FALSE(ReadHashedData(vis, m_Folder, FixtureHash(22), -1, true)); // missing
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(GIDataFileTest, StreamWritesThroughItsWindowAndFlushesOnAsk)
{
    const std::string path = Path("written.bin");
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionReadWrite));
    KorvoGeoStream stream(file);
    const std::string small(100, 's');
    ASSERT_EQ(1u, stream.Write(small.data(), small.size(), 1)); // into the window
    EXPECT_EQ(0u, stream.GetCacheOrigin());
    EXPECT_EQ(100u, stream.GetCacheLength());
    const std::string big(5000, 'b');
    ASSERT_EQ(1u, stream.Write(big.data(), big.size(), 1)); // flushes the window, then straight to the file
    EXPECT_EQ(0u, stream.GetCacheLength());
    EXPECT_EQ(5100, stream.GetPosition());
    stream.SetPosition(10);
    ASSERT_EQ(4u, stream.Write("xyzw", 1, 4)); // before the window: a new window at 10
    EXPECT_EQ(10u, stream.GetCacheOrigin());
    EXPECT_EQ(4u, stream.GetCacheLength());
    ASSERT_TRUE(stream.Flush());
    EXPECT_EQ(0u, stream.GetCacheLength());
    EXPECT_TRUE(stream.IsOk());
    file.Close();
    EXPECT_EQ(std::string(10, 's') + "xyzw" + std::string(86, 's') + big, ReadDisk(path));
}
