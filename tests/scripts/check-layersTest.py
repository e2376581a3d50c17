#!/usr/bin/env python3
# Tests scripts/check-layers, and scripts/link-layers with it: both read the
# graph the build writes, here a small one written by hand; and the floors of
# scripts/floors.cmake built for real on a small tree, where the checks run in
# the build and the compiler names the files below src/.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
TIMEOUT = 120

# Bottom to top: platform, platform/ui, model, shell, shell/ui, the library,
# and three families: multizone uses panel, keypadctl uses multizone.
FLOORS = [
    ("platform", 0, "platform", "platform", "Core"),
    ("platform_ui", 1, "platform", "platform_ui,platform", "Widgets,Gui,Core"),
    ("base", 0, "model", "base,platform", ""),
    ("shell", 0, "shell", "shell,base,platform", ""),
    ("shell_ui", 1, "shell", "shell_ui,shell,base,platform,platform_ui", "Widgets,Gui,Core"),
    ("library", 0, "library", "library,shell,base,platform", ""),
    ("panel", 0, "panel", "panel,library,shell,base,platform", ""),
    ("multizone", 0, "multizone", "multizone,panel,library,shell,base,platform", ""),
    ("keypadctl", 0, "keypadctl", "keypadctl,multizone,library,shell,base,platform", ""),
]


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class Tree:
    """A source tree, a build folder with its layers.txt and Qt headers."""

    def __init__(self, objects=None):
        self.top = tempfile.mkdtemp(prefix="check-layers-")
        self.src = os.path.join(self.top, "src")
        self.build = os.path.join(self.top, "build")
        qt = os.path.join(self.top, "qt")
        for module, names in (("Core", ["QString", "qstring.h", "QtCore"]),
                              ("Gui", ["QImage"]),
                              ("Widgets", ["QWidget", "qwidget.h", "QtWidgets"])):
            for n in names:
                write(os.path.join(qt, "Qt" + module, n))
        for header in ("platform/archive/A.h", "platform/ui/W.h", "model/M.h", "shell/S.h",
                       "shell/ui/SW.h", "library/L.h", "panel/P.h", "multizone/Z.h",
                       "keypadctl/K.h"):
            write(os.path.join(self.src, header))
        objects = objects or {}
        lines = ["# written by hand", f"source\t{self.top}"]
        for name, ui, folders, sees, qtm in FLOORS:
            lines.append(f"floor\t{name}\tui={ui}\tfolders={folders}\tsees={sees}\tqt={qtm}"
                         f"\tobjects={','.join(objects.get(name, []))}")
        for module in ("Core", "Gui", "Widgets"):
            lines.append(f"qt\t{module}\tinclude={os.path.join(qt, 'Qt' + module)}\tlibrary=")
        write(os.path.join(self.build, "layers.txt"), "\n".join(lines) + "\n")

    def close(self):
        shutil.rmtree(self.top, ignore_errors=True)

    def check(self):
        run = subprocess.run([sys.executable, os.path.join(SCRIPTS, "check-layers"), self.build],
                             capture_output=True, text=True, timeout=TIMEOUT)
        return run.returncode, run.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        tree = Tree()
        try:
            write(os.path.join(tree.src, "keypadctl/K.cpp"),
                  '#include "keypadctl/K.h"\n#include "multizone/Z.h"\n#include "library/L.h"\n'
                  '#include "platform/archive/A.h"\n#include <vector>\n')
            write(os.path.join(tree.src, "shell/ui/SW.cpp"),
                  '#include "shell/S.h"\n#include "platform/ui/W.h"\n#include <QWidget>\n')
            write(os.path.join(tree.src, "platform/archive/A.cpp"), "#include <QString>\n")
            self.assertEqual(tree.check(), (0, []))
        finally:
            tree.close()

    def test_each_forbidden_include_names_both_floors(self):
        cases = [
            # file, include line, expected message after "file:1: "
            ("model/M1.cpp", '#include "shell/S.h"', 'src/model may not use src/shell ("shell/S.h")'),
            ("model/M2.cpp", '#include "../shell/S.h"', 'src/model may not use src/shell ("../shell/S.h")'),
            ("model/M3.h", '# include <shell/S.h>', "src/model may not use src/shell (<shell/S.h>)"),
            ("shell/S1.cpp", '#include "shell/ui/SW.h"', 'src/shell may not use src/shell/ui ("shell/ui/SW.h")'),
            ("platform/archive/A1.cpp", '#include "platform/ui/W.h"',
             'src/platform may not use src/platform/ui ("platform/ui/W.h")'),
            ("panel/P1.cpp", '#include "multizone/Z.h"', 'src/panel may not use src/multizone ("multizone/Z.h")'),
            # one way, and not passed on: keypadctl uses multizone, multizone uses panel
            ("keypadctl/K1.cpp", '#include "panel/P.h"', 'src/keypadctl may not use src/panel ("panel/P.h")'),
            ("platform/archive/A2.cpp", "#include <QWidget>", "src/platform may not use Qt6::Widgets (<QWidget>)"),
            ("platform/archive/A3.cpp", "#include <QtWidgets/QWidget>",
             "src/platform may not use Qt6::Widgets (<QtWidgets/QWidget>)"),
            ("platform/archive/A4.cpp", "#include <QtWidgets>", "src/platform may not use Qt6::Widgets (<QtWidgets>)"),
            ("model/M4.cpp", "#include <QString>", "src/model may not use Qt6::Core (<QString>)"),
            ("model/M5.cpp", "#include SHELL_HEADER",
             "src/model names an include through a macro (SHELL_HEADER); name the header in quotes or "
             "brackets so its floor can be checked"),
        ]
        tree = Tree()
        try:
            for rel, line, _ in cases:
                write(os.path.join(tree.src, rel), line + "\n")
            rc, out = tree.check()
            self.assertEqual(rc, 1)
            expected = sorted(f"src/{rel}:1: {why}" for rel, _, why in cases)
            self.assertEqual(sorted(out), expected)
        finally:
            tree.close()

    def test_folder_in_no_floor_is_named(self):
        tree = Tree()
        try:
            write(os.path.join(tree.src, "stray/X.cpp"), '#include "model/M.h"\n')
            rc, out = tree.check()
            self.assertEqual(rc, 1)
            self.assertEqual(len(out), 1)
            self.assertTrue(out[0].startswith("src/stray/X.cpp: src/stray is in no floor"), out[0])
        finally:
            tree.close()

    def test_missing_graph_says_to_configure(self):
        top = tempfile.mkdtemp(prefix="check-layers-")
        try:
            run = subprocess.run([sys.executable, os.path.join(SCRIPTS, "check-layers"), top],
                                 capture_output=True, text=True, timeout=TIMEOUT)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn("configure the build first", run.stderr)
        finally:
            shutil.rmtree(top, ignore_errors=True)


