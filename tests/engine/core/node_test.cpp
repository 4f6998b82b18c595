// The node tree's contracts: re-parenting that keeps the world pose or the local one, finding by
// path, what handles compare equal, the engine's rotation conventions, and templates placed in
// world space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/core/world.h"

// After the engine's headers, so that glm's types are the ones engine/math/math.h configures.
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

// Both nodes are scaled evenly, by 2 and by 0.5. That lets a turned child keep its world scale
// when it moves between them; under an uneven scale it could be skewed, which position, rotation
// and scale cannot express.
struct NodeTest : ::testing::Test {
  World world;
  Node* a = nullptr;  // turned, moved and scaled
  Node* b = nullptr;  // another pose, under the scene's root
  void SetUp() override {
    // The null scene function adds nothing, so the tests start with just the nodes made here.
    world.SetSceneList({{"Main", nullptr}});
    world.Boot(0);
    a = world.CreateNode("A");
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalRotation(math::Euler(10, 70, -20));
    a->SetLocalScale({2, 2, 2});
    b = world.CreateNode("B");
    b->SetLocalPosition({-4, 0, 5});
    b->SetLocalRotation(math::Euler(0, -30, 45));
    b->SetLocalScale({0.5f, 0.5f, 0.5f});
  }
};

void ExpectNear(Vector3 x, Vector3 y, const char* what) {
  EXPECT_NEAR(x.x, y.x, 1e-4f) << what;
  EXPECT_NEAR(x.y, y.y, 1e-4f) << what;
  EXPECT_NEAR(x.z, y.z, 1e-4f) << what;
}

// q and -q are the same rotation, and the dot product of two equal unit quaternions is 1 or -1,
// hence the absolute value.
void ExpectSameRotation(Quaternion p, Quaternion q, const char* what) {
  EXPECT_NEAR(std::fabs(glm::dot(p, q)), 1.f, 1e-5f) << what;
}

}  // namespace

TEST_F(NodeTest, ReparentingKeepsTheWorldPoseOrTheLocalOneAsAsked) {
  Node* n = a->CreateChild("N");
  n->SetLocalPosition({0.5f, -1, 2});
  n->SetLocalRotation(math::Euler(30, 0, 15));
  // Taken before the move, because afterwards the node can no longer tell what its pose was under
  // the old parent.
  Vector3 wp = n->position(), ws = n->lossyScale();
  Quaternion wr = n->rotation();

  n->SetParent(b, true);
  EXPECT_EQ(n->parent(), b);
  ExpectNear(n->position(), wp, "world position kept");
  ExpectSameRotation(n->rotation(), wr, "world rotation kept");
  ExpectNear(n->lossyScale(), ws, "world scale kept");
  // Checks the new local position by another route: the parent's own mapping has to carry it back
  // to the old world position.
  ExpectNear(b->TransformPoint(n->localPosition()), wp, "the local pose is the world one seen from the parent");

  Vector3 local = n->localPosition();
  Quaternion localRotation = n->localRotation();
  n->SetParent(a, false);
  ExpectNear(n->localPosition(), local, "local position kept");
  ExpectSameRotation(n->localRotation(), localRotation, "local rotation kept");
  ExpectNear(n->position(), a->TransformPoint(local), "so the world pose follows the new parent");

  Vector3 before = n->position(), beforeScale = n->lossyScale();
  n->SetParent(nullptr, true);
  EXPECT_EQ(n->parent(), nullptr);
  ExpectNear(n->localPosition(), before, "a root's local pose is the world pose it kept");
  ExpectNear(n->localScale(), beforeScale, "and so is its scale");

  Node* child = n->CreateChild("C");
  // Carrying this out would make a loop, with the child above and below its own grandchild, so the
  // call has to leave the tree as it was.
  child->SetParent(child->CreateChild("Grandchild"), true);
  EXPECT_EQ(child->parent(), n) << "a node cannot go under its own descendant";
}

