# SPDX-License-Identifier: GPL-3.0-or-later
"""Levels 5 to 15 of every mode, and those of 1 to 4 that were redrawn. Distances along the
route are in metres from the tractor's start (negative: from the route's end); offsets are
metres to the right of the route (negative: left).
"""
from levelgen import Level, corner_radii, ring, ring_point, road_route

LEVELS = {}


def level(mode, number):
    def register(fn):
        LEVELS[(mode, number)] = fn
        return fn
    return register


def road_level(mode, number, pieces, park_size=(6, 3, 10)):
    """A level whose route follows road pieces, starting with the trailer on the first piece."""
    pts = road_route(pieces)
    return Level(mode, number, pts, corner_radii(pts), park_size)


# Looks for hurdles named in a layout, each with the size that suits it.
LOOKS = {"rock": (2.5, 1.6, 2.5), "bales": (2.2, 1.6, 2.2), "barrier": (1.0, 1.2, 4.0)}


def dress(lvl, hurdles=(), water=(), fails=(), slides=(), size=(2.2, 1.6, 2.2)):
    """`hurdles`: (s, offset) with the level's `size`, or (s, offset, look)."""
    for s, off, *look in hurdles:
        if look:
            lvl.hurdle(s, off, LOOKS[look[0]], look[0])
        else:
            lvl.hurdle(s, off, size)
    for s, off, w, l in water:
        lvl.water(s, off, w, l)
    for s, off, w, l in fails:
        lvl.fail(s, off, w, l)
    for s, side, stones, gap in slides:
        lvl.landslide(s, side, stones, gap)
    return lvl


# ---------------------------------------------------------------------------------------------
# Hill: the road network over the hills; climbs and descents with rocks and landslides beside the
# road, ponds and mud in the verges. Later levels are longer, turn at more junctions and put the
# rocks closer.

X = (-340.0, 0.0)
E = (340.0, 0.0)
N = (0.0, 340.0)
S = (0.0, -340.0)
C = (0.0, 0.0)


@level("hill", 5)
def hill5():
    # North-east ring down to the east junction, then west up the cross road.
    lvl = road_level("hill", 5, [ring(20, 90), [E, (200.0, 0.0)]])
    return dress(lvl, hurdles=[(60, 8), (150, -8), (260, 9), (420, -8)],
                 water=[(200, -22, 20, 28)], fails=[(330, 14, 8, 30)],
                 slides=[(110, -1, 3, 14)])


@level("hill", 6)
def hill6():
    # West along the cross road to the ring, then north round its north-west quarter.
    lvl = road_level("hill", 6, [[(-250.0, 0.0), X], ring(270, 345)])
    return dress(lvl, hurdles=[(50, -8), (170, 8), (250, -7.5), (380, 7.5), (460, -7.5)],
                 water=[(120, 24, 22, 30)], fails=[(310, -13, 8, 36)],
                 slides=[(200, 1, 3, 13), (420, -1, 3, 14)])


@level("hill", 7)
def hill7():
    # The southern ring from the south-east through the south junction to the south-west.
    lvl = road_level("hill", 7, [ring(172, 312)])
    return dress(lvl, hurdles=[(70, 7.5), (160, -7.5), (300, 7.5), (420, -7), (520, 7),
                               (640, -7)],
                 water=[(240, -24, 24, 34), (580, 26, 22, 30)], fails=[(370, 12, 8, 40)],
                 slides=[(120, -1, 3, 13), (470, 1, 4, 13), (700, -1, 3, 12)])


@level("hill", 8)
def hill8():
    # Round the north-west ring to the north junction, then south down the summit road.
    lvl = road_level("hill", 8, [ring(290, 360), [N, (0.0, 150.0)]])
    return dress(lvl, hurdles=[(60, -7), (140, 7), (230, -7), (330, 7), (470, -6.5),
                               (540, 6.5)],
                 water=[(180, -26, 24, 30)], fails=[(280, 11, 8, 36), (500, -12, 8, 30)],
                 slides=[(100, 1, 3, 12), (380, -1, 4, 12)])


@level("hill", 9)
def hill9():
    # Round the south-west ring against the clock to the south junction, north up the summit.
    lvl = road_level("hill", 9, [ring(265, 180), [S, (0.0, -100.0)]])
    return dress(lvl, hurdles=[(40, 7), (110, -7), (200, 6.5), (300, -6.5), (400, 6.5),
                               (480, -6.5), (620, 6.5)],
                 water=[(150, -24, 22, 30), (520, 25, 20, 30)],
                 fails=[(250, 11, 8, 30), (450, -11, 8, 30)],
                 slides=[(80, -1, 3, 12), (330, 1, 4, 12), (580, -1, 3, 11)])


