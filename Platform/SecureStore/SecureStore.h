#pragma once
// The secure credential store: a key-to-text store that only the credential code of the game uses
// (tokens, the key of their protected copies). It links nothing of the engine and reports a
// failure only through its results and an error text, so that nothing it holds can reach a log.
//
// FileStore keeps the whole store in one file of mode 0600. A save writes a fresh temporary file
// (owner-only) beside it, flushes it and renames it over the old one, so the file is always the old
// store or the new one. A file that exists but cannot be read whole (larger than kMaxFileSize, or a
// read error) leaves the store empty and is never replaced: Save fails until Reload reads it.
// File format: one entry per line, "<key>\t<value>\n"; a backslash, tab, line feed or carriage
// return inside a key or value is written "\\", "\t", "\n" or "\r". Lines that do not parse are
// skipped.
//
// MemoryStore is the twin the tests use: the same behaviour, nothing on disk.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace SecureStore
{
class Store
{
public:
    virtual ~Store() = default;

    // False when absent.
    virtual bool Get(const std::string& key, std::string& value) const = 0;
    virtual bool Has(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& key) = 0;
    // Makes the changes lasting; false, with the reason in *error, when they could not be.
    virtual bool Save(std::string* error = nullptr) = 0;
};

// The entries in memory, shared by both stores.
class EntryStore : public Store
{
public:
    bool Get(const std::string& key, std::string& value) const override;
    bool Has(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;

protected:
    mutable std::mutex m_Lock;
    std::map<std::string, std::string> m_Values;
    bool m_Dirty = false; // changed since the last save
};

class MemoryStore : public EntryStore
{
public:
    bool Save(std::string* error = nullptr) override;

    // How many saves were asked for.
    int SaveCount() const { return m_Saves; }
    // The entries, for tests that look at everything stored.
    const std::map<std::string, std::string>& Entries() const { return m_Values; }

private:
    int m_Saves = 0;
};

class FileStore : public EntryStore
{
public:
    static constexpr size_t kMaxFileSize = size_t(1) << 20;
    static constexpr unsigned kFileMode = 0600;

    // The store kept in the file at `path` (read now when it exists).
    explicit FileStore(std::string path);

    bool Save(std::string* error = nullptr) override;

    // Forgets unsaved changes and reads the file again; false, with the reason, when it exists and
    // could not be read.
    bool Reload(std::string* error = nullptr);
    const std::string& Path() const { return m_Path; }

private:
    bool LoadLocked(std::string* error);

    std::string m_Path;
    bool m_FileUnread = false;
};
}