TEST_F(NodeTest, FindFollowsChildNamesAlongAPath) {
  Node* c = a->CreateChild("C");
  Node* d = c->CreateChild("D");
  c->CreateChild("D");  // a later namesake is not the one found
  // Names longer than a string keeps in itself, and one that is a prefix of another.
  Node* longer = d->CreateChild("AMuchLongerNameThanAnyInlineBuffer");
  // A comparison that stopped at the end of the shorter name would confuse this node with the one
  // above. The last path in the table tries the opposite case, a wanted name one character longer
  // than the node's.
  Node* prefix = d->CreateChild("AMuchLonger");
  // Each part of a path must name a direct child of the node reached so far. "D" alone finds
  // nothing because D sits under C, and "C/" ends in an empty name that no child of C has.
  struct Case {
    const char* path;
    Node* found;
  } cases[] = {{"C", c},
               {"C/D", d},
               {"C/D/E", nullptr},
               {"D", nullptr},
               {"X/D", nullptr},
               {"", nullptr},
               {"C/", nullptr},
               {"C/D/AMuchLongerNameThanAnyInlineBuffer", longer},
               {"C/D/AMuchLonger", prefix},
               {"C/D/AMuchLongerNameThanAnyInlineBufferX", nullptr}};
  for (auto& k : cases) EXPECT_EQ(a->Find(k.path), k.found) << k.path;
  EXPECT_TRUE(d->IsChildOf(a));
  // A node counts as a child of itself here, so callers that mean strict descendants have to rule
  // out equality themselves.
  EXPECT_TRUE(d->IsChildOf(d));
  EXPECT_FALSE(a->IsChildOf(d));
  EXPECT_EQ(d->root(), a);
}

// Names are stored once per distinct name: renaming or destroying one of two namesakes leaves
// the other's name, and a name read before a rename stays what it was.
TEST_F(NodeTest, NamesakesKeepTheirNamesWhenOneIsRenamedOrDestroyed) {
  const std::string name = "ARacketsTrajectoryHolderNode";
  Node* first = a->CreateChild(name);
  Node* second = world.CreateNode(name);
  // A reference and not a copy: the rename must neither overwrite nor free the text it points to.
  // It is read again below while `second` still bears that name.
  const std::string& before = first->name();
  first->SetName("Renamed");
  EXPECT_EQ(first->name(), "Renamed");
  EXPECT_EQ(second->name(), name);
  EXPECT_EQ(before, name);
  world.Destroy(second);
  // Destruction waits for the end of a frame, so this step is what really removes the namesake
  // before the next rename.
  world.Step(1.0f / 60);
  first->SetName(name + "2");
  EXPECT_EQ(first->name(), name + "2");
  EXPECT_EQ(a->Find(name + "2"), first);
}

TEST_F(NodeTest, HandlesToOneObjectAreEqualAndEmptyOnceItIsGone) {
  Ref<Node> r1(a), r2(a), other(b), empty;
  EXPECT_TRUE(r1 == r2);
  EXPECT_TRUE(r1.SameAs(r2));
  EXPECT_FALSE(r1 == other);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_FALSE(r1 == nullptr);

  world.Destroy(a);
  EXPECT_TRUE(r1) << "destruction takes effect at the end of the frame";
  world.Step(1 / 60.f);
  EXPECT_FALSE(r1);
  EXPECT_TRUE(r1 == nullptr);
  // The two comparisons part ways here: == looks at what the handle reaches now, and two handles
  // that reach nothing are equal, while SameAs goes by the object the handle was made for.
  EXPECT_TRUE(r1 == empty) << "a handle to a destroyed object reads empty";
  EXPECT_FALSE(r1.SameAs(empty)) << "but still knows which object it was for";
  EXPECT_THROW(r1.Require(), MissingReferenceError);
}

// The two Euler rows are chosen so that another order gives another answer. With (90, 90, 0), x
// tilts forward to down and y leaves it there; y first would give right. With (0, 90, 90), z takes
// up to left and y takes left to forward; y first would leave up alone and end at left.
TEST(MathConventions, LeftHandedYUpDegreesAndEulerZThenXThenY) {
  struct Case {
    const char* what;
    Quaternion q;
    Vector3 from, to;
  } cases[] = {
      {"a quarter turn about up turns forward to the right", math::AngleAxis(90, math::kUp), math::kForward,
       math::kRight},
      {"a quarter turn about right turns forward down", math::AngleAxis(90, math::kRight), math::kForward,
       math::kDown},
      {"a quarter turn about forward turns up to the left", math::AngleAxis(90, math::kForward), math::kUp,
       math::kLeft},
      {"Euler applies z first, then x, then y", math::Euler(90, 90, 0), math::kForward, math::kDown},
      {"... so y last turns the already tilted vector", math::Euler(0, 90, 90), math::kUp, math::kForward},
  };
  for (auto& c : cases) ExpectNear(c.q * c.from, c.to, c.what);
  ExpectNear(math::Cross(math::kRight, math::kUp), math::kForward, "right x up = forward");
  // Out-of-range angles come back wrapped by a full turn: -30 becomes 330 and 400 becomes 40.
  Vector3 angles = math::EulerAngles(math::Euler(-30, 400, 10));
  ExpectNear(angles, {330, 40, 10}, "EulerAngles gives [0, 360)");
  ExpectNear(math::LookRotation(math::kRight) * math::kForward, math::kRight, "LookRotation's forward");
  // Both ties are needed: rounding halves up would give 3 for 2.5, and rounding them down would
  // give 3 for 3.5.
  EXPECT_FLOAT_EQ(math::RoundToEven(2.5f), 2.f);
  EXPECT_FLOAT_EQ(math::RoundToEven(3.5f), 4.f);
}

