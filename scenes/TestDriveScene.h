// SPDX-License-Identifier: GPL-3.0-or-later
// The "TestDrive" scene's one outside hook, for benchmarks and tests that want the trailer
// towed from the start instead of backing onto it.
#pragma once

// Couples the parked trailer to the tractor where they stand (the joint pulls the drawbar onto
// the tow point as it settles). Does nothing outside the scene or once coupled.
void CoupleTestDriveTrailer();
