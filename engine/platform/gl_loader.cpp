// The desktop's OpenGL entry points, filled from the window system (see engine/render/gl.h).
#include "engine/render/gl.h"

#include <SDL.h>

namespace engine::gl {

Functions api;

std::string Load() {
  Functions loaded;
  std::string missing;
#define RR_GL_LOAD(type, name)                                            \
  loaded.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
  if (!loaded.name && missing.empty()) missing = "gl" #name;
  RR_GL_FUNCTIONS(RR_GL_LOAD)
#undef RR_GL_LOAD
  if (missing.empty()) api = loaded;
  return missing;
}

}  // namespace engine::gl