// Same bits, except that any NaN matches any NaN (which payload survives is the compiler's pick).
::testing::AssertionResult SameBits(const Matrix4& x, const Matrix4& y) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float p = x[c][r], q = y[c][r];
      if (std::isnan(p) && std::isnan(q)) continue;
      // Compared as bytes because == calls 0 and -0 equal, and the sign of a zero is part of what
      // is tested.
      if (std::memcmp(&p, &q, sizeof p) != 0)
        return ::testing::AssertionFailure() << "[" << c << "][" << r << "]: " << p << " vs " << q;
    }
  return ::testing::AssertionSuccess();
}

TEST(MathConventions, TheMatrixProductIsGlmsOwnToTheBitSignedZerosAndAll) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  auto trs = [](Vector3 p, Quaternion q, Vector3 s) {
    return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Matrix4(1.0f), s);
  };
  // These values catch a product that skips or reorders terms. Infinity times 0 is NaN, so a zero
  // factor cannot be dropped; -0 plus 0 is 0, so leaving out a zero term can change a sign; and
  // 3e38 times itself overflows.
  const std::vector<std::pair<const char*, Matrix4>> mats = {
      {"identity", Matrix4(1.0f)},
      {"a node's pose", trs({1, 2, 3}, math::Euler(10, 70, -20), {2, 2, 2})},
      {"negative zeros", trs({-0.f, 5, -0.f}, Quaternion(1, -0.f, 0, -0.f), {-0.f, 1, -1})},
      {"a mirror", trs({0, -3, 0}, math::Euler(0, 180, 0), {-1, 1, 1})},
      {"denormals and huge", Matrix4(tiny, -tiny, 0, 0, 3e38f, 1, 0, 0, 0, 0, -3e38f, 0, tiny, 1e-30f, 0, 1)},
      {"infinities", Matrix4(inf, 0, 0, 0, 0, -inf, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)},
      {"a NaN", Matrix4(1, 0, nan, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.f, 0, 1)},
      {"no pattern", Matrix4(0.1f, 0.7f, -1.3f, 0.2f, 3.3f, -0.01f, 2.9f, 0.5f, -7.1f, 1.1f, 0.3f, 0.9f, 1e-3f, 5.5f,
                             -2.2f, 1.7f)},
  };
  // All 64 ordered pairs are run, each matrix with itself included, since a matrix product depends
  // on which side a factor stands.
  for (auto& [an, a] : mats)
    for (auto& [bn, b] : mats) EXPECT_TRUE(SameBits(math::Multiply(a, b), a * b)) << an << " * " << bn;
}

// A node's world matrix is the product as written out with glm, down a chain of parents whose
// poses have negative zeros in them.
TEST_F(NodeTest, AWorldMatrixIsGlmsProductOfTheLocalPosesToTheBit) {
  auto trs = [](const Node* n) {
    return glm::translate(Matrix4(1.0f), n->localPosition()) * glm::mat4_cast(n->localRotation()) *
           glm::scale(Matrix4(1.0f), n->localScale());
  };
  Node* top = world.CreateNode("Top");
  top->SetLocalPosition({-0.f, 2, 0});
  top->SetLocalRotation(Quaternion(1, 0, -0.f, 0));
  // The zero scale in y leaves this matrix without an inverse. That is fine while the test asks
  // only for local-to-world matrices.
  top->SetLocalScale({1, -0.f, 2});
  Node* mid = top->CreateChild("Mid");
  mid->SetLocalPosition({0.25f, -0.f, 1e-20f});
  mid->SetLocalRotation(math::Euler(0, 90, 0));
  Node* leaf = mid->CreateChild("Leaf");
  leaf->SetLocalPosition({3.1f, 0.01f, -0.f});
  leaf->SetLocalRotation(math::Euler(33, -71, 12));
  leaf->SetLocalScale({1.3f, -0.7f, 2.1f});
  // The product groups from the left, (top * mid) * leaf, and rounding makes other groupings
  // differ in the last bits. To match, a node has to multiply its parent's finished world matrix
  // by its own local one.
  EXPECT_TRUE(SameBits(leaf->localToWorld(), trs(top) * trs(mid) * trs(leaf)));
  EXPECT_TRUE(SameBits(mid->localToWorld(), trs(top) * trs(mid)));
}

