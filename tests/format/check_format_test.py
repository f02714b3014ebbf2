#!/usr/bin/python3
"""scripts/check-format against a small repository whose history hides an
off-format file behind a later commit, as a merge does."""

import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")

GOOD = "int f() { return 1; }\n"
BAD = "int g()   {\n\n\n  return   2;}\n"


def git(repo, *args):
    subprocess.run(["git", "-C", repo, *args], check=True, capture_output=True)


class CheckFormat(unittest.TestCase):
    def setUp(self):
        self.repo = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.repo)
        os.makedirs(os.path.join(self.repo, "scripts"))
        os.makedirs(os.path.join(self.repo, "core", "utils"))
        shutil.copy(os.path.join(ROOT, "scripts", "check-format"), os.path.join(self.repo, "scripts"))
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.repo)
        git(self.repo, "init", "-q")
        git(self.repo, "config", "user.email", "t@example.org")
        git(self.repo, "config", "user.name", "t")
        # The off-format file comes first; the last commit touches another one.
        self.commit({"core/utils/Clock.cpp": GOOD, "core/utils/Merged.cpp": BAD})
        self.commit({"core/utils/Clock.cpp": GOOD + "int h() { return 3; }\n"})

    def commit(self, files):
        for name, text in files.items():
            with open(os.path.join(self.repo, name), "w") as f:
                f.write(text)
        git(self.repo, "add", "-A")
        git(self.repo, "commit", "-q", "-m", "step")

    def run_check(self, *args):
        return subprocess.run([os.path.join(self.repo, "scripts", "check-format"), *args],
                              cwd=self.repo, capture_output=True, text=True)

    def test_each_way_of_calling(self):
        # arguments, exit status, whether the off-format file is named
        cases = [
            ((), 1, True),           # the default reads the whole tree
            (("--all",), 1, True),
            (("HEAD~1",), 0, False),  # a base: only what changed since it
        ]
        for args, status, named in cases:
            with self.subTest(args=args):
                result = self.run_check(*args)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertEqual("core/utils/Merged.cpp" in result.stderr, named, result.stderr)

    def test_a_formatted_tree_passes(self):
        self.commit({"core/utils/Merged.cpp": GOOD})
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("2 file(s) checked", result.stdout)


if __name__ == "__main__":
    unittest.main()
