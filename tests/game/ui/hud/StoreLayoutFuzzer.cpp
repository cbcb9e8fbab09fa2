// Arbitrary grid entry names (one a line) through the layout insert's size reading and placement;
// a line starting with '#' has no tile prefab. However malformed the size
// suffixes, no tile lies outside the two-cell-high strip or over another, and nothing crashes.
#include "game/ui/hud/LayoutInsert.h"

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    for (size_t start = 0; start <= input.size() && names.size() < 256;)
    {
        const size_t end = std::min(input.find('\n', start), input.size());
        names.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const Game::LayoutInsert::Placement placement =
        Game::LayoutInsert::Place(names, [&](size_t i) { return names[i].empty() || names[i][0] != '#'; });
    if (placement.tiles.size() + placement.skipped.size() != names.size())
        std::abort();
    std::set<std::pair<int32_t, int32_t>> taken;
    for (const Game::LayoutInsert::Tile& tile : placement.tiles)
    {
        int32_t width = 0, height = 0;
        if (!Game::LayoutInsert::ParseSize(names[tile.entry], width, height) || width != tile.width || height != tile.height)
            std::abort();
        if (tile.column < 0 || tile.row < 0 || tile.row + tile.height > 2 || tile.width < 1 || tile.width > 16)
            std::abort();
        for (int32_t c = tile.column; c < tile.column + tile.width; ++c)
            for (int32_t r = tile.row; r < tile.row + tile.height; ++r)
                if (!taken.insert({c, r}).second)
                    std::abort();
    }
    if (placement.columns < 0 || placement.columns > 16 * int32_t(names.size()) + 1)
        std::abort();
    return 0;
}