@level("hill", 10)
def hill10():
    # North up the summit road, east along the cross road to the ring, north up its side.
    lvl = road_level("hill", 10, [[(0.0, -250.0), C, E], ring(90, 45)])
    return dress(lvl, hurdles=[(50, 7), (130, -6.5), (240, 6.5), (330, -6.5), (430, 6.5),
                               (520, -6.5), (640, 6.5), (760, -6.5)],
                 water=[(180, 25, 22, 28), (470, -24, 22, 30)],
                 fails=[(290, -11, 8, 30), (580, 10.5, 8, 30), (720, -10.5, 8, 24)],
                 slides=[(100, 1, 3, 12), (390, -1, 4, 11), (690, 1, 3, 11)])


@level("hill", 11)
def hill11():
    # East down the cross road to the ring, then south round the south-east quarter.
    lvl = road_level("hill", 11, [[(250.0, 0.0), E], ring(90, 175)])
    return dress(lvl, hurdles=[(40, -6.5), (100, 6.5), (170, -6.5), (260, 6.5), (340, -6),
                               (420, 6), (500, -6)],
                 water=[(130, 24, 22, 30), (390, -24, 22, 30)],
                 fails=[(150, 10.5, 8, 30), (460, 10.5, 8, 30)],
                 slides=[(70, -1, 3, 11), (300, 1, 4, 11), (520, -1, 3, 10)])


@level("hill", 12)
def hill12():
    # Round the south-west ring to the west junction, then east along the cross road.
    lvl = road_level("hill", 12, [ring(200, 270), [X, (-120.0, 0.0)]])
    return dress(lvl, hurdles=[(40, 6.5), (110, -6), (180, 6), (260, -6), (330, 6), (400, -6),
                               (470, 6), (560, -6)],
                 water=[(150, -24, 22, 30), (500, 24, 20, 26)],
                 fails=[(230, 11, 8, 30), (300, -10, 8, 24), (430, 10, 8, 30)],
                 slides=[(80, 1, 4, 11), (360, -1, 4, 10), (540, 1, 3, 10)])


@level("hill", 13)
def hill13():
    # North up the summit road, east over the cross road's crest to the ring, then south down
    # round the ring's east side: three climbs and descents, a rockfall on each.
    lvl = road_level("hill", 13, [[(0.0, -200.0), C, E], ring(90, 150)])
    return dress(lvl, hurdles=[(50, 6, "barrier"), (120, -6, "rock"), (230, 6), (300, -6),
                               (380, 6, "rock"), (460, -6, "barrier"), (540, 6), (620, -6, "rock"),
                               (700, 6), (780, -6, "barrier"), (850, 6, "rock")],
                 water=[(160, 24, 22, 30), (420, -24, 22, 28), (740, 24, 20, 26)],
                 fails=[(260, -10, 8, 30), (500, 10, 8, 30), (660, -10, 8, 26)],
                 slides=[(90, -1, 4, 11), (340, 1, 4, 10), (600, -1, 4, 10), (810, 1, 3, 10)])


@level("hill", 14)
def hill14():
    # The long way: from the north junction round the whole eastern ring.
    lvl = road_level("hill", 14, [ring(5, 160)])
    return dress(lvl, hurdles=[(50, 6), (130, -6), (210, 6), (290, -6), (370, 6), (450, -6),
                               (530, 6), (610, -6), (690, 6), (770, -6), (850, 6)],
                 water=[(170, -24, 22, 30), (480, 24, 22, 30), (800, -24, 20, 26)],
                 fails=[(250, 10, 8, 30), (410, -10, 8, 30), (650, 10, 8, 30),
                        (730, -10, 8, 26)],
                 slides=[(90, 1, 4, 10), (330, -1, 4, 10), (570, 1, 4, 10), (830, -1, 3, 10)])


@level("hill", 15)
def hill15():
    # West along the cross road over the summit junction, north to the ring, east round it.
    lvl = road_level("hill", 15, [[(300.0, 0.0), C, N], ring(0, 60)])
    return dress(lvl, hurdles=[(40, 6), (110, -6), (180, 6), (260, -5.8), (340, 5.8), (420, -5.8),
                               (500, 5.8), (580, -5.8), (660, 5.8), (740, -5.8), (820, 5.8),
                               (900, -5.8), (960, 5.8)],
                 water=[(150, 24, 22, 30), (470, -24, 22, 30), (780, 24, 20, 28)],
                 fails=[(220, -11.5, 8, 30), (390, 10, 8, 30), (620, -10, 8, 30),
                        (860, 10, 8, 28)],
                 slides=[(70, -1, 4, 10), (300, 1, 4, 10), (540, -1, 4, 10), (700, 1, 4, 9),
                         (930, -1, 3, 9)])


