#include "game/features/events/EventLeaderboardPage.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Color;

using namespace EventScreens;
namespace Keys = Protocol::EventScreen;
namespace Path = Protocol::Startup;

namespace
{
bool AroundMe(const String& at) { return !at.IsNull() && at.ToUTF8() == Path::kAroundMeMode; }

bool SamePosition(const String& a, const String& b) { return (a.IsNull() ? std::string() : a.ToUTF8()) == (b.IsNull() ? std::string() : b.ToUTF8()); }

int64_t OwnPlayerId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}

int64_t OwnSquadId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->GetSquadId() : 0;
}

// One answer callback shared by every row's inspection.
void OnRowInspected(Ref<NetMsgResponse> response)
{
    LockUI(false);
    const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
    PlayerInspection::Open(player);
}

CallbackDelegate s_RowInspected;
[[maybe_unused]] const bool s_RowInspectedReset = (ScriptRuntime::RegisterResetHook("EventRankListitem", [] { s_RowInspected = {}; }), true);
}

// [SECTION] Rows

EventRankListitem::EventRankListitem() : colors(ScriptRuntime::NewArray<Color>(3)) {}

Color EventRankListitem::RowColor(bool own, int32_t rank, const Colors* table, const Color& fallback, const Color& ownColor)
{
    if (own)
        return ownColor;
    if (table && rank >= 0 && size_t(rank) < table->GetLength())
        return (*table)[size_t(rank)];
    return fallback;
}

void EventRankListitem::Start()
{
    if (!Alive(inspectButton))
        return;
    const WeakRef<EventRankListitem> weak(this);
    inspectButton->get_onClick()->RemoveAllListeners();
    inspectButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<EventRankListitem> row = weak.Lock(); Alive(row))
            row->InspectPlayer();
    }));
}

void EventRankListitem::Paint(const Color& color)
{
    if (Alive(background))
        background->set_color(color);
}

void EventRankListitem::Set(Ref<LeaderboardEntry> shown)
{
    entry = shown;
    if (!shown)
    {
        SetText(rankText, LanguageManager::Get(String(Path::kUnrankedKey)));
        SetText(levelText, String(""));
        SetText(nameText, String(""));
        SetText(scoreText, String(Keys::kZeroScore));
        if (Alive(avatarImage))
            avatarImage->set_ImageRef(nullptr);
        Paint(defaultRowColor);
        return;
    }
    SetText(rankText, String(std::to_string(shown->rank)));
    SetText(levelText, String(std::to_string(shown->level)));
    SetText(nameText, shown->displayName);
    SetText(scoreText, String(std::to_string(shown->score)));
    Show(avatarDisplay, true);
    if (Alive(avatarImage))
        avatarImage->set_ImageRef(shown->avatarImage);
    Paint(RowColor(shown->dbid == OwnPlayerId(), shown->rank, colors.Get(), defaultRowColor, ownRowColor));
}

void EventRankListitem::Set(Ref<SquadronLeaderboardEntry> shown)
{
    entry = nullptr;
    if (!shown)
        return;
    SetText(rankText, String(std::to_string(shown->rank)));
    SetText(nameText, shown->name);
    SetText(scoreText, String(std::to_string(shown->score)));
    Show(avatarDisplay, false);
    Paint(RowColor(shown->squadronId == OwnSquadId(), shown->rank, colors.Get(), defaultRowColor, ownRowColor));
}

void EventRankListitem::SetRewardIcon(Ref<ImageRef> image, int32_t count, ReravUveruv::KorvoAction<> onClick)
{
    if (Alive(rewardIconImage))
        rewardIconImage->set_ImageRef(image);
    SetText(rewardIconCount, String(std::to_string(count)));
    if (Alive(rewardIconButton) && onClick)
        rewardIconButton->get_onClick()->AddListener(std::move(onClick));
}

