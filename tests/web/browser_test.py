#!/usr/bin/env python3
"""The browser build in a real browser: Debian's Chromium, headless, with its
software WebGL 2, against the records server on loopback serving the page.

    tests/web/browser_test.py --native BUILD --site SITE [--shots DIR]

BUILD is the native Release build (emberkeep, server/emberkeep-records),
SITE the built page (scripts/web's build-web/site). One browser serves every
case, each in a tab of its own; the profile folder lives as long as the run,
so settings stored by one case are there for the next. Screenshots go to
DIR (default BUILD/web-shots) to be looked at. Exit status 1 when a case
failed, with each case's outcome and time on stdout."""

import argparse
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SEED = 8
GAME_SECONDS = 420


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Site:
    """The page's origin: the records server itself, serving a copy of the
    built site (--web-root) with a folder of the cases' scripts beside it,
    so that the page's records table is its own origin."""

    def __init__(self, root, port):
        self.root = root
        self.port = port
        os.makedirs(os.path.join(root, "cases"), exist_ok=True)

    def script(self, name, text):
        with open(os.path.join(self.root, "cases", name), "w") as f:
            f.write(text)

    def url(self, query):
        return "http://127.0.0.1:%d/?%s" % (self.port, query)


def dumps_of(lines):
    return [json.loads(l) for l in lines if l.startswith("{") and '"estado"' in l]


def run_native(build, args, cwd):
    result = subprocess.run([os.path.join(build, "emberkeep")] + args, cwd=cwd, capture_output=True,
                            text=True, timeout=300)
    check(result.returncode == 0, "native run %s: status %d: %s" % (args, result.returncode, result.stderr[-300:]))
    return [l for l in result.stdout.splitlines() if l.startswith("{")]


def with_dumps(script, times):
    """The script's lines with `dump` lines merged in at the given times, in time order."""
    lines = [l for l in script.splitlines() if l and not l.startswith("#")]
    timed = [(float(l.split(" ", 1)[0]), i, l) for i, l in enumerate(lines)]
    timed += [(t, -1, "%g dump" % t) for t in times]
    return "\n".join(l for _, _, l in sorted(timed, key=lambda x: (x[0], x[1]))) + "\n"


def heading_change(dumps):
    """Total turn in degrees over consecutive dumps (headings wrap at 360)."""
    total = 0.0
    for a, b in zip(dumps, dumps[1:]):
        d = (b["dragon"]["heading"] - a["dragon"]["heading"] + 540.0) % 360.0 - 180.0
        total += d
    return total


