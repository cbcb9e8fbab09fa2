#include "game/features/missions/QuestDetails.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemSources.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/store/StorePanels.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/CustomEvent.h"
#include "game/platform/VideoAds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace QuestDetailTexts
{
inline constexpr char kEngageKey[] = "QUEST_ENGAGE";
inline constexpr char kTravelKey[] = "QUEST_TRAVEL";
inline constexpr char kTravelToKey[] = "QUEST_TRAVEL_TO"; // {0} the place's name
inline constexpr char kNoSummaryKey[] = "QUEST_NO_SUMMARY";
inline constexpr const char* kTaskKeys[] = {"QUEST_TASK_CONFLICT", "QUEST_TASK_NARRATIVE", "QUEST_TASK_SHIP_BATTLE", "QUEST_TASK_OTHER"};
inline constexpr char kResolveTaskKey[] = "QUEST_ROW_RESOLVE_TASK";
inline constexpr char kResolveDescriptionKey[] = "QUEST_ROW_RESOLVE_DESCRIPTION";
inline constexpr char kScanTaskKey[] = "QUEST_ROW_SCAN_TASK";
inline constexpr char kScanDescriptionKey[] = "QUEST_ROW_SCAN_DESCRIPTION";
inline constexpr char kStoryCategory[] = "story";
inline constexpr char kNotifierSubcategory[] = "quest_notifier";
// Kind 2, kind 1, any other.
inline constexpr const char* kKindIcons[] = {"icon_source_dispute", "icon_source_token", "icon_source_quest"};
inline constexpr const char* kKindKeys[] = {"SOURCE_KIND_DISPUTE", "SOURCE_KIND_TOKEN", "SOURCE_KIND_QUEST"};
// Kind 3, any other.
inline constexpr const char* kRewardIcons[] = {"icon_reward_currency", "icon_reward_item"};
inline constexpr const char* kRewardKeys[] = {"SOURCE_REWARD_CURRENCY", "SOURCE_REWARD_ITEM"};
inline constexpr char kEnergyIcon[] = "icon_energy";
inline constexpr char kNoCost[] = "-";
inline constexpr char kTokenLabelKey[] = "SOURCE_TOKEN_REDEEM";
inline constexpr char kTokenCurrencyKey[] = "SOURCE_TOKEN_CURRENCY";
inline constexpr char kAmountFormat[] = "{0} {1}";
inline constexpr char kSummaryKeyA[] = "SOURCE_SUMMARY_A";
inline constexpr char kSummaryKeyB[] = "SOURCE_SUMMARY_B";
inline constexpr char kJoinFormat[] = "{0} - {1}";
}
namespace DetailText = QuestDetailTexts;

namespace
{
bool DetailAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void DetailSetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void DetailShow(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

String DetailLocalized(const char* key) { return LanguageManager::Get(String(key)); }

void DetailSetUILocked(bool locked)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(locked);
}

bool DetailCaptainAt(const String& place)
{
    const Ref<Character> captain = Account::get_Captain();
    return captain && captain->location && !place.IsNull() && captain->location->place == place;
}
}

// [SECTION] Stars

void StarDisplay::SetActive(bool value)
{
    on = value;
    if (image)
        image->set_ImageRef(ImageRef::New(String(value ? kFilledImage : kEmptyImage)));
}

// [SECTION] The quest popup

void QuestPopup::Builder::Show()
{
    const Ref<QuestPopup> popup = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<QuestPopup>() : nullptr;
    if (!popup)
        return;
    popup->quest = m_Quest;
    popup->masteryLevel = m_Level;
    popup->onSelected = onSelected;
    popup->state = m_State;
    popup->onWarp = onWarp;
    popup->onWarpComplete = onWarpComplete;
    if (popup->warpButtons)
        popup->warpButtons->Set(m_Quest, m_Level, m_State, onWarpComplete, onWarp, {});
    popup->Show();
}

void QuestPopup::Close()
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<QuestPopup>();
}

Ref<QuestMastery> QuestPopup::get_Mastery() const { return quest ? quest->MasteryAt(int32_t(masteryLevel)) : nullptr; }

