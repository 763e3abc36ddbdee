#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace content::menus {

// A root canvas laid out for 1920 x 1080 that scales with the screen, as every menu canvas is.
engine::Ref<engine::Canvas> ScaledCanvas(const std::string& name);

// A child of `parent` with a rect of `size` at `position`, for the screens built in code.
engine::Ref<engine::GameObject> UiChild(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                        engine::Vector2 position);

// A centred label that takes no touches.
engine::Ref<engine::Text> UiText(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                 engine::Vector2 position, float fontSize);

}  // namespace content::menus