class Run:
    def __init__(self, opts):
        self.opts = opts
        self.tmp = tempfile.mkdtemp(prefix="ek-browser-")
        self.shots = opts.shots or os.path.join(opts.native, "web-shots")
        os.makedirs(self.shots, exist_ok=True)
        self.game_points = None
        self.native_data = os.path.join(self.tmp, "native")
        self.results = []
        self.notes = []

    # ---- the cases

    def case_menu_in_both_languages(self):
        script = "11 click BtBack\n12 dump\n12.5 click BtComoJugar\n14 dump\n14.1 quit\n"
        self.site.script("menu.txt", script)
        for lang, words in (("es", ("Como jugar", "Controla a esta formidable bestia")),
                            ("en", ("How to play", "Control this beast"))):
            # The same data folder as the scripted game's native run: the
            # browser's profile has been through the same runs.
            data = self.native_data
            with open(os.path.join(self.tmp, "menu.txt"), "w") as f:
                f.write(script)
            native = run_native(self.opts.native, ["--headless", "--seed", "3", "--lang", lang, "--data-dir", data,
                                                   "--script", os.path.join(self.tmp, "menu.txt")], self.tmp)
            page = self.page(1280, 720)
            page.open(self.site.url("headless=1&seed=3&lang=%s&script=/cases/menu.txt" % lang))
            page.wait("window.emberkeep && window.emberkeep.done", 60, "the menu run's end")
            lines = page.dump_lines()
            page.close()
            check(lines == native, "%s: the browser's dumps differ from the native run's:\n%s\n%s" %
                  (lang, lines[-1:], native[-1:]))
            menu, help_screen = dumps_of(lines)
            check(menu["estado"] == "inicio" and "Canvas_Menu" in menu["panels"], "%s: no menu: %s" %
                  (lang, menu["panels"]))
            texts = " ".join(u["text"] or "" for u in help_screen["ui"])
            for w in words:
                check(w in texts, "%s: the menu has no %r: %s" % (lang, w, texts[:200]))

    def case_scripted_game_as_native(self):
        # A player's game: the inputs an autopilot game recorded, played as a
        # script (no autopilot), with dumps along it.
        rec = os.path.join(self.tmp, "auto.rec")
        run_native(self.opts.native, ["--headless", "--seed", str(SEED), "--lang", "en", "--data-dir",
                                      os.path.join(self.tmp, "auto"), "--autopilot", "--seconds",
                                      str(GAME_SECONDS), "--record", rec], self.tmp)
        with open(rec) as f:
            script = with_dumps(f.read(), range(10, GAME_SECONDS, 5))
        self.site.script("game.txt", script)
        path = os.path.join(self.tmp, "game.txt")
        with open(path, "w") as f:
            f.write(script)
        native = run_native(self.opts.native, ["--headless", "--seed", str(SEED), "--lang", "en", "--data-dir",
                                               self.native_data, "--records-url",
                                               "http://127.0.0.1:%d" % self.site.port, "--script", path], self.tmp)
        page = self.page(1280, 720)
        page.open(self.site.url("headless=1&seed=%d&lang=en&script=/cases/game.txt" % SEED))
        page.wait("window.emberkeep && window.emberkeep.done", 120, "the scripted game's end")
        lines = page.dump_lines()
        page.close()
        check(len(lines) == len(native), "%d dumps in the browser, %d natively" % (len(lines), len(native)))
        for i, (a, b) in enumerate(zip(lines, native)):
            check(a == b, "dump %d differs:\nbrowser %s\nnative  %s" % (i, a[:400], b[:400]))
        dumps = dumps_of(lines)
        sounds = [s for d in dumps for s in d.get("sounds", [])]
        for what, sound in (("a breath hit", "quemar"), ("a capture", "muerde"), ("an arrow", "dañoDragon")):
            check(sound in sounds, "the game had no %s (%s)" % (what, sound))
        check(any(d["aldeas_destruidas_partida"] > 0 for d in dumps), "the game burnt no village")
        ends = [i for i, d in enumerate(dumps) if d["estado"] == "gameover"]
        check(ends and ends[0] > 0, "the game did not end")
        self.game_points = dumps[ends[0] - 1]["puntos"]
        check(self.game_points > 0 and dumps[ends[0]]["prefs"]["best_score"] == self.game_points,
              "the game's %d points are not its best: %s" % (self.game_points, dumps[ends[0]]["prefs"]))
        self.notes.append("scripted game: %d dumps identical, game over with %d points" %
                          (len(lines), self.game_points))

    def case_new_best_verified(self):
        # The game above left its recording waiting for a name (IndexedDB);
        # the player names herself and opens the records: it goes to the
        # page's table, which plays it again natively before it believes it.
        script = ("12 click BtRecords\n13.5 type mainInputField Ana\n14 click BtGuardaNombre\n15 click BtBack\n"
                  "16.5 click BtRecords\n200 dump\n200.1 quit\n")
        self.site.script("name.txt", script)
        page = self.page(1280, 720)
        page.open(self.site.url("headless=1&seed=1&lang=en&script=/cases/name.txt"))
        page.wait("window.emberkeep && window.emberkeep.done", 60, "the naming run's end")
        said = [l for _, l in page.console if not l.startswith("{")]
        page.close()
        deadline = time.monotonic() + 30
        rows = []
        while time.monotonic() < deadline:
            with sqlite3.connect(self.db) as db:
                # The table of the points replays reached (keyed by the name
                # or by a key made of it, as the server keeps it).
                tables = [r[0] for r in db.execute(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'verified%'")]
                rows = db.execute("SELECT points FROM %s" % tables[0]).fetchall() if tables else []
            if rows:
                break
            time.sleep(0.1)
        with open(os.path.join(self.tmp, "records.log")) as f:
            log = f.read()[-600:]
        check(rows == [(self.game_points,)], "the table verified %s, the browser's game made %d; the page said "
              "%s; the table's log: %s" % (rows, self.game_points, said[-5:], log))
        self.notes.append("the table verified Ana with %d points" % self.game_points)

    def wait_time(self, page, t, what):
        page.wait("(() => { const d = window.emberkeep.dumps; return d.length && d[d.length-1].t >= %g; })()" % t,
                  90, what)
        return page.eval("window.emberkeep.dumps[window.emberkeep.dumps.length-1].t")

    def menu_shots(self, page, lang):
        for name, (w, h) in (("portrait", (390, 844)), ("desktop", (1280, 720))):
            page.send("Emulation.setDeviceMetricsOverride",
                      {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": name == "portrait"})
            # Two frames drawn at the new size before the picture.
            page.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", wait=True)
            page.screenshot(os.path.join(self.shots, "menu-%s-%s.png" % (name, lang)))

    def case_touch_game(self):
        script = ("11 dump\n11.5 click BtBack\n13 dump\n16 click BtPlay\n21 inspect Joystick\n21 inspect BtFuego\n"
                  "21 inspect SliderSpeed\n" + "".join("%g dump\n" % (21 + i * 0.25) for i in range(60)) +
                  "36.5 quit\n")
        self.site.script("touch.txt", script)
        page = self.page(844, 390, mobile=True, touch=True)
        page.open(self.site.url("lang=en&seed=4&script=/cases/touch.txt"))
        self.wait_time(page, 13, "the menu")
        self.menu_shots(page, "en")
        page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1,
                                                          "mobile": True})
        self.wait_time(page, 21, "the game's start")
        rects = {}
        for kind, line in page.console:
            if line.startswith('{"inspect"'):
                d = json.loads(line)
                rects[d["inspect"]] = d["rect"]
        check(all(rects.get(n) for n in ("Joystick", "BtFuego", "SliderSpeed")), "no widgets: %s" % rects)
        jx, jy, jw, jh = rects["Joystick"]
        fx, fy, fw, fh = rects["BtFuego"]
        sx, sy, sw, sh = rects["SliderSpeed"]
        stick = (jx + jw * 0.95, jy + jh / 2)
        fire = (fx + fw / 2, fy + fh / 2)
        slide_y = sy + sh / 2
        started = self.wait_time(page, 22, "play")
        untouched = self.wait_time(page, started + 1, "a second of play")
        # Three fingers at once: the stick pushed right, the breath held, the
        # slider dragged from its left end to three quarters.
        page.touch("touchStart", [(0, stick[0], stick[1]), (1, fire[0], fire[1]), (2, sx + 2, slide_y)])
        for k in range(1, 9):
            page.touch("touchMove", [(0, stick[0], stick[1]), (1, fire[0], fire[1]),
                                     (2, sx + 2 + (sw * 0.75 - 2) * k / 8, slide_y)])
        pressed = page.eval("window.emberkeep.dumps[window.emberkeep.dumps.length-1].t")
        self.wait_time(page, pressed + 5, "five seconds of flight")
        page.screenshot(os.path.join(self.shots, "play-landscape-en.png"))
        page.touch("touchEnd", [])
        released = page.eval("window.emberkeep.dumps[window.emberkeep.dumps.length-1].t")
        page.wait("window.emberkeep.done", 60, "the touch game's end")
        dumps = dumps_of(page.dump_lines())
        page.close()
        before = [d for d in dumps if started <= d["t"] <= untouched]
        held = [d for d in dumps if pressed + 1 <= d["t"] <= released]
        check(before and held, "no dumps around the touches (%g, %g, %g)" % (started, pressed, released))
        check(all(d["estado"] == "play" for d in held), "left the game while flying: %s" %
              sorted({d["estado"] for d in held}))
        check(any(d["breathing"] for d in held), "the breath button held breathed no fire")
        check(not any(d["breathing"] for d in before), "fire before the button was touched")
        check(max(d["dragon"]["speed"] for d in held) > max(d["dragon"]["speed"] for d in before),
              "the slider did not speed the dragon up: %s" % [d["dragon"]["speed"] for d in held[:3]])
        turn = heading_change(held)
        check(turn > 30, "the stick pushed right turned the dragon by %.1f degrees" % turn)
        self.notes.append("touch: turned %.0f degrees in %.1f s, speed %s, breath on" %
                          (turn, released - pressed - 1, max(d["dragon"]["speed"] for d in held)))

    def tilt(self, page, x, y, z):
        for kind, reading in (("accelerometer", {"xyz": {"x": x, "y": y, "z": z}}),
                              ("linear-acceleration", {"xyz": {"x": 0, "y": 0, "z": 0}}),
                              ("gyroscope", {"xyz": {"x": 0, "y": 0, "z": 0}})):
            page.send("Emulation.setSensorOverrideReadings", {"type": kind, "reading": reading})

    def case_tilt_game(self):
        script = ("11 dump\n11.5 click BtBack\n13 dump\n14 click BtConfigurar\n15.5 toggle toogle_acelerometro on\n"
                  "16.5 click BtBack\n18 click BtPlay\n22 slider SliderSpeed 6\n" +
                  "".join("%g dump\n" % (22 + i * 0.25) for i in range(64)) + "38.1 quit\n")
        self.site.script("tilt.txt", script)
        page = self.page(844, 390, mobile=True)
        for kind in ("accelerometer", "linear-acceleration", "gyroscope"):
            page.send("Emulation.setSensorOverrideEnabled", {"enabled": True, "type": kind})
        # The phone held level in landscape: gravity straight through the screen.
        self.tilt(page, 0, 0, 9.81)
        page.open(self.site.url("lang=es&seed=5&script=/cases/tilt.txt"))
        self.wait_time(page, 13, "the menu")
        self.menu_shots(page, "es")
        page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1,
                                                          "mobile": True})
        started = self.wait_time(page, 24, "flight")
        level_until = self.wait_time(page, started + 3, "level flight")
        # Tilted to the right by about 30 degrees.
        self.tilt(page, 4.9, 0, 8.5)
        tilted = page.eval("window.emberkeep.dumps[window.emberkeep.dumps.length-1].t")
        self.wait_time(page, tilted + 5, "tilted flight")
        page.screenshot(os.path.join(self.shots, "play-landscape-es.png"))
        page.wait("window.emberkeep.done", 60, "the tilt game's end")
        dumps = dumps_of(page.dump_lines())
        page.close()
        level = [d for d in dumps if started <= d["t"] <= level_until]
        turning = [d for d in dumps if tilted + 1 <= d["t"] <= tilted + 5]
        check(level and turning, "no dumps around the tilt")
        check(dumps[-1]["prefs"].get("control") == "acelerometro", "tilt control not chosen: %s" %
              dumps[-1]["prefs"].get("control"))
        still, turn = abs(heading_change(level)), abs(heading_change(turning))
        check(turn > 30 and turn > 3 * still, "tilted, the dragon turned %.1f degrees (level: %.1f)" % (turn, still))
        self.notes.append("tilt: %.0f degrees in 4 s tilted, %.0f in 3 s level" % (turn, still))

    def case_settings_survive_reload(self):
        self.site.script("prefs.txt", "0.5 dump\n0.6 quit\n")
        page = self.page(1280, 720)
        page.open(self.site.url("headless=1&script=/cases/prefs.txt"))
        page.wait("window.emberkeep && window.emberkeep.done", 60, "the reload's run")
        dumps = dumps_of(page.dump_lines())
        page.close()
        check(dumps, "no dump after the reload")
        prefs = dumps[0]["prefs"]
        check(prefs.get("control") == "acelerometro", "the tilt control was forgotten: %s" % prefs.get("control"))
        check(prefs.get("nombre") == "Ana", "the player's name was forgotten: %s" % prefs.get("nombre"))

    # ---- the run

    def page(self, width, height, mobile=False, touch=False):
        return cdp.Page(self.browser, width, height, mobile=mobile, touch=touch)

    def start(self):
        self.db = os.path.join(self.tmp, "records.db")
        port = free_port()
        root = os.path.join(self.tmp, "site")
        shutil.copytree(self.opts.site, root)
        self.table = subprocess.Popen(
            [os.path.join(self.opts.native, "server", "emberkeep-records"), "--listen", "127.0.0.1:%d" % port,
             "--db", self.db, "--verify", "--web-root", root], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.tmp, "records.log"), "w"))
        deadline = time.monotonic() + 20
        while True:
            check(self.table.poll() is None, "the records server stopped at its start")
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                check(time.monotonic() < deadline, "the records server did not listen in 20 s")
                time.sleep(0.05)
        self.site = Site(root, port)
        self.browser = cdp.Browser(os.path.join(self.tmp, "profile"))

    def stop(self):
        self.browser.close()
        self.table.terminate()
        self.table.wait(timeout=10)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def main(self):
        t0 = time.monotonic()
        self.start()
        failed = False
        # In this order: the game first, on a fresh profile as on a fresh
        # native data folder; each later case finds what the earlier stored.
        cases = [self.case_scripted_game_as_native, self.case_menu_in_both_languages, self.case_new_best_verified,
                 self.case_touch_game, self.case_tilt_game, self.case_settings_survive_reload]
        try:
            for case in cases:
                t = time.monotonic()
                try:
                    case()
                    outcome = "ok"
                except Exception as e:  # noqa: BLE001 - every case is reported, the next one still runs
                    outcome = "FAILED: %s" % e
                    failed = True
                print("%-34s %5.1f s  %s" % (case.__name__[5:], time.monotonic() - t, outcome), flush=True)
        finally:
            self.stop()
        for n in self.notes:
            print("  " + n)
        print("browser tests: %s in %.1f s; screenshots in %s" % ("FAILED" if failed else "passed",
                                                                   time.monotonic() - t0, self.shots))
        return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", required=True, help="the native Release build folder")
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--shots", help="where the screenshots go")
    opts = parser.parse_args()
    opts.native, opts.site = os.path.abspath(opts.native), os.path.abspath(opts.site)
    if opts.shots:
        opts.shots = os.path.abspath(opts.shots)
    return Run(opts).main()


if __name__ == "__main__":
    sys.exit(main())