void QuestPopup::Start()
{
    const ScriptRuntime::WeakRef<QuestPopup> weak(Ref<QuestPopup>(this));
    if (closeButton)
        closeButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<QuestPopup> popup = weak.Lock(); popup && DetailAlive(popup.Get()))
                popup->UIPanel::Close();
        }));
    if (actionButton)
        actionButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<QuestPopup> popup = weak.Lock(); popup && DetailAlive(popup.Get()))
                popup->OnActionClicked();
        }));
}

void QuestPopup::OnEnter()
{
    UIPanel::OnEnter();
    if (topBar)
        topBar->Open(true);
}

void QuestPopup::OnExit()
{
    UIPanel::OnExit();
    if (topBar)
        topBar->Close();
}

void QuestPopup::Show()
{
    ++generation;
    const int32_t starCount = stars ? int32_t(stars->GetLength()) : 0;
    const int32_t lit = quest ? quest->Stars(int32_t(masteryLevel), starCount) : 0;
    for (int32_t i = 0; i < starCount; ++i)
        if (const Ref<StarDisplay>& star = (*stars)[i])
            star->SetActive(i < lit);
    if (masteryIcon)
        masteryIcon->set_ImageRef(MasteryUtils::ToIconRef(masteryLevel));
    if (rewardStrip)
    {
        const Ref<QuestMastery> level = get_Mastery();
        const Ref<ScriptRuntime::List<Ref<Reward>>> rewards = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
        if (level)
            for (const Ref<Reward>& reward : level->get_AllRewards())
                rewards->Add(reward);
        rewardStrip->Set(rewards, false, 0);
    }
    if (body)
    {
        const Ref<AdContext> ads = AdContext::get_Default();
        const bool video = ads && ads->CouldReserve(VideoAds::Warp());
        body->SetSizeWithCurrentAnchors(0, video ? kWideBody : kNarrowBody);
    }
    if (warpButtons)
        warpButtons->Show();
    DetailSetText(titleText, quest ? quest->name : String());
    if (questImage)
        questImage->set_ImageRef(quest ? quest->image : nullptr);

    fetchedPlace = String();
    fetchedQuest = nullptr;
    if (quest && !quest->flag)
        FetchDescription();

    if (actionButton)
        actionButton->set_interactable(state != 2);
    SetActionLabel();
    Open();
}

void QuestPopup::SetActionLabel()
{
    const Ref<Character> captain = Account::get_Captain();
    const bool here = captain && captain->location && captain->location->place == fetchedPlace;
    DetailSetText(actionLabel, DetailLocalized(here ? DetailText::kEngageKey : DetailText::kTravelKey));
}

void QuestPopup::FetchDescription()
{
    const int32_t kind = quest->type;
    if (kind != int32_t(QuestType::ShipBattle) && kind != int32_t(QuestType::Conflict))
        return;
    DetailSetUILocked(true);
    const ScriptRuntime::WeakRef<QuestPopup> weak(Ref<QuestPopup>(this));
    const uint32_t asked = generation;
    auto onSuccess = ResponseCallback::From([weak, asked, kind](Ref<NetMsgResponse> response) {
        DetailSetUILocked(false);
        const Ref<QuestPopup> popup = weak.Lock();
        if (!popup || !DetailAlive(popup.Get()) || popup->generation != asked)
            return;
        Ref<Quest> read;
        if (kind == int32_t(QuestType::ShipBattle))
            read = ScriptRuntime::New<ShipBattleQuest>();
        else
        {
            const Ref<ConflictQuest> conflict = ScriptRuntime::New<ConflictQuest>();
            conflict->Init();
            read = conflict;
        }
        if (response)
            response->DeserializeInto(read.Get());
        if (!DetailAlive(popup.Get()) || popup->generation != asked)
            return;
        popup->fetchedQuest = read;
        popup->fetchedPlace = read->place;
        // The label waits for the place: engage when the quest is where the captain is.
        popup->SetActionLabel();
    });
    auto onError = ErrorPanel::StandardErrorUnlockCallback();
    if (kind == int32_t(QuestType::ShipBattle))
        ShipBattleMessages::ReplayDescription(quest->id, onSuccess, onError);
    else
        MissionMessages::ConflictInfo(quest->id, onSuccess, onError);
}

