#pragma once
// A test drive on a long flat strip: the figures a car magazine prints (0-100 km/h, top speed,
// 100-0 km/h braking distance) for a car with its current tunables. Used by tests, by the
// figures tool in bench/ and by anyone comparing a car stock and upgraded.
#include "platform/core/world.h"
#include "platform/math/vector.h"

namespace carcity {

class VehicleController;

struct TestDriveFigures {
  float zeroTo100 = -1;        // seconds from standing to 100 km/h; -1 when never reached
  float topSpeed = 0;          // km/h, the highest speed reached flat out
  float brakingDistance = -1;  // metres from 100 km/h to standing; -1 when 100 was never reached
  float speedAt6s = 0;         // km/h after six seconds of full throttle
};

struct TestDriveOptions {
  float maxSeconds = 60;  // flat out for at most this long
  // Flat out ends when the speed has grown by less than this over two seconds.
  float settledKmh = 0.5f;
};

// A static strip 10 km long and 200 m wide with its top at y = 0, running along +z from z = -50.
GameObject* BuildTestStrip(World& world);

// A plain 1200 kg rear-driven saloon with the controller's defaults, standing at `position`
// (on the strip: y = 0) facing +z. The controller is set for external control.
VehicleController* BuildTestCar(World& world, Vector3 position);

// Lets the car settle, drives it flat out along its forward axis, then brakes from 100 km/h.
// The World is stepped in whole fixed steps; the car must stand on flat ground with room ahead.
TestDriveFigures VehicleTestDrive(World& world, VehicleController& car,
                                  const TestDriveOptions& options = {});

}  // namespace carcity
