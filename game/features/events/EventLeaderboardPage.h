#pragma once
// The ranking page of the events panel: the solo or squadron leaderboard, a page of rows from the
// top or around the player's own entry, and the rows that colour themselves by rank and open
// another player's profile.
//
//     page->Open(event);            // solo tab, top position
//     page->OnYourRankClick();      // around the player (one request, however often tapped)

#include "game/core/net/NetMsg.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Kits/Tween/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ReravUveruv
{
class CanvasGroup;
}

namespace Game
{
class GameEvent;
class WebSprite;

class EventRankListitem final : public ReravUveruv::ViroZizuvadez,
                                public IViewFor<ScriptRuntime::Ref<LeaderboardEntry>>,
                                public IViewFor<ScriptRuntime::Ref<SquadronLeaderboardEntry>>
{
    KORVO_SCRIPT_CLASS(EventRankListitem, ReravUveruv::ViroZizuvadez)
public:
    using Colors = ScriptRuntime::Array<ReravUveruv::Color>;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<ReravUveruv::GameObject> avatarDisplay;
    ScriptRuntime::Ref<WebSprite> avatarImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inspectButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> levelText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> scoreText;
    ScriptRuntime::Ref<WebSprite> rewardIconImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rewardIconCount;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rewardIconButton;
    ScriptRuntime::Ref<LeaderboardEntry> entry;
    ScriptRuntime::Ref<Colors> colors;
    ReravUveruv::Color ownRowColor = ReravUveruv::Color(0.93f, 0.65f, 0.04f, 1.0f);
    ReravUveruv::Color defaultRowColor = ReravUveruv::Color(0.2f, 0.22f, 0.26f, 1.0f);

    EventRankListitem();
    // Own row first, then the table by rank (a rank outside it, negative included, the default).
    static ReravUveruv::Color RowColor(bool own, int32_t rank, const Colors* table, const ReravUveruv::Color& fallback,
                                       const ReravUveruv::Color& ownColor);

    void Start();
    void Set(ScriptRuntime::Ref<LeaderboardEntry> shown) override;
    void Set(ScriptRuntime::Ref<SquadronLeaderboardEntry> shown) override;
    void SetRewardIcon(ScriptRuntime::Ref<ImageRef> image, int32_t count, ReravUveruv::KorvoAction<> onClick);
    void InspectPlayer();

private:
    void Paint(const ReravUveruv::Color& color);
};

class EventLeaderboardPage final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventLeaderboardPage, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> soloTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> squadronTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> yourRankButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> background;
    Tween::TweenRef fadeSequence;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    ScriptRuntime::String position;
    int32_t type = 0; // 0 solo, 1 squadron
    // What the last refresh bound: the rows and the centre.
    std::shared_ptr<IListSource> boundSource;
    int32_t centeredOn = -1;

    EventLeaderboardPage();
    void Start();
    void Open(const ScriptRuntime::Ref<GameEvent>& event);
    void Close();
    void Cleanup();
    void RefreshLeaderboard(ScriptRuntime::String at);
    void ChangeType(int32_t shownType, ScriptRuntime::String at);
    void OnSoloTab(bool on);
    void OnSquadronTab(bool on);
    void OnYourRankClick();
    void RefreshSoloLeaderboard(ScriptRuntime::String at);
    void RefreshSquadronLeaderboard(ScriptRuntime::String at);
    void FadeInBackground();
    // The success callbacks of the solo and squadron refreshes sent with the position.
    CallbackDelegate SoloRefreshed(ScriptRuntime::String at);
    CallbackDelegate SquadronRefreshed(ScriptRuntime::String at);
    // The row of the id in around-me mode, else 0 (also 0 when no row matches).
    static int32_t CenterIndex(const std::vector<int64_t>& ids, int64_t own, bool aroundMe);

    // The page binds with no server: the answer as the refresh reads it.
    void BindSolo(const ScriptRuntime::Ref<LeaderboardResponse>& answer, const ScriptRuntime::String& at);
    void BindSquadron(const ScriptRuntime::Ref<SquadronLeaderboardResponse>& answer, const ScriptRuntime::String& at);

private:
    void Bind(std::shared_ptr<IListSource> source, int32_t center);
};

void RegisterEventLeaderboardClasses(ScriptRuntime::ImageBuilder& image);
}
