// Currency labels, price and value labels, and the purchase button against the in-process backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "menus/economy/VirtualCurrencyUI.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// Sign-in fills the caches from the seed, and the labels and buttons built here read their prices
// and balances from them. Components are put together on inactive objects and switched on once
// their fields are set. Purchases go through the button to the backend, and the overlay hooks and
// the button's events write into one list, so the tests can check the order of what the player
// sees as well as the outcome.
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";  // CN 500, GM 10
constexpr const char* kStarter = "tarnvale.bundle.starter";       // GM 30, CN 1500

class VirtualCurrencyUI : public ::testing::Test {
 protected:
  ScreensRig rig;
  std::vector<std::string> heard;

  // The overlay hooks are replaced with ones that write to the same list as the button's events,
  // which is what makes their order comparable.
  void SetUp() override {
    *PurchaseFeedback::ShowLoadingScreen = [this] { heard.push_back("overlay on"); };
    *PurchaseFeedback::HideLoadingScreen = [this] { heard.push_back("overlay off"); };
    rig.SignInWithEconomy();
  }

  engine::Ref<PurchaseItemPlayFabButton> Button(const char* id, VirtualCurrencyEnum currency) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Buy");
    // Kept inactive so that the item id and currency are in place before the button first wakes.
    // The caller adds any labels and then activates it.
    go->SetActive(false);
    go->transform().SetParent(rig.canvas->transform(), false);
    go->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2{200.0f, 80.0f});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    auto button = go->AddComponent<PurchaseItemPlayFabButton>();
    button->ID = InventoryItemID(id);
    button->CurrencyType = currency;
    button->OnPurchaseSuccessful.Subscribe([this] { heard.push_back("bought"); });
    button->OnPurchaseFailed.Subscribe([this] { heard.push_back("failed"); });
    return button;
  }

  // The label is given no item or currency of its own: it sits below the button and has to take
  // both from there. The Text goes on the same object, where the tests read the result.
  template<class Label>
  engine::Ref<Label> LabelUnder(const engine::Ref<PurchaseItemPlayFabButton>& button) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Label");
    go->transform().SetParent(button->transform(), false);
    go->AddComponent<engine::Text>();
    return go->AddComponent<Label>();
  }
};

TEST_F(VirtualCurrencyUI, TheBalanceLabelsFollowTheCurrencyCache) {
  auto go = engine::GameObject::Create("Balance");
  auto cash = go->AddComponent<engine::Text>();
  auto gems = engine::GameObject::Create("Gems")->AddComponent<engine::Text>();
  // The handler must not wake before its two labels are assigned.
  go->SetActive(false);
  auto handler = go->AddComponent<UIEconomyVisualHandler>();
  handler->Label_Cash = cash;
  handler->Label_Gems = gems;
  go->SetActive(true);
  // Sign-in filled the cache earlier, so activation alone shows the balances without waiting for
  // an announcement.
  EXPECT_EQ(cash->text, "1,000");
  EXPECT_EQ(gems->text, "50");

  auto currencies = std::make_shared<Tarnvale::DataManagement::PlayerVirtualCurrencies>();
  // Only cash is in this cache. The gems label therefore has to fall to 0 and not keep the 50 it
  // showed before.
  currencies->playerVirtualCurrencies["CN"] = 1500;
  Tarnvale::DataManagement::Database::RaiseOnGlobalResultFetched(currencies, true);
  EXPECT_EQ(cash->text, "1,500");
  EXPECT_EQ(gems->text, "0") << "a currency the cache lacks";
  // The inventory cache goes through the same announcement, so the handler has to tell the caches
  // apart by type.
  Tarnvale::DataManagement::Database::RaiseOnGlobalResultFetched(rig.data->InventoryData(), true);
  EXPECT_EQ(cash->text, "1,500") << "other caches are ignored";
}

TEST_F(VirtualCurrencyUI, APriceLabelShowsItsButtonsCurrency) {
  // Both buttons sell the same rifle, so 10 against 500 can only come from the currency.
  auto gems = Button(kRifle, VirtualCurrencyEnum::GM);
  auto gemLabel = LabelUnder<LabelPlayFabItemPrice>(gems);
  auto cash = Button(kRifle, VirtualCurrencyEnum::CN);
  auto cashLabel = LabelUnder<LabelPlayFabItemPrice>(cash);
  gems->gameObject().SetActive(true);
  cash->gameObject().SetActive(true);
  EXPECT_EQ(gemLabel->GetComponent<engine::Text>()->text, "10");
  EXPECT_EQ(cashLabel->GetComponent<engine::Text>()->text, "500");
  EXPECT_FALSE(gemLabel->ValidateComponent());
}

