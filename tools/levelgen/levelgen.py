#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes level files from short layout descriptions: a route given by a few corner points (or by
the Hill road network) is rounded at its corners and cut into short steps, the start markers are
put at its start, the parking volume at its end, and every hazard is placed by its distance along
the route and its sideways offset, so it is always beside the way and never on it.

    tools/levelgen/levelgen.py [--out assets/levels] [MODE:N ...]

Without arguments it writes every level it describes. The game reads only the JSON files; this
script is how they were laid out. Check the result with `hitchhaul --check-levels`.
"""
import argparse
import json
import math
import os
import sys

STEP = 7.8  # longest straight step of a written route, m
ARC_STEP = 3.0  # step along a rounded corner, m


def heading_yaw(d):
    return math.degrees(math.atan2(d[0], d[1]))


def norm(v):
    length = math.hypot(v[0], v[1])
    return (v[0] / length, v[1] / length), length


def fillet(points, radius):
    """Rounds every inner corner of a polyline with an arc of `radius` (a number, or a list with
    one radius per inner corner)."""
    if not isinstance(radius, list):
        radius = [radius] * max(0, len(points) - 2)
    out = [points[0]]
    for i in range(1, len(points) - 1):
        a, b, c = points[i - 1], points[i], points[i + 1]
        d1, l1 = norm((b[0] - a[0], b[1] - a[1]))
        d2, l2 = norm((c[0] - b[0], c[1] - b[1]))
        turn = math.atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1])
        r = radius[i - 1]
        if abs(turn) < 1e-3 or r <= 0:
            out.append(b)
            continue
        t = min(r * math.tan(abs(turn) / 2), 0.45 * l1, 0.45 * l2)
        r = t / math.tan(abs(turn) / 2)
        p0 = (b[0] - d1[0] * t, b[1] - d1[1] * t)
        # Centre of the arc: to the side the route turns to.
        side = 1.0 if turn > 0 else -1.0
        n = (-d1[1] * side, d1[0] * side)
        centre = (p0[0] + n[0] * r, p0[1] + n[1] * r)
        start = math.atan2(p0[1] - centre[1], p0[0] - centre[0])
        pieces = max(2, int(math.ceil(abs(turn) * r / ARC_STEP)))
        for k in range(pieces + 1):
            ang = start + turn * k / pieces
            out.append((centre[0] + r * math.cos(ang), centre[1] + r * math.sin(ang)))
    out.append(points[-1])
    return out


def densify(points):
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        _, length = norm((b[0] - a[0], b[1] - a[1])) if a != b else ((0, 0), 0.0)
        if length < 0.05:
            continue
        pieces = max(1, int(math.ceil(length / STEP)))
        for k in range(1, pieces + 1):
            out.append((a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces))
    return out


class Route:
    def __init__(self, points):
        self.points = points
        self.cum = [0.0]
        for a, b in zip(points, points[1:]):
            self.cum.append(self.cum[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))

    @property
    def length(self):
        return self.cum[-1]

    def at(self, s):
        """Point and unit heading at `s` metres along (negative counts from the end)."""
        if s < 0:
            s += self.length
        s = max(0.0, min(self.length, s))
        for i in range(len(self.points) - 1):
            if self.cum[i + 1] >= s and self.cum[i + 1] > self.cum[i]:
                a, b = self.points[i], self.points[i + 1]
                t = (s - self.cum[i]) / (self.cum[i + 1] - self.cum[i])
                d, _ = norm((b[0] - a[0], b[1] - a[1]))
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), d
        a, b = self.points[-2], self.points[-1]
        return b, norm((b[0] - a[0], b[1] - a[1]))[0]

    def beside(self, s, offset, along=0.0):
        """A point `offset` metres to the right of the route at `s` (left when negative)."""
        p, d = self.at(s)
        right = (d[1], -d[0])
        return (p[0] + right[0] * offset + d[0] * along, p[1] + right[1] * offset + d[1] * along), d


def r1(v):
    return round(v, 1)


def box(centre, size, yaw=None):
    b = {"center": [r1(centre[0]), r1(centre[1])], "size": size}
    if yaw is not None and abs(yaw) > 0.05:
        b["yaw"] = r1(yaw)
    return b


def box_distance(b, p):
    """Distance on the ground from point p to box b."""
    yaw = math.radians(b.get("yaw", 0.0))
    dx, dz = p[0] - b["center"][0], p[1] - b["center"][1]
    lx = dx * math.cos(yaw) - dz * math.sin(yaw)
    lz = dx * math.sin(yaw) + dz * math.cos(yaw)
    ox = max(abs(lx) - b["size"][0] / 2, 0.0)
    oz = max(abs(lz) - b["size"][2] / 2, 0.0)
    return math.hypot(ox, oz)


class Level:
    def __init__(self, mode, number, corners, radius, park_size=(6, 3, 10), trailer_gap=11.0):
        """`corners`: the trailer's place first, then the route's corners; the tractor stands
        `trailer_gap` m ahead of the trailer towards the second point."""
        self.mode, self.number = mode, number
        trailer = corners[0]
        d, _ = norm((corners[1][0] - trailer[0], corners[1][1] - trailer[1]))
        tractor = (trailer[0] + d[0] * trailer_gap, trailer[1] + d[1] * trailer_gap)
        self.yaw = heading_yaw(d)
        self.trailer, self.tractor = trailer, tractor
        self.route = Route(densify(fillet([tractor] + list(corners[1:]), radius)))
        end, ed = self.route.at(self.route.length)
        self.park = box(end, list(park_size), heading_yaw(ed))
        self.items = {k: [] for k in ("hurdles", "water", "landslides", "gates", "failSurfaces",
                                      "traffic")}
        self.clearance = 2.0 if mode == "parking" else 3.5

    def _yaw_at(self, s):
        return heading_yaw(self.route.at(s)[1])

    def hurdle(self, s, offset, size=(2.2, 1.6, 2.2), look=None):
        """`look`: "barrier", "bales", "rock" or "cones"; without it the game picks by shape."""
        p, d = self.route.beside(s, offset)
        b = box(p, list(size), heading_yaw(d))
        if look:
            b["look"] = look
        self.items["hurdles"].append(b)

    def hurdle_at(self, p, size, yaw=None):
        self.items["hurdles"].append(box(p, list(size), yaw))

    def water(self, s, offset, width, length):
        # `width` is across the route: the pool's near edge lies |offset| - width/2 from it.
        p, d = self.route.beside(s, offset)
        self.items["water"].append(box(p, [width, 1.2, length], heading_yaw(d)))

    def fail(self, s, offset, width, length):
        p, d = self.route.beside(s, offset)
        self.items["failSurfaces"].append(box(p, [width, 0.3, length], heading_yaw(d)))

    def landslide(self, s, side, stones, gap=12.0, trigger=(10, 4, 8)):
        """A trigger across the route at `s`; `stones` fall `gap` m or more to one side
        (side +1 right, -1 left), a little further along."""
        p, d = self.route.at(s)
        entry = {"trigger": box(p, list(trigger), heading_yaw(d)), "stones": []}
        for k in range(stones):
            q, _ = self.route.beside(s + 10 + 6 * k, side * (gap + (k % 2) * 3))
            entry["stones"].append([r1(q[0]), r1(q[1])])
        self.items["landslides"].append(entry)

    def gate(self, s, street_offset=-3.0):
        p, d = self.route.beside(s, street_offset)
        self.items["gates"].append(box(p, [16, 4, 4], heading_yaw(d)))

    def traffic(self, waypoints, cars):
        self.items["traffic"].append({"waypoints": [[r1(x), r1(z)] for x, z in waypoints],
                                      "cars": cars})

    def dangers(self):
        out = [("hurdle", b) for b in self.items["hurdles"]]
        out += [("water", b) for b in self.items["water"]]
        out += [("fail surface", b) for b in self.items["failSurfaces"]]
        for slide in self.items["landslides"]:
            out += [("stone", box(s, [1.5, 1.5, 1.5])) for s in slide["stones"]]
        return out

    def check(self):
        """The distances the game's own checks hold the file to, with a little room."""
        problems = []
        samples = [self.trailer]
        pts = self.route.points
        for a, b in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.5))
            samples += [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
                        for k in range(n + 1)]
        for a, b in zip([self.trailer], [self.tractor]):
            samples += [(a[0] + (b[0] - a[0]) * k / 20, a[1] + (b[1] - a[1]) * k / 20)
                        for k in range(21)]
        for name, b in self.dangers():
            d = min(box_distance(b, p) for p in samples)
            if d < self.clearance + 0.3:
                problems.append("%s at %s is %.1f m from the route" % (name, b["center"], d))
        return problems

    def document(self):
        yaw = self.yaw
        f = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
        left = (-math.cos(math.radians(yaw)), math.sin(math.radians(yaw)))
        t = self.tractor
        zone = (t[0] + left[0] * 2.8, t[1] + left[1] * 2.8)
        driver = (t[0] - 2 * f[0] + 9 * left[0], t[1] - 2 * f[1] + 9 * left[1])
        driver_yaw = heading_yaw((zone[0] - driver[0], zone[1] - driver[1]))
        doc = {
            "mode": self.mode,
            "level": self.number,
            "tractor": {"pos": [r1(t[0]), r1(t[1])], "yaw": r1(yaw)},
            "trailer": {"pos": [r1(self.trailer[0]), r1(self.trailer[1])], "yaw": r1(yaw)},
            "driver": {"pos": [r1(driver[0]), r1(driver[1])], "yaw": r1(driver_yaw)},
            "getIn": box(zone, [3, 2.5, 4], yaw),
            "route": [[r1(x), r1(z)] for x, z in self.route.points],
            "parking": self.park,
        }
        for key, values in self.items.items():
            if values:
                doc[key] = values
        return doc