void EventRankListitem::InspectPlayer()
{
    const Ref<LeaderboardEntry> shown = entry;
    if (!shown || shown->inspectId == -1 || shown->dbid == -1 || shown->dbid == OwnPlayerId())
        return;
    if (!s_RowInspected)
        s_RowInspected = CallbackDelegate::From(&OnRowInspected);
    LockUI(true);
    LoginMessages::PlayerInspect(shown->inspectId, s_RowInspected, StandardErrorUnlock());
}

// [SECTION] The page

EventLeaderboardPage::EventLeaderboardPage() : position(String(Path::kTopMode)) {}

void EventLeaderboardPage::Start()
{
    WireToggle(soloTab, this, &EventLeaderboardPage::OnSoloTab);
    WireToggle(squadronTab, this, &EventLeaderboardPage::OnSquadronTab);
    Wire(yourRankButton, this, &EventLeaderboardPage::OnYourRankClick);
}

void EventLeaderboardPage::Open(const Ref<GameEvent>& event)
{
    gameEvent = event;
    Show(root, true);
    type = 0;
    position = String(Path::kTopMode);
    if (Alive(squadronTab))
        squadronTab->get_gameObject()->SetActive(event && event->get_HasSquadrons());
    // The tab's own callback finds the type and position current and sends nothing.
    if (Alive(soloTab))
        soloTab->set_isOn(true);
    RefreshLeaderboard(position);
}

void EventLeaderboardPage::Close()
{
    if (Alive(list))
        list->SetSource(nullptr);
    Show(root, false);
}

void EventLeaderboardPage::Cleanup()
{
    gameEvent = nullptr;
    boundSource = nullptr;
    if (Alive(list))
        list->Clear();
}

void EventLeaderboardPage::RefreshLeaderboard(String at)
{
    if (type == 0)
        RefreshSoloLeaderboard(at);
    else
        RefreshSquadronLeaderboard(at);
}

void EventLeaderboardPage::ChangeType(int32_t shownType, String at)
{
    if (shownType == type && SamePosition(at, position))
        return;
    type = shownType;
    position = at;
    boundSource = nullptr;
    if (Alive(list))
        list->SetSource(nullptr);
    RefreshLeaderboard(at);
}

void EventLeaderboardPage::OnSoloTab(bool on)
{
    if (on)
        ChangeType(0, String(Path::kTopMode));
}

void EventLeaderboardPage::OnSquadronTab(bool on)
{
    if (on)
        ChangeType(1, String(Path::kTopMode));
}

void EventLeaderboardPage::OnYourRankClick() { ChangeType(type, String(Path::kAroundMeMode)); }

void EventLeaderboardPage::RefreshSoloLeaderboard(String at)
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    LockUI(true);
    EventMessages::Leaderboard(event->instanceId, Keys::kLeaderboardPageRows, at, SoloRefreshed(at), StandardErrorUnlock());
}

void EventLeaderboardPage::RefreshSquadronLeaderboard(String at)
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    LockUI(true);
    EventMessages::SquadronLeaderboard(event->instanceId, Keys::kLeaderboardPageRows, at, SquadronRefreshed(at), StandardErrorUnlock());
}

void EventLeaderboardPage::FadeInBackground()
{
    if (!Alive(background))
        return;
    if (fadeSequence)
        fadeSequence->Kill(false);
    background->set_alpha(0.0f);
    fadeSequence = Tween::Tweens::Fade(background, 1.0f, Keys::kBackgroundFadeSeconds);
}

int32_t EventLeaderboardPage::CenterIndex(const std::vector<int64_t>& ids, int64_t own, bool aroundMe)
{
    if (!aroundMe)
        return 0;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == own)
            return int32_t(i);
    return 0;
}

void EventLeaderboardPage::Bind(std::shared_ptr<IListSource> source, int32_t center)
{
    FadeInBackground();
    boundSource = source;
    centeredOn = center;
    if (Alive(list))
        list->SetSourceAndCenterOn(std::move(source), center);
}

