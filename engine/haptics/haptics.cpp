/*
 * Gives preset names and plays presets through one process-wide state. A play passes the enabled
 * check, raises the counter, emits a trace event if tracing is on, and then reaches the installed
 * hook, if there is one.
 */
#include "engine/haptics/haptics.h"

#include <array>

#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
// Indexed by the numeric value of HapticPreset, so the order must follow the enumeration: Failure
// is 3 and sits at index 3. Lookup by name relies on the same order.
constexpr std::array<const char*, 9> kNames = {"Selection",   "Success",      "Warning",
                                               "Failure",     "LightImpact",  "MediumImpact",
                                               "HeavyImpact", "RigidImpact",  "SoftImpact"};

struct HapticsState {
  bool enabled = true;
  std::function<void(HapticPreset)> vibrator;
  int64_t plays = 0;
};
HapticsState& S() { return ProcessSingleton<HapticsState>(); }
}  // namespace

std::string HapticPresetName(HapticPreset preset) {
  auto i = static_cast<int32_t>(preset);
  if (i >= 0 && i < static_cast<int32_t>(kNames.size())) return kNames[static_cast<std::size_t>(i)];
  return std::to_string(i);
}

std::optional<HapticPreset> HapticPresetFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<HapticPreset>(i);
  return std::nullopt;
}

void Haptics::Play(HapticPreset preset) {
  auto& s = S();
  if (!s.enabled) return;
  // Counted ahead of the hook check, so plays without a vibrator still count.
  ++s.plays;
  if (Trace::Enabled()) Trace::Emit("haptic", {{"preset", HapticPresetName(preset)}});
  if (s.vibrator) s.vibrator(preset);
}

bool Haptics::Enabled() { return S().enabled; }
void Haptics::SetEnabled(bool enabled) { S().enabled = enabled; }
// Passing an empty function removes the hook: HasVibrator then returns false and Play skips the
// call.
void Haptics::SetVibrator(std::function<void(HapticPreset)> vibrator) { S().vibrator = std::move(vibrator); }
bool Haptics::HasVibrator() { return static_cast<bool>(S().vibrator); }
int64_t Haptics::PlayCount() { return S().plays; }

}  // namespace engine
