#pragma once
// The narrative screen ids. A screen id names a screen by "s" and its index in decimal digits and
// may name responses after it, each by "r" and its index: "s3", "s3r0r2". The screen pattern is
// the first "s" followed by digits, the response pattern every "r" followed by digits; letters
// compare exactly. Scanned by hand: server text of any length costs one pass and no recursion.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Game::ScreenIds
{
inline constexpr char kScreenMark = 's';
inline constexpr char kResponseMark = 'r';

// The digits of the first mark followed by digits, from `from` on; false without one. A number
// beyond int32 saturates at its largest value (callers bound it against their lists).
bool FindNumber(std::string_view text, char mark, size_t& from, int32_t& value);
// The screen index of the id; 0 for an empty id or one without the screen pattern.
int32_t ScreenIndex(std::string_view screenId);
// Every response index of the id, in order.
std::vector<int32_t> ResponseIndices(std::string_view screenId);
}
