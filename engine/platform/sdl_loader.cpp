// SDL2 loaded on first use: the SDL functions the desktop code calls are defined here and forward
// to the library, opened with dlopen when the first of them runs. A headless run never calls one,
// so it maps neither SDL nor the dozens of libraries SDL pulls in (X11, Wayland, ALSA, PulseAudio,
// D-Bus, ...), which would otherwise be loaded and relocated before main.
// Without the library every call fails the way SDL reports failure (SDL_Init returns -1, a window
// or context is null) and SDL_GetError says why, so a window that cannot open says so and exits.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

struct Library {
  void* handle = nullptr;
  std::string error;
};

const Library& Sdl() {
  static const Library lib = [] {
    Library l;
    l.handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) {
      const char* why = dlerror();
      l.error = std::string("cannot load SDL2: ") + (why ? why : "libSDL2-2.0.so.0 not found");
    }
    return l;
  }();
  return lib;
}

void* Symbol(const char* name) {
  const Library& lib = Sdl();
  return lib.handle ? dlsym(lib.handle, name) : nullptr;
}

const char* LoadError() { return Sdl().error.c_str(); }

}  // namespace

// Each entry: return type, name, parameters, arguments, what to return when SDL is missing.
#define RR_SDL_FUNCTIONS(F, V)                                                                       \
  F(int, SDL_Init, (Uint32 flags), (flags), -1)                                                      \
  F(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                             \
  V(SDL_QuitSubSystem, (Uint32 flags), (flags))                                                      \
  F(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)                                                 \
  V(SDL_Quit, (void), ())                                                                            \
  F(const char*, SDL_GetError, (void), (), LoadError())                                              \
  F(char*, SDL_getenv, (const char* name), (name), std::getenv(name))                                \
  F(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)          \
  F(Uint64, SDL_GetPerformanceCounter, (void), (), 0)                                                \
  F(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)                                              \
  V(SDL_Delay, (Uint32 ms), (ms))                                                                    \
  F(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                             \
  F(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)                \
  F(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                            \
  F(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)                                     \
  F(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect * rect), (display, rect), -1)            \
  F(int, SDL_GetDesktopDisplayMode, (int display, SDL_DisplayMode * mode), (display, mode), -1)      \
  F(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),    \
    (title, x, y, w, h, flags), nullptr)                                                             \
  V(SDL_DestroyWindow, (SDL_Window * window), (window))                                              \
  V(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                        \
  F(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)                       \
  F(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)                   \
  V(SDL_GL_DeleteContext, (SDL_GLContext context), (context))                                        \
  F(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)    \
  F(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)                                     \
  V(SDL_GL_SwapWindow, (SDL_Window * window), (window))                                              \
  V(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))                   \
  F(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)                               \
  F(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)                                     \
  F(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                          \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,       \
     int allowed_changes),                                                                           \
    (device, iscapture, desired, obtained, allowed_changes), 0)                                      \
  V(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))                    \
  V(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))

#define RR_SDL_FORWARD(ret, name, params, args, missing)        \
  extern "C" ret SDLCALL name params {                          \
    using Fn = ret(SDLCALL*) params;                            \
    static const Fn fn = reinterpret_cast<Fn>(Symbol(#name));   \
    return fn ? fn args : missing;                              \
  }
#define RR_SDL_FORWARD_VOID(name, params, args)                 \
  extern "C" void SDLCALL name params {                         \
    using Fn = void(SDLCALL*) params;                           \
    static const Fn fn = reinterpret_cast<Fn>(Symbol(#name));   \
    if (fn) fn args;                                            \
  }

RR_SDL_FUNCTIONS(RR_SDL_FORWARD, RR_SDL_FORWARD_VOID)
