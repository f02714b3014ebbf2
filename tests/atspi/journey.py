"""A keyboard-only journey through the program as a screen reader hears it.

Starts the program through scripts/run on a fresh home (its port first held
by another program), drives it with keys only and writes, per action, the
focus events heard, the spurious ones (a focus on a hidden, 0x0 or defunct
object, a popup focused before its entry, a focus told again), names told
again unchanged, and whether the action's outcome was told.

    tests/atspi/run [--short] [--out DIR] [--offset N] [--build-dir DIR]

Writes DIR/events.jsonl (every event), DIR/table.md and DIR/table.json.
With --short it runs the few actions the CI test asserts on and exits 1 when
any of them heard other than one focus event and nothing spurious.
"""

import argparse
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Ended, Session, Tally  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


class Journey:
    def __init__(self, s, out):
        self.s = s
        self.out = out
        self.tally = Tally()
        self.rows = []
        self.shots = 0

    # --- the daemon's control endpoint ---------------------------------
    def control(self, path, body=None):
        cookie = os.path.join(self.s.home, ".local/share/dorvane/.standin-control.cookie")
        token = open(cookie).read().strip()
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (40400 + self.s.offset, path),
                                     data=json.dumps(body or {}).encode() if body is not None else None,
                                     headers={"Authorization": "Bearer " + token},
                                     method="POST" if body is not None else "GET")
        with urllib.request.urlopen(req, timeout=20) as r:
            return json.loads(r.read() or b"null")

    # --- one action ------------------------------------------------------
    def action(self, name, act, settle=None, outcome=None, role=None, quiet=0.8, timeout=30, note="", start=None):
        """Runs `act` (keys), waits for the focus on /settle/ (or the outcome
        told, or just the quiet time), and tallies what was heard."""
        s = self.s
        s.sync()
        if start is None:
            s.pump(0.3)
            start = len(s.events)
        s.mark(name)
        reached = True
        try:
            act()
            if settle:
                s.wait_focus(settle, start, timeout, role)
            elif outcome:
                try:
                    s.wait_told(outcome, start, timeout)
                except Ended:
                    pass
        except Ended as e:
            reached = False
            note = (note + " " if note else "") + "(%s)" % e
        s.sync()
        s.pump(quiet)
        row = self.tally.action(s.since(start), outcome)
        row.update(name=name, reached=reached, note=note)
        self.shots += 1
        s.shot(os.path.join(self.out, "%02d.png" % self.shots))
        row["shot"] = "%02d.png" % self.shots
        self.rows.append(row)
        print("%-48s focus %d spurious %d repeats %d outcome %s settled %s %s" % (
            name, row["focus"], len(row["spurious"]), len(row["repeats"]), row["outcome"], row["settled"], note),
            flush=True)
        return row

    def skip(self, name, why):
        self.shots += 1
        self.s.shot(os.path.join(self.out, "%02d-skipped.png" % self.shots))
        self.rows.append({"name": name, "reached": False, "note": why, "focus": 0, "spurious": [], "passed": [],
                          "repeats": [], "hidden_told": [], "outcome": None, "settled": "-", "busy": 0})
        print("%-48s not reached: %s" % (name, why), flush=True)

    def keys(self, *k):
        return lambda: self.s.key(*k)

    def setup(self, *k, pause=0.6):
        """Keys that bring the person to where the next action starts: heard,
        but not tallied as an action."""
        for key in k:
            if key.startswith("type:"):
                self.s.type(key[5:])
            else:
                self.s.key(key)
            self.s.pump(pause)
        self.s.sync()
        self.tally.action(self.s.since(0)[-50:])  # keeps what was told as known

    def goto(self, page):
        """Opens a page through the command palette (from a field that keeps
        Ctrl+K for itself, Tab out of it first)."""
        for _ in range(6):
            self.setup("ctrl+k")
            if self.focused_name() == "Search commands and code":
                break
            self.setup("Escape", "Tab")
        self.setup("type:" + page, "Return", pause=1.0)

    def focused_name(self):
        f = self.s.last_focus()
        return f["name"] if f else ""

    def tab_to(self, pattern, limit=40, back=False):
        """Tabs until a focus told since the last key matches: a list is told
        before its current item, and either is where the person stands."""
        rx = re.compile(pattern)
        if rx.search(self.focused_name()):
            return True
        for _ in range(limit):
            start = len(self.s.events)
            self.s.key("shift+Tab" if back else "Tab")
            self.s.pump(0.35)
            if any(rx.search(e["name"] or "") for e in self.s.focus_events(start)):
                return True
        return False

    # --- the table -------------------------------------------------------
    def write(self):
        md = ["| Action | Focus events | Spurious | Repeated unchanged | Told while hidden | Outcome told | "
              "Focus settled on |", "|---|---|---|---|---|---|---|"]

        def cell(items, limit=3):
            if not items:
                return "0"
            shown = "; ".join(items[:limit]) + ("; …" if len(items) > limit else "")
            return "%d: %s" % (len(items), shown.replace("|", "/"))
        for r in self.rows:
            md.append("| %s | %s | %s | %s | %s | %s | %s |" % (
                r["name"] + ("" if r["reached"] else " (not reached)") + (" — " + r["note"] if r["note"] else ""),
                r["focus"] if not r["passed"] else "%s (through %s)" % (r["focus"], "; ".join(r["passed"][:3])),
                cell(r["spurious"]), cell(r["repeats"]), cell(r["hidden_told"]),
                (r["outcome"] or "–") + (" (busy state told)" if r.get("busy") else ""),
                r["settled"]))
        if self.s.end_times:
            md.append("")
            md.append("Seconds from SIGTERM to the program's end: %s" % ", ".join(
                "not ended" if t is None else "%.2f" % t for t in self.s.end_times))
        open(os.path.join(self.out, "table.md"), "w").write("\n".join(md) + "\n")
        json.dump(self.rows, open(os.path.join(self.out, "table.json"), "w"), indent=1)


