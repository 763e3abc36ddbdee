/*
 * Finds the character interface behind a reference by dynamic cast; a missing object and an
 * unrelated class both give null.
 */
#include "combat/match/IPlayerCharacter.h"

IPlayerCharacter* AsPlayerCharacter(const engine::RefBase& ref) {
  return dynamic_cast<IPlayerCharacter*>(ref.TryGetObject());
}

IPlayerCharacter* ResolvePlayerCharacter(const engine::RefBase& field, const engine::Component& self) {
  // A field that was set but lost its object gives null, without falling back to `self`.
  if (!field.IsNull()) return AsPlayerCharacter(field);
  return self.GetComponent<IPlayerCharacter>().TryGet();
}
