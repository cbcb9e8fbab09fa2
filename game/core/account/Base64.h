#pragma once
// Base64 of RFC 4648 (the standard alphabet, with padding).

#include <string>
#include <string_view>

namespace Game::Base64
{
std::string Encode(std::string_view bytes);
// False for text that is not Base64: a character outside the alphabet, a length (white space
// left out, as the class library's decoder does) that is not a multiple of 4, or misplaced padding.
bool Decode(std::string_view text, std::string& bytes);
}
