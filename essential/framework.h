// The persistent host node "[Framework]" for framework components added at run time.
// Owner: the node lives in the persistent scene for the whole run; it owns what is added to it.
#pragma once
#include "essential/singleton_behaviour.h"

namespace morvik::essential {

class Framework : public SingletonBehaviour<Framework> {
 public:
  // Creates the root node "Framework" with its component; run before the first scene loads.
  static void CreateAtLoad();
};

}  // namespace morvik::essential
