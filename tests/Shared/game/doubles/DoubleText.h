#pragma once
// Text helpers the doubles share, written independently of the client's own code so that the
// doubles check it: Base64 of RFC 4648, the pairs of a url-encoded text, and the pieces of the
// JSON texts the scenarios write.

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
// The value of the first pair of that name in the query, else in the form; empty in neither.
std::string QueryOrFormValue(const TextPairs& query, const TextPairs& form, const std::string& name);
// The decimal number a text starts with; 0 when it starts with none.
int LeadingInteger(const std::string& text);
// A JSON string of any text: quotes and backslashes escaped, control characters left out.
std::string JsonEscaped(const std::string& text);
// A JSON string of a text that needs no escapes (the scenarios' own names and symbols), and a
// member of an object.
inline std::string JsonQuoted(const std::string& text) { return "\"" + text + "\""; }
inline std::string JsonMember(const std::string& key, const std::string& value) { return JsonQuoted(key) + ":" + value; }
}
