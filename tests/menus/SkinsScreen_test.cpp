// The skins screen and the menu character against the in-process backend: buying a skin with gems and wearing
// it, a purchase the player cannot afford, a second tap while a purchase is in flight, and the saved-skin check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/settings/ModularPanelsContainer.h"
#include "content/menus/InventoryScreens.h"
#include "engine/core/Templates.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "menus/inventory/UISkinsInventoryManager.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// The seed's catalogue already contains this skin, and SetUp finds the right item list by it. The
// other three are added to that list.
constexpr const char* kSoldier = "tarnvale.character.soldier";
constexpr const char* kDesert = "tarnvale.character.desert";  // cash listed first, then gems
constexpr const char* kGilded = "tarnvale.character.gilded";  // more gems than the player has
constexpr const char* kElite = "tarnvale.character.elite";    // above the player's rank

// A skin template as the menus see one: an icon, an animator and three mount points.
void SkinTemplate(const std::string& id) {
  // The id is captured by value because the builder is kept and runs later, after the caller's
  // string may be gone.
  engine::Templates::Register("TestSkins/" + id, [id](engine::GameObject& root) {
    auto skin = root.AddComponent<PlayerSkinAttributes>();
    skin->ID = InventoryItemID(id);
    skin->Animator = root.AddComponent<engine::Animator>();
    // Loops over the addresses of the three mount fields, so each one gets its own child object.
    for (auto* mount : {&skin->item1Parent, &skin->item2Parent, &skin->utilityParent}) {
      auto go = engine::GameObject::Create("Mount");
      go->transform().SetParent(root.transform(), false);
      *mount = go->transform();
    }
  });
  // The screen finds skins through this shared container, so the template must be registered first
  // and then looked up and added.
  InventoryItemsContainer::Instance()->skins.push_back(engine::Templates::Get<InventoryItem>("TestSkins/" + id));
}

class SkinsScreen : public ::testing::Test {
 protected:
  ScreensRig rig;
  engine::Ref<UISkinsInventoryManager> screen;
  std::vector<std::string> shown;  // "overlay on", "overlay off", "funds", "bought"
  int purchasesSent = 0;

  void SetUp() override {
    // The catalogue is changed before sign-in, so the client already receives the added skins with
    // its first read.
    rig.EditSeed([](services::backend::Json& seed) {
      auto& items = seed["Catalogs"][0]["Items"];
      auto skin = [](const char* id, const char* cls, int unlock, services::backend::Json prices) {
        services::backend::Json item = {{"ItemId", id}, {"ItemClass", "skin"}};
        item["VirtualCurrencyPrices"] = prices;
        item["CustomData"] = {{"class", cls}, {"unlock_level", unlock}};
        return item;
      };
      for (auto& item : items) {
        if (item["ItemId"] == kSoldier) {
          items.push_back(skin(kDesert, "common", 0, {{"CN", 500}, {"GM", 20}}));
          items.push_back(skin(kGilded, "legendary", 0, {{"GM", 80}}));
          items.push_back(skin(kElite, "rare", 9, {{"GM", 5}}));
          // The pushes above can move the array that the loop is walking, so the loop must stop
          // here and not touch `item` again.
          break;
        }
      }
    });
    for (const char* id : {kDesert, kGilded, kElite}) SkinTemplate(id);
    // Two distinct stand-ins for the popup layouts.
    ModularPanelsContainer::Instance()->InsufficientFunding = ItemCardVisualsContainer::Instance();
    ModularPanelsContainer::Instance()->PurchaseSkins = InventoryItemsContainer::Instance();
    *PurchaseFeedback::ShowLoadingScreen = [this] { shown.push_back("overlay on"); };
    *PurchaseFeedback::HideLoadingScreen = [this] { shown.push_back("overlay off"); };
    *PurchaseFeedback::ShowPopup = [this](engine::Ref<engine::Asset> layout) {
      // Layouts are told apart by identity. Anything other than the insufficient-funds layout is
      // recorded as "bought".
      shown.push_back(layout.TryGet() == ModularPanelsContainer::Instance()->InsufficientFunding.TryGet() ? "funds"
                                                                                                        : "bought");
    };
    ScreensRig::Save().SetSkinID(InventoryItemID(kSoldier));
    rig.SignInWithEconomy();
    screen = content::menus::BuildSkinsScreen(rig.canvas->transform());
    screen->gameObject().SetActive(true);
    // The cards get their places in this frame's layout pass. A tap aimed at a card's centre
    // before it would miss.
    rig.Frame();
  }

