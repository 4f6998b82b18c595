// The platform's floor for the window benchmarks: the same SDL window and OpenGL 3.3 core context
// as the game's windowed player, clearing and swapping only.
//   clear_swap WIDTHxHEIGHT SECONDS
// Prints "first_swap_unix_ns N" (CLOCK_REALTIME at the first swap, for exec-to-first-frame
// figures) and "frames N seconds S fps F"; with RR_STARTUP_STAMP set, also the game's start-up
// phases that it shares on stderr (main, sdl_ready, window, context).
#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "engine/player/startup_stamp.h"
#include "engine/render/gl.h"

int main(int argc, char** argv) {
  using engine::player::StampStartup;
  StampStartup("main");
  int w = 540, h = 960;
  double seconds = 5;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "usage: clear_swap WIDTHxHEIGHT SECONDS\n");
    return 2;
  }
  if (argc > 2) seconds = std::atof(argv[2]);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "clear_swap: %s\n", SDL_GetError());
    return 2;
  }
  StampStartup("sdl_ready");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_Window* win = SDL_CreateWindow("clear_swap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (win) StampStartup("window");
  SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "clear_swap: %s\n", SDL_GetError());
    return 2;
  }
  StampStartup("context");
  if (std::string missing = engine::gl::Load(); !missing.empty()) {
    std::fprintf(stderr, "clear_swap: no %s\n", missing.c_str());
    return 2;
  }
  SDL_GL_SetSwapInterval(1);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  long frames = 0;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    double t = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    if (t >= seconds) break;
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(win);
    if (frames++ == 0) {
      timespec ts;
      clock_gettime(CLOCK_REALTIME, &ts);
      std::printf("first_swap_unix_ns %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    }
  }
  double run = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
  std::printf("frames %ld seconds %.3f fps %.1f\n", frames, run, frames / run);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