TEST_F(VirtualCurrencyUI, ValueLabelsReadCustomDataAndWhatABundleOrContainerHolds) {
  // The label has no game object: ValueText works from the source, the key and the item passed in.
  LabelPlayFabItemValue label;
  ItemDataBase item;
  item.CustomData = {{"wait", "12000"}, {"odds", "12a"}};
  item.bundleContents = {{"tarnvale.weapon.shotgun", 2}};
  item.bundleVirtualCurrencies = {{"GM", 1200}};
  // A container lists an id once for each copy, so its value is a count: the rifle appears three
  // times among four entries and gives "3". Bundles store their counts directly.
  item.containerContents = {kRifle, "dt.common", kRifle, kRifle};
  struct Case {
    PlayFabItemValueSource source;
    const char* key;
    const char* want;
  };
  // A value that is a whole number gets thousands separators, while "12a" is not one and passes
  // through unchanged. BundleContents covers bundle items, bundle currencies and container entries
  // alike, and a key found in none of them is a valid "0".
  for (const Case& c : {Case{PlayFabItemValueSource::CustomData, "wait", "12,000"},
                        Case{PlayFabItemValueSource::CustomData, "odds", "12a"},
                        Case{PlayFabItemValueSource::BundleContents, "tarnvale.weapon.shotgun", "2"},
                        Case{PlayFabItemValueSource::BundleContents, "GM", "1,200"},
                        Case{PlayFabItemValueSource::BundleContents, kRifle, "3"},
                        Case{PlayFabItemValueSource::BundleContents, "none", "0"}}) {
    label.ValueSource = c.source;
    label.ValueKey = c.key;
    std::string text;
    ASSERT_TRUE(label.ValueText(item, text)) << c.key;
    EXPECT_EQ(text, c.want) << c.key;
  }
  label.ValueSource = PlayFabItemValueSource::CustomData;
  // A missing custom data key differs from a missing bundle key: there is no value to show, so the
  // result is false and not "0".
  label.ValueKey = "missing";
  std::string text = "kept";
  EXPECT_FALSE(label.ValueText(item, text));
}

TEST_F(VirtualCurrencyUI, TheButtonBuysOnceWhileInFlightAndReportsEachOutcome) {
  auto rifle = Button(kRifle, VirtualCurrencyEnum::GM);
  rifle->gameObject().SetActive(true);
  rig.Frame();
  rig.Tap(*rifle);
  // The second tap comes before any time has run, so the first purchase is still waiting for its
  // answer and no second call goes out.
  rig.Tap(*rifle);
  rig.Run(0.5f);
  ASSERT_EQ(rig.connection->Sent("PurchaseItem").size(), 1u);
  EXPECT_EQ(rig.connection->Sent("PurchaseItem")[0]["VirtualCurrency"], "GM");
  EXPECT_EQ(rig.connection->Sent("PurchaseItem")[0]["Price"], 10);
  // The overlay is gone before the outcome is reported, so whatever reacts to the outcome is not
  // covered by it.
  EXPECT_EQ(heard, (std::vector<std::string>{"overlay on", "overlay off", "bought"}));

  heard.clear();
  auto starter = Button(kStarter, VirtualCurrencyEnum::CN);  // 1500 cash, the player has 1000
  starter->gameObject().SetActive(true);
  // The call does go out, as the count of two at the end shows, and the refusal comes back from
  // the backend. The overlay is therefore shown and hidden as in a success.
  starter->PurchaseItem();
  rig.Run(0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"overlay on", "overlay off", "failed"}));

  heard.clear();
  auto unpriced = Button("tarnvale.container.free", VirtualCurrencyEnum::GM);
  unpriced->gameObject().SetActive(true);
  unpriced->PurchaseItem();
  // The failure is reported within the call itself, with no frame run and no overlay.
  EXPECT_EQ(heard, std::vector<std::string>{"failed"}) << "no price in the currency: no call at all";
  // The rifle and the starter bundle make two; the unpriced item added none.
  EXPECT_EQ(rig.connection->Sent("PurchaseItem").size(), 2u);
}

}  // namespace
}  // namespace menus_test
