#pragma once
// The game's built-in language tables: each language's texts, read from a text file of
// tools/content/Languages ("<code>.txt", the lower-case code), become a LanguageTable in the file
// kLanguageTablesFile of the game's data folder, listed in its resources container under
// "Languages/lang_<code>" (the localisation's resource prefix and the code).
//
// A text file holds one "<key><tab><text>" a line; "\n" in a text stands for a line break, and
// empty lines and lines that start with "#" are skipped. A line without a tab, an empty key, or a
// key given twice (under the table's own key order, which folds ASCII case) makes the file unusable.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The file of the data folder that holds the tables, the tables' script at this path ID.
inline constexpr const char* kLanguageTablesFile = "languages";
inline constexpr int64_t kLanguageTableScriptPathID = 1;

using LanguageTexts = std::vector<std::pair<std::string, std::string>>;

// The pairs of a text file's content in file order; false with the reason (and its line) when the
// content is unusable.
bool ParseLanguageTexts(const std::string& content, LanguageTexts& texts, std::string& error);

// A built-in language: its lower-case code, its resource path and the table's path ID in the file.
struct BuiltInLanguage
{
    std::string code;
    std::string resourcePath;
    int64_t pathID;
};
// Every text file of the languages' folder, by file name, the tables from path ID 2 on.
std::vector<BuiltInLanguage> BuiltInLanguages();

// Writes every built-in language's table into kLanguageTablesFile of the data folder; false
// (logged) when a text file cannot be read or parsed, or the file cannot be written.
bool WriteLanguageTables(const std::string& dataFolder);
