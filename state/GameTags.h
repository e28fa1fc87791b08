// SPDX-License-Identifier: GPL-3.0-or-later
// The tags the driving scene puts on its colliders and the contact rules read back: set and
// tested by these names only, so a scene and its rules cannot drift apart.
#pragma once

namespace tags {
inline constexpr char Hurdle[] = "Hurdle";           // touching it fails the level
inline constexpr char Water[] = "Water";             // driving into it fails the level
inline constexpr char Cargo[] = "Cargo";             // a load; on a fail surface it fails the level
inline constexpr char Gate[] = "Gate";               // opens for a tractor with its trailer
inline constexpr char Parking[] = "Parking";         // the parking point's volume
inline constexpr char Trailer[] = "Trailer";         // the trailer's hitch eye (the rig tags it)
inline constexpr char LandSliding[] = "LandSliding"; // sets the stones rolling
} // namespace tags
