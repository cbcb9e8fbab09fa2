#!/usr/bin/env python3
"""tools/library-graph.py on small source trees: a link cycle is named with its edges and fails,
with --markdown too; layers go lowest first, and --markdown prints them as the table a README's
block between markers must equal (--check-markdown); an include of a library the includer does not link fails unless the
README's Layout names it, while a shared header of a folder with several libraries is part of each
library that includes it. The game's libraries: a cycle among them fails unless the tree's list names
it, and a link outside the game must be one the cache's list allows. The kits under Kits/ are a band of
their own, and no engine library links one. And on this checkout: the graphics device and its GLES back end link
neither the cameras nor the object model's behaviours nor the player."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "library-graph.py")


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(textwrap.dedent(text))


def library(name, source, *links):
    line = "add_library(%s STATIC %s)\n" % (name, source)
    if links:
        line += "target_link_libraries(%s PUBLIC %s)\n" % (name, " ".join(links))
    return line


def run_graph(files, *options):
    """Runs the tool on a tree of FILES with OPTIONS; "{root}" in an option is the tree's folder."""
    with tempfile.TemporaryDirectory() as root:
        folders = sorted({os.path.dirname(p) for p in files if p.endswith("CMakeLists.txt") and "/" in p})
        top = "cmake_minimum_required(VERSION 3.25)\nproject(Fixture LANGUAGES CXX)\n"
        top += "".join("add_subdirectory(%s)\n" % f for f in folders)
        write_tree(root, dict(files, **{"CMakeLists.txt": top}))
        options = [option.replace("{root}", root) for option in options]
        done = subprocess.run([sys.executable, TOOL, "--source", root, *options, os.path.join(root, "build")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LibraryGraphTests(unittest.TestCase):
    def test_a_cycle_is_named_with_its_edges_and_fails(self):
        files = {
            "Runtime/A/CMakeLists.txt": library("korvo_a", "A.cpp", "korvo_b"),
            "Runtime/A/A.cpp": "int A() { return 1; }\n",
            "Runtime/B/CMakeLists.txt": library("korvo_b", "B.cpp", "korvo_a"),
            "Runtime/B/B.cpp": "int B() { return 2; }\n",
            "Runtime/C/CMakeLists.txt": library("korvo_c", "C.cpp", "korvo_a"),
            "Runtime/C/C.cpp": "int C() { return 3; }\n",
        }
        cycle = "cycle of 2 libraries: korvo_a, korvo_b\n  korvo_a -> korvo_b\n  korvo_b -> korvo_a\n"
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn(cycle, out)
        self.assertNotIn("korvo_c ->", out)
        self.assertIn("layer  1: korvo_c (Runtime/C)", out)
        # The table of layers is not printed for a graph with a cycle: the cycle is.
        status, out = run_graph(files, "--markdown")
        self.assertEqual(status, 1, out)
        self.assertEqual(out, cycle)

    def test_layers_and_the_includes_that_run_up(self):
        files = {
            "Runtime/Low/CMakeLists.txt": library("korvo_low", "Low.cpp"),
            "Runtime/Low/Low.h": '#include "Runtime/High/High.h"\n',
            "Runtime/Low/Low.cpp": '#include "Runtime/Low/Low.h"\n#include "Runtime/High/High.h"\n',
            "Runtime/High/CMakeLists.txt": library("korvo_high", "High.cpp", "korvo_low"),
            "Runtime/High/High.h": '#include "Runtime/Low/Low.h"\n',
            "Runtime/High/High.cpp": '#include "Runtime/High/High.h"\n',
            # Two libraries in one folder: their shared header is part of each library including it.
            "Runtime/Pair/CMakeLists.txt": library("korvo_first", "First.cpp", "korvo_low")
                                           + library("korvo_second", "Second.cpp", "korvo_high"),
            "Runtime/Pair/Shared.h": '#include "Runtime/High/High.h"\n',
            "Runtime/Pair/First.cpp": '#include "Runtime/Pair/Shared.h"\n',
            "Runtime/Pair/Second.cpp": '#include "Runtime/Pair/Shared.h"\n',
        }
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn("layer  0: korvo_low (Runtime/Low)\nlayer  1: korvo_first (Runtime/Pair), "
                      "korvo_high (Runtime/High)\nlayer  2: korvo_second (Runtime/Pair)\n", out)
        unnamed = ": not named as a seam in the README's Layout\n"
        self.assertIn("Includes that run up (3):\n"
                      "  Runtime/Low/Low.cpp -> Runtime/High/High.h (korvo_low -> korvo_high)" + unnamed +
                      "  Runtime/Low/Low.h -> Runtime/High/High.h (korvo_low -> korvo_high)" + unnamed +
                      "  Runtime/Pair/Shared.h -> Runtime/High/High.h (korvo_first -> korvo_high)" + unnamed, out)

        files["README.md"] = """\
            # Fixture
            ## Layout
            - `Runtime/Low/Low.cpp` includes `Runtime/High/High.h`, and so does
              `Runtime/Low/Low.h`: named on a continued line.
            ## Next
            - `Runtime/Pair/Shared.h` includes `Runtime/High/High.h`: outside the Layout.
            """
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn("  Runtime/Low/Low.cpp -> Runtime/High/High.h (korvo_low -> korvo_high)\n"
                      "  Runtime/Low/Low.h -> Runtime/High/High.h (korvo_low -> korvo_high)\n"
                      "  Runtime/Pair/Shared.h -> Runtime/High/High.h (korvo_first -> korvo_high)" + unnamed, out)

        files["Runtime/Pair/Shared.h"] = '#include "Runtime/Low/Low.h"\n'
        status, out = run_graph(files)
        self.assertEqual(status, 0, out)

        table = ("| layer | folders (libraries) |\n|---|---|\n"
                 "| 0 | `Runtime/Low` (`korvo_low`) |\n"
                 "| 1 | `Runtime/High` (`korvo_high`); `Runtime/Pair` (`korvo_first`) |\n"
                 "| 2 | `Runtime/Pair` (`korvo_second`) |\n")
        status, out = run_graph(files, "--markdown")
        self.assertEqual((status, out), (0, table))

        # A README's block between the markers must be that table.
        readme = textwrap.dedent(files["README.md"])
        files["README.md"] = readme + "<!-- library-layers -->\n" + table + "<!-- /library-layers -->\n"
        status, out = run_graph(files, "--check-markdown", "{root}/README.md")
        self.assertEqual(status, 0, out)
        self.assertIn("README.md: the layers match", out)
        files["README.md"] = files["README.md"].replace("| 2 |", "| 3 |")
        status, out = run_graph(files, "--check-markdown", "{root}/README.md")
        self.assertEqual(status, 1, out)
        self.assertIn("the layers differ from tools/library-graph.py --markdown", out)
        self.assertIn("-| 3 | `Runtime/Pair` (`korvo_second`) |\n+| 2 | `Runtime/Pair` (`korvo_second`) |", out)
        files["README.md"] = readme
        status, out = run_graph(files, "--check-markdown", "{root}/README.md")
        self.assertEqual(status, 1, out)
        self.assertIn("no lines <!-- library-layers --> and <!-- /library-layers -->", out)

    def test_the_kits_are_a_band_of_their_own_above_the_engine(self):
        files = {
            "Runtime/Api/CMakeLists.txt": library("korvo_api", "Api.cpp"),
            "Runtime/Api/Api.cpp": "int Api() { return 1; }\n",
            "Kits/Tween/CMakeLists.txt": library("korvo_tween", "Tween.cpp", "korvo_api"),
            "Kits/Tween/Tween.cpp": '#include "Runtime/Api/Api.h"\n',
            "Runtime/Api/Api.h": "int Api();\n",
        }
        table = ("| layer | folders (libraries) |\n|---|---|\n"
                 "| 0 | `Runtime/Api` (`korvo_api`) |\n"
                 "| kits | `Kits/Tween` (`korvo_tween` 1) |\n")
        status, out = run_graph(files, "--markdown")
        self.assertEqual((status, out), (0, table))
        status, out = run_graph(files)
        self.assertEqual(status, 0, out)
        self.assertIn("Kits (1 libraries): korvo_tween (Kits/Tween, layer 1)\n", out)
        # An engine library linking a kit fails.
        files["Runtime/User/CMakeLists.txt"] = library("korvo_user", "User.cpp", "korvo_tween")
        files["Runtime/User/User.cpp"] = "int User() { return 2; }\n"
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn("korvo_user (Runtime/User) links the kit korvo_tween: the kits sit above the engine\n", out)

    def test_the_games_cycles_must_be_listed_and_its_links_allowed(self):
        files = {
            "Runtime/Api/CMakeLists.txt": library("korvo_api", "Api.cpp"),
            "Runtime/Api/Api.cpp": "int Api() { return 0; }\n",
            "Runtime/Engine/CMakeLists.txt": library("korvo_engine", "Engine.cpp"),
            "Runtime/Engine/Engine.cpp": "int Engine() { return 0; }\n",
            "game/CMakeLists.txt": 'set(KORVO_GAME_LINKS korvo_api CACHE INTERNAL "")\n',
            "game/a/CMakeLists.txt": library("korvo_game_a", "A.cpp", "korvo_game_b"),
            "game/a/A.cpp": "int A() { return 1; }\n",
            "game/b/CMakeLists.txt": library("korvo_game_b", "B.cpp", "korvo_game_a", "korvo_api"),
            "game/b/B.cpp": "int B() { return 2; }\n",
            "game/c/CMakeLists.txt": library("korvo_game_c", "C.cpp", "korvo_game_a", "korvo_engine"),
            "game/c/C.cpp": "int C() { return 3; }\n",
        }
        cycle = "cycle of 2 libraries: korvo_game_a, korvo_game_b\n  korvo_game_a -> korvo_game_b\n  korvo_game_b -> korvo_game_a\n"
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn(cycle, out)
        self.assertIn("a game cycle that tools/game-library-cycles.txt does not list (new in it: korvo_game_a, korvo_game_b)\n"
                      "game library korvo_game_c links korvo_engine, outside the game's KORVO_GAME_LINKS\n", out)
        self.assertNotIn("korvo_game_b links korvo_api", out)
        status, out = run_graph(files, "--markdown")
        self.assertEqual((status, out), (1, cycle))

        # Listed, the cycle passes; a listed library in no cycle fails, and the engine's table prints.
        files["game/c/CMakeLists.txt"] = library("korvo_game_c", "C.cpp", "korvo_game_a", "korvo_api")
        files["tools/game-library-cycles.txt"] = "# today's\nkorvo_game_a korvo_game_b\nkorvo_game_gone\n"
        status, out = run_graph(files)
        self.assertEqual(status, 1, out)
        self.assertIn("tools/game-library-cycles.txt lists libraries in no cycle now (take them off): korvo_game_gone\n", out)
        status, out = run_graph(files, "--markdown")
        self.assertEqual(status, 0, out)
        self.assertIn("| 0 | `Runtime/Api` (`korvo_api`); `Runtime/Engine` (`korvo_engine`) |\n", out)

        files["tools/game-library-cycles.txt"] = "korvo_game_a\nkorvo_game_b\n\n"
        status, out = run_graph(files)
        self.assertEqual(status, 0, out)
        self.assertIn("layer  0: korvo_game_a (game/a), korvo_game_b (game/b)\nlayer  1: korvo_game_c (game/c)\n"
                      "game cycle of 2 libraries, listed: korvo_game_a, korvo_game_b\n", out)

    def test_the_device_and_its_gles_back_end_stay_below_the_cameras_and_the_player(self):
        checkout = os.path.join(os.path.dirname(TOOL), "..")
        with tempfile.TemporaryDirectory() as build:
            for library in ("korvo_gfxdevice", "korvo_gfxdevice_gles"):
                done = subprocess.run([sys.executable, TOOL, "--source", checkout, "--links", library, build],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                below = done.stdout.split()
                self.assertIn("korvo_logging", below)
                for above in ("korvo_camera_state", "korvo_gamecode", "korvo_misc"):
                    self.assertNotIn(above, below, library)


if __name__ == "__main__":
    unittest.main()
