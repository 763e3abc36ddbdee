// The display-name popup on a signed-in client: the field, the delayed try, done and revert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localization/ArabicExtensionMethods.h"
#include "content/menus/MenuScreens.h"
#include "engine/core/Resources.h"
#include "engine/ui/InputField.h"
#include "menus/DisplayNameUI.h"
#include "menus/PopupManager.h"
#include "tests/backend/ClientRig.h"
#include "tests/menus/MenuRig.h"

namespace menus_test {
namespace {

using State = DisplayNameDemoUI::DisplayNameState;

class DisplayName : public ::testing::Test {
 protected:
  backend_test::ClientRig rig;
  Ref<ModularPopupPanelController> popup;
  Ref<PopupManager> popups;

  void SetUp() override {
    rig.SignIn();
    Ref<engine::Canvas> canvas = engine::Canvas::Create("Canvas");
    popup = BuildPopupWindow(canvas->gameObject());
    popups = GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    popups->m_PopupController = popup;
    // The manager is wired by hand with the popup window and the prefabs that a scene would
    // otherwise give it.
    popups->DisplayName =
        engine::Resources::Load<ModularPopupPanelPrefabsHolderScriptable>(content::menus::kDisplayNamePopup);
    rig.Run(0.1f);
  }
  void Open() {
    popups->ShowDisplayNamePopUp();
    ASSERT_TRUE(popup->IsShown());
  }
  Ref<DisplayNameDemoUI> Content() {
    // Looked up at each call and not kept, so a test that closes and reopens the popup gets the
    // panel it holds now.
    return (*popup->SpawnedContextPanel)->GetComponentInChildren<DisplayNameDemoUI>();
  }
  Ref<engine::InputField> Field() {
    return (*popup->SpawnedActionsPanel)->GetComponentInChildren<engine::InputField>();
  }
  Ref<GameObject> Revert() {
    // True also finds the button while it is inactive, which it is for a name that cannot be
    // reverted.
    return Ref<GameObject>(&(*popup->SpawnedActionsPanel)->GetComponentInChildren<DisplayNameRevertButton>(true)->gameObject());
  }
  Ref<GameObject> Done() {
    return Ref<GameObject>(&(*popup->SpawnedActionsPanel)->GetComponentInChildren<DisplayNameDoneButton>()->gameObject());
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& body : rig.connection->Sent("UpdateUserTitleDisplayName")) out.push_back(body["DisplayName"]);
    return out;
  }
  // A name the backend accepted and the player kept.
  void Keep(const std::string& name) {
    rig.account->SetPlayerDisplayName(name, nullptr);
    // The answer needs time to arrive before the name can be applied.
    rig.Run(0.3f);
    rig.account->ApplyDisplayNameChange();
    // Forgets the requests made so far, so Sent() counts only what the test itself causes.
    rig.connection->calls.clear();
  }
};

TEST_F(DisplayName, QuickTypingTriesOnlyTheLastTextHalfASecondAfterTheLastKey) {
  Open();
  for (const char* text : {"R", "Ro", "Roo", "Rook", "Rooky"}) {
    Field()->SetText(text);
    // Each pause is shorter than the half second of delay, so the next text starts the wait again.
    rig.Run(0.1f);
    EXPECT_EQ(Content()->State(), State::Checking);
    EXPECT_TRUE(Content()->LoadingObjs[0]->activeSelf());
  }
  // With the 0.1 from the loop, 0.4 seconds have passed since the last key: still too early. The
  // next run brings it to 0.7, time enough for the try and its answer.
  rig.Run(0.3f);
  EXPECT_TRUE(Sent().empty());
  rig.Run(0.3f);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Rooky"}));
  EXPECT_EQ(Content()->State(), State::Available);
  EXPECT_TRUE(Content()->NameAvailableObjs[0]->activeSelf());
  EXPECT_FALSE(Content()->LoadingObjs[0]->activeSelf());
}

TEST_F(DisplayName, TheFieldHoldsTheNameAsTypedAndOnlyAValidNameCanBeReverted) {
  const std::string arabic = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  // The word must change when shaped; otherwise the test could not tell the typed form from the
  // shaped one.
  ASSERT_NE(ArabicExtensionMethods::TryFixArabic(arabic), arabic);
  struct Case {
    std::string kept;
    std::string field;
    bool valid;
  };
  // The third name is one character over the field's limit: the field shows 25 of its 26, and the
  // name cannot be reverted.
  for (const Case& c : {Case{arabic, arabic, true}, Case{"abc", "abc", true},
                        Case{std::string(26, 'x'), std::string(25, 'x'), false}, Case{"<N/A>1234", "", false}}) {
    SCOPED_TRACE(c.kept);
    // Set on the account directly, without a request, so that nothing is sent in the whole test.
    rig.account->displayName = c.kept;
    Open();
    EXPECT_EQ(Field()->text(), c.field) << "never the shaped form, never the placeholder (the field cuts at 25)";
    EXPECT_EQ(Revert()->activeSelf(), c.valid);
    EXPECT_EQ(Content()->State(), c.valid ? State::Available : State::Unavailable);
    popup->ClosePanel();
    rig.Run(0.1f);
  }
  EXPECT_TRUE(Sent().empty()) << "filling the field tries nothing";
}

TEST_F(DisplayName, DoneBeforeTheAnswerOrAfterARefusalKeepsTheKeptName) {
  Keep("Ace");
  Open();
  Field()->SetText("ab");
  // Long enough for the delayed try to run, so Done comes after the refusal.
  rig.Run(0.7f);
  EXPECT_EQ(Content()->State(), State::Unavailable);
  Tap(*Done());
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(**rig.account->displayName, "Ace");

  Open();
  Field()->SetText("Bee");
  Tap(*Done());  // the try never leaves: the field's pending check ends with the popup
  // Twice the delay: a check that outlived the popup would have sent "Bee" by now and raised the
  // count below to two.
  rig.Run(1.0f);
  EXPECT_EQ(**rig.account->displayName, "Ace");
  EXPECT_EQ(Sent().size(), 1u) << "only the placeholder after the refusal of \"ab\"";
}

}  // namespace
}  // namespace menus_test
