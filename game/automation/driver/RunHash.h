#pragma once
// RunHash: the run storage, an ordered list of string keys and values that the tests of one run
// share, with a text form ("|key,value" per entry) for handing the whole store on.

#include <string>
#include <utility>
#include <vector>

namespace Game
{
class RunHash
{
public:
    // The sequence that may not stand in both a key and its value.
    static constexpr char kForbidden[] = "|,";

    // ArgumentException for an existing key.
    void Add(const std::string& key, const std::string& value);
    // Replaces the value of an existing key, moving the pair to the end; ArgumentException for a missing key.
    void Modify(const std::string& key, const std::string& value);
    void AddOrModify(const std::string& key, const std::string& value);
    // False for a missing key, after a failure unless quiet.
    bool Remove(const std::string& key, bool quiet = false);
    // "" for a missing key, after a failure unless quiet.
    std::string Get(const std::string& key, bool quiet = false) const;
    std::string GetAll() const;
    // Replaces the store by the pairs of the text, repeats included; empty pieces are skipped. A text
    // without any pair, or a piece without ",", raises IndexOutOfRangeException and leaves the store
    // as it was.
    void SetAll(const std::string& text);

    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_Entries; }

private:
    void CheckForbidden(const std::string& key, const std::string& value) const;
    const std::pair<std::string, std::string>* Find(const std::string& key) const;

    std::vector<std::pair<std::string, std::string>> m_Entries;
};
}
