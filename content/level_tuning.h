// The tuning of the two level scenes as definition structs: every default is the value the
// scenes are built with. Units: world units for lengths and positions, degrees for angles,
// seconds for times, 0..255 for colour channels; a scale is a factor.
// Owner: plain values; the builders in level_scene.cpp and drop_scene.cpp take them by const
// reference, and nothing keeps them.
#pragma once
#include "content/course.h"
#include "engine/math/math.h"

namespace content {

// An 8-bit colour.
struct Rgb8 {
  int r = 0, g = 0, b = 0;
};

// Linear fog from `start` to `end` world units from the camera, and the ambient light.
struct FogDef {
  Rgb8 color;
  float start = 0;
  float end = 0;
  Rgb8 ambient;
};

// ---- The rally's level scene ----

// The course: its length (0: the level's, CourseLength) and how far it runs straight along z
// before its bends begin.
struct CourseDef {
  float length = 0;
  float straightFor = kStraightStart;
};

struct RallyLightDef {
  FogDef fog{{186, 220, 245}, 45, 140, {120, 128, 140}};
  engine::Vector3 sunEuler{50, -30, 0};  // degrees
};

// The world bend: how strongly, and from how far ahead, the world curves down and sideways (the
// side alternates by level).
struct RallyBendDef {
  float verticalSize = 0.0007f;    // per world unit squared
  float verticalOffset = 15;       // world units ahead of the camera before it bends
  float horizontalSize = 0.0005f;  // per world unit squared, signed by the level's side
  float horizontalOffset = 20;
};

// Grass on both sides of the course and a tree every few units on alternating sides.
struct SceneryDef {
  float beyondPier = 20;     // scenery runs this far past the pier
  float fieldMargin = 100;   // the field is this much longer than the scenery
  float fieldBehind = 40;    // ... and starts this far behind the course's start
  float fieldWidth = 140;
  int fieldColumns = 8;      // field mesh cells across
  float fieldCut = 4;        // a field row every this many units along z, so the bend curves it
  float groundDrop = 0.03f;  // the field lies this far below the road
  float firstTree = 5;       // distance along the course of the first tree
  float treeSpacing = 10;
  float treeSide = 7.5f;       // distance of a tree from the course's centre line ...
  float treeSideStep = 1.5f;   // ... plus this times (tree index mod 3)
  float treeScaleStep = 0.25f;  // a tree's scale is 1 + this times ((index × 7) mod 3)
  // A tree of scale 1: the trunk's centre and size, the crown's centre and size.
  engine::Vector3 trunkAt{0, 0.8f, 0}, trunkSize{0.35f, 1.6f, 0.35f};
  engine::Vector3 crownAt{0, 2.3f, 0}, crownSize{2.0f, 2.2f, 2.0f};
};

struct BallDef {
  float height = 5.0f;          // where the ball waits above the course's start: the drop takes 2 s
  float centreRadius = 0.05f;   // the small collider the rings measure their score by
};

// The pier beyond the course's end: the column of multiplier cubes, the finish wall behind them,
// and the launcher beside the deck.
struct PierDef {
  float ahead = 15.0f;        // beyond the course's end (the racket line places it again)
  float cubesAhead = 6.0f;    // pier-local z of the cube column
  int cubeCount = 9;
  float cubeStep = 1.05f;     // cube size 1 plus a small gap
  float firstCubeY = 0.55f;   // the lowest cube's centre
  float labelZ = -0.52f;      // a cube's number, just in front of its face
  int labelFontSize = 56;     // points
  float finishAhead = 8.5f;   // pier-local z of the finish wall (0.5 thick each way)
  engine::Vector3 finishWallSize{40, 1, 1};  // 75 tall once the round has started
  // The launcher: where it stands, its parts (centre, size, Euler degrees), where it aims from and
  // through, and its dotted aiming line.
  engine::Vector3 launcherAt{-4.6f, 0, -2};
  engine::Vector3 standAt{0, 0.5f, 0}, standSize{0.9f, 1.0f, 0.9f};
  engine::Vector3 bodyAt{0, 1.25f, 0}, bodySize{0.9f, 0.6f, 1.1f};
  engine::Vector3 barrelAt{0, 1.35f, 0.8f}, barrelSize{0.3f, 0.9f, 0.3f}, barrelEuler{90, 0, 0};
  engine::Vector3 sightAt{0, 1.35f, 3};
  engine::Vector3 aimFrom{0, 1.35f, 1.3f};
  float aimLineWidth = 0.18f;
};

// The play camera (a virtual camera framing the target group), the win camera (animated at the
// end of the course) and the output camera that shows whichever is live.
struct RallyCameraDef {
  engine::Vector3 groupAt{0, 2, 10};  // the target group before the racket line moves it
  // Play camera.
  engine::Vector3 playAt{0, 10, -8};
  int playPriority = 10;
  engine::Vector3 followOffset{0, 9, -18};
  float xDamping = 1.2f;  // seconds, roughly, to close a sideways gap
  float zDamping = 0.8f;
  engine::Vector3 trackedOffset{0, 2, 3};
  float screenY = 0.6f;           // share of the screen's height where the group's centre sits
  float groupFramingSize = 0.7f;  // share of the screen the group fills
  float frameDamping = 1.2f;      // seconds
  float minimumFov = 35;          // degrees
  float playHeight = 11.5f;       // a steady height while the group bobs with the ball
  // Win camera: idle at a low priority until its "Working" state takes over from behind and above
  // the pier. Key positions and Euler angles are relative to the pier; x and yaw are signed by the
  // level's bend side.
  engine::Vector3 winAt{0, 6, -20};
  engine::Vector3 winEuler{8, 0, 0};
  int winIdlePriority = 0;
  int winLivePriority = 20;
  float winFov = 60;  // degrees
  engine::Vector3 winStartAt{0, 6, -18}, winStartEuler{-7, 0, 0};  // looking a little up at first
  engine::Vector3 winEndAt{1.5f, 5.5f, -11}, winEndEuler{-4, -6, 0};
  // Output camera.
  float fov = 60;         // degrees
  float farClip = 400;
  Rgb8 background{150, 200, 240};
  float blendTime = 1.5f;  // seconds between live cameras
  // Prizes, rackets and cubes between the camera and the ball fade fast enough that the ball never
  // hides behind one, and come back once passed.
  float clearFadeOutSpeed = 8;     // transparency per second
  float clearFadeInSpeed = 2.5f;
  float clearTransparency = 0.2f;  // alpha of a faded object
};

struct TurnoutDef {
  engine::Vector3 markerSize{0.45f, 0.45f, 0.45f};
};

struct RallyLevelDef {
  CourseDef course;
  RallyLightDef light;
  RallyBendDef bend;
  SceneryDef scenery;
  BallDef ball;
  PierDef pier;
  RallyCameraDef cameras;
  TurnoutDef turnout;
};

// ---- The falling ball's level scene ----

struct DropLightDef {
  FogDef fog{{40, 44, 70}, 22, 60, {120, 124, 150}};
  engine::Vector3 sunEuler{40, -25, 0};  // degrees
};

struct HeroDef {
  float radius = 0.3f;
  float mass = 1;           // the body's mass (kilograms)
  float drag = 0.3f;        // the body's linear drag
  float friction = 0.5f;
  float bounciness = 0.1f;
};

// The camera follows the hero down, a little below it (where it falls), and keeps the course
// centred while the column slides.
struct DropCameraDef {
  float below = 2.0f;
  float back = 18.5f;        // in front of the column: far enough that the spiked side walls stand inside the view
  float fov = 60;            // degrees
  float farClip = 200;
  Rgb8 background{40, 44, 70};
  int priority = 10;
  float yDamping = 0.25f;    // seconds, roughly, to close a vertical gap
};

// Spiked side walls and the spiked floor.
struct WallsDef {
  float step = 5.0f;     // between spike segments on a side wall
  float depth = 140.0f;  // the walls reach this far down (the longest column and its cubes)
  float top = 7;         // the highest segment's centre: the walls fill the view above the resting hero
  // A segment, `step` tall: its trigger's width and depth, its base's inward offset, width and
  // depth, and its spikes: slim points spread evenly over the height (a unit apart), pointing
  // inwards and reaching about as far in as the trigger does.
  float segmentWidth = 0.5f, segmentDepth = 2;
  float baseX = -0.2f, baseWidth = 0.4f, baseDepth = 1.4f;
  int spikesPerSegment = 5;
  float spikeX = 0;
  engine::Vector3 spikeSize{0.8f, 1.1f, 0.8f}, spikeEuler{0, 0, -90};
  engine::Vector3 floorBox{40, 0.8f, 4};
  engine::Vector3 floorBaseAt{0, -0.3f, 0}, floorBaseSize{16, 0.3f, 1.4f};
  int floorSpikes = 23;
  float floorSpikeStep = 0.7f;
  float floorSpikeY = 0.1f;
  engine::Vector3 floorSpikeSize{0.8f, 1.1f, 0.8f};
};

// The nine cubes side by side, each with a solid top the hero lands on.
struct DropCubesDef {
  int count = 9;
  float width = 1.25f;        // the row spans 11.25, the course's width
  float modelShare = 0.96f;   // a cube's model is this share of its width (a gap between cubes)
  float depth = 1.2f;
  float hiddenBelow = 10;     // this far below the walls' foot until the course places the row
  float labelZ = -0.62f;
  int labelFontSize = 48;     // points
};

struct DropLevelDef {
  DropLightDef light;
  HeroDef hero;
  DropCameraDef camera;
  WallsDef walls;
  DropCubesDef cubes;
};

}  // namespace content