# ---------------------------------------------------------------------------------------------
# Offroad: open country off the roads, over the hills' shoulders and down from their tops, with
# ponds, logs and rocks, and mud. Later levels turn more often and pass closer to the water.

LOG = (3.0, 1.2, 1.5)
ROCK = (2.5, 1.6, 2.5)


def country(number, corners, radius=18.0):
    return Level("offroad", number, corners, radius)


@level("offroad", 4)
def offroad4():
    # North from the south margin, over the ring road and round the south-west hill's eastern
    # foot in three long bends, to the flat west of the centre.
    lvl = country(4, [(-180, -460), (-180, -390), (-130, -310), (-165, -215), (-125, -120),
                      (-190, -40), (-210, 40)], radius=24.0)
    dress(lvl, hurdles=[(80, 9), (380, -9, "bales")], water=[(170, 25, 20, 26)],
          fails=[(470, 14, 10, 24)], slides=[(300, 1, 3, 14)], size=ROCK)
    lvl.hurdle(230, -9, LOG)
    return lvl


@level("offroad", 5)
def offroad5():
    # Up the west margin, outside the ring.
    lvl = country(5, [(-470, -70), (-470, 20), (-425, 95), (-450, 185), (-410, 260),
                      (-455, 330)])
    dress(lvl, hurdles=[(60, 9), (230, 9)], water=[(140, -25, 26, 30)],
          fails=[(320, 14, 10, 24)], size=ROCK)
    lvl.hurdle(290, -9, LOG)
    return lvl


@level("offroad", 6)
def offroad6():
    # From the flat south of the centre down through the ring to the south-east corner.
    lvl = country(6, [(160, -96), (160, -170), (110, -230), (130, -300), (90, -390), (150, -450),
                      (230, -470)])
    dress(lvl, hurdles=[(50, -9), (200, 8), (380, -8)], water=[(120, 24, 24, 30)],
          fails=[(280, -13, 10, 24), (430, 13, 10, 20)], size=ROCK)
    lvl.hurdle(330, 8, LOG)
    return lvl


@level("offroad", 7)
def offroad7():
    # North-east: over the ring road and along the foot of the north-east hill.
    lvl = country(7, [(160, 215), (160, 290), (220, 340), (185, 420), (260, 460), (340, 430),
                      (420, 468)])
    dress(lvl, hurdles=[(40, 8), (150, -8), (260, 8), (420, -8)], water=[(210, -26, 24, 26)],
          fails=[(330, 12, 10, 24)], size=ROCK)
    lvl.hurdle(370, -8, LOG)
    return lvl


@level("offroad", 8)
def offroad8():
    # Round the foot of the south-west hill, inside the ring.
    lvl = country(8, [(-160, -96), (-230, -90), (-262, -140), (-250, -200), (-180, -225),
                      (-140, -300), (-60, -290), (-20, -220)])
    dress(lvl, hurdles=[(50, 8), (170, -8), (250, 7.5), (400, -7.5)],
          water=[(110, 25, 24, 30), (330, -24, 22, 28)], fails=[(210, -12, 10, 24),
                                                                (450, 11, 10, 20)], size=ROCK)
    lvl.hurdle(290, 7.5, LOG)
    return lvl


@level("offroad", 9)
def offroad9():
    # Down from the top of the north-west hill towards the centre.
    lvl = country(9, [(-300, 300), (-240, 250), (-200, 180), (-130, 160), (-90, 100), (-40, 45)])
    dress(lvl, hurdles=[(40, -8), (120, 7.5), (200, -7.5), (300, 7.5)],
          water=[(160, 24, 22, 26)], fails=[(90, -12, 10, 20), (250, -11, 10, 20)], size=ROCK)
    lvl.hurdle(340, -7.5, LOG)
    return lvl


@level("offroad", 10)
def offroad10():
    # Down from the top of the south-east hill, west and north to the centre's foot.
    lvl = country(10, [(300, -260), (230, -250), (170, -200), (160, -120), (100, -80), (40, -110),
                       (-20, -80)])
    dress(lvl, hurdles=[(40, 7.5), (140, -7.5), (220, 7.5), (310, -7), (370, 7)],
          water=[(100, -24, 22, 28), (260, 23, 20, 26)], fails=[(180, 11, 10, 20),
                                                                (340, -11, 10, 20)], size=ROCK)
    lvl.hurdle(290, 7, LOG)
    return lvl


@level("offroad", 11)
def offroad11():
    # South off the north-east hill, zigzagging down to the cross road.
    lvl = country(11, [(320, 312), (320, 225), (260, 170), (290, 100), (220, 60), (240, -10),
                       (180, -40)])
    dress(lvl, hurdles=[(40, -7.5), (120, 7), (200, -7), (280, 7), (350, -7)],
          water=[(160, 23, 22, 26), (310, -23, 20, 24)], fails=[(80, 13, 10, 20),
                                                                (240, -11, 10, 20)], size=ROCK)
    lvl.hurdle(390, 7, LOG)
    return lvl


