#include "Platform/AVFoundation/Player.h"

#include "Platform/AVFoundation/AssetReader.h"
#include "Platform/AVFoundation/Capture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
std::atomic<int> s_LiveAssets{0}, s_LiveItems{0}, s_LivePlayers{0};

std::map<std::string, AVMovieDescription>& RegisteredMovies()
{
    static std::map<std::string, AVMovieDescription> s_Movies;
    return s_Movies;
}

std::vector<AVPlayer*>& Players()
{
    static std::vector<AVPlayer*> s_Players;
    return s_Players;
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::function<double()>& MediaClock()
{
    static std::function<double()> s_Clock = &SteadySeconds;
    return s_Clock;
}

double Now() { return MediaClock() ? MediaClock()() : 0.0; }

// Drops the observer of a token from a list of (token, observer).
template <class Observers> void RemoveObserver(Observers& observers, int token)
{
    observers.erase(std::remove_if(observers.begin(), observers.end(), [token](const auto& entry) { return entry.first == token; }),
                    observers.end());
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ParseYesNo(const std::string& value, bool& out)
{
    if (value == "yes")
        out = true;
    else if (value == "no")
        out = false;
    else
        return false;
    return true;
}

// A finite number of the whole text.
bool ParseNumber(const std::string& value, double& out)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    out = strtod(value.c_str(), &end);
    return end == value.c_str() + value.size() && std::isfinite(out);
}

// The description of a URL: registered, else the sidecar of a file, else what the movie file itself
// holds; false with the reason.
bool DescribeURL(const std::string& url, AVMovieDescription& description, std::string& error)
{
    auto registered = RegisteredMovies().find(url);
    if (registered != RegisteredMovies().end())
    {
        description = registered->second;
        return true;
    }
    if (!AVIsFileURL(url))
    {
        error = "The server could not be reached: " + url;
        return false;
    }
    std::ifstream file(AVPathOfURL(url) + ".movie", std::ios::binary);
    if (!file)
    {
        // No sidecar: the movie file itself, when there is one.
        if (!std::ifstream(AVPathOfURL(url), std::ios::binary))
        {
            error = "The movie has no description: " + AVPathOfURL(url) + ".movie";
            return false;
        }
        AVMovieFileInfo info;
        if (!AVProbeMovieFile(AVPathOfURL(url), info, error))
            return false;
        description = AVMovieDescription();
        description.hasVideo = info.hasVideo;
        description.hasAudio = info.hasAudio;
        description.width = float(info.width);
        description.height = float(info.height);
        description.duration = info.duration;
        if (!(description.duration > 0))
        {
            error = "The movie has no duration";
            return false;
        }
        return true;
    }
    // Descriptions are a few lines: anything past 64 KB is not one.
    std::string text(65537, '\0');
    file.read(&text[0], (std::streamsize)text.size());
    text.resize((size_t)file.gcount());
    if (text.size() > 65536)
    {
        error = "The movie description is too long";
        return false;
    }
    return ParseAVMovieDescription(text.data(), text.size(), description, error);
}
}

bool ParseAVMovieDescription(const char* data, size_t size, AVMovieDescription& description, std::string& error)
{
    AVMovieDescription parsed;
    bool sawDuration = false, sawSize = false;
    std::istringstream lines(std::string(data, size));
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            error = "line " + std::to_string(number) + ": no key";
            return false;
        }
        const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
        bool ok = true;
        if (key == "playable")
            ok = ParseYesNo(value, parsed.playable);
        else if (key == "video")
            ok = ParseYesNo(value, parsed.hasVideo);
        else if (key == "audio")
            ok = ParseYesNo(value, parsed.hasAudio);
        else if (key == "duration")
            ok = sawDuration = ParseNumber(value, parsed.duration) && parsed.duration > 0 && parsed.duration < 1.0e9;
        else if (key == "size")
        {
            const size_t x = value.find('x');
            double width = 0, height = 0;
            ok = x != std::string::npos && ParseNumber(value.substr(0, x), width) && ParseNumber(value.substr(x + 1), height) &&
                 width > 0 && height > 0 && width <= 65536 && height <= 65536;
            parsed.width = (float)width;
            parsed.height = (float)height;
            sawSize = ok;
        }
        else if (key == "fail-load")
            parsed.loadFailure = value.empty() ? "The movie could not be loaded" : value;
        else if (key == "fail-play")
        {
            const size_t space = value.find(' ');
            ok = ParseNumber(value.substr(0, space), parsed.playFailureAt) && parsed.playFailureAt >= 0;
            parsed.playFailure = space == std::string::npos ? "The movie could not be played" : Trim(value.substr(space + 1));
        }
        else
            ok = false;
        if (!ok)
        {
            error = "line " + std::to_string(number) + ": bad " + (key.empty() ? std::string("line") : key);
            return false;
        }
    }
    if (!sawDuration)
    {
        error = "no duration";
        return false;
    }
    if (parsed.hasVideo && !sawSize)
    {
        error = "a video track without a size";
        return false;
    }
    description = parsed;
    return true;
}

