#include "game/features/missions/ScreenIds.h"

#include <algorithm>
#include <limits>

namespace Game::ScreenIds
{
namespace
{
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}

bool FindNumber(std::string_view text, char mark, size_t& from, int32_t& value)
{
    for (size_t i = from; i + 1 < text.size(); ++i)
    {
        if (text[i] != mark || !IsDigit(text[i + 1]))
            continue;
        int64_t number = 0;
        size_t j = i + 1;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            number = std::min<int64_t>(number * 10 + (text[j] - '0'), std::numeric_limits<int32_t>::max());
        value = int32_t(number);
        from = j;
        return true;
    }
    from = text.size();
    return false;
}

int32_t ScreenIndex(std::string_view screenId)
{
    size_t from = 0;
    int32_t value = 0;
    return FindNumber(screenId, kScreenMark, from, value) ? value : 0;
}

std::vector<int32_t> ResponseIndices(std::string_view screenId)
{
    std::vector<int32_t> indices;
    size_t from = 0;
    int32_t value = 0;
    while (FindNumber(screenId, kResponseMark, from, value))
        indices.push_back(value);
    return indices;
}
}