@level("offroad", 12)
def offroad12():
    # South down the west margin, weaving to the south-west corner.
    lvl = country(12, [(-470, -90), (-470, -170), (-420, -230), (-462, -305), (-400, -365),
                       (-445, -435), (-370, -470), (-300, -440)])
    dress(lvl, hurdles=[(60, -9), (130, -7), (200, 7), (290, -7), (380, 7), (470, -7)],
          water=[(100, -23, 22, 28), (340, 23, 22, 28)],
          fails=[(170, 11, 10, 20), (250, -11, 10, 20), (430, 11, 10, 20)], size=ROCK)
    lvl.hurdle(520, 7, LOG)
    return lvl


@level("offroad", 13)
def offroad13():
    # The north margin's east half: a long weave between the ring and the edge.
    lvl = country(13, [(0, 480), (80, 470), (110, 410), (60, 360), (110, 300), (60, 240),
                       (120, 190), (60, 130)])
    dress(lvl, hurdles=[(40, 7), (110, -7), (180, 7), (260, -6.5), (330, 6.5), (400, -6.5),
                        (450, 6.5)],
          water=[(150, -22, 22, 26), (370, 22, 20, 24)],
          fails=[(220, 10.5, 10, 18), (300, -10.5, 10, 18), (480, -10.5, 10, 16)], size=ROCK)
    lvl.hurdle(500, 6.5, LOG)
    return lvl


@level("offroad", 14)
def offroad14():
    # The south margin's west half and up over the shoulder of the south-west hill.
    lvl = country(14, [(-32, -470), (-110, -470), (-160, -420), (-230, -440), (-300, -400),
                       (-360, -440), (-420, -400), (-400, -330), (-450, -270)])
    dress(lvl, hurdles=[(40, -7), (110, 7), (190, -6.5), (270, 6.5), (350, -6.5), (430, 6.5),
                        (520, -6.5)],
          water=[(150, 22, 22, 26), (390, -22, 22, 26)],
          fails=[(230, -10.5, 10, 18), (310, 10.5, 10, 18), (470, 10.5, 10, 18)], size=ROCK)
    lvl.hurdle(560, -6.5, LOG)
    return lvl


@level("offroad", 15)
def offroad15():
    # Across the east: from the flat by the cross road round the south-east hill to the corner.
    lvl = country(15, [(480, 32), (410, 40), (380, -40), (440, -110), (400, -180), (450, -250),
                       (420, -330), (470, -400), (400, -450), (330, -470)])
    dress(lvl, hurdles=[(40, 7), (120, -6.5), (200, 6.5), (280, -6.5), (360, 6.5), (440, -6.5),
                        (520, 6.5), (600, -6.5)],
          water=[(160, 22, 22, 26), (400, -22, 22, 26), (640, 22, 20, 24)],
          fails=[(240, -10.5, 10, 18), (320, 10.5, 10, 18), (480, -13, 10, 18),
                 (570, 13, 10, 16)], size=ROCK)
    lvl.hurdle(680, -6.5, LOG)
    return lvl


# ---------------------------------------------------------------------------------------------
# Bumpy: the field of humps, where the trailer bucks and sways. Routes weave across it and over
# its two low hills; later levels weave tighter, with more rocks and ponds close by.

BOULDER = (2.5, 1.6, 2.5)


def humps(number, corners, radius=16.0):
    return Level("bumpy", number, corners, radius)


@level("bumpy", 5)
def bumpy5():
    # Up the west side from the south-west corner to the foot of the west hill.
    lvl = humps(5, [(-238, -245), (-238, -165), (-190, -115), (-215, -35), (-150, 25), (-110, 95)])
    return dress(lvl, hurdles=[(50, 8), (150, -8), (300, 8)], water=[(220, 24, 26, 20)],
                 fails=[(110, -13, 8, 20)], size=BOULDER)


@level("bumpy", 6)
def bumpy6():
    # From the north-east corner, weaving south-west.
    lvl = humps(6, [(245, 240), (170, 240), (130, 180), (190, 120), (120, 70), (60, 120),
                    (10, 60)])
    return dress(lvl, hurdles=[(40, -8), (140, 8), (250, -8), (380, 7.5)],
                 water=[(190, 24, 24, 20)], fails=[(320, -12, 8, 20)], size=BOULDER)


@level("bumpy", 7)
def bumpy7():
    # North through the middle of the field.
    lvl = humps(7, [(-20, -160), (-20, -85), (30, -30), (-10, 40), (45, 100), (-20, 150),
                    (-60, 215)])
    return dress(lvl, hurdles=[(40, 7.5), (120, -7.5), (210, 7.5), (300, -7.5), (380, 7.5)],
                 water=[(170, -24, 22, 20)], fails=[(90, 12, 8, 20), (250, 12, 8, 20)],
                 size=BOULDER)


