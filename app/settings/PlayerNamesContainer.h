#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/singletons/SingletonScriptable.h"

// Nicknames for bots; the first asset of its type.
class PlayerNamesContainer : public IO::Quorbit::Library::Singleton::SingletonScriptable<PlayerNamesContainer> {
  ENGINE_TYPE(PlayerNamesContainer, "PlayerNamesContainer",
              IO::Quorbit::Library::Singleton::SingletonScriptable<PlayerNamesContainer>)

 public:
  PlayerNamesContainer() = default;

  std::vector<std::string> Names;

  // A uniformly random entry (names may repeat between calls). With no names at all: an error log and "".
  std::string GetRandomName() const;
  // Authoring aid: Names becomes the text split at every line feed, empty lines included.
  void GenerateFromTextAsset(std::string_view text);
};