void RegisterAVMovieForTests(const std::string& url, const AVMovieDescription& description)
{
    RegisteredMovies()[url] = description;
}

void ClearAVMoviesForTests() { RegisteredMovies().clear(); }

bool AVIsFileURL(const std::string& url) { return url.compare(0, 7, "file://") == 0 || (!url.empty() && url[0] == '/'); }

std::string AVPathOfURL(const std::string& url)
{
    const std::string scheme = "file://";
    return url.compare(0, scheme.size(), scheme) == 0 ? url.substr(scheme.size()) : url;
}

void AVFoundationSetMediaClock(std::function<double()> clock) { MediaClock() = clock ? std::move(clock) : &SteadySeconds; }

// [SECTION] Assets
AVURLAsset* AVURLAsset::URLAssetWithURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return nullptr;
    return new AVURLAsset(url);
}

AVURLAsset::AVURLAsset(const std::string& url) : m_URL(url) { ++s_LiveAssets; }
AVURLAsset::~AVURLAsset() { --s_LiveAssets; }
int AVURLAsset::LiveCount() { return s_LiveAssets; }

void AVURLAsset::loadValuesAsynchronously(const std::vector<std::string>&, std::function<void()> completion)
{
    Retain(); // held by the load until it completes
    AVFoundationDispatchMain([this, completion] {
        if (!m_Loaded && m_Error.empty())
        {
            AVMovieDescription description;
            std::string error;
            if (!DescribeURL(m_URL, description, error))
                m_Error = error;
            else if (!description.loadFailure.empty())
                m_Error = description.loadFailure;
            else
            {
                m_Description = description;
                m_Loaded = true;
            }
        }
        if (completion)
            completion();
        Release();
    });
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string&, std::string* error) const
{
    if (!m_Error.empty())
    {
        if (error)
            *error = m_Error;
        return AVKeyValueStatusFailed;
    }
    return m_Loaded ? AVKeyValueStatusLoaded : AVKeyValueStatusUnknown;
}

CMTime AVURLAsset::duration() const
{
    return m_Loaded ? CMTimeMakeWithSeconds(m_Description.duration, 600) : kCMTimeInvalid;
}

// [SECTION] Items
AVPlayerItem* AVPlayerItem::playerItemWithAsset(AVURLAsset* asset) { return asset ? new AVPlayerItem(asset) : nullptr; }

AVPlayerItem::AVPlayerItem(AVURLAsset* asset) : m_Asset(RetainObject(asset))
{
    ++s_LiveItems;
    Retain(); // held until its status is known
    AVFoundationDispatchMain([this] {
        if (m_Status == AVPlayerItemStatusUnknown)
        {
            if (m_Asset->isPlayable())
                SetStatus(AVPlayerItemStatusReadyToPlay);
            else
                SetStatus(AVPlayerItemStatusFailed, "The item cannot be played");
        }
        Release();
    });
}

AVPlayerItem::~AVPlayerItem()
{
    ReleaseObject(m_Asset);
    --s_LiveItems;
}

int AVPlayerItem::LiveCount() { return s_LiveItems; }

int AVPlayerItem::observeStatus(std::function<void(int status)> observer)
{
    const int token = m_NextToken++;
    m_StatusObservers.push_back({token, observer});
    observer(m_Status);
    return token;
}