@unittest.skipUnless(shutil.which("c++") and shutil.which("nm"), "needs c++ and nm")
class LinkLayersTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="link-layers-")
        self.objects = {}
        for floor, rel, code in (
                ("base", "model/Low.cpp", "int High(int); int Low() { return High(2); }\n"),
                ("shell", "shell/High.cpp", "int High(int x) { return x + 1; }\n"),
                ("base", "model/Fine.cpp", "int Fine() { return 3; }\n")):
            src = os.path.join(self.top, "src", rel)
            write(src, code)
            obj = os.path.join(self.top, "CMakeFiles", f"jy_{floor}.dir", "src", rel + ".o")
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            subprocess.run(["c++", "-fPIC", "-c", src, "-o", obj], check=True, timeout=TIMEOUT)
            self.objects.setdefault(floor, []).append(obj)
        tree = Tree(self.objects)
        # The graph of the tree above, pointed at these sources.
        with open(os.path.join(tree.build, "layers.txt"), encoding="utf-8") as f:
            graph = f.read().replace(f"source\t{tree.top}", f"source\t{self.top}")
        tree.close()
        self.graph = os.path.join(self.top, "layers.txt")
        write(self.graph, graph)

    def tearDown(self):
        shutil.rmtree(self.top, ignore_errors=True)

    def link(self, *objects):
        return subprocess.run([sys.executable, os.path.join(SCRIPTS, "link-layers"), self.graph,
                               "c++", "-shared", "-Wl,-z,defs", "-o",
                               os.path.join(self.top, "libcheck.so"), *objects],
                              capture_output=True, text=True, timeout=TIMEOUT)

    def test_call_into_a_higher_floor_names_both(self):
        low = self.objects["base"][0]
        run = self.link(low)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("src/model may not use src/shell: src/model/Low.cpp calls High(int)", run.stderr)
        self.assertIn("undefined reference", run.stderr)   # the linker's own words follow

    def test_a_clean_link_passes_through(self):
        run = self.link(self.objects["base"][1])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("may not use", run.stderr)


