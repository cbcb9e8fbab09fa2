#pragma once
// Text helpers of the framework's links out: composite formats over UTF-8 texts, replacing and
// removing every occurrence, ASCII case and trimming.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Game::LinkText
{
// "{0}", "{1}" ... filled with the arguments in order, as data (a value is never read as a format);
// a placeholder past the last argument gives nothing, any other brace stands as it is.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> arguments);
// Every occurrence of what replaced by with, left to right; an empty what changes nothing.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);
void ReplaceAllInPlace(std::string& text, std::string_view what, std::string_view with);
std::string Lower(std::string text);
std::string Upper(std::string text);
// White space (the ASCII blanks, tabs and line ends) off both ends.
std::string Trim(std::string_view text);
bool Contains(std::string_view text, std::string_view what);
bool EndsWith(std::string_view text, std::string_view suffix);
// The pieces between the separators, empty ones included: one piece more than separators.
std::vector<std::string> Split(std::string_view text, char separator);
}
