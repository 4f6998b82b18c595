// Casting components: the answer kept for a class is dynamic_cast's, for classes added to nodes
// (which have a number) and for those made elsewhere (which have none), across bases that sit
// at an offset inside the object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
struct Base : Component {};
struct Derived : Base {};
struct Listener {  // a second base: inside a Loud, it does not start where the Component does
  virtual ~Listener() = default;
  int heard = 0;
};
struct Loud : Component, Listener {};
struct LoudDerived : Loud {};
struct Other : Component {};
}  // namespace

TEST(ComponentCastTest, EveryAnswerIsDynamicCastsAskedFirstOrLater) {
  World world;
  world.SetSceneList({{"Main", nullptr}});
  world.Boot(0);
  Node* n = world.CreateNode("n");
  std::vector<Component*> all = {n->AddComponent<Base>(), n->AddComponent<Derived>(), n->AddComponent<Loud>(),
                                 n->AddComponent<LoudDerived>(), n->AddComponent<Other>()};
  // Made without a node: no number of their own.
  Derived looseDerived;
  LoudDerived looseLoud;
  all.push_back(&looseDerived);
  all.push_back(&looseLoud);

  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < all.size(); ++i) {
      Component* c = all[i];
      SCOPED_TRACE(testing::Message() << "component " << i << ", round " << round);
      EXPECT_EQ(ComponentCast<Base>(c), dynamic_cast<Base*>(c));
      EXPECT_EQ(ComponentCast<Derived>(c), dynamic_cast<Derived*>(c));
      EXPECT_EQ(ComponentCast<Listener>(c), dynamic_cast<Listener*>(c));
      EXPECT_EQ(ComponentCast<Loud>(c), dynamic_cast<Loud*>(c));
      EXPECT_EQ(ComponentCast<Other>(c), dynamic_cast<Other*>(c));
      const Component* k = c;
      EXPECT_EQ(ComponentCast<const Listener>(k), dynamic_cast<const Listener*>(k));
    }
  Listener* heard = ComponentCast<Listener>(all[3]);
  ASSERT_NE(heard, nullptr);
  EXPECT_NE(static_cast<void*>(heard), static_cast<void*>(all[3])) << "the case needs a base at an offset";
  heard->heard = 7;
  EXPECT_EQ(static_cast<LoudDerived*>(all[3])->heard, 7);
  EXPECT_EQ(ComponentCast<Base>(static_cast<Component*>(nullptr)), nullptr);
}
