/*
 * Drives the tractor straight, up a ramp and through a full-lock turn, printing its state at
 * regular intervals. Nothing is asserted, so the output has to be read to judge the handling.
 */
#include "VehicleFixture.h"
using namespace hh;
using hh::test::VehicleTest;
namespace {
class Probe : public VehicleTest {};
TEST_F(Probe, Straight) {
    Tractor();
    vehicle->StartEngine();
    // The time is taken from s before it is incremented, so the row marked 0.0 shows the state
    // after the first half second.
    for (int s = 0; s < 12; ++s) { Drive(0.5f, 1.0f); printf("t %.1f x %.3f yaw %.3f tilt %.2f\n", s*0.5f, Position().x, Yaw(), Tilt()); }
}
TEST_F(Probe, Ramp) {
    Ramp(15.0f, 14.0f, 25.0f);
    Tractor();
    vehicle->StartEngine();
    for (int s = 0; s < 25; ++s) { Drive(1.0f, 1.0f); printf("t %d z %.2f y %.2f v %.1f gear %d tilt %.1f\n", s, Position().z, Position().y, vehicle->SpeedKmh(), vehicle->CurrentGear(), Tilt()); }
}
TEST_F(Probe, Turn) {
    TractorRig rig = Tractor();
    vehicle->StartEngine();
    Drive(4.0f, 1.0f);
    // 40 drives of 0.2 s make 8 s of full lock, as long as the turn in SteerTest.
    for (int s = 0; s < 40; ++s) { Drive(0.2f, 1.0f, 0.0f, 1.0f);
      int g = 0; for (Transform* c : body->Owner().GetTransform().Children()) if (auto* w = c->Owner().GetComponent<WheelCollider>()) g += w->IsGrounded();
      printf("v %.1f tilt %.1f grounded %d y %.2f\n", vehicle->SpeedKmh(), Tilt(), g, Position().y); }
}
}