TEST_F(NodeTest, ATemplatePlacedInWorldSpaceLandsWhereItSaysWhateverTheParent) {
  // The builder sets the root's pose without knowing about a parent; the flag given to Instantiate
  // decides whether that pose is read in world space or relative to the parent.
  Template t{"T", [](Node& root) {
               root.SetLocalPosition({3, 0, -1});
               root.SetLocalRotation(math::Euler(0, 45, 0));
               root.CreateChild("Part")->SetLocalPosition({0, 1, 0});
             }};
  Node* world_placed = Instantiate(t, a, true);
  Node* local_placed = Instantiate(t, a, false);
  ASSERT_TRUE(world_placed && local_placed);
  EXPECT_EQ(world_placed->parent(), a);
  ExpectNear(world_placed->position(), {3, 0, -1}, "world space");
  ExpectSameRotation(world_placed->rotation(), math::Euler(0, 45, 0), "world rotation");
  // The parent is scaled by 2, so the placed root must have a local scale of 0.5 to come out as 1
  // in the world.
  ExpectNear(world_placed->lossyScale(), {1, 1, 1}, "world scale");
  // The part sits 1 above the root, and the root's turn about the up axis does not move it, so
  // just y changes, from 0 to 1.
  ExpectNear(world_placed->Find("Part")->position(), {3, 1, -1}, "its parts come along");
  ExpectNear(local_placed->position(), a->TransformPoint({3, 0, -1}), "relative to the parent");
  ExpectNear(Instantiate(t, nullptr, true)->position(), {3, 0, -1}, "without a parent both are the same");
}

TEST_F(NodeTest, AWorldPositionSetUnderAParentLandsThereAfterEveryChangeAbove) {
  struct Case {
    const char* what;
    std::function<void(Node& parent, Node& grandparent)> change;
  };
  const std::vector<Case> cases = {
      {"parent moved", [](Node& p, Node&) { p.SetLocalPosition({3, -1, 7}); }},
      {"parent turned", [](Node& p, Node&) { p.SetLocalRotation(math::Euler(0, 40, 5)); }},
      {"parent scaled", [](Node& p, Node&) { p.SetLocalScale({3, 1, 0.5f}); }},
      {"grandparent moved", [](Node&, Node& g) { g.SetLocalPosition({-6, 2, 1}); }},
      {"grandparent turned", [](Node&, Node& g) { g.SetLocalRotation(math::Euler(25, -60, 0)); }},
      {"parent put under another node, keeping its local pose", [this](Node& p, Node&) { p.SetParent(b, false); }},
  };
  // Each case gets its own grandparent, parent and child, so one case's change does not carry over
  // into the next.
  for (const Case& c : cases) {
    Node* grandparent = world.CreateNode("G");
    grandparent->SetParent(a, false);
    Node* parent = grandparent->CreateChild("P");
    parent->SetLocalPosition({1, 1, 1});
    Node* child = parent->CreateChild("C");
    // The order matters: this call makes the parent work out its inverse, the change then puts it
    // out of date, and the second SetPosition shows whether it was worked out anew. Without this
    // first call there would be no old value to catch.
    child->SetPosition({2, 3, 4});  // the parent's map from world to local is worked out here
    ExpectNear(child->position(), {2, 3, 4}, c.what);
    c.change(*parent, *grandparent);
    const Vector3 target{-5, 0.5f, 9};
    child->SetPosition(target);
    ExpectNear(child->position(), target, c.what);
    // Exact equality is meant: the inverse must be the one glm gives for the current matrix, not
    // merely a close one. It also covers the parent itself when the change was made to the
    // grandparent.
    EXPECT_EQ(parent->worldToLocal(), glm::inverse(parent->localToWorld())) << c.what;
  }
}