namespace
{
int64_t RowId(const Ref<LeaderboardEntry>& entry) { return entry ? entry->dbid : 0; }
int64_t RowId(const Ref<SquadronLeaderboardEntry>& entry) { return entry ? entry->squadronId : 0; }

// The answer's rows as a source of rank rows, and the row to centre on.
template <class Entry>
std::pair<std::shared_ptr<IListSource>, int32_t> RowsOf(const Ref<ScriptRuntime::List<Ref<Entry>>>& entries, int64_t own, bool aroundMe)
{
    auto rows = std::make_shared<std::vector<Ref<Entry>>>();
    std::vector<int64_t> ids;
    for (int32_t i = 0; entries && i < entries->Count(); ++i)
    {
        rows->push_back((*entries)[i]);
        ids.push_back(RowId((*entries)[i]));
    }
    return {std::make_shared<SimpleSource<Ref<Entry>, EventRankListitem>>(rows), EventLeaderboardPage::CenterIndex(ids, own, aroundMe)};
}

// The refresh's success: unlock, read the answer, bind it while the page lives.
template <class Response>
CallbackDelegate Refreshed(EventLeaderboardPage* page, const String& at, void (EventLeaderboardPage::*bind)(const Ref<Response>&, const String&))
{
    const WeakRef<EventLeaderboardPage> weak(page);
    return CallbackDelegate::From([weak, at, bind](Ref<NetMsgResponse> response) {
        LockUI(false);
        const Ref<EventLeaderboardPage> live = weak.Lock();
        if (!Alive(live))
            return;
        const Ref<Response> answer = ScriptRuntime::New<Response>();
        if (response)
            response->DeserializeInto(answer.Get());
        (live.Get()->*bind)(answer, at);
    });
}
}

void EventLeaderboardPage::BindSolo(const Ref<LeaderboardResponse>& answer, const String& at)
{
    auto [source, center] = RowsOf(answer ? answer->entries : nullptr, OwnPlayerId(), AroundMe(at));
    Bind(std::move(source), center);
}

void EventLeaderboardPage::BindSquadron(const Ref<SquadronLeaderboardResponse>& answer, const String& at)
{
    auto [source, center] = RowsOf(answer ? answer->entries : nullptr, OwnSquadId(), AroundMe(at));
    Bind(std::move(source), center);
}

CallbackDelegate EventLeaderboardPage::SoloRefreshed(String at) { return Refreshed(this, at, &EventLeaderboardPage::BindSolo); }

CallbackDelegate EventLeaderboardPage::SquadronRefreshed(String at) { return Refreshed(this, at, &EventLeaderboardPage::BindSquadron); }

void RegisterEventLeaderboardClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventRankListitem>("", "EventRankListitem")
        .Field("rankText", &EventRankListitem::rankText)
        .Field("background", &EventRankListitem::background)
        .Field("avatarDisplay", &EventRankListitem::avatarDisplay)
        .Field("avatarImage", &EventRankListitem::avatarImage)
        .Field("inspectButton", &EventRankListitem::inspectButton)
        .Field("levelText", &EventRankListitem::levelText)
        .Field("nameText", &EventRankListitem::nameText)
        .Field("scoreText", &EventRankListitem::scoreText)
        .Field("rewardIconImage", &EventRankListitem::rewardIconImage)
        .Field("rewardIconCount", &EventRankListitem::rewardIconCount)
        .Field("rewardIconButton", &EventRankListitem::rewardIconButton)
        .Field("colors", &EventRankListitem::colors)
        .Field("ownRowColor", &EventRankListitem::ownRowColor)
        .Field("defaultRowColor", &EventRankListitem::defaultRowColor)
        .Method<&EventRankListitem::Start>("Start");
    image.Class<EventLeaderboardPage>("", "EventLeaderboardPage")
        .Field("root", &EventLeaderboardPage::root)
        .Field("list", &EventLeaderboardPage::list)
        .Field("soloTab", &EventLeaderboardPage::soloTab)
        .Field("squadronTab", &EventLeaderboardPage::squadronTab)
        .Field("yourRankButton", &EventLeaderboardPage::yourRankButton)
        .Field("background", &EventLeaderboardPage::background)
        .Method<&EventLeaderboardPage::Start>("Start");
}
}
