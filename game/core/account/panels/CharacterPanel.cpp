#include "game/core/account/panels/CharacterPanel.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/SocialSignIn/SocialSignIn.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Profile = Protocol::CaptainProfile;
namespace AccountTexts = Protocol::AccountPanels;

namespace
{
void SetText(const Ref<Text::LumitextUI>& label, String text)
{
    if (label)
        label->set_text(text);
}
void SetColour(const Ref<Text::LumitextUI>& label, int entry)
{
    if (label)
        label->set_color(UIColor::Get(entry));
}
void SetActive(const Ref<ReravUveruv::Component>& component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}
void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool value)
{
    if (button)
        button->set_interactable(value);
}
String Number(int32_t value) { return String(std::to_string(value)); }

// The level unlocks: counted from the server's list; their cells show nothing of their own yet.
class UnlocksSource final : public IListSource
{
public:
    explicit UnlocksSource(Ref<FeaturesUnlockConfig> unlocks) : m_Unlocks(std::move(unlocks)) {}
    int32_t get_Count() override { return m_Unlocks ? int32_t(m_Unlocks->featureList.size()) : 0; }
    void SetItem(Ref<ReravUveruv::GameObject>, int32_t) override {}

private:
    Ref<FeaturesUnlockConfig> m_Unlocks;
};
} // namespace

void CharacterPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void CharacterPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    if (profileTabButton)
        profileTabButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(Weakly(this, &CharacterPanel::ShowProfileTab)));
    if (unlocksTabButton)
        unlocksTabButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(Weakly(this, &CharacterPanel::ShowUnlocksTab)));
    if (extraGroup)
        UIExtensions::SetVisible(extraGroup, true);
}

void CharacterPanel::ShowProfileTab()
{
    if (profileTab)
        profileTab->SetActive(true);
    if (unlocksTab)
        unlocksTab->SetActive(false);
    SetColour(profileTabLabel, Profile::kActiveTabColour);
    SetColour(levelText, Profile::kInactiveTabColour);
    SetInteractable(avatarSaveButton, false);
}

void CharacterPanel::ShowUnlocksTab()
{
    if (profileTab)
        profileTab->SetActive(false);
    if (unlocksTab)
        unlocksTab->SetActive(true);
    SetColour(profileTabLabel, Profile::kInactiveTabColour);
    SetColour(levelText, Profile::kActiveTabColour);
}

void CharacterPanel::Wire(const Ref<Button>& button, std::function<void()> action)
{
    if (!button)
        return;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
    m_Wired.push_back(button);
}

void CharacterPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_Started)
        Start();
    const Ref<CharacterPanel> self(this);
    unsavedName = false;
    if (nameInput)
    {
        const std::function<void()> changed = Weakly(this, &CharacterPanel::OnNameChanged);
        nameInput->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([changed](String) { changed(); }));
    }
    SetInteractable(nameSaveButton, false);
    if (levelUnlocksList)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        const Ref<FeaturesUnlockConfig> unlocks = config ? config->featuresUnlock : nullptr;
        levelUnlocksList->SetSource(std::make_shared<UnlocksSource>(unlocks));
    }
    SetActive(Ref<ReravUveruv::Component>(createAccountButton.Get()), false);
    SetActive(Ref<ReravUveruv::Component>(switchAccountButton.Get()), false);

    // The account line.
    if (SocialSignIn::Sdk::Get().IsLoggedIn())
        SocialSignIn::Sdk::Get().GraphQuery(AccountTexts::kGraphQuery, [self](const std::string& error, const std::string& result) {
            const Json::Value reply = Json::Read(result);
            const Json::Value* name = reply.AsDict() ? reply.AsDict()->Find(AccountTexts::kGraphNameMember) : nullptr;
            if (!error.empty() || self->IsScriptNull() || !self->get_Entered() || !name || !name->IsText())
                return;
            SetActive(Ref<ReravUveruv::Component>(self->switchAccountButton.Get()), true);
            SetText(self->accountText, String(LanguageManager::Get(String(AccountTexts::kSignedInAsKey), name->ToString()).ToUTF8() +
                                              Profile::kSocialSuffix));
        });
    else if (PlatformUser::get_IsCurrentUserLoggedIn())
    {
        SetActive(Ref<ReravUveruv::Component>(switchAccountButton.Get()), true);
        SetText(accountText, String(LanguageManager::Get(String(AccountTexts::kSignedInAsKey), PlatformUser::get_CurrentUser()->email).ToUTF8() +
                                    Profile::kEmailSuffix));
    }
    else
        SetActive(Ref<ReravUveruv::Component>(createAccountButton.Get()), true);
    Wire(switchAccountButton, Weakly(this, &CharacterPanel::SwitchAccount));
    Wire(createAccountButton, Weakly(this, &CharacterPanel::CreateAccount));

    Wire(closeButton, Weakly(this, &CharacterPanel::OnClose));
    Wire(nameSaveButton, Weakly(this, &CharacterPanel::OnNameSubmit));
    Wire(avatarSaveButton, Weakly(this, &CharacterPanel::OnAvatarSubmit));
    Wire(editNameButton, Weakly(this, &CharacterPanel::EditName));
    ResetNameUI();

    const Ref<Character> captain = Account::get_Captain();
    SetText(nameText, captain ? captain->displayName : String(""));
    SetText(levelText, LanguageManager::Get(String(Profile::kLevelFormatKey), Number(captain ? captain->level : 0)));
    selectedAvatar = captain ? captain->crewAvatar : nullptr;
    if (avatarImage && selectedAvatar)
        avatarImage->set_ImageRef(selectedAvatar->portrait);

    const Ref<Account> account = Account::get_Instance();
    if (account && account->crewAvatars && account->crewAvatars->Count() > 0)
        PopulateAvatars();
    else
        CharacterMessages::GetCrewAvatars(CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                                              const Ref<Account> owner = Account::get_Instance();
                                              Ref<ListResponse> list = ScriptRuntime::New<ListResponse>();
                                              response->DeserializeInto(list.Get());
                                              if (owner && list->crewAvatars)
                                                  owner->crewAvatars = list->crewAvatars;
                                              if (!self->IsScriptNull() && self->get_Entered())
                                                  self->PopulateAvatars();
                                          }),
                                          ErrorPanel::StandardErrorCallback());
    SetText(avatarLevelText, LanguageManager::Get(String(Profile::kAvatarLevelFormatKey), Number(account ? account->get_MinimumCrewLevelForAvatar() : 0)));
    ShowProfileTab();
}

