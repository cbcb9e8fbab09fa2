// The stat pips on the UI harness: the level's pips, the bonus pips in the palette's bonus colour
// where room is left, the icon by stat and variant, and SetColor.

#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipStatPrefab.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <string>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::UI::Image;
using ScriptRuntime::String;

class ShipStatPrefabTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<ReravUveruv::GameObject> root = MakeRect("stat");
        stat = root->AddComponent<ShipStatPrefab>();
        ASSERT_EQ(stat->pips->GetLength(), size_t(ShipStatPrefab::kPipCount)) << "five slots made with the component";
        for (size_t i = 0; i < stat->pips->GetLength(); ++i)
        {
            (*stat->pips)[i] = MakeRect(("pip" + std::to_string(i)).c_str(), root)->AddComponent<Image>();
            (*stat->pips)[i]->set_color(kPlain);
        }
        stat->icon = MakeRect("icon", root)->AddComponent<Image>();
        stat->sprites = ScriptRuntime::New<StatIconSprites>();
        Ref<ReravUveruv::Sprite>* slots[] = {&stat->sprites->attackVariant2, &stat->sprites->attackVariant1, &stat->sprites->attackDefault,
                                              &stat->sprites->evasionIcon, &stat->sprites->accuracyIcon};
        for (Ref<ReravUveruv::Sprite>* slot : slots)
            *slot = ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
    }
    void TearDown() override
    {
        stat = nullptr;
        GameUITest::TearDown();
    }
    // "n" for a pip on in its own colour, "b" in the bonus colour, "-" off.
    std::string Pips() const
    {
        std::string shown;
        for (size_t i = 0; i < stat->pips->GetLength(); ++i)
        {
            const Ref<Image>& pip = (*stat->pips)[i];
            shown += !pip->get_gameObject()->get_activeSelf()               ? '-'
                     : pip->get_color() == UIColor::Get(ShipStatPrefab::kBonusColorEntry) ? 'b'
                                                                                          : 'n';
        }
        return shown;
    }
    const Color kPlain{0.2f, 0.3f, 0.4f, 1.0f};
    Ref<ShipStatPrefab> stat;
};

TEST_F(ShipStatPrefabTest, PipsShowTheLevelThenTheBonusWhereRoomIsLeft)
{
    struct Case
    {
        StatType type;
        int32_t value, bonus, variant;
        const char* pips;
        Ref<ReravUveruv::Sprite> StatIconSprites::*icon;
    };
    const Case cases[] = {
        {StatType::Attack, 3, 5, 0, "nnnbb", &StatIconSprites::attackDefault},
        {StatType::Evasion, 5, 2, 0, "nnnnn", &StatIconSprites::evasionIcon},
        {StatType::Accuracy, 0, 0, 0, "-----", &StatIconSprites::accuracyIcon},
        {StatType::Attack, 1, 1, 1, "nb---", &StatIconSprites::attackVariant1},
        {StatType::Attack, 2, 0, 2, "nn---", &StatIconSprites::attackVariant2},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < stat->pips->GetLength(); ++i)
            (*stat->pips)[i]->set_color(kPlain);
        stat->Set(c.type, c.value, c.bonus, c.variant);
        EXPECT_EQ(Pips(), c.pips) << c.value << " + " << c.bonus;
        EXPECT_EQ(stat->icon->get_sprite().Get(), ((*stat->sprites).*c.icon).Get()) << int(c.type) << " variant " << c.variant;
        EXPECT_EQ(stat->get_statValue(), c.value);
        EXPECT_EQ(stat->get_statBonus(), c.bonus);
    }
    // Another type keeps the icon; SetColor colours every pip and the icon.
    const Ref<ReravUveruv::Sprite> before = stat->icon->get_sprite();
    stat->Set(StatType(7), 1, 0, 0);
    EXPECT_EQ(stat->icon->get_sprite().Get(), before.Get());
    const Color red{1, 0, 0, 1};
    stat->SetColor(red);
    for (size_t i = 0; i < stat->pips->GetLength(); ++i)
        EXPECT_EQ((*stat->pips)[i]->get_color(), red);
    EXPECT_EQ(stat->icon->get_color(), red);
}
}
}
