#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/realtime/Player.h"
#include "services/realtime/RealtimeTypes.h"
#include "services/realtime/Value.h"

namespace services::realtime {

class NetworkView;

// Who sent a call, a stream or an instantiation, and when (network time, seconds).
struct MessageInfo {
  PlayerRef Sender;
  double SendTime = 0;
  engine::Ref<NetworkView> view;
};

// The values of one observed-stream message. The owner's components write them in order, every other client's
// read them back in the same order.
class SerializationStream {
 public:
  explicit SerializationStream(bool writing, ValueArray values = {}) : writing_(writing), values_(std::move(values)) {}

  bool IsWriting() const { return writing_; }
  bool IsReading() const { return !writing_; }
  void SendNext(Value value) { values_.push_back(std::move(value)); }
  // Null once every value was read.
  Value ReceiveNext() { return next_ < values_.size() ? values_[next_++] : Value(); }
  template<class T>
  void Write(const T& value) {
    SendNext(Value(value));
  }
  // Converts as Value's readers do.
  template<class T>
  T Read();
  // Writes when writing, reads into `value` when reading.
  template<class T>
  void Serialize(T& value) {
    if (writing_) {
      Write(value);
    } else {
      value = Read<T>();
    }
  }
  int Count() const { return static_cast<int>(values_.size()); }
  const ValueArray& Values() const { return values_; }
  ValueArray TakeValues() { return std::move(values_); }

 private:
  bool writing_;
  ValueArray values_;
  std::size_t next_ = 0;
};

// A component listed among a view's observed components.
class IObservedStream {
 public:
  virtual ~IObservedStream() = default;
  virtual void OnPhotonSerializeView(SerializationStream& stream, const MessageInfo& info) = 0;
};

// A component of a network-instantiated object's root that wants to hear of its creation (after every Awake).
class IInstantiationCallback {
 public:
  virtual ~IInstantiationCallback() = default;
  virtual void OnPhotonInstantiate(const MessageInfo& info) = 0;
};

namespace detail {

template<class T>
struct ArgOf {
  static std::optional<T> From(const Value& v);
};

template<class T>
inline constexpr bool kIsInfo = std::is_same_v<std::remove_cvref_t<T>, MessageInfo>;

template<class... A>
constexpr bool LastIsInfo() {
  if constexpr (sizeof...(A) == 0) {
    return false;
  } else {
    return kIsInfo<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
  }
}

}  // namespace detail

// The remote calls a component answers, by name. A method takes the call's arguments in order, then optionally a
// `const MessageInfo&`; an argument that does not convert, or a count that differs, skips the call with an
// error log.
class RemoteCallTable {
 public:
  using Invoker = std::function<bool(engine::Component& self, const ValueArray& args, const MessageInfo& info)>;

  template<class C, class... A>
  RemoteCallTable& Add(std::string name, void (C::*method)(A...)) {
    entries_.push_back({std::move(name), [method](engine::Component& self, const ValueArray& args,
                                                  const MessageInfo& info) -> bool {
                          C* target = dynamic_cast<C*>(&self);
                          if (target == nullptr) return false;
                          return Invoke<C, A...>(*target, method, args, info, std::index_sequence_for<A...>());
                        }});
    return *this;
  }

  // The invoker of `name`, or null.
  const Invoker* Find(std::string_view name) const;

 private:
  template<class C, class... A, std::size_t... I>
  static bool Invoke(C& target, void (C::*method)(A...), const ValueArray& args, const MessageInfo& info,
                     std::index_sequence<I...>) {
    constexpr bool withInfo = detail::LastIsInfo<A...>();
    static_assert(((detail::kIsInfo<A> ? 1 : 0) + ... + 0) <= (withInfo ? 1 : 0), "a MessageInfo parameter comes last");
    constexpr std::size_t count = withInfo ? sizeof...(A) - 1 : sizeof...(A);
    if (args.size() != count) return false;
    std::tuple<std::optional<std::remove_cvref_t<A>>...> converted;
    bool ok = true;
    ((ok = ok && Convert<A, I>(std::get<I>(converted), args, info)), ...);
    if (!ok) return false;
    (target.*method)(*std::get<I>(converted)...);
    return true;
  }

  template<class A, std::size_t I>
  static bool Convert(std::optional<std::remove_cvref_t<A>>& out, const ValueArray& args, const MessageInfo& info) {
    if constexpr (detail::kIsInfo<A>) {
      out = info;
      return true;
    } else {
      out = detail::ArgOf<std::remove_cvref_t<A>>::From(args[I]);
      return out.has_value();
    }
  }

