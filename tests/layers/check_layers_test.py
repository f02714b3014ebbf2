#!/usr/bin/python3
"""scripts/check-layers against small trees, one broken rule each."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-layers")
FIXTURES = os.path.join(HERE, "fixtures")

# fixture, exit status, lines the report must hold, texts it must not hold.
# In page-client, MessagingCalls is a helper only the view model includes, and
# MessageList a part the page includes too. In table-model, a table model is the
# page's whatever its name, and BmmLoop a view model through a base of another
# name. In angle-include, the includes are written <...>. In core-order, utils
# reaches a folder listed after it (through a subfolder providers/prices, which
# ranks as providers), and core/stray is in no place of the order. The last six
# each hide one escape from the ui and app order or from the layers: a kit
# binding reaching the router, the frame reaching a page other than the
# settings dialog it may open, a module page reaching the shell, an include
# written with ../ past the folder, one from an .inl file and one with a
# comment between #include and its path. The four after them hide one each
# from the reader: an include in an .inc and in a .tcc file that a header
# includes (any file an include reaches is read, whatever its name), and one
# after a raw string holding `" /*` and after a digit separator (1'0) followed
# by a string holding `'/*` on its line, neither of which opens a comment.
CASES = [
    (
        "clean",
        0,
        ["check-layers: the folder rules hold"],
        ["cycle", "includes"],
    ),
    (
        "cycle",
        1,
        [
            "Folders that include each other: ui/pages/home, ui/routing",
            "  cycle: ui/pages/home -> ui/routing -> ui/pages/home",
            "      ui/pages/home/HomePage.cpp includes ui/routing/Router.h",
            "      ui/routing/RouteTable.cpp includes ui/pages/home/HomePage.h",
        ],
        ["A page includes", "A lower layer"],
    ),
    (
        "cycle3",
        1,
        [
            "  cycle: ui/style -> ui/widgets -> ui/theme -> ui/style",
            "      ui/style/Palette.h includes ui/widgets/Card.h",
            "      ui/widgets/Card.cpp includes ui/theme/Theme.h",
            "      ui/theme/Theme.cpp includes ui/style/Palette.h",
        ],
        [],
    ),
    (
        "kit",
        1,
        [
            "  cycle: ui/frame/nav -> ui/widgets -> ui/frame/nav",
            "      ui/widgets/core/AppBar.cpp includes ui/frame/nav/BottomNav.h",
        ],
        ["ui/widgets/buttons ->", "ui/widgets/feedback ->"],
    ),
    (
        "layer",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  core/utils/Clock.cpp includes ui/widgets/Button.h",
            "  ui/widgets/Button.h includes app/RidovuviModule.h",
        ],
        ["cycle", "app/RidovuviModule.h includes"],
    ),
    (
        "page-client",
        1,
        [
            "A page includes an RPC client (its model makes the calls):",
            "  ui/pages/messaging/MessagingPage.cpp includes core/rpcs/clients/NodeClient.h",
            "  ui/pages/messaging/MessageList.h includes core/rpcs/clients/NodeClient.h",
            "  app/pages/amm/AmmPanel.h includes core/rpcs/clients/OrchestratorServiceClient.h",
            "  app/pages/amm/AmmDialogs.cpp includes core/interfaces/RidovuviRPC.h",
            "  app/pages/amm/AmmDialogs.cpp includes core/interfaces/SidechainRPC.h",
        ],
        ["MessagingViewModel", "MessagingCalls", "ErrorClassification", "cycle"],
    ),
    (
        "angle-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  core/utils/Clock.h includes ui/widgets/Button.h",
            "  ui/pages/home/HomePage.cpp includes app/RidovuviModule.h",
        ],
        ["cycle", "chrono", "QWidget"],
    ),
    (
        "table-model",
        1,
        [
            "A page includes an RPC client (its model makes the calls):",
            "  ui/pages/bmm/BmmBidsTableModel.cpp includes core/rpcs/clients/EnforcerClient.h",
        ],
        ["BmmLoop", "BmmPage", "cycle"],
    ),
    (
        "core-order",
        1,
        [
            "A folder of core includes one listed after it (see CORE_ORDER):",
            "  core/utils/Formatting.cpp includes core/providers/prices/PriceProvider.h",
            "Folders of core missing from CORE_ORDER:",
            "  core/stray",
        ],
        ["cycle", "core/boot/BackendRuntime.cpp includes core/providers", "core/models"],
    ),
    (
        "ui-viewmodels-routing",
        1,
        [
            "A folder of ui or app includes one listed after it (see UI_ORDER and APP_ORDER):",
            "  ui/viewmodels/PollLoop.cpp includes ui/routing/Router.h",
        ],
        ["cycle", "PollLoop.h includes"],
    ),
    (
        "ui-frame-bmm",
        1,
        [
            "A folder of ui or app includes one listed after it (see UI_ORDER and APP_ORDER):",
            "  ui/frame/nav/BottomNav.cpp includes ui/pages/bmm/BmmPage.h",
        ],
        ["chainsettings", "cycle"],
    ),
    (
        "app-pages-shell",
        1,
        [
            "A folder of app includes a folder of ui it may not (see APP_UI):",
            "  app/pages/amm/AmmPage.cpp includes ui/shell/MainWindow.h",
        ],
        ["Button.h", "cycle"],
    ),
    (
        "relative-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/widgets/core/Button.cpp includes app/RidovuviModule.h",
        ],
        ["cycle"],
    ),
    (
        "inl-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/widgets/containers/Table.inl includes app/RidovuviModule.h",
        ],
        ["cycle", "Table.h includes"],
    ),
    (
        "comment-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/pages/home/HomePage.cpp includes app/RidovuviModule.h",
        ],
        ["cycle"],
    ),
    (
        "inc-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/widgets/containers/Table.inc includes app/RidovuviModule.h",
        ],
        ["cycle", "Table.h includes"],
    ),
    (
        "tcc-include",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/widgets/containers/Table.tcc includes app/RidovuviModule.h",
        ],
        ["cycle", "Table.h includes"],
    ),
    (
        "raw-string-comment",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/pages/home/HomePage.cpp includes app/RidovuviModule.h",
        ],
        ["cycle"],
    ),
    (
        "digit-separator-comment",
        1,
        [
            "A lower layer includes a higher one (core < ui < app):",
            "  ui/pages/home/HomePage.cpp includes app/RidovuviModule.h",
        ],
        ["cycle"],
    ),
]


def run(*args):
    return subprocess.run(
        [sys.executable, SCRIPT, *args], capture_output=True, text=True, check=False
    )


class CheckLayersTest(unittest.TestCase):
    def test_fixtures(self):
        for fixture, status, present, absent in CASES:
            with self.subTest(fixture=fixture):
                result = run(os.path.join(FIXTURES, fixture))
                lines = result.stdout.splitlines()
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for line in present:
                    self.assertIn(line, lines, result.stdout)
                for text in absent:
                    self.assertNotIn(text, result.stdout)

    def test_a_folder_without_sources_is_refused(self):
        result = run(os.path.join(FIXTURES, "no-such-tree"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("has none of core, ui, app", result.stderr)


if __name__ == "__main__":
    unittest.main()