def hold_port(port):
    """Another program on the daemon's port, as at a first run beside a web server."""
    return subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def port_open(port):
    with socket.socket() as so:
        return so.connect_ex(("127.0.0.1", port)) == 0


def gate_daemon(s, down):
    """While `down`, the daemon's start fails at once with a line of its own,
    as a broken install does; the supervision keeps trying it."""
    path = os.path.join(s.data_dir(), "assets", "bin", "craveld")
    flag = os.path.join(s.home, "daemon-down")
    text = open(path).read()
    gate = '[ -e "%s" ] && { echo "craveld: held down for this run" >&2; exit 1; }\n' % flag
    if gate not in text:
        lines = text.split("\n", 2)  # the shebang and scripts/run's marker stay first
        open(path, "w").write("\n".join(lines[:2]) + "\n" + gate + lines[2])
    if down:
        open(flag, "w").close()
    elif os.path.exists(flag):
        os.remove(flag)


def sec_daemon_down(j):
    s = j.s
    # The daemon ends while the set-up page shows and cannot start again: the
    # strip along the page's foot tells why.
    gate_daemon(s, down=True)
    try:
        j.action("The daemon ends over the set-up page: the trouble strip", s.stop_daemon,
                 outcome=r"craveld (does not start|is not installed|cannot be run)|does not answer", timeout=60,
                 quiet=1.5)
        # The tile waits for the daemon: its changing words and its busy state.
        j.action("Enter on Create a new wallet, the daemon down (busy tile)", j.keys("Return"),
                 outcome=r"Connecting to dorvaned|Generating your wallet", timeout=20, quiet=2)
    finally:
        gate_daemon(s, down=False)
    j.action("The daemon starts again: the wallet is made", lambda: None,
             settle="^Continue", outcome=r"Generating your wallet|Wallet Created|Continue", timeout=90)


def sec_home(j):
    s = j.s  # noqa: F841
    # The home page: Tab through it.
    tabs = []
    for _ in range(12):
        tabs.append(j.action("Tab on the home page", j.keys("Tab"), quiet=0.3))
    j.rows = j.rows[:-12]
    j.rows.append(merge_rows("Tab through Home (12 Tabs)", tabs))