  // Gives an empty reference when no card has this id. Empty slots in the list are skipped.
  engine::Ref<UI_SkinEntryAttributes> Card(const std::string& id) const {
    for (const auto& c : *screen->Components) {
      if (c && c->Data().itemID == id) return c;
    }
    return {};
  }

  // Reads the first extra reference of the card's current state, so it is meant for a card whose
  // state shows a price.
  std::string Price(const engine::Ref<UI_SkinEntryAttributes>& card) {
    return card->GetState()->OtherReferences.front()->GetComponent<engine::Text>()->text;
  }

  // Needs the balances from sign-in: the GM entry is expected to be there.
  int Gems() const { return rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies.find("GM")->second; }
};

// The soldier and the three added skins make four cards. Class comes first in the order, and
// within "common" the unowned desert skin stands before the owned soldier.
TEST_F(SkinsScreen, CardsShowWornPurchasableAndLockedSkinsInClassOrder) {
  ASSERT_EQ(screen->Components->size(), 4u);
  // Common first, the unowned before the owned; then rare, then legendary.
  std::vector<std::string> order;
  for (const auto& c : *screen->Components) order.push_back(c->Data().itemID);
  EXPECT_EQ(order, (std::vector<std::string>{kDesert, kSoldier, kElite, kGilded}));
  EXPECT_EQ(Card(kSoldier)->CurrentStateKey(), "Selected");
  // The desert skin costs 500 CN or 20 GM and the card offers the gems.
  EXPECT_EQ(Card(kDesert)->CurrentStateKey(), "Purchasable Gems") << "gems win over cash";
  EXPECT_EQ(Price(Card(kDesert)), "20");
  EXPECT_EQ(Card(kElite)->CurrentStateKey(), "Locked");
}

TEST_F(SkinsScreen, BuyingWithGemsPaysTheShownPriceOnceAndWearsTheSkin) {
  auto desert = Card(kDesert);
  std::vector<std::string> worn;
  UI_SkinEntryAttributes::OnSkinSelected->Subscribe([&](std::string id) { worn.push_back(id); });
  const int gems = Gems();
  engine::EventSystem& events = engine::EventSystem::current();
  const engine::Vector2 at = ScreensRig::CentreOf(*desert);
  // Two taps before the answer comes.
  events.InjectPointerDown(at);
  events.InjectPointerUp(at);
  // The second tap follows without a frame in between, so the first purchase cannot have been
  // answered yet. The rig's Tap would run a frame after each tap.
  events.InjectPointerDown(at);
  events.InjectPointerUp(at);
  rig.Run(0.5f);

  const auto sent = rig.connection->Sent("PurchaseItem");
  ASSERT_EQ(sent.size(), 1u) << "a second tap in flight buys nothing";
  EXPECT_EQ(sent[0]["VirtualCurrency"], "GM") << "the card's currency, not the catalogue's first price";
  EXPECT_EQ(sent[0]["Price"], 20);
  // Exactly one price is gone, which agrees with the single request counted above.
  EXPECT_EQ(Gems(), gems - 20);
  EXPECT_EQ(shown, (std::vector<std::string>{"overlay on", "overlay off", "bought"}));
  EXPECT_EQ(desert->CurrentStateKey(), "Selected");
  // Wearing the new skin releases the old one: the soldier's card falls back from "Selected" to
  // "Available".
  EXPECT_EQ(Card(kSoldier)->CurrentStateKey(), "Available");
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kDesert);
  EXPECT_EQ(worn, std::vector<std::string>{kDesert});
  EXPECT_EQ(rig.data->InventoryData()->ownedSkinIDs.count(kDesert), 1u);

  rig.Tap(*Card(kSoldier));  // owned: worn again without a purchase
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kSoldier);
  EXPECT_EQ(desert->CurrentStateKey(), "Available");
  EXPECT_EQ(rig.connection->Sent("PurchaseItem").size(), 1u);
}