void CharacterPanel::OnExit()
{
    for (const Ref<Button>& button : m_Wired)
        if (button)
            button->get_onClick()->RemoveAllListeners();
    m_Wired.clear();
    if (nameInput)
        nameInput->get_onValueChanged()->RemoveAllListeners();
    if (levelUnlocksList)
        levelUnlocksList->Clear();
    if (avatarList)
        avatarList->Clear();
    UIPanel::OnExit();
}

void CharacterPanel::ResetNameUI()
{
    if (nameDisplayGroup)
        UIExtensions::SetVisible(nameDisplayGroup, true);
    if (nameEditGroup)
        UIExtensions::SetVisible(nameEditGroup, false);
    if (nameErrorMarker)
        nameErrorMarker->set_enabled(false);
}

void CharacterPanel::PopulateAvatars()
{
    const Ref<Account> account = Account::get_Instance();
    std::vector<Ref<CrewAvatar>> all;
    if (account && account->crewAvatars)
        for (int32_t i = 0; i < account->crewAvatars->Count(); ++i)
            all.push_back((*account->crewAvatars)[i]);
    OrderedCrewAvatars ordered =
        OrderCrewAvatars(all, account ? account->get_MinimumCrewLevelForAvatar() : 0, [](const Ref<CrewAvatar>& avatar) {
            const Ref<Character> captain = Character::Captain();
            return captain ? captain->FindHighestCrewLevelForSymbol(avatar) : 0;
        });
    avatars = std::move(ordered.avatars);
    availableAvatarCount = ordered.availableCount;
    if (avatarList)
    {
        avatarList->SetSource(std::make_shared<ComponentListSource<CharacterPanel>>(this));
    }
}

void CharacterPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    const Ref<CrewAvatarDisplay> display = cell ? cell->GetComponent<CrewAvatarDisplay>() : nullptr;
    if (!display || index < 0 || index >= get_Count())
        return;
    display->set_crewAvatar(avatars[size_t(index)]);
    if (display->button)
        display->button->get_onClick()->RemoveAllListeners();
    if (index >= availableAvatarCount)
        return display->Unavailable();
    display->Available();
    const ScriptRuntime::WeakRef<CharacterPanel> weak(this);
    const Ref<CrewAvatar> avatar = avatars[size_t(index)];
    if (display->button)
        display->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, avatar] {
            if (const Ref<CharacterPanel> self = weak.Lock())
                self->SelectCrewAvatar(avatar);
        }));
}

void CharacterPanel::SelectCrewAvatar(Ref<CrewAvatar> avatar)
{
    selectedAvatar = avatar;
    SetInteractable(avatarSaveButton, true);
}

bool CharacterPanel::HasUnsavedAvatar() const
{
    if (!selectedAvatar)
        return false;
    const Ref<Character> captain = Account::get_Captain();
    const Ref<CrewAvatar> current = captain ? captain->crewAvatar : nullptr;
    return !current || current->symbol.ToUTF8() != selectedAvatar->symbol.ToUTF8();
}

void CharacterPanel::OnAvatarSubmit()
{
    if (!HasUnsavedAvatar())
        return;
    const Ref<CharacterPanel> self(this);
    const Ref<CrewAvatar> chosen = selectedAvatar;
    CharacterMessages::UpdateCrewAvatar(chosen->symbol, CallbackDelegate::From([self, chosen](Ref<NetMsgResponse>) {
                                            if (self->IsScriptNull())
                                                return;
                                            if (self->avatarImage)
                                                self->avatarImage->set_ImageRef(chosen->portrait);
                                            SetInteractable(self->avatarSaveButton, false);
                                        }),
                                        ErrorPanel::StandardErrorCallback());
}

