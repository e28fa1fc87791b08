#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The level schema that outside tools read agrees with the game's loader: every shipped level and
# the sample player's level pass it, and documents the loader refuses for their shape fail it.
import json
import pathlib
import re
import sys

import jsonschema

top = pathlib.Path(sys.argv[1])
schema = json.loads((top / "assets/levels/level.schema.json").read_text())
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)


def strip_comments(text):
    # The files may hold // and /* */ comments, which JSON itself does not allow.
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
            continue
        elif text.startswith("/*", i):
            i = text.find("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def load(path):
    return json.loads(strip_comments(path.read_text()))


failures = []
files = sorted((top / "assets/levels").glob("*/*.json"))
if len(files) < 75:
    failures.append(f"expected the 75 shipped levels, found {len(files)}")
for path in files + [top / "fuzz/seeds/player_level/parking-own.json"]:
    errors = list(validator.iter_errors(load(path)))
    if errors:
        failures.append(f"{path.relative_to(top)}: {errors[0].message}")

own = load(top / "fuzz/seeds/player_level/parking-own.json")
refused = {
    "a number and a name": dict(own, level=1),
    "a name of 41": dict(own, name="x" * 41),
    "an unknown weather": dict(own, weather="fog"),
    "a countdown too long": dict(own, countdown=501),
    "an unknown field": dict(own, colour="red"),
    "a newer format": dict(own, version=2),
    "too many hurdles": dict(own, hurdles=[{"center": [0, 0], "size": [1, 1, 1]}] * 257),
}
for name, doc in refused.items():
    if validator.is_valid(doc):
        failures.append(f"the schema accepts {name}")

for f in failures:
    print("level schema:", f)
print(f"level schema: {len(files)} shipped levels checked, {len(failures)} problems")
sys.exit(1 if failures else 0)