// The gilded skin costs 80 gems, more than the player has. The request is still sent, and the
// answer leads to the funds popup after the overlay has closed.
TEST_F(SkinsScreen, APurchaseThePlayerCannotAffordShowsTheFundsPopupAndChangesNothing) {
  auto gilded = Card(kGilded);
  const int gems = Gems();
  rig.Tap(*gilded);
  rig.Run(0.5f);
  EXPECT_EQ(shown, (std::vector<std::string>{"overlay on", "overlay off", "funds"}));
  EXPECT_EQ(gilded->CurrentStateKey(), "Purchasable Gems");
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kSoldier);
  EXPECT_EQ(Gems(), gems);
  rig.Tap(*Card(kElite));  // locked: no purchase at all
  rig.Run(0.5f);
  // The one request is the gilded skin's from above, so the tap on the locked card has sent
  // nothing.
  EXPECT_EQ(rig.connection->Sent("PurchaseItem").size(), 1u);
  rig.Tap(*gilded);  // the card takes taps again after a failure
  rig.Run(0.5f);
  EXPECT_EQ(rig.connection->Sent("PurchaseItem").size(), 2u);
}

TEST_F(SkinsScreen, ASavedSkinThePlayerDoesNotOwnIsReplacedByAnOwnedOneAfterAGoodRead) {
  ScreensRig::Save().SetSkinID(InventoryItemID(kGilded));
  // Applies to one call only. The first read below fails and leaves the saved skin alone; the
  // second succeeds and replaces it.
  rig.FailNext("GetUserInventory");
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kGilded) << "a failed read proves nothing";
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kSoldier) << "the only owned skin";

  // With no skins given, the check falls back to the default, which is the soldier already saved.
  // The logged error is what shows that this path was taken.
  UISkinsInventoryManager::CheckSavedSkin({});
  EXPECT_EQ(ScreensRig::Save().SkinID().itemID, kSoldier) << "the default skin";
  EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Error, "Player does not have any skins in inventory"));
}

// The character is enabled with an empty first slot and a shotgun in the second. It first moves
// the weapon up in the save data and then places the items on the skin's mounts.
TEST_F(SkinsScreen, TheMenuCharacterWearsTheSavedSkinAndHoldsTheSavedItems) {
  ScreensRig::Save().SetItem1ID(InventoryItemID());
  ScreensRig::Save().SetItem2ID(InventoryItemID("tarnvale.weapon.shotgun"));
  ScreensRig::Save().SetUtilityID(InventoryItemID("tarnvale.utility.grenade"));
  ScreensRig::Save().SetSkinID(InventoryItemID(kDesert));
  auto character = content::menus::BuildMenuCharacter();
  character->SetEnabled(true);
  rig.Frame();
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, "tarnvale.weapon.shotgun") << "the second weapon moves up";
  EXPECT_TRUE(ScreensRig::Save().Item2ID().IsEmpty());
  ASSERT_TRUE(*character->m_PlayerSkin);
  EXPECT_EQ((*character->m_PlayerSkin)->ID.itemID, kDesert);
  ASSERT_TRUE(*character->m_Weapon1);
  // The weapon hangs on the mount for slot 1, so it is placed by the slot it was moved to and not
  // by the one it came from.
  EXPECT_EQ(&(*character->m_Weapon1)->transform().parent()->transform(),
            (*character->m_PlayerSkin)->item1Parent.TryGet());
  EXPECT_FALSE(*character->m_Weapon2);
  ASSERT_TRUE(*character->m_Utility);

  // No frame runs between the save and the check, so setting the slot updates the character at
  // once. The same holds for clearing it below.
  ScreensRig::Save().SetItem2ID(InventoryItemID("tarnvale.weapon.assault_rifle"));
  ASSERT_TRUE(*character->m_Weapon2);
  EXPECT_EQ((*character->m_Weapon2)->ID.itemID, "tarnvale.weapon.assault_rifle");
  ScreensRig::Save().SetItem2ID(InventoryItemID());
  EXPECT_FALSE(*character->m_Weapon2) << "a cleared slot places nothing";

  // The skin is checked after a frame. The first weapon must be there again afterwards, since its
  // mount belongs to the skin being replaced.
  ScreensRig::Save().SetSkinID(InventoryItemID(kSoldier));
  rig.Frame();
  ASSERT_TRUE(*character->m_PlayerSkin);
  EXPECT_EQ((*character->m_PlayerSkin)->ID.itemID, kSoldier);
  EXPECT_TRUE(*character->m_Weapon1) << "the items are placed on the new skin";
}

}  // namespace
}  // namespace menus_test