void CharacterPanel::EditName()
{
    editingName = true;
    if (nameInput)
    {
        nameInput->set_text(LanguageManager::Get(String(Profile::kNewNameKey)));
        nameInput->Select();
        nameInput->ActivateInputField();
    }
    if (nameDisplayGroup)
        UIExtensions::SetVisible(nameDisplayGroup, false);
    if (nameEditGroup)
        UIExtensions::SetVisible(nameEditGroup, true);
    editingName = false;
}

void CharacterPanel::OnNameChanged()
{
    if (editingName)
        return;
    SetInteractable(nameSaveButton, true);
    unsavedName = true;
}

void CharacterPanel::OnNameSubmit()
{
    if (!unsavedName)
        return;
    const Ref<CharacterPanel> self(this);
    CharacterMessages::UpdateName(nameInput ? nameInput->get_text() : String(""), CallbackDelegate::From([self](Ref<NetMsgResponse>) {
                                      if (self->IsScriptNull())
                                          return;
                                      const Ref<Character> captain = Account::get_Captain();
                                      SetText(self->nameText, captain ? captain->displayName : String(""));
                                      self->unsavedName = false;
                                      self->ResetNameUI();
                                  }),
                                  CallbackDelegate::From([self](Ref<NetMsgResponse>) {
                                      if (!self->IsScriptNull() && self->nameErrorMarker)
                                          self->nameErrorMarker->set_enabled(true);
                                  }));
}

void CharacterPanel::ShowAvatars()
{
    for (size_t i = 0; avatarPickerViews && i < avatarPickerViews->GetLength(); ++i)
        if (const Ref<Group>& view = (*avatarPickerViews)[i]; view && ReravUveruv::Object::IsNativeObjectAlive(view.Get()))
            UIExtensions::SetVisible(view, true);
}

void CharacterPanel::OnClose()
{
    const auto close = [] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->TogglePanel(ScriptRuntime::ClassOf<CharacterPanel>());
    };
    if (!unsavedName && !HasUnsavedAvatar())
        return close();
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Profile::kUnsavedTitleKey))
        ->TMessage(String(Profile::kUnsavedMessageKey))
        ->OnConfirm(Action::From(close))
        ->Show();
}

void CharacterPanel::CreateAccount()
{
    Close();
    UpdateAccountPanel::Build()->Show();
}

void CharacterPanel::SwitchAccount()
{
    Close();
    SwitchAccountPanel::Build()->Show();
}

void RegisterCharacterPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterCrewAvatarDisplayClasses(image);
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<CharacterPanel>("", "CharacterPanel")
        .Field("closeButton", &CharacterPanel::closeButton)
        .Field("avatarSaveButton", &CharacterPanel::avatarSaveButton)
        .Field("nameSaveButton", &CharacterPanel::nameSaveButton)
        .Field("editNameButton", &CharacterPanel::editNameButton)
        .Field("switchAccountButton", &CharacterPanel::switchAccountButton)
        .Field("createAccountButton", &CharacterPanel::createAccountButton)
        .Field("profileTabButton", &CharacterPanel::profileTabButton)
        .Field("unlocksTabButton", &CharacterPanel::unlocksTabButton)
        .Field("profileTab", &CharacterPanel::profileTab)
        .Field("unlocksTab", &CharacterPanel::unlocksTab)
        .Field("profileTabLabel", &CharacterPanel::profileTabLabel)
        .Field("levelText", &CharacterPanel::levelText)
        .Field("accountText", &CharacterPanel::accountText)
        .Field("avatarLevelText", &CharacterPanel::avatarLevelText)
        .Field("nameText", &CharacterPanel::nameText)
        .Field("levelUnlocksList", &CharacterPanel::levelUnlocksList)
        .Field("avatarList", &CharacterPanel::avatarList)
        .Field("avatarPickerViews", &CharacterPanel::avatarPickerViews)
        .Field("extraGroup", &CharacterPanel::extraGroup)
        .Field("nameErrorMarker", &CharacterPanel::nameErrorMarker)
        .Field("nameInput", &CharacterPanel::nameInput)
        .Field("nameDisplayGroup", &CharacterPanel::nameDisplayGroup)
        .Field("nameEditGroup", &CharacterPanel::nameEditGroup)
        .Field("avatarImage", &CharacterPanel::avatarImage)
        .Field("unsavedName", &CharacterPanel::unsavedName)
        .Field("editingName", &CharacterPanel::editingName)
        .Field("availableAvatarCount", &CharacterPanel::availableAvatarCount)
        .Field("selectedAvatar", &CharacterPanel::selectedAvatar)
        .Method<&CharacterPanel::Awake>("Awake", hook)
        .Method<&CharacterPanel::Start>("Start");
}
}
