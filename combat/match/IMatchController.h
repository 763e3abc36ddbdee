/*
 * Splits a match mode into three interfaces: one to start it, one to pass it states and one to ask
 * its rules.
 */
#pragma once

#include "combat/match/MatchState.h"
#include "engine/core/Ref.h"

class MatchManager;

// A match mode as the hub drives it.
class IMatchController {
 public:
  virtual ~IMatchController() = default;

  virtual engine::Ref<MatchManager> Manager() const = 0;
  virtual void Initialize(engine::Ref<MatchManager> manager) = 0;
};

class IMatchState {
 public:
  virtual ~IMatchState() = default;

  virtual void SetState(MatchState state) = 0;
  virtual MatchState GetState() = 0;
};

// Answers the hub asks for on demand instead of storing.
class IMatchHardcodedReturnTypes {
 public:
  virtual ~IMatchHardcodedReturnTypes() = default;

  virtual bool CanShootNow() = 0;
};
