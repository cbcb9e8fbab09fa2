// The item readers' fuzz seed inputs replayed in the ordinary test run, and hostile inputs the
// readers must take without hanging or reading out of range.
#include "tests/game/features/items/ItemsFuzzBody.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GameTests
{
namespace
{
class ItemsFuzzReplayTest : public ItemsWorld
{
protected:
    void Read(const std::string& bytes) { ItemsFuzz::ReadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
};

TEST_F(ItemsFuzzReplayTest, EverySeedInputIsRead)
{
    LoadServerConfig();
    // The items' seeds of the collection's fuzz target.
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/crew/CrewCorpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (entry.path().filename().string().rfind("items-", 0) != 0)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Read(korvotest::ReadFileBytes(entry.path().string()));
        ++inputs;
    }
    EXPECT_GE(inputs, 6);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(ItemsFuzzReplayTest, HostileInputsEnd)
{
    // A ring of 500 recipes, each needing the next twice: every question walks into the cycle.
    std::string ring = std::string(1, '\x09') + R"({"recipe_tree":{"recipes":[)";
    for (int id = 0; id < 500; ++id)
        ring += (id ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"demands":[{"archetype_id":)" +
                std::to_string((id + 1) % 500) + R"(,"count":2},{"archetype_id":)" + std::to_string((id + 7) % 500) + R"(,"count":1}]})";
    ring += R"(],"version":"ring"}})";
    Read(ring);
    // Empty, truncated and odd inputs for every reader.
    for (char reader = 6; reader < 10; ++reader)
        for (const char* text : {"", "{", "[]", "null", R"({"archetypes":7})", R"({"rewards":{"loot":[null,{"contents":7}]}})",
                                 R"({"recipe_tree":{"recipes":[null,{"demands":null}]},"inventory":[null,3]})"})
            Read(std::string(1, reader) + text);
    log->TakeAll(0);
    log->TakeAll(2);
}
}
}
