// SPDX-License-Identifier: GPL-3.0-or-later
// One tractor, or one trailer, in the catalog: its place in its list, its name (also the prefix
// of its lock key), whether it is still to be bought, its price and the four showroom stats.
#pragma once

#include <string>
#include <utility>

class TractorItemKVZ {
public:
    int Id = 0; // list index + 1
    std::string Name;
    bool IsLocked = false;
    int Price = 0;
    // Fractions 0..1 for the showroom's bars; the driving scene makes its handling from them.
    float Power = 0.0f;
    float Suspension = 0.0f;
    float Torque = 0.0f;
    float Brakes = 0.0f;

    TractorItemKVZ() = default;
    TractorItemKVZ(int id, std::string name, bool isLocked, int price, float power,
                   float suspension, float torque, float brakes)
        : Id(id), Name(std::move(name)), IsLocked(isLocked), Price(price), Power(power),
          Suspension(suspension), Torque(torque), Brakes(brakes) {}
};