def sec_balance(j):
    s = j.s  # noqa: F841
    # The bottom bar's balance button, focused, while a deposit comes in.
    j.goto("Home")
    if not j.tab_to("^Confirmed balance", limit=40):
        return j.skip("A deposit while the balance button holds the focus", "no balance button in the Tab order")

    def deposit():
        j.control("/state/node/fund", {"sats": 50000000})
        j.control("/state/sync/mine", {"count": 1})
    j.action("A deposit while the balance button holds the focus", deposit, outcome=r"^Confirmed balance: ",
             timeout=90, quiet=1.5)


def sec_star(j):
    s = j.s  # noqa: F841
    # The asset explorer's favourite star: Space on it.
    j.goto("Home")
    for _ in range(5):
        j.setup("Right", pause=0.3)
    if j.focused_name() != "Asset Explorer":
        return j.skip("Space on an asset's favourite star", "the asset Explorer's tab is not 5 Rights from Home")
    j.setup("Return", pause=1.5)
    if not j.tab_to("^Registered Ridovuvi$", limit=30):
        return j.skip("Space on an asset's favourite star", "no asset table in the Tab order")
    j.setup("Down", "Right")
    j.action("Space on an asset's favourite star", j.keys("space"), outcome=r"^Favorite$", quiet=1.5)
    j.setup("space")


def sec_menus(j):
    s = j.s  # noqa: F841
    # The menu bar.
    j.action("Alt+H opens Help on its first entry", j.keys("alt+h"), settle=".")
    j.action("Left to the menu before", j.keys("Left"), settle=".")
    j.action("Right back to Help", j.keys("Right"), settle=".")
    j.action("Escape from the menu", j.keys("Escape"), settle=".")
    # Help › Search Commands… opens the palette: its field, not the menu, is told.
    j.setup("alt+h")
    for _ in range(8):
        if re.search("^Search Commands", j.focused_name()):
            break
        j.setup("Down", pause=0.3)
    j.action("Enter on Help › Search Commands…", j.keys("Return"), settle="^Search commands and code$")
    j.setup("Escape")

def sec_bell(j):
    s = j.s  # noqa: F841
    # The bell panel with a notification: a deposit to the wallet.
    try:
        j.control("/state/node/deposit", {"sats": 2500000})
        j.control("/state/sync/mine", {"count": 1})
    except Exception as e:  # noqa: BLE001
        print("deposit:", e)
    s.pump(3)
    j.setup("ctrl+k", "Escape")
    j.tab_to("^Notifications")
    j.action("Enter on the bell with a notification", j.keys("Return"), settle=".")
    j.action("Escape from the bell panel", j.keys("Escape"), settle="^Notifications")
    j.setup("Return")
    if not j.tab_to("^Clear all$", limit=8):
        return j.skip("Enter on Clear all in the bell panel", "no Clear all in the panel's Tab order")
    # Clear all empties the panel and closes it: the focus goes back to the bell.
    j.action("Enter on Clear all in the bell panel", j.keys("Return"), settle="^Notifications")
    j.setup("Return")
    j.action("Escape from the empty bell panel", j.keys("Escape"), settle="^Notifications")

def sec_dropdown(j):
    s = j.s  # noqa: F841
    # A dropdown: the network.
    j.tab_to("^Network", back=True)
    j.action("Enter on the Network dropdown", j.keys("Return"), settle=".")
    j.action("Escape from the dropdown", j.keys("Escape"), settle="^Network")

def sec_palette(j):
    s = j.s  # noqa: F841
    # The command palette.
    j.action("Ctrl+K opens the command palette", j.keys("ctrl+k"), settle=".")
    j.s.type("Settings")
    s.pump(0.8)
    j.action("Enter on Settings in the palette", j.keys("Return"), settle=".")
    # Choosing a Style restyles every window: the focus stays on the dropdown.
    if j.tab_to("^Style$", limit=25):
        j.setup("Return", "Down")
        j.action("Enter on another Style", j.keys("Return"), settle="^Style$", quiet=2)
        j.setup("Return", "Up", "Return", pause=1.5)  # the first look again, for the rest of the run
    else:
        j.skip("Enter on another Style", "no Style dropdown in Settings' Tab order")

