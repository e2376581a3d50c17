#!/usr/bin/env python3
# Tests scripts/check-test-mirror on a small tree: which test files mirror
# which sources, the subjects table, and the map's answer to "where is the
# test of X".
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-test-mirror")
TIMEOUT = 60

SOURCES = [
    "src/model/Doc.cpp", "src/model/Doc.h", "src/model/Unit.cpp", "src/model/Rules.cpp",
    "src/model/Header.h", "src/model/Lonely.cpp", "src/shell/Rules.cpp", "src/shell/Frame.cpp",
]
TESTS = {
    "tests/model/DocTest.cpp": "// Also tests Rules, Header's lines and Nothing.\nTEST(A, B) {}\n",
    "tests/model/DocFilesTest.cpp": "// Files of a document.\nTEST(A, B) {}\n",
    "tests/model/UnitTest.cpp": "// What a read leaves.\nTEST(A, B) {}\n",
    "tests/model/Fixture.h": "",
    "tests/shell/FrameTest.cpp": "// Also tests Rules.\nTEST(A, B) {}\n",
    "tests/windows/AnySuiteTest.cpp": "TEST(A, B) {}\n",
}


class MirrorTree(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="check-test-mirror-")
        for rel in SOURCES:
            self.write(rel, "")
        for rel, text in TESTS.items():
            self.write(rel, text)

    def tearDown(self):
        shutil.rmtree(self.top, ignore_errors=True)

    def write(self, rel, text):
        path = os.path.join(self.top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self, *args):
        run = subprocess.run([sys.executable, SCRIPT, *args, self.top],
                             capture_output=True, text=True, timeout=TIMEOUT)
        return run.returncode, run.stdout.splitlines()

    def test_the_map_answers_where_each_source_is_tested(self):
        self.write("scripts/test-subjects",
                   "# comment\ntests/model/UnitTest.cpp   src/model/Doc.cpp   # the lazy copy\n")
        rc, out = self.run_check("--map")
        self.assertEqual(rc, 0, out)
        # Nearest folder wins for a name two folders hold; unknown names are words.
        self.assertIn("tests/model/DocTest.cpp -> src/model/Doc.cpp; also src/model/Rules.cpp, "
                      "src/model/Header.h", out)
        self.assertIn("tests/shell/FrameTest.cpp -> src/shell/Frame.cpp; also src/shell/Rules.cpp", out)
        self.assertIn("tests/model/DocFilesTest.cpp -> src/model/Doc.cpp", out)
        self.assertIn("tests/model/UnitTest.cpp -> src/model/Doc.cpp (named for src/model/Unit.cpp)", out)
        elsewhere = out[out.index("# Test files whose subject lives elsewhere than their name says:") + 1:]
        self.assertEqual(elsewhere[0],
                         "tests/model/UnitTest.cpp: named for src/model/Unit.cpp, tests src/model/Doc.cpp")
        untested = out[out.index("# Source files with no test file of their own:") + 1:]
        self.assertEqual(untested, [
            "src/model/Header.h: also tested in tests/model/DocTest.cpp",
            "src/model/Lonely.cpp",
            "src/model/Rules.cpp: also tested in tests/model/DocTest.cpp",
            "src/model/Unit.cpp: tests/model/UnitTest.cpp is named for it but tests another source",
            "src/shell/Rules.cpp: also tested in tests/shell/FrameTest.cpp",
        ])
        self.assertFalse(any("windows" in line for line in out), out)

    def test_a_whole_program_suite_counts_for_the_sources_its_opening_line_names(self):
        self.write("tests/windows/SaveWalkTest.cpp",
                   "// Saving through the menu.\n// Also tests Lonely and Unit.\nTEST(A, B) {}\n")
        self.write("tests/transfer/WriteTest.cpp", "// Also tests Rules.\nTEST(A, B) {}\n")
        self.write("tests/transfer/Fixture.cpp", "// Also tests Header.\n")
        rc, out = self.run_check("--map")
        self.assertEqual(rc, 0, out)
        suites = out[out.index("# Whole-program suite files and the sources they test:") + 1:]
        self.assertEqual(suites[:4], [
            "tests/transfer/Fixture.cpp: src/model/Header.h",
            "tests/transfer/WriteTest.cpp: src/model/Rules.cpp",
            "tests/windows/SaveWalkTest.cpp: src/model/Lonely.cpp, src/model/Unit.cpp",
            "",
        ])
        untested = out[out.index("# Source files with no test file of their own:") + 1:]
        self.assertIn("src/model/Lonely.cpp: also tested in tests/windows/SaveWalkTest.cpp", untested)
        self.assertIn("src/model/Header.h: also tested in tests/model/DocTest.cpp, tests/transfer/Fixture.cpp",
                      untested)
        # A suite names what it runs, not a source: it is never a mirror fault.
        rc, out = self.run_check()
        self.assertEqual((rc, out), (0, []))

    def test_faults_fail_the_check_and_say_where(self):
        cases = [
            # subjects line, or a file to add; the message expected
            ("tests/model/UnitTest.cpp src/model/Gone.cpp",
             "scripts/test-subjects:1: tests/model/UnitTest.cpp: no such source file: src/model/Gone.cpp"),
            ("tests/model/UnitTest.cpp",
             "scripts/test-subjects:1: tests/model/UnitTest.cpp: no such source file: (none named)"),
            ("tests/model/UnitTest.cpp src/model/Unit.cpp",
             "scripts/test-subjects:1: tests/model/UnitTest.cpp is named for src/model/Unit.cpp already"),
            ("tests/model/GoneTest.cpp src/model/Doc.cpp",
             "scripts/test-subjects:1: tests/model/GoneTest.cpp is not a unit-test file of the mirror"),
            ("tests/windows/AnySuiteTest.cpp src/model/Doc.cpp",
             "scripts/test-subjects:1: tests/windows/AnySuiteTest.cpp is not a unit-test file of the mirror"),
            (("tests/model/StrayTest.cpp", "TEST(A, B) {}\n"),
             "tests/model/StrayTest.cpp: mirrors no source file in src/model/ (a whole-program suite "
             "belongs in tests/windows or tests/transfer)"),
            (("tests/model/Helpers.cpp", "TEST(A, B) {}\n"),
             "tests/model/Helpers.cpp: holds tests but is not named for a source file (<File>Test.cpp)"),
        ]
        for change, message in cases:
            with self.subTest(message=message):
                self.tearDown()
                self.setUp()
                if isinstance(change, tuple):
                    self.write(*change)
                else:
                    self.write("scripts/test-subjects", change + "\n")
                rc, out = self.run_check()
                self.assertEqual(rc, 1)
                self.assertEqual(out, [message])


if __name__ == "__main__":
    unittest.main()