@level("bumpy", 8)
def bumpy8():
    # Over the east hill from the south-east corner.
    lvl = humps(8, [(240, -245), (240, -170), (175, -130), (130, -95), (80, -140), (30, -110),
                    (-30, -150)])
    return dress(lvl, hurdles=[(50, -7.5), (130, 7.5), (220, -7.5), (300, 7.5), (370, -7.5)],
                 water=[(90, 23, 22, 20), (330, -23, 20, 18)], fails=[(180, -11.5, 8, 20)],
                 size=BOULDER)


@level("bumpy", 9)
def bumpy9():
    # The long serpentine down the west half, north to south.
    lvl = humps(9, [(-170, 245), (-240, 230), (-200, 170), (-240, 110), (-170, 60), (-220, -10),
                    (-150, -70), (-200, -140), (-130, -200), (-60, -180)])
    return dress(lvl, hurdles=[(40, 7), (120, -7), (200, 7), (280, -7), (360, 7), (450, -7),
                               (540, 7)],
                 water=[(160, 23, 22, 20), (410, -23, 22, 20)],
                 fails=[(240, -11, 8, 18), (500, 11, 8, 18)], size=BOULDER)


@level("bumpy", 10)
def bumpy10():
    # Round and over the west hill, then east along the middle.
    lvl = humps(10, [(-30, 245), (-100, 240), (-170, 190), (-150, 120), (-90, 90), (-60, 30),
                     (10, 10), (80, -30)])
    return dress(lvl, hurdles=[(40, -7), (110, 7), (190, -7), (260, 7), (330, -7), (400, 7)],
                 water=[(150, -23, 22, 20), (360, 23, 20, 18)],
                 fails=[(80, 11, 8, 18), (230, -11, 8, 18), (300, 11, 8, 16)], size=BOULDER)


@level("bumpy", 11)
def bumpy11():
    # The eastern serpentine, south to north.
    lvl = humps(11, [(120, -245), (200, -230), (160, -170), (230, -110), (170, -50), (235, 10),
                     (175, 70), (240, 130), (200, 190)])
    return dress(lvl, hurdles=[(40, 7), (110, -7), (180, 7), (250, -6.5), (320, 6.5), (390, -6.5),
                               (470, 6.5)],
                 water=[(140, -22, 22, 20), (360, 22, 20, 18)],
                 fails=[(220, 10.5, 8, 16), (430, -10.5, 8, 16)], size=BOULDER)


@level("bumpy", 12)
def bumpy12():
    # A zigzag across the south half, west to east.
    lvl = humps(12, [(-245, -200), (-175, -200), (-130, -140), (-70, -200), (-10, -140),
                     (50, -200), (110, -140), (170, -200)])
    return dress(lvl, hurdles=[(40, -7), (100, 6.5), (170, -6.5), (240, 6.5), (310, -6.5),
                               (380, 6.5), (440, -6.5)],
                 water=[(130, -22, 20, 18), (340, 22, 20, 18)],
                 fails=[(200, 10.5, 8, 16), (270, -10.5, 8, 16), (410, 10.5, 8, 16)],
                 size=BOULDER)


@level("bumpy", 13)
def bumpy13():
    # A zigzag across the north half, east to west.
    lvl = humps(13, [(245, 130), (175, 130), (130, 70), (70, 130), (10, 70), (-50, 130),
                     (-110, 70), (-170, 130), (-230, 90)])
    return dress(lvl, hurdles=[(40, 6.5), (100, -6.5), (170, 6.5), (240, -6.5), (310, 6.5),
                               (380, -6.5), (440, 6.5), (500, -6.5)],
                 water=[(130, 22, 20, 18), (350, -22, 20, 18)],
                 fails=[(200, -12.5, 8, 16), (280, 12.5, 8, 16), (420, -12.5, 8, 16)],
                 size=BOULDER)


@level("bumpy", 14)
def bumpy14():
    # A spiral in towards the middle from the north-west corner.
    lvl = humps(14, [(-245, 235), (-160, 235), (-60, 195), (40, 225), (100, 165), (60, 90),
                     (-30, 60), (-60, 0)])
    return dress(lvl, hurdles=[(40, 6.5), (110, 6.5), (180, -6.5), (250, 6.5), (320, -6.5),
                               (390, 6.5), (450, -6.5), (510, 6.5)],
                 water=[(150, 22, 22, 18), (420, -22, 20, 18)],
                 fails=[(220, -10, 8, 16), (290, 12.5, 8, 16), (360, -10, 8, 16),
                        (480, 10, 8, 14)],
                 size=BOULDER)