# Three floors, bottom to top, declared as CMakeLists.txt declares its own.
FLOORS_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(floors LANGUAGES CXX)
include({scripts}/floors.cmake)
jy_floor(platform FOLDERS platform)
jy_floor(base FOLDERS model BELOW platform)
jy_floor(shell FOLDERS shell BELOW base)
jy_floor_graph()
"""


@unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja") and shutil.which("c++"),
                     "needs cmake, ninja and c++")
class FloorsBuildTest(unittest.TestCase):
    """The floors' build on a small tree: configured once, each case edits
    the sources and builds again."""

    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="floors-build-")
        cls.build = os.path.join(cls.top, "build")
        write(os.path.join(cls.top, "CMakeLists.txt"),
              FLOORS_PROJECT.format(scripts=os.path.abspath(SCRIPTS)))
        cls.sources({})
        run = subprocess.run(["cmake", "-S", cls.top, "-B", cls.build, "-G", "Ninja"],
                             capture_output=True, text=True, timeout=TIMEOUT)
        if run.returncode != 0:
            raise AssertionError(run.stdout + run.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    @classmethod
    def sources(cls, changed):
        files = {
            "platform/P.h": "#pragma once\nint Platform();\n",
            "platform/P.cpp": '#include "platform/P.h"\nint Platform() { return 1; }\n',
            "model/M.h": "#pragma once\nint Model();\n",
            "model/M.cpp": '#include "model/M.h"\n#include "platform/P.h"\n'
                           "int Model() { return Platform() + 1; }\n",
            "shell/S.h": "#pragma once\nint Shell();\n",
            "shell/S.cpp": '#include "shell/S.h"\n#include "model/M.h"\n'
                           "int Shell() { return Model() + 1; }\n",
        }
        files.update(changed)
        for rel, text in files.items():
            write(os.path.join(cls.top, "src", rel), text)

    def build_with(self, changed, *target):
        self.sources(changed)
        run = subprocess.run(["cmake", "--build", self.build, "-j", "2", *target],
                             capture_output=True, text=True, timeout=TIMEOUT)
        return run.returncode, run.stdout + run.stderr

    def model_object(self):
        return os.path.join(self.build, "CMakeFiles", "jy_base.dir", "src", "model", "M.cpp.o")

    def test_a_clean_tree_builds_and_links_each_floor(self):
        rc, out = self.build_with({})
        self.assertEqual(rc, 0, out)
        for floor in ("platform", "base", "shell"):
            self.assertTrue(os.path.exists(os.path.join(self.build, "linkcheck", f"libjy_check_{floor}.so")), floor)

    def test_an_upward_include_fails_before_anything_compiles(self):
        if os.path.exists(self.model_object()):
            os.remove(self.model_object())
        rc, out = self.build_with({"model/M.cpp": '#include "model/M.h"\n#include "shell/S.h"\n'
                                                  "int Model() { return Shell(); }\n"})
        self.assertNotEqual(rc, 0)
        self.assertIn('src/model/M.cpp:2: src/model may not use src/shell ("shell/S.h")', out)
        self.assertFalse(os.path.exists(self.model_object()), "the floor compiled before the check")

    def test_an_upward_call_fails_the_link_check_with_both_floors(self):
        # The shell's objects first, so that the message can name their floor.
        rc, out = self.build_with({}, "--target", "jy_shell")
        self.assertEqual(rc, 0, out)
        rc, out = self.build_with({"model/M.cpp": '#include "model/M.h"\nint Shell();\n'
                                                  "int Model() { return Shell(); }\n"})
        self.assertNotEqual(rc, 0)
        self.assertIn("src/model may not use src/shell: src/model/M.cpp calls Shell()", out)

    def test_a_compiler_error_names_the_header_below_src(self):
        # A fault in a header two floors down, met through an include of an
        # include: each file the compiler names is the source tree's own.
        rc, out = self.build_with({"platform/P.h": "#pragma once\nint Platform();\n"
                                                   "inline int Broken() { return undeclared; }\n",
                                   "model/M.h": '#pragma once\n#include "platform/P.h"\nint Model();\n'})
        self.assertNotEqual(rc, 0)
        src = os.path.join(self.top, "src") + os.sep
        self.assertRegex(out, re.escape(src + os.path.join("platform", "P.h")) + r":3:\d+: error: .undeclared.")
        self.assertIn("included from " + src, out)
        for line in out.splitlines():
            if ": error" in line or "included from" in line or line.lstrip().startswith("from "):
                self.assertNotIn(self.build + os.sep, line)


if __name__ == "__main__":
    unittest.main()
