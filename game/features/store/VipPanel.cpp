#include "game/features/store/VipPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/Extensions.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <utility>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::VipPanelText;

namespace
{
Ref<VipConfig> VipConfigOf()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->vip : nullptr;
}

Ref<ScriptRuntime::Array<int32_t>> VipThresholds()
{
    const Ref<VipConfig> vip = VipConfigOf();
    return vip ? vip->pointsPerLevel : nullptr;
}

int32_t VipLevelCount()
{
    const Ref<ScriptRuntime::Array<int32_t>> thresholds = VipThresholds();
    return thresholds ? int32_t(thresholds->GetLength()) : 0;
}

// The threshold of the level; 0 outside the table.
int32_t VipThreshold(int32_t level)
{
    const Ref<ScriptRuntime::Array<int32_t>> thresholds = VipThresholds();
    return thresholds && level >= 0 && size_t(level) < thresholds->GetLength() ? (*thresholds)[size_t(level)] : 0;
}

void VipSetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label && IsLiveObject(label.Get()))
        label->set_text(text);
}

void VipSetActive(const Ref<ReravUveruv::GameObject>& object, bool value)
{
    if (object && IsLiveObject(object.Get()))
        object->SetActive(value);
}

String VipLocalised(const char* key) { return LanguageManager::Get(String(key)); }

std::string VipUtf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

template <class T>
void VipWire(const Ref<ReravUveruv::UI::Button>& button, T* owner, void (T::*member)())
{
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<T> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, member] {
        if (const Ref<T> live = weak.Lock(); live && IsLiveObject(live.Get()))
            (live.Get()->*member)();
    }));
}

Delegate<void()> VipLevelHandler(VipBenefitsItemLg* item) { return Delegate<void()>::Bind<&VipBenefitsItemLg::VipLevelChanged>(Ref<VipBenefitsItemLg>(item)); }
Delegate<void()> VipDisplayHandler(VipPanel* panel) { return Delegate<void()>::Bind<&VipPanel::UpdateLevelDisplay>(Ref<VipPanel>(panel)); }
}

// [SECTION] Headings

VipBenefitsItemLg::HeadingBuilder::HeadingBuilder(VipBenefitsItemLg* item, int32_t vipLevel, TextBuilder builder, const char* headingKey)
    : m_HeadingKey(headingKey), m_Level(vipLevel), _item(item), m_Text(builder ? std::move(builder) : std::make_shared<std::string>())
{
    m_Text->clear();
}

VipBenefitsItemLg::HeadingBuilder& VipBenefitsItemLg::HeadingBuilder::Unlocks()
{
    const Ref<VipConfig> vip = VipConfigOf();
    if (!vip || !vip->unlocks)
        return *this;
    for (const auto& entry : *vip->unlocks)
    {
        const Ref<VipUnlock>& unlock = entry.value;
        if (!unlock || unlock->level != m_Level)
            continue;
        if (!m_Text->empty())
            *m_Text += Texts::kLineBreak;
        *m_Text += Texts::kBullet + VipUtf8(unlock->symbol);
    }
    return *this;
}

VipBenefitsItemLg::HeadingBuilder& VipBenefitsItemLg::HeadingBuilder::Value(const Ref<ScriptRuntime::Array<int32_t>>& values, const char* key)
{
    if (!values || m_Level <= 0 || size_t(m_Level) >= values->GetLength())
        return *this;
    const int32_t value = (*values)[size_t(m_Level)];
    if ((*values)[size_t(m_Level - 1)] == value)
        return *this;
    if (!m_Text->empty())
        *m_Text += Texts::kLineBreak;
    *m_Text += Texts::kBullet + VipUtf8(FormatText(VipUtf8(VipLocalised(key)).c_str(), {String(std::to_string(value))}));
    return *this;
}

