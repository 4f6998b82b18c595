/*
 * Calls listeners when an audio source has played its clip to the end. Each observed source has
 * one observer in a process-wide list, holding the callbacks and the routine that waits on a host
 * component. That routine waits for the end, reports it, lets a frame pass and starts its
 * successor, as long as observer and host exist. The first callback added creates the observer;
 * removing the last stops the routine and drops it.
 */
#include "kit/audio/audio_source_ex.h"

#include <algorithm>

#include "engine/core/statics.h"

namespace morvik::kit {
namespace {
using Observers = std::vector<std::shared_ptr<AudioSourceObserver>>;
Observers& List() { return engine::ProcessSingleton<Observers>(); }

// A source halted partway does not count: its position must equal the clip's frame count.
bool AtEnd(const AudioSourceObserver& o) {
  const engine::AudioSource* s = o.AudioSource.Get();
  if (!s || !s->clip) return true;  // gone: stop waiting, raise nothing
  // One report per play: the source keeps reading as ended until it is played again.
  return !s->isPlaying() && s->timeSamples() == s->clip->frames() && s->playCount() != o.mReportedPlay;
}

bool CanWait(const std::weak_ptr<AudioSourceObserver>& weak) {
  auto o = weak.lock();
  return o && o->AudioSource && o->AudioSource->clip;
}

bool Ended(const std::weak_ptr<AudioSourceObserver>* weak) {
  auto o = weak->lock();
  return !o || AtEnd(*o);
}

void Report(const std::weak_ptr<AudioSourceObserver>& weak) {
  auto o = weak.lock();
  if (!o) return;
  const engine::AudioSource* s = o->AudioSource.Get();
  if (!s || !s->clip) return;
  // Noted before the callbacks run, so if one of them plays the source again, that new play is
  // still reported.
  o->mReportedPlay = s->playCount();
  // Iterating over a copy lets a callback add or remove listeners without invalidating the loop.
  const auto snapshot = o->Completed;
  for (const auto& h : snapshot)
    if (!h.OwnerGone() && h.call) h.call();
}

void Again(const std::weak_ptr<AudioSourceObserver>& weak);

// The waiting routine. Its locals stay plain across suspensions (no captures in awaited
// temporaries, no locks held while suspended).
engine::Routine Wait(std::weak_ptr<AudioSourceObserver> weak) {
  if (CanWait(weak)) {
    // Points at the routine's own parameter, which lives in the coroutine frame and so outlasts
    // the suspension.
    const std::weak_ptr<AudioSourceObserver>* self = &weak;
    engine::WaitUntil until{[self] { return Ended(self); }};
    co_await until;
    Report(weak);
  }
  co_await engine::NextFrame{};
  Again(weak);
}

void Again(const std::weak_ptr<AudioSourceObserver>& weak) {
  auto o = weak.lock();
  if (!o) return;
  if (!o->Routines.empty()) o->Routines.pop_front();
  if (engine::Component* host = o->Host.Get()) o->Routines.push_back(host->StartRoutine(Wait(weak)));
}
}  // namespace

bool AudioSourceObserver::Has(const engine::Handler<>& callback) const {
  return std::any_of(Completed.begin(), Completed.end(), [&](const auto& h) { return h.key == callback.key; });
}

AudioSourceObserver* AudioSourceEx::Observer(const engine::AudioSource* audioSource) {
  // The null test matters because a destroyed source also reads as null and would otherwise match.
  for (auto& o : List())
    if (audioSource && o->AudioSource.Get() == audioSource) return o.get();
  return nullptr;
}

std::size_t AudioSourceEx::ObserverCount() { return List().size(); }

void AudioSourceEx::AddCompletedListener(engine::AudioSource* audioSource, engine::Component* host,
                                         const engine::Handler<>& callback) {
  if (!audioSource || !host || !callback.call) return;
  if (AudioSourceObserver* o = Observer(audioSource)) {
    // A callback whose key is already present is not added twice, and the first caller's host goes
    // on running the routine.
    if (!o->Completed.empty() && !o->Has(callback)) o->Completed.push_back(callback);
    return;
  }
  auto o = std::make_shared<AudioSourceObserver>();
  o->Host = host;
  o->AudioSource = audioSource;
  // A looping source would never come to rest at its end, so nothing would be reported.
  audioSource->SetLoop(false);
  o->Completed.push_back(callback);
  o->Routines.push_back(host->StartRoutine(Wait(o)));
  List().push_back(std::move(o));
}

void AudioSourceEx::RemoveCompletedListener(engine::AudioSource* audioSource, const engine::Handler<>& callback) {
  if (!audioSource || !callback.call) return;
  auto& list = List();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o->AudioSource.Get() == audioSource; });
  if (it == list.end()) return;
  auto& cbs = (*it)->Completed;
  for (auto i = cbs.size(); i-- > 0;)
    if (cbs[i].key == callback.key) {
      cbs.erase(cbs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (!cbs.empty()) return;
  // The routine handles live in the observer, so they are stopped before it is erased.
  if (engine::Component* host = (*it)->Host.Get())
    for (auto& r : (*it)->Routines) host->StopRoutine(r);
  list.erase(it);
}

}  // namespace morvik::kit
