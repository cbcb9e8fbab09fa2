#pragma once
// The framework's own settings: one plain-text resource of "key=value" lines (ConfigReader), and
// FileBroker, which maps the framework's text resources to the names the engine loads them by.
//
// The first line is a heading and is skipped. Lines after the section marker form a second
// section that no lookup reads. A key beginning with the wildcard mark answers every requested key
// that ends its text; the first matching line wins.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
enum class FileResource : int32_t
{
    FrameworkConfig = 5,
    ReportCss = 6,
    ReportScript = 7,
};

namespace FrameworkConfigNames
{
inline constexpr char kResource[] = "automation/framework_config";
inline constexpr char kSectionMarker[] = "[[";
inline constexpr char kWildcard[] = "*";
inline constexpr char kShowHudKey[] = "show_automation_hud";
inline constexpr char kReportCssKey[] = "report_css_resource";
inline constexpr char kReportScriptKey[] = "report_script_resource";
inline constexpr char kConsoleFileKey[] = "console_file_name";
inline constexpr char kPlainDirectoryKey[] = "plain_resource_directory";
// The directory separators: on a Windows editor host the first when the program's code base
// directory holds it, else the second; on every other host the third.
inline constexpr char kWindowsSeparator[] = "\\";
inline constexpr char kWindowsAltSeparator[] = "/";
inline constexpr char kSeparator[] = "/";
inline constexpr int32_t kWindowsEditorPlatform = 7;
inline constexpr char kDataDirectory[] = "Automation";
// Between the plain resource directory and a plain file's name.
inline constexpr char kFileNameSeparator[] = "/";
inline constexpr char kNotListed[] = "The file resource is not listed among the framework's resources";
inline constexpr char kCopyMissingSource[] = "Copy: no file at the source ";
inline constexpr char kCopied[] = "Copied ";
// The shipped configuration: every key the framework reads.
inline constexpr char kShipped[] =
    "Automation framework settings\n"
    "show_automation_hud=false\n"
    "report_css_resource=automation/report_css\n"
    "report_script_resource=automation/report_script\n"
    "console_file_name=automation_console.txt\n"
    "plain_resource_directory=automation\n";
}

class ConfigReader
{
public:
    // Loads and parses the configuration; a line without "=" raises IndexOutOfRangeException naming
    // the line, leaving the lines read before it.
    static void Set();
    static void Refresh() { Set(); }
    static void ForceRefreshConfigData() { Set(); }
    // The first matching value of the first section, or "" (never loads).
    static std::string GetValueStringRaw(const std::string& key);
    // These load first while the first section is empty.
    static std::string GetString(const std::string& key);
    // "true" or "false" in any case, else FormatException.
    static bool GetBool(const std::string& key);
    // A decimal integer, else FormatException.
    static int32_t GetInt(const std::string& key);
    // The value split on ",", untrimmed.
    static std::vector<std::string> GetStringList(const std::string& key);

    static const std::string& RawText();
    static const std::vector<std::pair<std::string, std::string>>& PrimaryEntries();
    static const std::vector<std::pair<std::string, std::string>>& SecondaryEntries();
};

class FileBroker
{
public:
    static void Set();
    // The text of the engine resource mapped to the id ("" when the resource is missing);
    // Exception for an id not listed, InvalidCastException for a resource that is no text.
    static std::string GetTextResource(FileResource id);
    // The text of the plain file mapped to the id, under the configured plain resource directory,
    // made empty when it does not exist. Nothing is mapped on a device: Exception for every id.
    static std::string GetNonKorvoTextResource(FileResource id);
    // All lines of the file, or none when it does not exist.
    static std::vector<std::string> ReadUnboundFile(const std::string& path);
    // Copies without overwriting; an exception (IOException where the class library has it) when
    // the source is missing or the destination exists.
    static void CopyFile(const std::string& source, const std::string& destination);
    // Writing files belongs to the editor host: on a device these only make sure Set has run.
    static void SaveUnboundFile(const std::string& path, const std::string& text);
    static void SaveConsoleFile(const std::string& text);
    static void DeleteFile(const std::string& path);
    static void SaveConfig(const std::string& text);
    static void SaveNonKorvoTextResource(FileResource id, const std::string& text);
    static void SaveNonKorvoTextResource(const std::string& fileName, const std::string& text);
    static void SaveTextResource(FileResource id, const std::string& text);

    static const std::string& DataDirectory();
    // The directory of the unbound files (the editor's; empty on a device).
    static const std::string& UnboundBaseDirectory();
    static const std::string& DirectorySeparator();
    // The separator for the host's platform and the program's code base directory.
    static std::string ChooseSeparator(int32_t platform, const std::string& codeBaseDirectory);
    // Maps a plain file to the id until the next Set (nothing does on a device; tests do).
    static void ListPlainResource(FileResource id, const std::string& fileName);
};
}
