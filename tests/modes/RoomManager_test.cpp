// Which handler the room manager picks, and what it forwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "modes/RoomManager.h"
#include "modes/TeamsRoomHandler.h"
#include "tests/support/CurrentContext.h"

namespace modes_test {
namespace {

// Stands in for the bot room's handler: a subclass of the team room's.
class TeamsRoomWithAIHandler : public TeamsRoomHandler {
  // Choose reports the chosen handler by its type name, so the subclass needs a name of its own to
  // be told apart from its base.
  ENGINE_TYPE(TeamsRoomWithAIHandler, "TeamsRoomWithAIHandler", TeamsRoomHandler)

 public:
  TeamsRoomWithAIHandler() = default;
  TeamsRoomWithAIHandler(const TeamsRoomWithAIHandler&) = default;
};

class RoomManagerChoice : public ::testing::Test {
 protected:
  test_support::CurrentContext running;

  // A manager with handlers in this component order; the name of the one it chose ("none" for none).
  template<class... Handlers>
  std::string Choose(RoomsHandling handling, std::vector<engine::Ref<RoomHandlerBase>>* made = nullptr) {
    // Every call builds a new object with its own manager, so one test can compare several
    // component orders without earlier handlers taking part.
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Rooms");
    engine::Ref<RoomManager> manager = go->AddComponent<RoomManager>();
    manager->currentRoomHandling = handling;
    (AddTo<Handlers>(go, made), ...);
    // The handling and all handlers are in place before this step, and the choice is read only
    // after it.
    running.Step();
    const engine::Ref<RoomHandlerBase>& chosen = *manager->m_CurruntRoomHandler;
    return chosen ? std::string(chosen->TypeName()) : std::string("none");
  }

  template<class H>
  static void AddTo(engine::Ref<engine::GameObject> go, std::vector<engine::Ref<RoomHandlerBase>>* made) {
    // The caller expands this over its template arguments from left to right, so the order of the
    // arguments is the order of the components.
    engine::Ref<H> h = go->AddComponent<H>();
    if (made) made->push_back(h);
  }
};

// Base and subclass are tried in both orders, so a match that accepted subclasses would pick the
// wrong one in one of them. With only the subclass present, TeamRoom finds nothing.
TEST_F(RoomManagerChoice, ExactTypeOnlyAndTheLastOfATypeWins) {
  EXPECT_EQ((Choose<TeamsRoomWithAIHandler, TeamsRoomHandler>(RoomsHandling::TeamRoom)), "TeamsRoomHandler");
  EXPECT_EQ((Choose<TeamsRoomHandler, TeamsRoomWithAIHandler>(RoomsHandling::TeamRoomAI)), "TeamsRoomWithAIHandler");
  EXPECT_EQ((Choose<TeamsRoomWithAIHandler>(RoomsHandling::TeamRoom)), "none");
  EXPECT_EQ((Choose<OpenRoomHendler, TeamsRoomHandler>(RoomsHandling::openRoom)), "OpenRoomHendler");
  EXPECT_EQ((Choose<OpenRoomHendler, TeamsRoomHandler>(RoomsHandling::RandomRoom)), "none");
  EXPECT_EQ((Choose<OpenRoomHendler, TeamsRoomHandler>(RoomsHandling::PVP)), "none");

  std::vector<engine::Ref<RoomHandlerBase>> made;
  // Two handlers of one type share a type name, so the returned string can't tell them apart. The
  // collected references can, and the last one added must be the chosen one.
  Choose<TeamsRoomHandler, TeamsRoomHandler>(RoomsHandling::TeamRoom, &made);
  engine::Ref<RoomManager> manager = made.back()->GetComponent<RoomManager>();
  EXPECT_TRUE(*manager->m_CurruntRoomHandler == made.back());
}

}  // namespace
}  // namespace modes_test
