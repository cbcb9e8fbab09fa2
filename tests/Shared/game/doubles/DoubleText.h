#pragma once
// Text helpers the doubles share, written independently of the client's own code so that the
// doubles check it: Base64 of RFC 4648 and the pairs of a url-encoded text.

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
using TextPairs = std::vector<std::pair<std::string, std::string>>;

std::string DoubleBase64(const std::string& bytes);
// The pairs of a url-encoded text, decoded, in order.
TextPairs DecodePairs(const std::string& text);
// The value of the first pair of that name; found tells whether there was one.
std::string FindPair(const TextPairs& pairs, const std::string& name, bool* found);
}