def sec_configurator(j):
    s = j.s  # noqa: F841
    # The "···" of a daemon's settings, over Daemon Status, and its configurator.
    j.setup("Escape")
    j.tab_to("connected|Open daemon status", back=True)
    j.action("Enter on the daemon status button", j.keys("Return"), settle=".", quiet=1.5)
    # Closing a dialog: the focus goes back to the button that opened it.
    j.action("Escape closes Daemon Status", j.keys("Escape"), settle=".", quiet=1.5)
    j.setup("Return", pause=1.5)
    j.tab_to("[Ss]ettings", limit=25)
    j.action("Enter on a daemon's settings", j.keys("Return"), settle=".", quiet=1.5)
    j.tab_to("More actions", limit=25)
    j.action("Enter on the settings' ··· button", j.keys("Return"), settle=".")
    j.action("Escape from the ··· menu", j.keys("Escape"), settle="More actions")
    j.setup("Return")
    for _ in range(6):
        if re.search("configurator", j.focused_name()):
            break
        j.setup("Down", pause=0.3)
    j.action("Enter on Open configurator", j.keys("Return"), settle=".", quiet=1.5)
    # Save is off until something changed.
    j.tab_to("^Log Level$", limit=12)
    j.setup("Return", "Down", "Return")
    j.tab_to("^Save$", limit=12, back=True)
    j.action("Enter on Save in the configurator", j.keys("Return"), outcome=r"Saved|[Ss]aving|saved|fail",
             quiet=2.5)
    j.tab_to("^Back to settings$", limit=12, back=True)
    j.setup("Return", pause=1.0)
    for _ in range(3):
        j.setup("Escape", pause=0.8)

def sec_explorer(j):
    s = j.s  # noqa: F841
    # The Explorer: the strip, 30 s of blocks, a search.
    j.goto("Home")
    j.setup("Left", "Left", "Return", pause=1.0)
    j.tab_to("^Blocks$", limit=30)
    j.setup("Right", "Right")
    s.sync()
    s.pump(0.5)
    tally_start = len(s.events)

    def mine_for_30s():
        for _ in range(10):
            try:
                j.control("/state/sync/mine", {"count": 1})
            except Exception as e:  # noqa: BLE001
                print("mine:", e)
            s.pump(3)
    j.action("The focused strip card over 30 s of blocks (10 mined)", mine_for_30s, quiet=0.5, start=tally_start)
    j.tab_to("^Search$", back=True, limit=20)
    j.setup("type:100")
    j.action("Enter on a search for block 100", j.keys("Return"), outcome=r"100|[Bb]lock", quiet=2)
    # The focus stays in the search field: nothing to move, the panel closes.
    j.action("Escape from the block panel", j.keys("Escape"), quiet=1.5)

def sec_send(j):
    s = j.s  # noqa: F841
    # Send with nothing to send.
    j.goto("Home")
    j.tab_to("^Pay to$", limit=30)
    j.setup("type:bc1qnotanaddress")
    j.tab_to("^Amount$", limit=5)
    j.setup("type:0.001")
    j.tab_to("^Send$", limit=5)
    j.action("Enter on Send (a bad address)", j.keys("Return"),
             outcome=r"[Ii]nvalid|[Ee]rror|[Ff]ail|[Ii]nsufficient|[Ss]ent|not a", quiet=2.5)

def sec_swap(j):
    s = j.s  # noqa: F841
    # Swap on the AMM page.
    j.goto("AMM")
    # A pool: the native coin paid (the first asset offered) for the next asset.
    for side, keys in (("^Asset you pay", ("Return", "Return")), ("^Asset you receive", ("Return", "Down", "Return"))):
        if j.tab_to(side, limit=20):
            j.setup(*keys)
    j.tab_to("^You pay$", limit=20, back=True)
    # The field takes whole units (sats): "0.01" leaves Swap off.
    j.setup("type:100000", pause=1.5)
    if not j.tab_to("^Swap$", limit=14):
        return j.skip("Enter on Swap", "no Swap button in the Tab order with 100000 to pay")
    j.action("Enter on Swap", j.keys("Return"), outcome=r"[Ss]wap|[Ee]rror|[Ff]ail|[Ee]nter|[Ii]nvalid", quiet=2.5)

