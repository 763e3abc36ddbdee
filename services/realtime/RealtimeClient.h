#pragma once

#include <memory>

namespace engine {
class Object;
}

namespace services::realtime {

// The realtime service as one client sees it. The realtime stand-in installs its own answer per Context;
// until then the offline answer holds.
class IRealtimeConnection {
 public:
  virtual ~IRealtimeConnection() = default;

  virtual bool InRoom() const = 0;
  // Synchronised seconds since the room started, the same on every client of the room. Kept small on purpose:
  // game code narrows it to a 32-bit float, which would lose whole frames after a day or so of a large clock.
  virtual double Time() const = 0;
  // Whether this client controls the network object carried by `obj`.
  virtual bool IsMine(const engine::Object& obj) const = 0;
};

// Offline: no room, a clock at zero, and every object is this client's (there is no other client).
class OfflineRealtimeConnection final : public IRealtimeConnection {
 public:
  bool InRoom() const override { return false; }
  double Time() const override { return 0.0; }
  bool IsMine(const engine::Object&) const override { return true; }
};

// The client API game code calls; answers for the current Context.
class RealtimeClient {
 public:
  static bool InRoom();
  static double Time();
  static bool IsMine(const engine::Object& obj);

  // Replaces the current Context's connection; null restores the offline answer.
  static void Install(std::shared_ptr<IRealtimeConnection> connection);
  static IRealtimeConnection& Connection();
};

}  // namespace services::realtime
