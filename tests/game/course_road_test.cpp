// Road, pier and finish: the pier's loading timeline, the finish collider's height, and the
// bend type written into the road's and other renderers' materials.
#include "course_fixture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_bend.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "game/course/road.h"
#include "game/course/world_bend.h"
#include "kit/assets/asset_tree.h"

using namespace morvik::game;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
// `tree` is created ahead of whatever a test adds, and the pointer is kept so that a test can
// still change the templates after booting.
struct RoadTest : CourseFixture {
  AssetTree* tree = nullptr;
  void BootWithTree(std::function<void(engine::Scene&)> more) {
    Boot([this, more](engine::Scene& s) {
      tree = s.CreateRoot("AssetTree")->AddComponent<AssetTree>();
      // The template holds nothing but the component, which is enough for a test to see from its
      // type whether the model has been loaded.
      tree->RoadPierModelTemplate = {"PierModel", [](engine::Node& n) { n.AddComponent<RoadPierModel>(); }};
      more(s);
    });
  }
};

engine::MeshRenderer* AddRenderer(engine::Node& n) {
  auto* r = n.AddComponent<engine::MeshRenderer>();
  // A new material for every renderer, so a bend written for one cannot appear on another through
  // sharing.
  r->SetSharedMaterial(std::make_shared<engine::Material>("Lit"));
  return r;
}
// A road segment as the tiling makes it: a renderer beside a mesh bender.
engine::MeshRenderer* AddSegment(engine::Node& n) {
  n.AddComponent<engine::MeshBender>();
  return AddRenderer(n);
}
}  // namespace

// The waits add up to 1.9, 2.1, 4.9 and 5.1 s, so each loading step is checked a tenth of a second
// or so before and after it is due.
TEST_F(RoadTest, PierLoadsItsModelAtTwoSecondsAndItsCameraTargetAtFive) {
  RoadPier* pier = nullptr;
  BootWithTree([&](engine::Scene& s) { pier = s.CreateRoot("Pier")->AddComponent<RoadPier>(); });
  EXPECT_EQ(RoadPier::Instance(), pier) << "registered when created, before any first frame";
  Seconds(1.9);
  EXPECT_EQ(pier->node().GetComponentInChildren<RoadPierModel>(), nullptr);
  Seconds(0.2);
  EXPECT_NE(pier->node().GetComponentInChildren<RoadPierModel>(), nullptr);
  Seconds(2.8);
  EXPECT_FALSE(pier->FictitiousNextTrans) << "a racket line ending this early gets no camera target";
  Seconds(0.2);
  ASSERT_TRUE(pier->FictitiousNextTrans);
  engine::Node& target = *pier->FictitiousNextTrans;
  EXPECT_EQ(target.name(), "FictitiousNext");
  EXPECT_EQ(target.parent(), &pier->node());

  // A child: it stays 15 ahead along the pier's forward wherever the pier goes.
  pier->node().SetPosition({3, 1, 40});
  // The pier is both moved and turned. A target that kept its old world position, or an offset
  // that ignored the rotation, would miss the expected point.
  pier->node().SetEulerAngles({0, 90, 0});
  const Vector3 expected = Vector3(3, 1, 40) + pier->node().forward() * 15.0f;
  EXPECT_NEAR(glm::length(target.position() - expected), 0, 1e-4);
}

TEST_F(RoadTest, TwoPiersBothLoadAndTheLastCreatedIsTheInstance) {
  RoadPier *first = nullptr, *second = nullptr;
  BootWithTree([&](engine::Scene& s) {
    first = s.CreateRoot("Pier1")->AddComponent<RoadPier>();
    second = s.CreateRoot("Pier2")->AddComponent<RoadPier>();
  });
  EXPECT_EQ(RoadPier::Instance(), second);
  // Past the five-second step, so both targets exist only if the first pier went on loading after
  // the second had taken its place as the instance.
  Seconds(5.1);
  EXPECT_TRUE(first->FictitiousNextTrans);
  EXPECT_TRUE(second->FictitiousNextTrans);
}