def sec_reset(j):
    s = j.s  # noqa: F841
    # Reset Selected with nothing chosen.
    j.tab_to("^Reset / Troubleshoot$", limit=40)
    j.action("Enter on Reset / Troubleshoot", j.keys("Return"), settle=".", quiet=1.5)
    # Reset Selected is off until something is chosen: the log files.
    j.tab_to("^Log files$", limit=20)
    j.setup("space")
    if not j.tab_to("^Reset Selected", limit=20):
        return j.skip("Enter on Reset Selected", "no Reset Selected in the Tab order")
    j.action("Enter on Reset Selected (log files)", j.keys("Return"), outcome=r"Confirm Deletion|[Dd]elet", quiet=2.5)
    j.setup("Escape", pause=1.0)
    # The daemon finds no log file anywhere: the page says there is nothing to delete.
    try:
        for name in ("bitcoind", "enforcer", "ridovuvi", "craveld", "dorvaned"):
            j.control("/state/resets/files", {"name": name, "kind": "logs", "paths": []})
    except Exception as e:  # noqa: BLE001
        print("resets:", e)
    j.tab_to("^Reset Selected", limit=20)
    j.action("Enter on Reset Selected: nothing to delete", j.keys("Return"), outcome=r"Nothing to delete\.",
             quiet=2.5)
    for _ in range(3):
        j.setup("Escape", pause=0.8)

def sec_console(j):
    s = j.s  # noqa: F841
    # The console's answer.
    for _ in range(6):
        j.setup("ctrl+k")
        if j.focused_name() == "Search commands and code":
            break
        j.setup("Escape", "Tab")
    j.setup("type:Console")
    j.action("Enter on Console in the palette: the field", j.keys("Return"), settle=".", quiet=1.5)
    j.tab_to("[Cc]ommand|[Cc]onsole", limit=20)
    j.setup("type:getblockcount")
    j.action("Enter on a console command", j.keys("Return"), outcome=r"^\d+$|\b1\d\d\b", quiet=2.5)

def sec_unlock(j):
    s = j.s  # noqa: F841
    # The unlock page: the store locked by a password.
    try:
        j.control("/state/wallets/encrypt", {"password": "correct horse"})
    except Exception as e:  # noqa: BLE001
        print("encrypt:", e)
    # The program started again on the locked store opens on the unlock page.
    j.action("Started on a locked store: the unlock page's first focus", s.restart_program, settle=".", quiet=2,
             timeout=90)
    j.setup("type:wrong")
    j.action("Enter on a wrong password", j.keys("Return"), outcome=r"[Ww]rong|[Ii]ncorrect|[Ff]ail", quiet=2.5)
    # Each edit is tried on its own: the right password unlocks as it is typed.
    j.setup("ctrl+a")
    j.action("Typing the right password", lambda: j.s.type("correct horse"), settle=".", quiet=2.5, timeout=60)


SECTIONS = ["home", "balance", "menus", "bell", "dropdown", "palette", "configurator", "explorer", "star", "send",
            "swap", "console", "unlock", "reset"]


def full(j, only=None):
    for name in SECTIONS:
        if only and name not in only:
            continue
        try:
            globals()["sec_" + name](j)
        except Ended as e:
            print("section %s ended: %s" % (name, e), file=sys.stderr)
        except Exception:  # noqa: BLE001
            # One section's fault in the tool leaves the rest of the journey to run.
            import traceback
            traceback.print_exc()
            j.skip("section " + name, "the tool failed in it (see its output)")
        # Back to the home page between sections, whatever was left open.
        for _ in range(3):
            j.setup("Escape", pause=0.4)


def short(j):
    """The few actions the CI test holds to one focus and nothing spurious."""
    j.action("Tab from the Home tab", j.keys("Tab"), settle="^Network$")
    j.action("Tab to the bell", j.keys("Tab"), settle="^Notifications$")
    j.action("Ctrl+K opens the command palette", j.keys("ctrl+k"), settle="^Search commands and code$")
    j.s.type("Settings")
    j.action("Enter on Settings in the palette", j.keys("Return"), settle="^Settings$")


def free_offset():
    """An offset whose instance and control ports nobody listens on now."""
    import random
    while True:
        o = random.randint(1, 1500)
        if not port_open(30400 + o) and not port_open(40400 + o):
            return o


