#pragma once

namespace engine::detail {

// Referenced by every UI element so that the UI's frame hooks are linked into any program that uses the UI.
void LinkUIModule();

}  // namespace engine::detail
