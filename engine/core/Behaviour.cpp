/*
 * Forwards enabling and timed calls to the World this behaviour belongs to; no timing is done
 * here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
  // The change can run OnEnable or OnDisable at once, and those callbacks need the owner's Context
  // to be current.
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).SetEnabled(*this, value);
}

void Behaviour::InvokeImpl(const InvokeKey& key, float seconds, float repeatRate, std::function<void()> call) {
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).AddInvoke(*this, key, seconds, repeatRate, std::move(call));
}

void Behaviour::CancelInvokeImpl(const InvokeKey& key) { detail::WorldOf(*this).CancelInvokes(*this, &key); }

// A null key drops the method filter, so this covers every invoke of the behaviour.
void Behaviour::CancelInvoke() { detail::WorldOf(*this).CancelInvokes(*this, nullptr); }

bool Behaviour::IsInvokingImpl(const InvokeKey& key) const { return detail::WorldOf(*this).IsInvoking(*this, &key); }

bool Behaviour::IsInvoking() const { return detail::WorldOf(*this).IsInvoking(*this, nullptr); }

}  // namespace engine
