/*
 * Holds the storage for the OpenGL function pointers and fills them through SDL, in the order of
 * the shared list.
 */
#include "engine/window/GlFunctions.h"

#include <SDL.h>

namespace engine::gl {

#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

bool Load(const char*& missing) {
// Loading stops at the first null, so pointers before it are set and later ones are left as they
// were.
#define ENGINE_GL_LOAD(type, name)                                               \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));               \
  if (name == nullptr) {                                                          \
    missing = "gl" #name;                                                         \
    return false;                                                                 \
  }
  ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
  return true;
}

}  // namespace engine::gl
