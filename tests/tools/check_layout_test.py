#!/usr/bin/env python3
"""tools/check-layout.py on small trees written for each case."""
import io
import os
import runpy
import sys
import tempfile
import types
import unittest
from contextlib import redirect_stderr, redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-layout.py")
# The checker is a script (its name has a dash), so it is run for its functions rather than imported.
check_layout = types.SimpleNamespace(**runpy.run_path(SCRIPT))


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("".join(f'#include "{header}"\n' for header in includes))


def run(files, pending=frozenset()):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        faults, notes, _ = check_layout.check(root, pending)
    return faults, notes


class CheckLayoutTest(unittest.TestCase):
    def test_cases(self):
        # (what, files, pending, a text each fault line must hold in order, notes expected)
        cases = [
            ("downward and sideways includes pass",
             {"platform/core/Log.h": [],
              "frame/records/Data.h": ["platform/core/Log.h"],
              "vehicle/body/Main.h": ["frame/records/Data.h", "platform/core/Log.h"],
              "vehicle/runninggear/Wheel.cpp": ["vehicle/body/Main.h", "<vector>"],
              "app/Main.cpp": ["vehicle/runninggear/Wheel.h", "tests/Helper.h"]},
             set(), [], 0),
            ("the directory includes the platform and itself",
             {"directory/Service.cpp": ["platform/net/Wire.h", "directory/Store.h"],
              "directory/Store.h": [], "platform/net/Wire.h": []},
             set(), [], 0),
            ("the directory includes no floor of the game, and no floor includes it",
             {"directory/Service.cpp": ["frame/records/Data.h"], "frame/records/Data.h": [],
              "multiplayer/Manager.cpp": ["directory/Store.h"], "directory/Store.h": []},
             set(), ["multiplayer/Manager.cpp: includes directory/Store.h, which multiplayer/ may not include",
                     "directory/Service.cpp: includes frame/records/Data.h, which directory/ may not include"], 0),
            ("an include of a higher floor is named",
             {"frame/ui/Panel.cpp": ["world/hud/Map.h"], "world/hud/Map.h": []},
             set(), ["frame/ui/Panel.cpp: includes world/hud/Map.h, a floor above (world over frame)"], 0),
            ("platform including a game header is a floor above",
             {"platform/render/Mesh.cpp": ["frame/GameData.h"]},
             set(), ["platform/render/Mesh.cpp: includes frame/GameData.h"], 0),
            ("a circle between two rooms of one floor names every include on it",
             {"world/camera/Cam.cpp": ["world/controls/Controls.h"],
              "world/controls/Controls.h": ["world/camera/Cam.h"],
              "world/controls/Other.cpp": ["platform/core/Log.h"]},
             set(), ["circle between folders: world/camera, world/controls",
                     "world/camera/Cam.cpp: includes world/controls/Controls.h",
                     "world/controls/Controls.h: includes world/camera/Cam.h"], 0),
            ("a circle through three folders is one group",
             {"vehicle/a/A.h": ["vehicle/b/B.h"], "vehicle/b/B.h": ["vehicle/c/C.h"],
              "vehicle/c/C.h": ["vehicle/a/A.h"]},
             set(), ["circle between folders: vehicle/a, vehicle/b, vehicle/c"], 0),
            ("a floor's root folder and its room make a circle too",
             {"frame/Types.cpp": ["frame/startup/Boot.h"], "frame/startup/Boot.cpp": ["frame/Seam.h"]},
             set(), ["circle between folders: frame, frame/startup"], 0),
            ("includes inside one folder never make a circle",
             {"frame/ui/A.h": ["frame/ui/B.h"], "frame/ui/B.h": ["frame/ui/A.h"]},
             set(), [], 0),
            ("a pending include is not counted, and is noted",
             {"frame/Types.cpp": ["frame/startup/Boot.h"], "frame/startup/Boot.cpp": ["frame/Seam.h"]},
             {("frame/startup/Boot.cpp", "frame/Seam.h")}, [], 1),
            ("a pending entry that matches nothing is noted",
             {"frame/ui/A.h": []},
             {("frame/startup/Gone.cpp", "frame/Seam.h")}, [], 1),
        ]
        for what, files, pending, expected, note_count in cases:
            with self.subTest(what):
                faults, notes = run(files, pending)
                if not expected:
                    self.assertEqual(faults, [])
                else:
                    text = "\n".join(faults)
                    position = 0
                    for piece in expected:
                        found = text.find(piece, position)
                        self.assertNotEqual(found, -1, f"{piece!r} not in order in:\n{text}")
                        position = found + len(piece)
                self.assertEqual(len(notes), note_count, notes)

    def test_exit_codes(self):
        cases = [
            ({"frame/ui/A.h": ["platform/core/Log.h"]}, 0),
            ({"frame/ui/A.h": ["garage/menu/Menu.h"]}, 1),
            ({"docs/A.h": []}, 2),
        ]
        for files, code in cases:
            with self.subTest(files=files), tempfile.TemporaryDirectory() as root:
                write_tree(root, files)
                out, err = io.StringIO(), io.StringIO()
                with redirect_stdout(out), redirect_stderr(err):
                    self.assertEqual(check_layout.main([root, "-v"]), code)
                if code == 1:
                    self.assertIn("frame/ui/A.h: includes garage/menu/Menu.h", err.getvalue())
                if code == 0:
                    self.assertIn("frame/ui -> platform/core", out.getvalue())


if __name__ == "__main__":
    unittest.main()
