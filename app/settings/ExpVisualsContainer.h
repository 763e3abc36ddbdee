#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SingletonScriptable.h"

// How the menus draw an experience reward as if it were an item; the first asset of its type.
class ExpVisualsContainer : public IO::Quorbit::Library::Singleton::SingletonScriptable<ExpVisualsContainer> {
  ENGINE_TYPE(ExpVisualsContainer, "ExpVisualsContainer",
              IO::Quorbit::Library::Singleton::SingletonScriptable<ExpVisualsContainer>)

 public:
  ExpVisualsContainer() = default;

  engine::Ref<engine::Sprite> ExpIcon;
  engine::Ref<engine::Sprite> ExpBackground;
};