def write(level, out_dir):
    doc = level.document()
    lines = ["{"]
    keys = list(doc.keys())
    for i, key in enumerate(keys):
        comma = "," if i + 1 < len(keys) else ""
        value = doc[key]
        if isinstance(value, list) and key != "route" and value and isinstance(value[0], dict):
            lines.append('  "%s": [' % key)
            for k, item in enumerate(value):
                lines.append("    " + json.dumps(item) + ("," if k + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        else:
            lines.append('  "%s": %s%s' % (key, json.dumps(value), comma))
    lines.append("}")
    path = os.path.join(out_dir, level.mode, "%d.json" % level.number)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


# --- The Hill road network: a ring of 24 corners of radius 340, and two straight roads through
# the centre, north-south and east-west. Angles on the ring are degrees from north (+z), towards
# east (+x).

RING = 340.0


def ring_corner(k):
    a = math.radians(15.0 * k)
    return (RING * math.sin(a), RING * math.cos(a))


def ring_point(theta):
    k = math.floor(theta / 15.0)
    t = theta / 15.0 - k
    a, b = ring_corner(k), ring_corner(k + 1)
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def ring(theta_from, theta_to):
    """Points along the ring from one angle to the other, every corner in between."""
    pts = [ring_point(theta_from)]
    step = 1 if theta_to > theta_from else -1
    k = math.floor(theta_from / 15.0) + (1 if step > 0 else 0)
    if step < 0 and theta_from % 15.0 == 0:
        k -= 1
    while (15.0 * k < theta_to) if step > 0 else (15.0 * k > theta_to):
        if abs(15.0 * k - theta_from) > 1e-6:
            pts.append(ring_corner(k))
        k += step
    pts.append(ring_point(theta_to))
    return pts


def road_route(pieces):
    """Joins road pieces (lists of points) into one corner list, dropping repeated joints."""
    out = []
    for piece in pieces:
        for p in piece:
            if not out or math.hypot(p[0] - out[-1][0], p[1] - out[-1][1]) > 0.5:
                out.append(p)
    return out


def corner_radii(points, junction_radius=8.0, ring_radius=40.0):
    """Tight corners at the junctions, wide ones along the ring."""
    radii = []
    for i in range(1, len(points) - 1):
        a, b, c = points[i - 1], points[i], points[i + 1]
        d1, _ = norm((b[0] - a[0], b[1] - a[1]))
        d2, _ = norm((c[0] - b[0], c[1] - b[1]))
        turn = abs(math.degrees(math.acos(max(-1.0, min(1.0, d1[0] * d2[0] + d1[1] * d2[1])))))
        radii.append(ring_radius if turn < 20 else junction_radius)
    return radii


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "levels"))
    parser.add_argument("levels", nargs="*", help="MODE:N, all when none")
    args = parser.parse_args()
    import layouts  # the level descriptions; they use this module's helpers

    wanted = set()
    for text in args.levels:
        mode, _, n = text.partition(":")
        wanted.add((mode, int(n)))
    failed = False
    for key in sorted(layouts.LEVELS):
        if wanted and key not in wanted:
            continue
        lvl = layouts.LEVELS[key]()
        problems = lvl.check()
        for p in problems:
            print("%s:%d: %s" % (key[0], key[1], p), file=sys.stderr)
        failed = failed or bool(problems)
        path = write(lvl, args.out)
        print("%s  route %.0f m" % (os.path.relpath(path), lvl.route.length))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
