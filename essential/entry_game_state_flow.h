// Announces the start-up sequence Startup -> Initialized -> Restart (0.02 s later).
// Owner: one instance in the start scene; its node persists across level loads.
#pragma once
#include "essential/singleton_behaviour.h"

namespace morvik::essential {

class EntryGameStateFlow : public SingletonBehaviour<EntryGameStateFlow> {
 public:
  void Awake() override;
  void Start() override;

 private:
  void OnInitialized();
};

}  // namespace morvik::essential