def build_program(out):
    """Builds what scripts/run starts, as a step of its own before the program
    is started: a first build takes minutes, which no wait for the program
    counts. Its output goes to DIR/build.log, and its end to the journey's
    output when it fails."""
    log = os.path.join(out, "build.log")
    with open(log, "w") as f:
        rc = subprocess.call([os.path.join(ROOT, "scripts", "build-program")], stdout=f, stderr=subprocess.STDOUT)
    if rc != 0:
        with open(log) as f:
            tail = "".join(f.readlines()[-20:])
        raise Ended("scripts/build-program exited %d (all of it in %s):\n%s" % (rc, log, tail))


def merge_rows(name, rows):
    out = {"name": name, "reached": all(r["reached"] for r in rows), "note": "",
           "focus": "%d over %d actions" % (sum(r["focus"] for r in rows), len(rows)),
           "spurious": sum((r["spurious"] for r in rows), []), "passed": sum((r["passed"] for r in rows), []),
           "repeats": sum((r["repeats"] for r in rows), []), "hidden_told": sum((r["hidden_told"] for r in rows), []),
           "outcome": None, "settled": " → ".join(r["settled"].split(" ", 1)[-1] for r in rows)}
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=None)
    ap.add_argument("--offset", default=os.environ.get("DORVANE_PORT_OFFSET", "auto"))
    ap.add_argument("--build-dir", default=os.environ.get("BUILD_DIR", os.path.join(ROOT, "build-run")))
    ap.add_argument("--short", action="store_true")
    ap.add_argument("--only", default="", help="comma-separated sections of the full run")
    args = ap.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="atspi-journey-")
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="atspi-home-")
    os.environ["BUILD_DIR"] = args.build_dir
    args.offset = free_offset() if args.offset == "auto" else int(args.offset)
    s = Session([os.path.join(ROOT, "scripts", "run")], home, args.offset, os.path.join(out, "events.jsonl"))
    j = Journey(s, out)
    port = 30400 + args.offset
    held = None
    code = 0
    # Named in the output when the journey ends before its actions are done.
    step = "the build"
    try:
        build_program(out)
        step = "the accessibility registry"
        s.start_registry()
        step = "the held port"
        held = hold_port(port)
        s.wait(lambda: port_open(port), 60, "the held port")
        # Built already: the program is on the bus within seconds of its start,
        # and the limit is only against a hang.
        step = "the program's start (scripts/run)"
        s.start_program()
        s.wait_application(300)
        s.focus_window()
        step = "the actions"
        # From the program's start: the window's first events are the trouble's.
        j.action("First run, port held: the trouble is told", lambda: None,
                 outcome=r"Port %d is taken by another program" % port, timeout=60, start=0, quiet=3)
        j.action("The port is let go: the set-up page's first focus", lambda: (held.terminate(), held.wait()),
                 settle="^Create a new wallet", timeout=120, quiet=1.5)
        if args.short:
            j.action("Enter on Create a new wallet (busy tile)", j.keys("Return"), settle="^Continue", timeout=60)
        else:
            sec_daemon_down(j)
        j.action("Enter on Continue: the home page", j.keys("Return"), settle="^Home$", timeout=60, quiet=1.5)
        if not args.short:
            try:
                j.control("/state/node/fund", {"sats": 100000000})
            except OSError as e:
                print("fund:", e)
        short(j) if args.short else full(j, [x for x in args.only.split(",") if x])
    except Ended as e:
        print("journey ended in %s: %s" % (step, e), file=sys.stderr)
        code = 2
    finally:
        if held and held.poll() is None:
            held.terminate()
        s.shot(os.path.join(out, "last.png"))
        # The end as a session's logout asks for it: how long it takes is in the table.
        if getattr(s, "app", None) is not None and s.app.poll() is None:
            try:
                s.end_program()
            except Ended as e:
                print("FAULT", e, file=sys.stderr)
                code = code or 1
        j.write()
        s.stop()
    print("table:", os.path.join(out, "table.md"))
    if args.short:
        bad = [r for r in j.rows if not r["reached"] or r["spurious"] or r["outcome"] == "not told" or
               (r["settled"] != "-" and r["focus"] != 1)]
        for r in bad:
            print("FAULT %s: %d focus events (through %s), spurious %s, outcome %s" % (
                r["name"], r["focus"], r["passed"], r["spurious"], r["outcome"]), file=sys.stderr)
        code = code or (1 if bad else 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