void QuestPopup::OnActionClicked()
{
    const Selected selected = onSelected;
    const Ref<Quest> fetched = fetchedQuest;
    UIPanel::Close();
    if (selected)
        selected(fetched);
}

// [SECTION] The quest row

void QuestListItem::Awake() { DetailShow(extraGroup, false); }

String QuestListItem::GetTaskString(const Ref<Quest>& quest)
{
    const int32_t kind = quest ? quest->type : -1;
    return DetailLocalized(DetailText::kTaskKeys[kind >= 0 && kind <= 2 ? kind : 3]);
}

void QuestListItem::SetInfo(Ref<Mission> m)
{
    mission = std::move(m);
    DetailShow(contentGroup, true);
    DetailShow(scanPanel, false);
    const Ref<Quest> current = mission ? mission->currentQuest : nullptr;
    if (!current)
        return;
    DetailSetText(titleText, current->name);
    DetailSetText(taskText, GetTaskString(current));
    if (!current->AllowOpenAnywhere() && !DetailCaptainAt(current->place))
    {
        const Ref<NavMapSystem> system = current->FindPlace();
        DetailSetText(descriptionText, LanguageManager::Get(String(DetailText::kTravelToKey), system ? system->name : current->place));
    }
    else
        DetailSetText(descriptionText, current->summary.IsNull() || current->summary.IsEmpty() ? DetailLocalized(DetailText::kNoSummaryKey) : current->summary);
    if (questIcon)
        questIcon->set_sprite(current->type == int32_t(QuestType::Narrative) ? narrativeSprite : otherSprite);
    if (actionButton)
    {
        actionButton->get_onClick()->RemoveAllListeners();
        const ScriptRuntime::WeakRef<QuestListItem> weak(Ref<QuestListItem>(this));
        actionButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<QuestListItem> row = weak.Lock(); row && DetailAlive(row.Get()))
                row->OnActionClick();
        }));
    }
}

void QuestListItem::OnActionClick()
{
    const Ref<Quest> current = mission ? mission->currentQuest : nullptr;
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<DisputePanel>();
    if (current)
        current->TravelAndResume(nullptr);
}

void QuestListItem::SetResolve()
{
    DetailShow(contentGroup, false);
    DetailShow(scanPanel, false);
    DetailSetText(titleText, String(""));
    DetailSetText(taskText, DetailLocalized(DetailText::kResolveTaskKey));
    DetailSetText(descriptionText, DetailLocalized(DetailText::kResolveDescriptionKey));
}

void QuestListItem::SetScan()
{
    DetailShow(contentGroup, false);
    DetailShow(scanPanel, true);
    DetailSetText(titleText, String(""));
    DetailSetText(taskText, DetailLocalized(DetailText::kScanTaskKey));
    DetailSetText(descriptionText, DetailLocalized(DetailText::kScanDescriptionKey));
}

// [SECTION] The notifier

void QuestNotifier::Start()
{
    if (!button)
        return;
    const ScriptRuntime::WeakRef<QuestNotifier> weak(Ref<QuestNotifier>(this));
    button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<QuestNotifier> notifier = weak.Lock(); notifier && DetailAlive(notifier.Get()))
            notifier->OpenQuest();
    }));
}

void QuestNotifier::SetQuest(Ref<Quest> value)
{
    if (!value)
        return;
    quest = std::move(value);
    if (!icon)
        return;
    if (quest->image)
        icon->set_ImageRef(quest->image);
    else if (const Ref<ReravUveruv::UI::Image> shown = icon->get_gameObject()->GetComponent<ReravUveruv::UI::Image>())
    {
        shown->set_sprite(defaultSprite);
        shown->set_overrideSprite(defaultSprite);
    }
}

void QuestNotifier::OpenQuest()
{
    if (!quest)
    {
        IStreamSerializer::LogError("quest notifier: no quest to open");
        return;
    }
    CustomEvent(this, quest->symbol).Category(String(DetailText::kStoryCategory)).Subcategory(String(DetailText::kNotifierSubcategory)).Send();
    quest->TravelAndResume(nullptr);
}

