#pragma once
// The archive tests' fixtures: a file system over a temporary folder, the fixture archives built
// by the test-only writer, and a capture of error log lines.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <mutex>
#include <string>
#include <vector>

namespace archivetest
{
// Collects every log line while alive.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        GlobalCallbacks::Get().logMessage.Register(&OnLog);
    }
    ~LogCapture() { GlobalCallbacks::Get().logMessage.Unregister(&OnLog); }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    static void OnLog(const std::string& message, const std::string&, int, bool)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().push_back(message);
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex s_Mutex;
        return s_Mutex;
    }
};

// The sample files of most fixtures: a serialized file, a resource, a folder node, an empty file.
inline std::vector<File> SampleFiles(size_t scale = 1)
{
    std::vector<File> files;
    files.push_back({"CAB-1234", Pattern(70000 * scale, 1), 4});
    files.push_back({"CAB-1234.resS", Noise(50000 * scale, 2), 0});
    files.push_back({"folder", {}, 1});
    files.push_back({"folder/empty.txt", {}, 0});
    files.push_back({"folder/tail.bin", Pattern(9000, 3), 0});
    return files;
}

// A v6 archive of every block kind: raw, LZ4, LZMA chunk, LZ4HC, streamed LZMA.
inline FsSpec MixedSpec()
{
    FsSpec layout;
    layout.files = SampleFiles();
    layout.blocks = {{20000, 0}, {30000, 2}, {25000, 1}, {15000, 3}, {0, 1, true}};
    return layout;
}

// The sample files in LZ4 blocks of 8000 bytes: enough blocks in a row for a reader in order to
// read their stored bytes ahead.
inline FsSpec ManyChunksSpec()
{
    FsSpec layout;
    layout.files = SampleFiles();
    layout.blocks.assign(17, {8000, 2});
    return layout;
}

class ArchiveTest : public VfsTest
{
protected:
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    // Reads a whole node through a fresh file of the reader.
    static Bytes ReadNode(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node& node)
    {
        ArchiveReadFile file(reader, &node);
        Bytes out(node.size);
        uint64_t got = 0;
        if (!out.empty() && (!file.Read(0, out.size(), out.data(), &got) || got != out.size()))
            return Bytes{0xBA, 0xD0};
        return out;
    }
};

// A reader released at scope end.
struct ReaderRef
{
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    ~ReaderRef() { reader->Release(); }
    ArchiveStorageReader* operator->() { return reader; }
};
}
