#include "game/automation/framework/FrameworkConfig.h"

#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Game
{
namespace
{
using Entries = std::vector<std::pair<std::string, std::string>>;
namespace Names = FrameworkConfigNames;

struct ConfigState
{
    std::string raw;
    Entries primary;
    Entries secondary;
    bool readingPrimary = true;
};
struct BrokerState
{
    bool initialised = false;
    std::string dataDirectory;
    std::string unboundBaseDirectory;
    std::string separator = Names::kSeparator;
    std::vector<std::pair<FileResource, std::string>> engineResources;
    std::vector<std::pair<FileResource, std::string>> plainResources;
};
ConfigState& Config_()
{
    static ConfigState s_State;
    return s_State;
}
BrokerState& Broker()
{
    static BrokerState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_ConfigReset = (ScriptRuntime::RegisterResetHook("FrameworkConfig", [] {
                                           Config_() = ConfigState();
                                           Broker() = BrokerState();
                                       }),
                                       true);

// The lines of the text, split at "\r\n" and "\n", empty ones dropped.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        if (stop > start)
            lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

bool Matches(const std::string& entryKey, const std::string& key)
{
    if (entryKey == key)
        return true;
    const size_t mark = sizeof(Names::kWildcard) - 1;
    return entryKey.compare(0, mark, Names::kWildcard) == 0 && entryKey.size() >= key.size() &&
           entryKey.compare(entryKey.size() - key.size(), key.size(), key) == 0;
}

void LoadIfEmpty()
{
    if (Config_().primary.empty())
        ConfigReader::Set();
}

void EnsureBroker()
{
    if (!Broker().initialised)
        FileBroker::Set();
}

// The directory of the running program.
std::string CodeBaseDirectory()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

[[noreturn]] void RaiseFormat(const std::string& key)
{
    ScriptRuntime::ThrowCorlibException("FormatException", ("The framework setting \"" + key + "\" is missing or not of its kind").c_str());
}
}

// [SECTION] ConfigReader
void ConfigReader::Set()
{
    ConfigState& state = Config_();
    state.raw = FileBroker::GetTextResource(FileResource::FrameworkConfig);
    const std::vector<std::string> lines = Lines(state.raw);
    state.primary = {};
    state.secondary = {};
    state.readingPrimary = true;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        if (line.rfind(Names::kSectionMarker, 0) == 0)
        {
            state.readingPrimary = false;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
        {
            constexpr size_t kShown = 80;
            const std::string shown = line.size() > kShown ? line.substr(0, kShown) + "..." : line;
            ScriptRuntime::ThrowCorlibException(
                "IndexOutOfRangeException",
                ("Framework configuration line " + std::to_string(i + 1) + " has no \"=\": " + shown).c_str());
        }
        const size_t second = line.find('=', equals + 1);
        std::pair<std::string, std::string> entry(line.substr(0, equals),
                                                  line.substr(equals + 1, second == std::string::npos ? std::string::npos : second - equals - 1));
        (state.readingPrimary ? state.primary : state.secondary).push_back(std::move(entry));
    }
}

std::string ConfigReader::GetValueStringRaw(const std::string& key)
{
    for (const auto& [entryKey, value] : Config_().primary)
        if (Matches(entryKey, key))
            return value;
    return std::string();
}

std::string ConfigReader::GetString(const std::string& key)
{
    LoadIfEmpty();
    return GetValueStringRaw(key);
}

bool ConfigReader::GetBool(const std::string& key)
{
    LoadIfEmpty();
    std::string value = GetValueStringRaw(key);
    for (char& c : value)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (value == "true")
        return true;
    if (value == "false")
        return false;
    RaiseFormat(key);
}

int32_t ConfigReader::GetInt(const std::string& key)
{
    LoadIfEmpty();
    const std::string value = GetValueStringRaw(key);
    int32_t number = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+')
        ++first;
    const std::from_chars_result read = std::from_chars(first, last, number);
    if (value.empty() || read.ec != std::errc() || read.ptr != last)
        RaiseFormat(key);
    return number;
}

std::vector<std::string> ConfigReader::GetStringList(const std::string& key)
{
    LoadIfEmpty();
    const std::string value = GetValueStringRaw(key);
    std::vector<std::string> items;
    size_t start = 0;
    while (true)
    {
        const size_t comma = value.find(',', start);
        items.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

const std::string& ConfigReader::RawText() { return Config_().raw; }
const Entries& ConfigReader::PrimaryEntries() { return Config_().primary; }
const Entries& ConfigReader::SecondaryEntries() { return Config_().secondary; }

// [SECTION] FileBroker
void FileBroker::Set()
{
    BrokerState& state = Broker();
    state.initialised = true;
    const int32_t platform = ReravUveruv::Application::get_platform();
    state.separator = ChooseSeparator(platform, platform == Names::kWindowsEditorPlatform ? CodeBaseDirectory() : std::string());
    state.plainResources = {};
    state.engineResources = {};
    state.engineResources.emplace_back(FileResource::FrameworkConfig, Names::kResource);
    // Reading the names loads the configuration, which finds its own entry above.
    const std::string script = ConfigReader::GetString(Names::kReportScriptKey);
    const std::string css = ConfigReader::GetString(Names::kReportCssKey);
    state.engineResources.emplace_back(FileResource::ReportScript, script);
    state.engineResources.emplace_back(FileResource::ReportCss, css);
    state.dataDirectory = ReravUveruv::Application::get_dataPath().ToUTF8() + state.separator + Names::kDataDirectory;
}

std::string FileBroker::GetTextResource(FileResource id)
{
    EnsureBroker();
    for (const auto& [listed, name] : Broker().engineResources)
    {
        if (listed != id)
            continue;
        Ref<ReravUveruv::Object> loaded = ReravUveruv::Resources::Load(ScriptRuntime::String(name.c_str()));
        if (!loaded)
            return std::string();
        Ref<ReravUveruv::TextAsset> text = ReravUveruv::As<ReravUveruv::TextAsset>(loaded.Get());
        if (!text)
            ScriptRuntime::ThrowCorlibException("InvalidCastException", ("The resource " + name + " is no text").c_str());
        return text->get_text().ToUTF8();
    }
    ScriptRuntime::ThrowCorlibException("Exception", Names::kNotListed);
}

std::string FileBroker::GetNonKorvoTextResource(FileResource id)
{
    EnsureBroker();
    const auto& listed = Broker().plainResources;
    const auto entry = std::find_if(listed.begin(), listed.end(), [id](const auto& pair) { return pair.first == id; });
    if (entry == listed.end())
        ScriptRuntime::ThrowCorlibException("Exception", Names::kNotListed);
    // Set below empties the table: the name is taken first.
    const std::string name = entry->second;
    const std::filesystem::path path =
        Broker().unboundBaseDirectory + ConfigReader::GetString(Names::kPlainDirectoryKey) + Names::kFileNameSeparator + name;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        Set();
        std::ofstream created(path);
    }
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> FileBroker::ReadUnboundFile(const std::string& path)
{
    EnsureBroker();
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return lines;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void FileBroker::CopyFile(const std::string& source, const std::string& destination)
{
    std::error_code error;
    if (!std::filesystem::exists(source, error))
        AutoConsole::Log(MessageLevel::Verbose, Names::kCopyMissingSource + source + " for " + destination);
    if (!std::filesystem::copy_file(source, destination, std::filesystem::copy_options::none, error))
        ScriptRuntime::ThrowCorlibException("IOException", ("Cannot copy " + source + " to " + destination + ": " + error.message()).c_str());
    AutoConsole::Log(MessageLevel::Abridged, Names::kCopied + source + " to " + destination);
}

void FileBroker::SaveUnboundFile(const std::string&, const std::string&) { EnsureBroker(); }
void FileBroker::SaveConsoleFile(const std::string&) { EnsureBroker(); }
void FileBroker::DeleteFile(const std::string&) { EnsureBroker(); }
void FileBroker::SaveConfig(const std::string&) { EnsureBroker(); }
void FileBroker::SaveNonKorvoTextResource(FileResource, const std::string&) { EnsureBroker(); }
void FileBroker::SaveNonKorvoTextResource(const std::string&, const std::string&) { EnsureBroker(); }
void FileBroker::SaveTextResource(FileResource, const std::string&) { EnsureBroker(); }

const std::string& FileBroker::DataDirectory()
{
    EnsureBroker();
    return Broker().dataDirectory;
}

const std::string& FileBroker::UnboundBaseDirectory()
{
    EnsureBroker();
    return Broker().unboundBaseDirectory;
}

const std::string& FileBroker::DirectorySeparator()
{
    EnsureBroker();
    return Broker().separator;
}

std::string FileBroker::ChooseSeparator(int32_t platform, const std::string& codeBaseDirectory)
{
    if (platform != Names::kWindowsEditorPlatform)
        return Names::kSeparator;
    return codeBaseDirectory.find(Names::kWindowsSeparator) != std::string::npos ? Names::kWindowsSeparator : Names::kWindowsAltSeparator;
}

void FileBroker::ListPlainResource(FileResource id, const std::string& fileName)
{
    EnsureBroker();
    Broker().plainResources.emplace_back(id, fileName);
}
}