  struct Entry {
    std::string name;
    Invoker invoke;
  };
  std::vector<Entry> entries_;
};

// A component that answers remote calls sent to its object's view.
class IRemoteCallReceiver {
 public:
  virtual ~IRemoteCallReceiver() = default;
  virtual const RemoteCallTable& RemoteCalls() const = 0;
};

// The network object of a game object: its view id (the same on every client of the room, never 0), owner,
// instantiation data, remote calls and observed stream. Made by RealtimeClient::Instantiate from a template
// that carries one on its root.
class NetworkView : public engine::Behaviour {
  ENGINE_TYPE(NetworkView, "Realtime.NetworkView", engine::Behaviour)

 public:
  // A setting of the template: whether the object may change hands.
  OwnershipOption OwnershipTransfer = OwnershipOption::Fixed;
  // Components whose OnPhotonSerializeView travels in the view's stream, in this order; may change at run time.
  // Entries that are not IObservedStream, or are gone, are skipped.
  std::vector<engine::Ref<engine::Component>> ObservedComponents;

  int ViewID() const { return viewId_; }
  // 0 for a room object that no player holds.
  int OwnerActorNr() const { return ownerActor_; }
  // 0 for a room object.
  int CreatorActorNr() const { return creatorActor_; }
  bool IsRoomView() const { return roomObject_; }
  // The player who holds it; for a room object nobody holds, the master client, who runs it and writes its
  // stream. Null outside a room.
  PlayerRef Owner() const;
  bool IsOwnedLocally() const;
  bool IsMine() const { return IsOwnedLocally(); }
  const ValueArray& InstantiationData() const { return data_; }
  std::uint8_t Group() const { return group_; }
  const std::string& PrefabPath() const { return path_; }

  // Asks the server to hand the object to `player` (a transfer from its holder, or from the master for a room
  // object). Everybody hears OnOwnershipTransfered when it is done; the asker hears OnOwnershipTransferFailed when
  // it is refused.
  void TransferOwnership(const PlayerRef& player);
  void TransferOwnership(int actorNumber);

  // Calls `name` on the components of this view's object on the other clients (Others) or on every client, this
  // one included, in the server's order (AllRelayed).
  template<class... A>
  void RPC(std::string_view name, RpcTarget target, const A&... args) {
    ValueArray values;
    values.reserve(sizeof...(A));
    (values.emplace_back(args), ...);
    RpcWithArgs(name, target, std::move(values));
  }
  void RpcWithArgs(std::string_view name, RpcTarget target, ValueArray args);

  void OnDestroy() override;

 private:
  friend class detail::ClientCore;
  // Declared, so that the copy made from a template carries what the client set on the template for it.
  int viewId_ = 0;
  int ownerActor_ = 0;
  int creatorActor_ = 0;
  bool roomObject_ = false;
  std::uint8_t group_ = 0;
  ValueArray data_;
  std::string path_;
  std::weak_ptr<detail::ClientCore> client_;
};

// ---- conversions of call arguments

namespace detail {

template<class T>
std::optional<T> ArgOf<T>::From(const Value& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (const bool* b = v.TryBool()) return *b;
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    if (!v.IsNumber()) return std::nullopt;
    return v.ToByte();
  } else if constexpr (std::is_same_v<T, int>) {
    if (!v.IsNumber()) return std::nullopt;
    return v.ToInt();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    if (!v.IsNumber()) return std::nullopt;
    return v.ToLong();
  } else if constexpr (std::is_same_v<T, float>) {
    if (!v.IsNumber()) return std::nullopt;
    return v.ToFloat();
  } else if constexpr (std::is_same_v<T, double>) {
    if (!v.IsNumber()) return std::nullopt;
    return v.ToDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (const std::string* s = v.TryString()) return *s;
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return v.TryVector3();
  } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
    return v.TryQuaternion();
  } else if constexpr (std::is_same_v<T, ValueArray>) {
    if (const ValueArray* a = v.TryArray()) return *a;
    return std::nullopt;
  } else {
    static_assert(sizeof(T) == 0, "a remote-call parameter of a type the service does not carry");
  }
}

}  // namespace detail

template<class T>
T SerializationStream::Read() {
  const Value v = ReceiveNext();
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v.ToBool();
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    return v.ToByte();
  } else if constexpr (std::is_same_v<T, int>) {
    return v.ToInt();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return v.ToLong();
  } else if constexpr (std::is_same_v<T, float>) {
    return v.ToFloat();
  } else if constexpr (std::is_same_v<T, double>) {
    return v.ToDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v.ToString();
  } else if constexpr (std::is_same_v<T, engine::Vector2>) {
    return v.ToVector2();
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return v.ToVector3();
  } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
    return v.ToQuaternion();
  } else if constexpr (std::is_same_v<T, ValueArray>) {
    return v.Elements();
  } else {
    static_assert(sizeof(T) == 0, "a stream value of a type the service does not carry");
  }
}

}  // namespace services::realtime
