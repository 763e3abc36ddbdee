#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace HalvernTools {

// Finds components below or above an object by a name query:
//   Gun            an object named exactly Gun
//   ~Gun           a name holding Gun (BigGun, Gun_01)
//   (empty)        any name
//   A:p<B  A:parent<B   A that has an ancestor matching the query B
//   A:c<B  A:child<B    A that has a descendant matching the query B
// The part after an operator is a full query to the end of the text, so conditions chain to the right:
// Muzzle:p<Weapon:c<Scope. The origin's own object never matches. A query whose text is missing altogether
// (a default std::string_view) is logged and matches nothing.
class TransformTools {
 public:
  // The state of one search.
  struct Query {
    std::string name;
    bool contains = false;
    engine::Ref<engine::Transform> origin;
    std::string parentName;
    std::string childName;
    bool missing = false;
  };

  // Candidates: T on the origin's object and every descendant, inactive ones included, self first, depth first.
  template<class T>
  static engine::Ref<T> GetChild(const engine::Ref<engine::Transform>& origin, std::string_view name) {
    engine::Ref<T> found;
    Search<T>(origin, name, true, [&](const engine::Ref<T>& c) {
      found = c;
      return true;
    });
    return found;
  }
  template<class T>
  static std::vector<engine::Ref<T>> GetChildren(const engine::Ref<engine::Transform>& origin, std::string_view name) {
    std::vector<engine::Ref<T>> out;
    Search<T>(origin, name, true, [&](const engine::Ref<T>& c) {
      out.push_back(c);
      return false;
    });
    return out;
  }
  // Candidates: T on the origin's object and every ancestor, inactive ones included, nearest first.
  template<class T>
  static engine::Ref<T> GetParent(const engine::Ref<engine::Transform>& origin, std::string_view name) {
    engine::Ref<T> found;
    Search<T>(origin, name, false, [&](const engine::Ref<T>& c) {
      found = c;
      return true;
    });
    return found;
  }
  template<class T>
  static std::vector<engine::Ref<T>> GetParents(const engine::Ref<engine::Transform>& origin, std::string_view name) {
    std::vector<engine::Ref<T>> out;
    Search<T>(origin, name, false, [&](const engine::Ref<T>& c) {
      out.push_back(c);
      return false;
    });
    return out;
  }

  // The origin of searches whose own origin is missing.
  static void SetDefaultParent(const engine::Ref<engine::Transform>& origin) { *defaultParent = origin; }

  // Parses the query text (the search's origin is left to the caller).
  static Query ManageRequirements(std::string_view name);

 private:
  static engine::PerContext<engine::Ref<engine::Transform>> defaultParent;

  // The origin to search from: the given one when alive, else the default; null when neither lives.
  static engine::Ref<engine::Transform> ResolveOrigin(const engine::Ref<engine::Transform>& origin);
  static bool Matches(const Query& query, const engine::Object* candidate);

  // Calls `take` for each matching candidate until it returns true.
  template<class T, class F>
  static void Search(const engine::Ref<engine::Transform>& origin, std::string_view name, bool down, F take) {
    Query query = ManageRequirements(name);
    query.origin = ResolveOrigin(origin);
    if (query.missing || !query.origin) return;
    const engine::GameObject& from = query.origin->gameObject();
    const std::vector<engine::Ref<T>> candidates =
        down ? from.GetComponentsInChildren<T>(true) : from.GetComponentsInParent<T>(true);
    for (const engine::Ref<T>& c : candidates) {
      if (Matches(query, c.TryGetObject()) && take(c)) return;
    }
  }
};

}  // namespace HalvernTools