@level("bumpy", 15)
def bumpy15():
    # Corner to corner the hard way, over both hills.
    lvl = humps(15, [(-245, -100), (-180, -60), (-130, 0), (-135, 75), (-80, 130), (-30, 110),
                     (30, 40), (90, -20), (110, -100), (150, -120)])
    return dress(lvl, hurdles=[(40, 6.5), (100, -6), (160, 6), (230, -6), (300, 6), (370, -6),
                               (430, 6), (490, -6), (550, 6)],
                 water=[(130, -22, 20, 18), (340, 22, 20, 18), (520, -22, 18, 16)],
                 fails=[(200, 10, 8, 16), (270, -10, 8, 16), (400, 10, 8, 16),
                        (460, -10, 8, 14)],
                 size=BOULDER)


# ---------------------------------------------------------------------------------------------
# City: the street grid, driving on the right 3 m off each street's centreline. Gates across the
# streets open only with the trailer coupled; traffic circles the blocks nearby; bollards stand
# on the pavements. Later levels turn at more corners, pass more gates and meet more cars.

from levelgen import box_distance  # noqa: E402

LANE = 3.0
BOLLARD = (1.2, 1.0, 1.2)


def lane_point(leg, along):
    axis, line, d = leg
    if axis == "x":  # a street at x = line, driven along z
        return (line + LANE * d, along)
    return (along, line - LANE * d)  # a street at z = line, driven along x


def city_corners(legs, start, end):
    """Corners of a drive along `legs` (axis, street line, direction), from `start` along the
    first street to `end` along the last."""
    pts = [lane_point(legs[0], start)]
    for a, b in zip(legs, legs[1:]):
        if a[0] == b[0]:
            raise ValueError("consecutive legs must cross")
        # The corner: where the two lanes meet.
        if a[0] == "x":
            pts.append((a[1] + LANE * a[2], b[1] - LANE * b[2]))
        else:
            pts.append((b[1] + LANE * b[2], a[1] - LANE * a[2]))
    pts.append(lane_point(legs[-1], end))
    for (p, q), leg in zip(zip(pts, pts[1:]), legs):
        delta = (q[1] - p[1]) if leg[0] == "x" else (q[0] - p[0])
        if delta * leg[2] <= 0:
            raise ValueError("leg %s runs the wrong way" % (leg,))
    return pts


def block_loop(bx, bz):
    x0, z0 = 80 * bx, 80 * bz
    return [(x0 + 4, z0 + 4), (x0 + 4, z0 + 76), (x0 + 76, z0 + 76), (x0 + 76, z0 + 4)]