// [SECTION] The item source's quest details

void QuestDetailContainer::Start()
{
    if (!goButton)
        return;
    const ScriptRuntime::WeakRef<QuestDetailContainer> weak(Ref<QuestDetailContainer>(this));
    goButton->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<QuestDetailContainer> details = weak.Lock(); details && DetailAlive(details.Get()) && details->onGo)
            details->onGo();
    }));
}

String QuestDetailContainer::ChangeDisplayWithQuestData(const Ref<DisplayRec>& questData, Action go, bool emphasise, const String& description,
                                                        const String& title)
{
    DetailShow(flagMarker, false);
    DetailSetText(titleText, title);
    DetailSetText(descriptionText, description);
    onGo = std::move(go);
    get_gameObject()->SetActive(true);
    DetailShow(hiddenElement, false);
    if (tokenButton)
        tokenButton->get_gameObject()->SetActive(false);

    const Ref<ItemSource> source = questData ? questData->source : nullptr;
    const Ref<QuestSource> quest = source ? ReravUveruv::As<QuestSource>(source.Get()) : nullptr;
    const bool jackpot = source && ReravUveruv::As<JackpotSource>(source.Get());
    DetailSetText(nameText, source ? source->name : String());
    DetailShow(questOnlyElement, quest && !jackpot);
    const int32_t kind = source ? int32_t(source->kind) : -1;
    const int32_t kindEntry = kind == 2 ? 0 : kind == 1 ? 1 : 2;
    if (kindIcon)
        kindIcon->set_ImageRef(ImageRef::New(String(DetailText::kKindIcons[kindEntry])));
    DetailSetText(kindText, DetailLocalized(DetailText::kKindKeys[kindEntry]));

    bool flagged = false;
    if (kind == 1)
    {
        if (masterySection)
            masterySection->SetActive(false);
        if (!quest)
        {
            // A token: its faction's transmission icon on the token button.
            if (goButton)
                goButton->get_gameObject()->SetActive(false);
            const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
            const Ref<Token> token = config ? config->GetTokenInfo(source->id) : nullptr;
            const Ref<Character> captain = Account::get_Captain();
            const Ref<Faction> faction = token && captain ? captain->FindFactionById(token->value) : nullptr;
            const Ref<ImageRef> icon = faction ? faction->icon : nullptr;
            if (tokenButton)
            {
                tokenButton->get_gameObject()->SetActive(true);
                tokenButton->SetManual(DetailLocalized(DetailText::kTokenLabelKey),
                                       FormatText(DetailText::kAmountFormat, {String("1"), DetailLocalized(DetailText::kTokenCurrencyKey)}), icon);
                const ScriptRuntime::WeakRef<QuestDetailContainer> weak(Ref<QuestDetailContainer>(this));
                if (tokenButton->button)
                {
                    tokenButton->button->get_onClick()->RemoveAllListeners();
                    tokenButton->button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
                        if (const Ref<QuestDetailContainer> details = weak.Lock(); details && details->onGo)
                            details->onGo();
                    }));
                }
            }
            SetTransmissionCost(icon);
            ChangePossibleItemsWithNum(source->possibleItems);
            return FormatText(DetailText::kJoinFormat, {DetailLocalized(DetailText::kSummaryKeyA), DetailLocalized(DetailText::kSummaryKeyB)});
        }
    }
    else
    {
        if (masterySection)
            masterySection->SetActive(true);
        if (quest)
        {
            if (masteryIcon)
                masteryIcon->set_ImageRef(MasteryUtils::ToIconRef(quest->masteryLevel));
            DetailSetText(masteryName, MasteryUtils::ToLocalizedName(quest->masteryLevel));
            const Ref<QuestMastery> level = questData->quest ? questData->quest->MasteryAt(int32_t(quest->masteryLevel)) : nullptr;
            flagged = level && level->flag;
            DetailShow(flagMarker, flagged);
        }
    }
    SetEnergyCost(questData);
    if (goButton)
    {
        goButton->get_gameObject()->SetActive(true);
        const bool live = bool(onGo);
        if (const Ref<ReravUveruv::UI::Graphic> graphic = goButton->get_targetGraphic())
            graphic->set_color(UIColor::Get(!live || emphasise || flagged ? kEmphasisColour : kPlainColour));
        goButton->set_interactable(live);
    }
    ChangePossibleItemsWithNum(source ? source->possibleItems : 0);
    return FormatText(DetailText::kJoinFormat, {DetailLocalized(DetailText::kSummaryKeyA), DetailLocalized(DetailText::kSummaryKeyB)});
}

