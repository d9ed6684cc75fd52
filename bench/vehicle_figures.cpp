// Prints the test-drive figures (0-100 km/h, top speed, 100-0 km/h braking distance, speed after
// six seconds) of the plain test car for a set of tunables, stock and upgraded:
//   vehicle_figures                       the built-in table
//   vehicle_figures MAXSPEED TORQUE BRAKE one car
#include <cstdio>
#include <cstdlib>

#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_test_drive.h"

namespace {

void Row(const char* name, float maxspeed, float torque, float brake) {
  carcity::World world;
  world.log().SetEcho(false);
  carcity::BuildTestStrip(world);
  carcity::VehicleController* car = carcity::BuildTestCar(world, {0, 0, 0});
  car->maxspeed = maxspeed;
  car->maxEngineTorque = torque;
  car->brakeTorque = brake;
  carcity::TestDriveFigures f = carcity::VehicleTestDrive(world, *car);
  std::printf("| %-10s | %6.0f | %6.0f | %6.0f | %8.2f | %8.1f | %8.1f | %8.1f |\n", name, maxspeed,
              torque, brake, f.zeroTo100, f.topSpeed, f.brakingDistance, f.speedAt6s);
}

}  // namespace

int main(int argc, char** argv) {
  std::printf(
      "| car        | maxspeed | torque | brake | 0-100 s | top km/h | 100-0 m | 6 s km/h |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  if (argc == 4) {
    Row("custom", std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr),
        std::strtof(argv[3], nullptr));
    return 0;
  }
  Row("stock", 180, 200, 600);
  Row("engine +30", 210, 200, 600);
  Row("turbo +60", 180, 260, 600);
  Row("brakes x2", 180, 200, 1200);
  Row("all", 210, 260, 1200);
  Row("strong", 180, 400, 1200);
  return 0;
}
