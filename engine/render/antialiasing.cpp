/*
 * Recognises CPU rasterisers by name in the driver's renderer string, and turns that or an
 * explicit request into a sample count.
 */
#include "engine/render/antialiasing.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

bool IsSoftwareRenderer(std::string_view glRenderer) {
  std::string r(glRenderer);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
    if (r.find(soft) != std::string::npos) return true;
  return false;
}

int ChooseMsaaSamples(std::string_view glRenderer, int requested, int maxSamples) {
  int want = requested >= 0 ? requested : (IsSoftwareRenderer(glRenderer) ? 0 : 4);
  want = std::min(want, maxSamples);
  if (want < 2) return 0;
  // Doubles from 2 while the result still fits, so 6 gives 4 and 8 stays 8.
  int samples = 2;
  while (samples * 2 <= want) samples *= 2;
  return samples;
}

}  // namespace engine