void QuestDetailContainer::Hide()
{
    get_gameObject()->SetActive(false);
    DetailShow(hiddenElement, true);
}

void QuestDetailContainer::SetRewardIcon(int32_t kind)
{
    const int32_t entry = kind == 3 ? 0 : 1;
    if (rewardIcon)
        rewardIcon->set_ImageRef(ImageRef::New(String(DetailText::kRewardIcons[entry])));
    DetailSetText(rewardText, DetailLocalized(DetailText::kRewardKeys[entry]));
}

void QuestDetailContainer::SetEnergyCost(const Ref<DisplayRec>& questData)
{
    if (costIcon)
        costIcon->set_ImageRef(ImageRef::New(String(DetailText::kEnergyIcon)));
    const Ref<QuestSource> quest = questData && questData->source ? ReravUveruv::As<QuestSource>(questData->source.Get()) : nullptr;
    const Ref<QuestMastery> level =
        questData && questData->quest ? questData->quest->MasteryAt(quest ? int32_t(quest->masteryLevel) : 0) : nullptr;
    DetailSetText(costText, level ? String(std::to_string(level->get_EnergyCostWithDiscount())) : String(DetailText::kNoCost));
}

void QuestDetailContainer::SetTransmissionCost(Ref<ImageRef> icon)
{
    if (costIcon)
        costIcon->set_ImageRef(icon);
    DetailSetText(costText, FormatText(DetailText::kAmountFormat, {String("1"), DetailLocalized(DetailText::kTokenCurrencyKey)}));
}

void QuestDetailContainer::ChangePossibleItemsWithNum(int32_t n)
{
    for (int32_t k = 0; possibleItems && k < int32_t(possibleItems->GetLength()) && k < kIndicators; ++k)
        if (const Ref<ReravUveruv::UI::Graphic>& indicator = (*possibleItems)[k])
            indicator->set_color(UIColor::Get(n > k ? kOnColour : kOffColour));
}

// The popup's scene references, once the warp buttons, reward strip, stars and texts it holds are
// registered.
void RegisterQuestPopupFields()
{
    ScriptRuntime::ClassBuilder<QuestPopup>(ScriptRuntime::ClassOf<QuestPopup>())
        .Field("masteryIcon", &QuestPopup::masteryIcon)
        .Field("titleText", &QuestPopup::titleText)
        .Field("questImage", &QuestPopup::questImage)
        .Field("rewardStrip", &QuestPopup::rewardStrip)
        .Field("body", &QuestPopup::body)
        .Field("stars", &QuestPopup::stars)
        .Field("closeButton", &QuestPopup::closeButton)
        .Field("actionButton", &QuestPopup::actionButton)
        .Field("actionLabel", &QuestPopup::actionLabel)
        .Field("warpButtons", &QuestPopup::warpButtons);
}

void RegisterQuestDetailClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StarDisplay>("", "StarDisplay").Messages().Field("image", &StarDisplay::image).Field("on", &StarDisplay::on);
    image.Class<QuestPopup>("", "QuestPopup").Messages();
    image.Class<QuestListItem>("", "QuestListItem").Messages();
    // The fields a clone of the HUD's template keeps.
    image.Class<QuestNotifier>("", "QuestNotifier")
        .Messages()
        .Field("button", &QuestNotifier::button)
        .Field("icon", &QuestNotifier::icon)
        .Field("defaultSprite", &QuestNotifier::defaultSprite);
    image.Class<QuestNotificationPopup>("", "QuestNotificationPopup");
    image.Class<QuestDetailContainer>("", "QuestDetailContainer").Messages();
}
}
