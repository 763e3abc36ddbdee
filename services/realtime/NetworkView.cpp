/*
 * Answers a view's questions and carries out its requests through the client core, which it holds
 * weakly. A failed lock means a null owner, an object that counts as local, or a request that is
 * dropped. Who controls the object is left to the core, and nothing here changes the view's own
 * fields.
 */
#include "services/realtime/NetworkView.h"

#include "engine/core/Log.h"

#include "services/realtime/detail/ClientCore.h"

namespace services::realtime {

// Scans in the order of Add, so the first entry under a duplicate name wins. The pointer stays
// valid only until the next Add, which may move the entries.
const RemoteCallTable::Invoker* RemoteCallTable::Find(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e.invoke;
  }
  return nullptr;
}

PlayerRef NetworkView::Owner() const {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  return client ? client->PlayerOf(client->ControllerOf(*this)) : nullptr;
}

bool NetworkView::IsOwnedLocally() const {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  // Outside a room there is no other client: every object is this one's.
  if (!client || !client->InRoom() || viewId_ == 0) return true;
  return client->ControllerOf(*this) == client->Local()->ActorNumber();
}

// A null player becomes actor 0, the owner number of a room object nobody holds.
void NetworkView::TransferOwnership(const PlayerRef& player) { TransferOwnership(player ? player->ActorNumber() : 0); }

void NetworkView::TransferOwnership(int actorNumber) {
  if (std::shared_ptr<detail::ClientCore> client = client_.lock()) client->RequestTransfer(*this, actorNumber);
}

void NetworkView::RpcWithArgs(std::string_view name, RpcTarget target, ValueArray args) {
  std::shared_ptr<detail::ClientCore> client = client_.lock();
  if (!client) {
    engine::Log::Error("Realtime: the call \"{0}\" was made on a view that was never instantiated", name);
    return;
  }
  client->SendRpc(*this, name, target, std::move(args));
}

void NetworkView::OnDestroy() {
  if (std::shared_ptr<detail::ClientCore> client = client_.lock()) client->ForgetView(viewId_, this);
}

}  // namespace services::realtime