void AVPlayerItem::removeStatusObserver(int token) { RemoveObserver(m_StatusObservers, token); }

int AVPlayerItem::addDidPlayToEndObserver(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_EndObservers.push_back({token, std::move(observer)});
    return token;
}

void AVPlayerItem::removeDidPlayToEndObserver(int token) { RemoveObserver(m_EndObservers, token); }

void AVPlayerItem::SetStatus(AVPlayerItemStatus status, const std::string& error)
{
    m_Status = status;
    m_Error = error;
    // Copies: an observer may stop observing, or release the item's owner.
    Retain();
    const auto observers = m_StatusObservers;
    for (const auto& entry : observers)
        entry.second(status);
    Release();
}

void AVPlayerItem::PostDidPlayToEnd()
{
    Retain();
    AVFoundationDispatchMain([this] {
        const auto observers = m_EndObservers;
        for (const auto& entry : observers)
            entry.second();
        Release();
    });
}

// [SECTION] Players
AVPlayer* AVPlayer::playerWithPlayerItem(AVPlayerItem* item) { return new AVPlayer(item); }

AVPlayer::AVPlayer(AVPlayerItem* item) : m_Item(RetainObject(item)), m_LastClock(Now())
{
    ++s_LivePlayers;
    Players().push_back(this);
}

AVPlayer::~AVPlayer()
{
    Players().erase(std::remove(Players().begin(), Players().end(), this), Players().end());
    ReleaseObject(m_Item);
    --s_LivePlayers;
}

int AVPlayer::LiveCount() { return s_LivePlayers; }

void AVPlayer::replaceCurrentItemWithPlayerItem(AVPlayerItem* item)
{
    RetainObject(item);
    ReleaseObject(m_Item);
    m_Item = item;
    m_Position = 0;
    m_Ended = false;
    Retain();
    AVFoundationDispatchMain([this, item] {
        const auto observers = m_ItemObservers;
        if (m_Item == item)
            for (const auto& entry : observers)
                entry.second(item);
        Release();
    });
}

int AVPlayer::observeCurrentItem(std::function<void(AVPlayerItem* item)> observer)
{
    const int token = m_NextToken++;
    m_ItemObservers.push_back({token, observer});
    observer(m_Item);
    return token;
}

void AVPlayer::removeCurrentItemObserver(int token) { RemoveObserver(m_ItemObservers, token); }

void AVPlayer::setRate(float rate)
{
    Advance(Now());
    m_Rate = rate;
}

void AVPlayer::seekToTime(CMTime time)
{
    const double seconds = CMTimeGetSeconds(time);
    m_Position = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    m_Ended = false;
    m_LastClock = Now();
}

CMTime AVPlayer::currentTime() const { return CMTimeMakeWithSeconds(m_Position, 600); }

void AVPlayer::Advance(double now)
{
    const double elapsed = now - m_LastClock;
    m_LastClock = now;
    if (m_Rate == 0 || !m_Item || m_Item->status() != AVPlayerItemStatusReadyToPlay || m_Ended || !(elapsed > 0))
        return;
    m_Position += elapsed * m_Rate;
    const AVMovieDescription& movie = m_Item->asset()->description();
    if (movie.playFailureAt >= 0 && m_Position >= movie.playFailureAt)
    {
        m_Position = movie.playFailureAt;
        m_Rate = 0;
        m_Item->SetStatus(AVPlayerItemStatusFailed, movie.playFailure);
        return;
    }
    if (m_Position >= movie.duration)
    {
        m_Position = movie.duration;
        m_Ended = true;
        m_Rate = 0;
        m_Item->PostDidPlayToEnd();
    }
}

void AVPlayer::AdvanceAll()
{
    const double now = Now();
    const std::vector<AVPlayer*> players = Players();
    for (AVPlayer* player : players)
        if (std::find(Players().begin(), Players().end(), player) != Players().end())
            player->Advance(now);
}

void AVPlayerLayer::setPlayer(AVPlayer* player)
{
    RetainObject(player);
    ReleaseObject(m_Player);
    m_Player = player;
}

void ResetAVPlayerForTests()
{
    ClearAVMoviesForTests();
    AVFoundationSetMediaClock(nullptr);
}
