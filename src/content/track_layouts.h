#pragma once
// The tracks, described compactly: a closed centre line (control points of a smooth loop, in
// metres on the ground), road width, kerbs, barriers, an open drift pad, city blocks along the
// loop, the look, the mode and the prices. track_geometry.cpp turns a layout into meshes and
// colliders; track_scene.cpp into a scene.
#include <string>
#include <vector>

#include "garage/race_mode.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity::tracks {

struct TrackLayout {
  std::string name;       // shown in the track list
  std::string sceneName;  // the scene's name in the build
  int price = 0;
  RaceKind kind = RaceKind::Laps;
  float timeLimit = 90;
  std::vector<Vector2> centre;  // control points (x, z) of the closed centre line
  float roadWidth = 12;
  float sampleSpacing = 1.f;  // metres between centre-line samples
  int roadAcross = 8;         // quads across the road
  bool kerbs = true;
  bool barriers = true;
  float barrierGap = 4;  // from the road edge to the barrier
  float groundSize = 600;
  int groundSubdivisions = 120;
  // An open asphalt pad (drift area): its size, centred on the origin; 0 for none.
  float padSize = 0;
  // City blocks along the outside of the loop.
  bool buildings = false;
  float buildingSetback = 10;
  Color ground{0.25f, 0.45f, 0.2f, 1}, road{0.18f, 0.18f, 0.2f, 1}, barrier{0.75f, 0.75f, 0.78f, 1};
  Color sky{0.45f, 0.62f, 0.85f, 1};
  Color sun{1, 0.96f, 0.88f, 1};
  float sunPitch = 50, sunYaw = -30;
  int otherCars = 10;
  int checkpointEvery = 40;  // samples between checkpoints of the lap mode
};

inline std::vector<TrackLayout> All() {
  std::vector<TrackLayout> t(3);
  // A circuit with kerbs and barriers: two straights, a hairpin and fast sweepers.
  t[0].name = "Ring Circuit";
  t[0].sceneName = "TrackCircuit";
  t[0].price = 5000;
  t[0].centre = {{0, -150},  {120, -160}, {200, -110}, {210, -10}, {150, 40},
                 {160, 120}, {90, 170},   {-20, 150},  {-60, 80},  {-150, 110},
                 {-210, 40}, {-190, -90}, {-100, -150}};
  t[0].roadWidth = 13;
  // An open drift area: a big pad ringed by barriers, with a loose loop marked on it.
  t[1].name = "Drift Yard";
  t[1].sceneName = "TrackDrift";
  t[1].price = 12000;
  t[1].kind = RaceKind::Drift;
  t[1].timeLimit = 75;
  t[1].centre = {{0, -70}, {70, -50}, {80, 30}, {20, 70}, {-60, 60}, {-80, -20}};
  t[1].roadWidth = 10;
  t[1].kerbs = false;
  t[1].barriers = false;
  t[1].padSize = 220;
  t[1].ground = {0.55f, 0.5f, 0.42f, 1};
  t[1].road = {0.22f, 0.22f, 0.24f, 1};
  t[1].sky = {0.85f, 0.6f, 0.45f, 1};
  t[1].sun = {1, 0.8f, 0.6f, 1};
  t[1].sunPitch = 25;
  t[1].sunYaw = 60;
  // A city loop: rectangular blocks with rounded corners, buildings along the outside.
  t[2].name = "City Loop";
  t[2].sceneName = "TrackCity";
  t[2].price = 20000;
  t[2].centre = {{-160, -120}, {0, -128}, {160, -120}, {170, 0},    {160, 120}, {60, 128},
                 {40, 40},     {-60, 30}, {-80, 120},  {-160, 120}, {-170, 0}};
  t[2].roadWidth = 14;
  t[2].kerbs = true;
  t[2].barriers = false;
  t[2].buildings = true;
  t[2].ground = {0.32f, 0.33f, 0.35f, 1};
  t[2].road = {0.15f, 0.15f, 0.17f, 1};
  t[2].sky = {0.55f, 0.6f, 0.7f, 1};
  t[2].sunPitch = 40;
  t[2].sunYaw = 140;
  return t;
}

}  // namespace carcity::tracks
