#pragma once
// The application's user defaults: one flat store of keyed values that persists in one file.
//
// Values keep their kind: booleans, 32-bit integers, floats and strings. Changes live in memory
// until Synchronize, which writes the whole store to a fresh temporary file (readable by the owner
// only) beside the store's file, flushes it to the device and renames it over the old one, so a
// crash or kill at any moment leaves either the previous or the new file, never a torn one. Every
// method takes the store's lock, so any thread may call it.
//
// File format: one entry per line, "<kind>\t<key>\t<value>\n" with kind b, i, f or s; a backslash,
// tab, line break or carriage return inside a key or value is written as "\\", "\t", "\n" or
// "\r". A line may also end in "\r\n". Lines that do not parse are skipped when loading, with one
// warning naming their count.
//
// A file that exists but cannot be read whole (larger than the size bound, or a read error) loads
// as an empty store with one log line, and is never saved over: Synchronize fails until a reload
// reads it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

enum UserDefaultKind
{
    kUserDefaultBool = 'b',
    kUserDefaultInt = 'i',
    kUserDefaultFloat = 'f',
    kUserDefaultString = 's',
};

struct UserDefaultValue
{
    UserDefaultKind kind = kUserDefaultString;
    int32_t intValue = 0; // bool and int
    float floatValue = 0.0f;
    std::string stringValue;
};

class UserDefaults
{
public:
    // The store kept in `filePath` (loaded now when the file exists).
    explicit UserDefaults(const std::string& filePath);

    // The process-wide store: "<Library>/Preferences/standard.defaults".
    static UserDefaults& standardUserDefaults();

    // The largest store file that is read.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;
    // Replaces the bound for the stores loaded from now on (kMaxFileSize restores it).
    static void SetMaxFileSizeForTests(size_t bytes);

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    // False when absent.
    bool objectForKey(const std::string& key, UserDefaultValue& out) const;
    bool hasKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);

    // Writes the store atomically; false (with a log line) when the file could not be written, in
    // which case the old file stays as it was and the changes stay pending. Also false, without
    // touching the file, while the file could not be read at load.
    bool synchronize();
    // Forgets unsynced changes and reads the file again.
    void reload();

    const std::string& filePath() const { return m_Path; }

private:
    void Set(const std::string& key, const UserDefaultValue& value);
    void LoadLocked();

    std::string m_Path;
    mutable std::mutex m_Lock;
    std::map<std::string, UserDefaultValue> m_Values;
    bool m_Dirty = false;
    bool m_FileUnread = false; // the file exists but was not read: it must not be replaced
};