void VipBenefitsItemLg::HeadingBuilder::Build()
{
    if (m_Text->empty() || !_item || !IsLiveObject(_item) || !_item->smallItemPrefab || !_item->container)
        return;
    const Ref<VipBenefitsItemSm> small = ReravUveruv::Object::Instantiate<VipBenefitsItemSm>(_item->smallItemPrefab);
    small->get_transform()->SetParent(_item->container, false);
    small->get_transform()->set_localScale(Vector3::one());
    VipSetText(small->headingText, VipLocalised(m_HeadingKey));
    VipSetText(small->bodyText, String(*m_Text));
}

// [SECTION] The large item

void VipBenefitsItemLg::Set(int32_t vipLevel, TextBuilder builder)
{
    level = vipLevel;
    RemoveListener();
    Account::OnVipLevelChange() += VipLevelHandler(this);
    VipLevelChanged();
    VipSetText(titleText, String(VipUtf8(VipLocalised(Texts::kLevelLabelKey)) + Texts::kTitleSeparator + std::to_string(level)));
    VipSetText(thresholdText, String(std::to_string(VipThreshold(level))));
    if (container)
        TransformExtensions::ClearChildren(container);
    if (!builder)
        builder = std::make_shared<std::string>();
    const Builder items(this, level, builder);
    items.Heading(Texts::kUnlocksHeadingKey).Unlocks().Build();
    const Ref<VipConfig> vip = VipConfigOf();
    const Ref<VipValues> values = vip ? vip->values : nullptr;
    if (!values)
        return;
    items.Heading(Texts::kFirstValueHeadingKey).Value(values->arrays[0], Texts::kValueFormatKeys[0]).Build();
    HeadingBuilder raised = items.Heading(Texts::kValuesHeadingKey);
    for (const int position : Texts::kListedValues)
        raised.Value(values->arrays[position], Texts::kValueFormatKeys[position]);
    raised.Build();
}

void VipBenefitsItemLg::VipLevelChanged()
{
    if (!IsLiveObject(this))
    {
        RemoveListener();
        return;
    }
    const Ref<Account> account = Account::get_Instance();
    if (highlight && IsLiveObject(highlight.Get()))
        highlight->set_alpha(account && account->vipLevel == level ? 1.0f : 0.0f);
}

void VipBenefitsItemLg::RemoveListener() { Account::OnVipLevelChange() -= VipLevelHandler(this); }

void VipBenefitsItemLg::OnDisable() { RemoveListener(); }

void VipBenefitsItemLg::CleanUp()
{
    if (container)
        TransformExtensions::ClearChildren(container);
    RemoveListener();
}

// [SECTION] The panel

