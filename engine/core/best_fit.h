// Picking from kept buffers the one to reuse: the smallest that holds what is needed, else the
// largest (the fewest new allocations either way). Used by the bins that keep a destroyed
// component's lists for the next one.
// Owner: stateless; the caller keeps the range.
#pragma once

#include <cstddef>

namespace engine {

// The best item of [first, last) for `need` by `room(item)`, skipping items `usable(item)` refuses;
// `last` when none is usable.
template <class It, class Room, class Usable>
It BestFit(It first, It last, std::size_t need, Room room, Usable usable) {
  It best = last;
  for (It it = first; it != last; ++it) {
    if (!usable(*it)) continue;
    if (best == last) {
      best = it;
      continue;
    }
    const std::size_t have = room(*it), had = room(*best);
    const bool fits = have >= need, fitted = had >= need;
    if ((fits && (!fitted || have < had)) || (!fits && !fitted && have > had)) best = it;
  }
  return best;
}

template <class It, class Room>
It BestFit(It first, It last, std::size_t need, Room room) {
  return BestFit(first, last, need, room, [](const auto&) { return true; });
}

}  // namespace engine