TEST_F(RoadTest, MissingPierModelStopsTheLoadingWithAReport) {
  RoadPier* pier = nullptr;
  BootWithTree([&](engine::Scene& s) { pier = s.CreateRoot("Pier")->AddComponent<RoadPier>(); });
  // Emptied after booting but before the first frame. This still takes effect, because the pier
  // does not use the template until two seconds in.
  tree->RoadPierModelTemplate = {};
  // Runs beyond the five-second step, so the missing camera target shows that the loading stopped
  // at the failed model instead of skipping it.
  Seconds(6);
  EXPECT_FALSE(pier->FictitiousNextTrans);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(RoadTest, InvisibleRoadStretchesOnlyItsHeight) {
  engine::Node* model = nullptr;
  BootWithTree([&](engine::Scene& s) {
    auto* finish = s.CreateRoot("Finish")->AddComponent<InvisibleRoad>();
    model = finish->node().CreateChild("Model");
    // The three sides differ, so the check can tell that x and z kept their own values while y
    // went from 1 to 75.
    model->SetLocalScale({2, 1, 3});
    finish->ModelTrans = model;
  });
  Frames(1);
  EXPECT_EQ(model->localScale(), Vector3(2, 75, 3));
}

TEST_F(RoadTest, RoadBendsItsFirstSegmentsOwnMaterialsAfterTheDelay) {
  engine::MeshRenderer *segment = nullptr, *later = nullptr;
  std::shared_ptr<engine::Material> shared;
  BootWithTree([&](engine::Scene& s) {
    auto* controllerNode = s.CreateRoot("Bend");
    auto* controller = controllerNode->AddComponent<engine::BendController>();
    // Spiral is type 29, the number looked for in the keyword and the settings vector below. It is
    // set here so that the test does not rest on the controller's default, which is the runner
    // bend.
    controller->bendType = static_cast<int>(engine::BendType::Spiral);
    controllerNode->AddComponent<WorldBendManager>()->BendController = controller;
    auto* road = s.CreateRoot("Road")->AddComponent<Road>();
    auto* hidden = road->node().CreateChild("Hidden");
    // The inactive segment and the plain decoration are added ahead of Segment0. Finding the bend
    // on Segment0 therefore shows that both were passed over, not that they came later in the
    // search.
    AddSegment(*hidden);
    hidden->SetActive(false);  // inactive segments are passed over
    AddRenderer(*road->node().CreateChild("Decoration"));  // no bender: not a segment
    segment = AddSegment(*road->node().CreateChild("Segment0"));
    later = AddSegment(*road->node().CreateChild("Segment1"));
    // Taken while the renderer still uses the material it was given. Once materials() has handed
    // out the renderer's own copy, this pointer is how the test checks that the original was left
    // alone.
    shared = segment->sharedMaterial();
  });
  // Nine frames in nothing is bent yet, and six frames later, at 0.25 s, the first segment is.
  Seconds(0.15);
  EXPECT_EQ(engine::MaterialBendType(*segment->materials()[0]), engine::BendType::None);
  Seconds(0.1);
  const auto& own = *segment->materials()[0];
  EXPECT_TRUE(own.IsKeywordEnabled(engine::BendKeyword(29)));
  EXPECT_EQ(own.GetVector(engine::kBendSettingsProperty).x, 29);
  EXPECT_EQ(engine::MaterialBendType(*shared), engine::BendType::None) << "the shared material stays as authored";
  EXPECT_EQ(engine::MaterialBendType(*later->materials()[0]), engine::BendType::None) << "only the first segment";
}

TEST_F(RoadTest, WithoutABendManagerMaterialsStayAsAuthoredAndNothingIsReported) {
  engine::MeshRenderer* segment = nullptr;
  BootWithTree([&](engine::Scene& s) {
    auto* road = s.CreateRoot("Road")->AddComponent<Road>();
    segment = AddSegment(*road->node().CreateChild("Segment0"));
  });
  // Well past the delay after which a road bends its segment, so empty keywords mean that the road
  // left the material alone and not that it had yet to act.
  Seconds(0.5);
  EXPECT_TRUE(segment->materials()[0]->shaderKeywords().empty());
  EXPECT_EQ(Reports(), 0);
}

TEST_F(RoadTest, RoadWithoutASegmentOrASegmentRendererReports) {
  BootWithTree([&](engine::Scene& s) {
    auto* controllerNode = s.CreateRoot("Bend");
    // The manager is needed for the failures to appear: without one, as the test above shows, a
    // road leaves everything as it is and reports nothing.
    controllerNode->AddComponent<WorldBendManager>()->BendController =
        controllerNode->AddComponent<engine::BendController>();
    s.CreateRoot("Road")->AddComponent<Road>();
    // A bender without a renderer beside it fails the same way.
    s.CreateRoot("Road2")->AddComponent<Road>()->node().CreateChild("Bare")->AddComponent<engine::MeshBender>();
  });
  Seconds(0.5);
  // One report for each road: the first has no segment at all, the second a segment with no
  // renderer.
  EXPECT_EQ(Reports(), 2);
}

TEST_F(RoadTest, MaterialManagerBendsEveryRendererOrNoneWhenASlotIsEmpty) {
  WorldBendMaterialManager *full = nullptr, *gappy = nullptr;
  engine::MeshRenderer *a = nullptr, *b = nullptr, *c = nullptr;
  BootWithTree([&](engine::Scene& s) {
    auto* controllerNode = s.CreateRoot("Bend");
    controllerNode->AddComponent<WorldBendManager>()->BendController =
        controllerNode->AddComponent<engine::BendController>();  // runner bend
    a = AddRenderer(*s.CreateRoot("A"));
    b = AddRenderer(*s.CreateRoot("B"));
    c = AddRenderer(*s.CreateRoot("C"));
    full = s.CreateRoot("Full")->AddComponent<WorldBendMaterialManager>();
    full->WorldBendRenderers = {a, b};
    gappy = s.CreateRoot("Gappy")->AddComponent<WorldBendMaterialManager>();
    // The good renderer stands before the empty slot. If the slots were bent one after another
    // until the gap was met, `c` would already have changed, so its check below shows that the
    // list is handled whole or not at all.
    gappy->WorldBendRenderers = {c, nullptr};
  });
  Frames(1);
  EXPECT_EQ(engine::MaterialBendType(*a->materials()[0]), engine::BendType::Runner);
  EXPECT_EQ(engine::MaterialBendType(*b->materials()[0]), engine::BendType::Runner);
  EXPECT_EQ(engine::MaterialBendType(*c->materials()[0]), engine::BendType::None);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(RoadTest, ClearSightFlattensTheAmountsOfTheCurrentBendType) {
  engine::BendController* controller = nullptr;
  WorldBendManager* manager = nullptr;
  BootWithTree([&](engine::Scene& s) {
    auto* n = s.CreateRoot("Bend");
    controller = n->AddComponent<engine::BendController>();
    manager = n->AddComponent<WorldBendManager>();
    manager->BendController = controller;
  });
  struct Case {
    int type;
    bool curvatureFlattened;
  } cases[] = {{2, false}, {29, true}};
  // Type 2 flattens the vertical and horizontal amounts and leaves the curvature as it was; type
  // 29 flattens the curvature too.
  for (const auto& c : cases) {
    // Every amount is set again for each case, because the case before has left zeros behind.
    controller->verticalOffset = controller->horizontalOffset = 10;
    controller->bendType = c.type;
    controller->verticalSize = 0.01f;
    controller->horizontalSize = 0.02f;
    controller->curvatureSize = 5;
    controller->curvatureOffset = 12;
    manager->ClearSight();
    Seconds(1);
    EXPECT_GT(controller->verticalSize, 0) << c.type;
    manager->ClearSight();  // restarts from the partly flattened values
    // This is 2.5 s after the first call but 1.5 s after the second. The first run would have
    // reached 0 at 2 s, so a value still above 0 shows that the second call replaced it. The next
    // 0.6 s passes the new end.
    Seconds(1.5);
    EXPECT_GT(controller->verticalSize, 0) << "the second set runs 2 s from its own start";
    Seconds(0.6);
    EXPECT_EQ(controller->verticalSize, 0) << c.type;
    EXPECT_EQ(controller->verticalOffset, 0) << c.type;
    EXPECT_EQ(controller->horizontalSize, 0) << c.type;
    EXPECT_EQ(controller->horizontalOffset, 0) << c.type;
    // Compares two truths, so the type 2 case fails if the curvature is flattened and the type 29
    // case fails if it is not.
    EXPECT_EQ(controller->curvatureSize == 0, c.curvatureFlattened) << c.type;
    EXPECT_EQ(controller->curvatureOffset == 0, c.curvatureFlattened) << c.type;
  }
  // A type that ClearSight has no case for gives a warning in the log, checked straight after the
  // call with no frame in between.
  controller->bendType = 7;
  manager->ClearSight();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "not handled"));
}