void VipPanel::Start()
{
    VipWire(closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
    if (Account::RmtEnabled())
        VipWire(buyButton, this, &VipPanel::OnBuy);
    else if (buyButton)
        VipSetActive(buyButton->get_gameObject(), false);
}

void VipPanel::OnBuy()
{
    CurrencyStorePanel::OpenCurrency();
    Close();
}

void VipPanel::OnEnter()
{
    UpdateLevelDisplay();
    Account::OnVipLevelChange() -= VipDisplayHandler(this);
    Account::OnVipLevelChange() += VipDisplayHandler(this);
    ClearList();
    if (!listContainer || !itemPrefab)
        return;
    for (int32_t vipLevel = 1; vipLevel < VipLevelCount(); ++vipLevel)
    {
        const Ref<VipBenefitsItemLg> item = ReravUveruv::Object::Instantiate<VipBenefitsItemLg>(itemPrefab);
        item->get_transform()->SetParent(listContainer, false);
        item->get_transform()->set_localScale(Vector3::one());
        item->Set(vipLevel);
        if (!IsLiveObject(this) || !listContainer)
            return; // destroyed from inside the item's set-up
    }
}

void VipPanel::OnExit()
{
    Account::OnVipLevelChange() -= VipDisplayHandler(this);
    ClearList();
}

void VipPanel::OnDestroy()
{
    Account::OnVipLevelChange() -= VipDisplayHandler(this);
    UIPanel::OnDestroy();
}

void VipPanel::ClearList()
{
    if (!listContainer || !IsLiveObject(listContainer.Get()))
        return;
    for (int32_t i = 0; i < listContainer->get_childCount(); ++i)
        if (const Ref<VipBenefitsItemLg> item = listContainer->GetChild(i)->GetComponent<VipBenefitsItemLg>())
            item->RemoveListener();
    TransformExtensions::ClearChildren(listContainer);
}

void VipPanel::UpdateLevelDisplay()
{
    if (!IsLiveObject(this))
    {
        Account::OnVipLevelChange() -= VipDisplayHandler(this);
        return;
    }
    const Ref<Account> account = Account::get_Instance();
    const int32_t vipLevel = account ? account->vipLevel : 0;
    VipSetText(levelText, FormatText(VipUtf8(VipLocalised(Texts::kLevelFormatKey)).c_str(), {String(std::to_string(vipLevel))}));
    if (vipLevel <= 0)
    {
        VipSetActive(nonVipGroup, true);
        VipSetActive(vipGroup, false);
        return;
    }
    VipSetActive(vipGroup, true);
    VipSetActive(nonVipGroup, false);
    const int32_t points = account->vipPoints;
    const bool live = progressSlider && IsLiveObject(progressSlider.Get());
    if (vipLevel < VipLevelCount() - 1)
    {
        const int32_t next = VipThreshold(vipLevel + 1);
        VipSetText(progressText, FormatText(VipUtf8(VipLocalised(Texts::kProgressFormatKey)).c_str(),
                                         {String(std::to_string(points)), String(std::to_string(next))}));
        if (live)
        {
            progressSlider->set_maxValue(float(next));
            progressSlider->set_minValue(float(VipThreshold(vipLevel)));
            progressSlider->set_value(float(points));
        }
        return;
    }
    VipSetText(progressText, String(std::to_string(points)));
    if (live)
    {
        progressSlider->set_minValue(0.0f);
        progressSlider->set_maxValue(1.0f);
        progressSlider->set_value(1.0f);
    }
}

void RegisterVipPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VipBenefitsItemSm>("", "VipBenefitsItemSm")
        .Field("headingText", &VipBenefitsItemSm::headingText)
        .Field("bodyText", &VipBenefitsItemSm::bodyText);
    image.Class<VipBenefitsItemLg>("", "VipBenefitsItemLg")
        .Field("titleText", &VipBenefitsItemLg::titleText)
        .Field("thresholdText", &VipBenefitsItemLg::thresholdText)
        .Field("highlight", &VipBenefitsItemLg::highlight)
        .Field("container", &VipBenefitsItemLg::container)
        .Field("smallItemPrefab", &VipBenefitsItemLg::smallItemPrefab)
        .Field("level", &VipBenefitsItemLg::level)
        .Method<&VipBenefitsItemLg::OnDisable>("OnDisable")
        .Method<&VipBenefitsItemLg::VipLevelChanged>("VipLevelChanged");
    image.Class<VipPanel>("", "VipPanel")
        .Field("closeButton", &VipPanel::closeButton)
        .Field("progressSlider", &VipPanel::progressSlider)
        .Field("levelText", &VipPanel::levelText)
        .Field("progressText", &VipPanel::progressText)
        .Field("vipGroup", &VipPanel::vipGroup)
        .Field("nonVipGroup", &VipPanel::nonVipGroup)
        .Field("listContainer", &VipPanel::listContainer)
        .Field("itemPrefab", &VipPanel::itemPrefab)
        .Field("buyButton", &VipPanel::buyButton)
        .Method<&VipPanel::Start>("Start")
        .Method<&VipPanel::UpdateLevelDisplay>("UpdateLevelDisplay");
}
}