def add_traffic(lvl, loops, cars):
    """Traffic round the `loops` blocks nearest the route that keep off it: a loop may run along
    the route's far side of a street but never in its lane."""
    route = lvl.route.points
    mid = lvl.route.at(lvl.route.length / 2)[0]
    candidates = []
    for bx in range(-3, 3):
        for bz in range(-3, 3):
            loop = block_loop(bx, bz)
            edge = []
            for a, b in zip(loop, loop[1:] + loop[:1]):
                edge += [(a[0] + (b[0] - a[0]) * k / 40, a[1] + (b[1] - a[1]) * k / 40)
                         for k in range(40)]
            near = min(min((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 for q in route) for p in edge)
            park = min(box_distance(lvl.park, p) for p in edge)
            if near ** 0.5 < 6.5 or park < 8:
                continue
            centre = (80 * bx + 40, 80 * bz + 40)
            candidates.append(((centre[0] - mid[0]) ** 2 + (centre[1] - mid[1]) ** 2, bx, bz))
    candidates.sort()
    for i, (_, bx, bz) in enumerate(candidates[:loops]):
        lvl.traffic(block_loop(bx, bz), cars[i])


def city(number, legs, start, end, gates, bollards, loops, cars):
    lvl = Level("city", number, city_corners(legs, start, end), 12.0)
    for s in gates:
        lvl.gate(s)
    for s, off in bollards:
        lvl.hurdle(s, off, BOLLARD)
    add_traffic(lvl, loops, cars)
    return lvl


@level("city", 5)
def city5():
    return city(5, [("x", 240, -1), ("z", 80, -1)], 220, 110, gates=[70],
                bollards=[(40, 5.5), (110, -9), (200, 5.5)], loops=2, cars=[1, 2])


@level("city", 6)
def city6():
    return city(6, [("z", -160, 1), ("x", 80, 1), ("z", 0, 1)], -95, 140, gates=[60, 270],
                bollards=[(50, 5.5), (150, -9), (250, 5.5), (380, -9)], loops=2, cars=[2, 2])


@level("city", 7)
def city7():
    return city(7, [("x", -240, 1), ("z", 160, 1), ("x", -80, -1)], 0, 80, gates=[50, 250],
                bollards=[(20, -9), (100, 5.5), (220, -9), (290, 5.5), (350, 5.5)], loops=3,
                cars=[1, 2, 1])


@level("city", 8)
def city8():
    return city(8, [("z", 240, -1), ("x", 0, -1)], 200, 170, gates=[60, 210],
                bollards=[(30, 5.5), (100, 5.5), (160, -9), (240, 5.5)], loops=3, cars=[2, 1, 2])


@level("city", 9)
def city9():
    return city(9, [("x", 0, 1), ("z", -80, 1), ("x", 160, 1)], -195, 40, gates=[40, 195, 330],
                bollards=[(30, 5.5), (100, -9), (190, 5.5), (280, -9), (360, 5.5)], loops=3,
                cars=[2, 2, 1])


@level("city", 10)
def city10():
    return city(10, [("z", 80, -1), ("x", 160, 1), ("z", 160, -1), ("x", -80, -1)], 200, 105,
                gates=[90, 210, 350],
                bollards=[(30, 5.5), (140, -9), (200, 5.5), (290, -9), (330, 5.5), (370, 5.5)],
                loops=3, cars=[2, 2, 2])


@level("city", 11)
def city11():
    return city(11, [("x", -160, -1), ("z", 160, 1), ("x", -80, -1), ("z", 0, 1)], 200, 40,
                gates=[30, 170, 330],
                bollards=[(20, 5.5), (110, -9), (180, 5.5), (260, 5.5), (320, -9), (360, 5.5)],
                loops=4, cars=[2, 2, 1, 2])


@level("city", 12)
def city12():
    # A staircase north-east out of the south-west corner: four streets, three corners.
    return city(12, [("x", -240, 1), ("z", -160, 1), ("x", -160, 1), ("z", -80, 1)], -210, -90,
                gates=[30, 190],
                bollards=[(20, 5.5), (90, -9), (130, 5.5), (170, -9), (240, 5.5)], loops=4,
                cars=[2, 2, 2, 1])


@level("city", 13)
def city13():
    return city(13, [("x", 160, 1), ("z", -160, -1), ("x", 80, 1), ("z", -80, 1)], -230, 150,
                gates=[40, 185, 270],
                bollards=[(20, 5.5), (60, -9), (110, 5.5), (160, -9), (220, 5.5), (250, -9)],
                loops=4, cars=[2, 2, 2, 2])


@level("city", 14)
def city14():
    return city(14, [("z", 240, 1), ("x", -80, -1), ("z", 160, 1), ("x", 0, -1)], -200, 120,
                gates=[60, 160, 250],
                bollards=[(30, 5.5), (90, -9), (130, 5.5), (200, -9), (230, 5.5), (290, 5.5)],
                loops=4, cars=[3, 2, 2, 2])


@level("city", 15)
def city15():
    return city(15, [("z", -80, -1), ("x", 160, 1), ("z", 80, -1), ("x", 0, 1), ("z", 160, -1)],
                230, -60, gates=[120, 270, 400, 500],
                bollards=[(30, 5.5), (80, -9), (150, 5.5), (220, -9), (300, 5.5), (350, -9),
                          (430, 5.5), (480, -9)],
                loops=5, cars=[3, 2, 2, 2, 2])


# ---------------------------------------------------------------------------------------------
# Parking: short, precise manoeuvres in the lot. The rig comes down the aisle, swings to its far
# side and turns into one bay between the dividers. Later levels start further away, fill more
# bays with parked cars and set cones in the aisle closer to the line.

from levelgen import densify  # noqa: E402

CAR = (2.0, 1.5, 4.4)
CONE = (0.4, 0.7, 0.4)
# The swing into a bay, relative to the bay's centreline: metres along the aisle before the bay,
# and metres towards the bay's row (negative: the aisle's far side).
BAY_ENTRY = [(-14.0, -3.0), (-10.6, -2.6), (-7.7, -2.3), (-6.1, -1.9), (-4.8, -1.0), (-3.8, 0.4),
             (-2.7, 2.6), (-1.6, 4.8), (-0.5, 6.9), (-0.1, 8.0), (0.0, 9.2), (0.0, 19.0)]


# Radius of the bends of a weave down the aisle: gentle enough for the trailer to follow.
WEAVE_RADIUS = 20.0


class BayLevel(Level):
    def __init__(self, number, trailer, direction, row, bay_x, weave=()):
        """`weave`: points in the aisle the rig swings round on its way to the bay."""
        self.direction, self.row, self.bay_x = direction, row, bay_x
        entry = [(bay_x + direction * a, row * b) for a, b in BAY_ENTRY]
        super().__init__("parking", number, [trailer] + list(weave) + [entry[0]], WEAVE_RADIUS,
                         park_size=(4, 3, 6))
        lead = self.route.points
        self.route.__init__(lead[:-1] + densify(entry))
        end, _ = self.route.at(self.route.length)
        self.park = {"center": [round(end[0], 1), round(end[1], 1)], "size": [4, 3, 6]}

    def cars(self, offsets, far_row=()):
        """Parked cars `offsets` bays beside the target bay, and in the other row."""
        for k in offsets:
            self.hurdle_at((self.bay_x + 6 * k, 16 * self.row), CAR)
        for x in far_row:
            self.hurdle_at((x, -16 * self.row), CAR)

    def cones(self, placed):
        for s, off in placed:
            self.hurdle(s, off, CONE)


def bay(number, trailer, direction, row, bay_x, cars, far_row, cones, weave=()):
    lvl = BayLevel(number, trailer, direction, row, bay_x, weave)
    lvl.cars(cars, far_row)
    lvl.cones(cones)
    return lvl


@level("parking", 5)
def parking5():
    # From the lot's east end, one easy swing round a cone and into a bay past the middle.
    return bay(5, (50, 0), -1, -1, -21, cars=[-1, 1], far_row=[21],
               cones=[(16, 3), (36, -3)], weave=[(22, -3)])


@level("parking", 6)
def parking6():
    return bay(6, (50, -2), -1, 1, 9, cars=[-1, 1, 2], far_row=[27],
               cones=[(5, -4), (12, 4), (18, -4)])


@level("parking", 7)
def parking7():
    return bay(7, (-50, 0), 1, 1, 33, cars=[-1, 1, -2], far_row=[-9, 15],
               cones=[(8, 4.5), (20, -5), (32, 4), (44, -4)])


@level("parking", 8)
def parking8():
    return bay(8, (50, 1), -1, -1, -27, cars=[-1, 1, 2], far_row=[3, -21],
               cones=[(6, -4.5), (16, 4), (28, -4), (38, 3.8)])


@level("parking", 9)
def parking9():
    return bay(9, (-50, -1), 1, -1, 45, cars=[-1, 1, -2, -3], far_row=[-3, 27, 39],
               cones=[(6, 4), (16, -4), (28, 3.6), (40, -3.6), (52, 3.6)])


@level("parking", 10)
def parking10():
    # An S round two cones down the aisle, then the far bay of the row.
    return bay(10, (50, 0), -1, 1, -45, cars=[1, 2, 3], far_row=[9, -27, -39],
               weave=[(28, 3.5), (6, -3.5)],
               cones=[(20, 3), (40, -3), (62, -3.4), (74, 3.4)])


@level("parking", 11)
def parking11():
    # Out of the lot's west end, one swing across the aisle and into a bay near the middle.
    return bay(11, (-50, 3), 1, -1, 15, cars=[-2, -1, 1, 2], far_row=[-27, 3, 27],
               weave=[(-28, -3.5)],
               cones=[(8, -3), (20, 3), (34, -3.2), (44, 3.2)])


@level("parking", 12)
def parking12():
    # Three swings between cones, then a bay hemmed in by cars on both sides.
    return bay(12, (50, -3), -1, -1, -33, cars=[-2, -1, 1, 2, 3], far_row=[33, 9, -15],
               weave=[(32, 3.5), (12, -3.5), (-6, 3)],
               cones=[(14, -3), (26, 3), (46, -3), (66, 3), (80, -3.2)])


@level("parking", 13)
def parking13():
    # Four swings down the aisle from the west end to the east row's last bay but one.
    return bay(13, (-50, 0), 1, 1, 45, cars=[-3, -2, -1, 1], far_row=[-27, -9, 9, 33],
               weave=[(-34, -3.5), (-18, 3.5), (-2, -3.5), (14, 3.5)],
               cones=[(14, 3), (30, -3), (46, 3), (62, -3), (78, 3), (90, -3.2)])


@level("parking", 14)
def parking14():
    # A tight slalom the length of the lot, cones at every bend, into the west end's last bay.
    return bay(14, (50, 2), -1, 1, -51, cars=[1, 2, 3, 4, 5], far_row=[33, 15, -3, -33, -51],
               weave=[(35, -3.5), (21, 3.5), (7, -3.5), (-7, 3.5), (-21, -3)],
               cones=[(12, -3), (26, 3), (40, -3), (54, 3), (68, -3), (82, 3), (96, -3.2)])


@level("parking", 15)
def parking15():
    return bay(15, (-50, 0), 1, 1, 51, cars=[-1, -2, -3, -4, -5],
               far_row=[-33, -15, 3, 21, 39, 51],
               cones=[(6, 3), (6, -3), (18, 2.8), (18, -2.8), (30, 2.8), (30, -2.8), (42, 2.8),
                      (42, -2.8), (54, 3), (60, -3.2)])
