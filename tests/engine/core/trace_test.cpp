// The trace line: {"t","u","frame","ev", then the event's fields in their order}, written
// exactly as the JSON library writes that object (the traces are compared byte for byte).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/trace.h"

using namespace engine;

namespace {
// Rounds to six decimal places: 1.23456789 becomes 1.234568, and 1e-7 becomes 0.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

// The object the line stands for, built and written by the library.
std::string LibraryLine(const std::string& ev, const TraceFields& fields) {
  TraceFields line = TraceFields::object();
  line["t"] = Round6(Time::time());
  line["u"] = Round6(Time::unscaledTime());
  line["frame"] = Time::frameCount();
  line["ev"] = ev;
  // Assigning by key overwrites a leading field where it stands, so a "frame" field of "mine"
  // replaces 42 and stays third. Fields that are an array add nothing, which leaves the four
  // leading keys.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // An indent of -1 keeps everything on one line, false leaves é as UTF-8, and the replace handler
  // substitutes U+FFFD for a bad byte where the default would throw.
  return line.dump(-1, ' ', false, TraceFields::error_handler_t::replace);
}
}  // namespace

TEST(Trace, EachLineIsTheLibrarysWritingOfItsObject) {
  struct Case {
    const char* what;
    std::string ev;
    TraceFields fields;
  };
  // Two literals, because b is a hex digit and would otherwise be read as part of the \xff escape.
  const std::string badUtf8 = std::string("a\xff") + "b";
  const std::vector<Case> cases = {
      {"no fields", "quit", TraceFields::object()},
      {"numbers of every kind", "hit",
       {{"racket", 3}, {"ratio", 0.1}, {"height", -2.5e-7}, {"big", 1e300}, {"u64", 18446744073709551615ull}, {"whole", 2.0}}},
      {"strings needing escapes", "log", {{"message", "say \"hi\"\\\n\ttab\x01"}, {"level", "warning"}}},
      {"text that is not UTF-8 is replaced", badUtf8, {{badUtf8, badUtf8}, {"ok", "é"}}},
      {"keys needing escapes", "odd", {{"a\"b", 1}, {"new\nline", 2}, {"", 3}}},
      {"nested values", "plugin", {{"args", {1, "two", nullptr, true, {{"k", {}}}}}, {"empty", TraceFields::object()}}},
      {"a field named like a leading one replaces it in place", "prefs", {{"key", "x"}, {"frame", "mine"}, {"t", 7}}},
      {"the event name itself needs escapes", "a\"b\\c", {{"x", 1}}},
      {"fields that are not an object are ignored", "state", TraceFields::array({1, 2})},
  };
  Trace::CaptureInMemory(true);
  // No frame is stepped while emitting, so these clock values hold for both the emitted lines and
  // the expected ones built later.
  Time::Reset();
  Time::Mutable().time = 1.23456789;
  Time::Mutable().unscaled_time = 1e-7;
  Time::Mutable().frame = 42;
  for (const Case& c : cases) Trace::Emit(c.ev, c.fields);
  const std::vector<std::string> lines = Trace::Captured();
  Trace::CaptureInMemory(false);
  // Fatal on a mismatch, since the loop below indexes lines by case.
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(lines[i], LibraryLine(cases[i].ev, cases[i].fields)) << cases[i].what;
  Time::Reset();
}
