"""A small client of Chromium's DevTools protocol over the debugging pipe
(--remote-debugging-pipe: commands in on fd 3, answers out on fd 4, each a
JSON text ended by a NUL), so the browser tests need no package beyond
Python and Chromium. One browser per test run, reused by every case."""

import json
import os
import queue
import subprocess
import threading
import time


class CdpError(Exception):
    pass


class Browser:
    def __init__(self, profile, size=(1280, 720)):
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        args = [
            "chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-sandbox", "--remote-debugging-pipe", "--user-data-dir=" + profile,
            "--no-first-run", "--no-default-browser-check", "--mute-audio",
            "--autoplay-policy=no-user-gesture-required",
            "--window-size=%d,%d" % size, "about:blank",
        ]
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=fds, pass_fds=(3, 4),
                                        close_fds=True)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next = 1
        self._lock = threading.Lock()
        self._answers = {}
        self._answered = threading.Condition(self._lock)
        self.events = queue.Queue()
        self._listeners = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._answers[None] = "closed"
                    self._answered.notify_all()
                return
            pending += chunk
            while b"\0" in pending:
                text, pending = pending.split(b"\0", 1)
                message = json.loads(text.decode("utf-8"))
                if "id" in message:
                    with self._lock:
                        self._answers[message["id"]] = message
                        self._answered.notify_all()
                else:
                    for listener in list(self._listeners):
                        listener(message)

    def listen(self, fn):
        self._listeners.append(fn)

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            ident = self._next
            self._next += 1
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode("utf-8") + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._answers:
                if None in self._answers:
                    raise CdpError("the browser closed while waiting for " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError("no answer to %s in %d s" % (method, timeout))
                self._answered.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise CdpError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except CdpError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_child)


class Page:
    """One tab: its console lines and its JavaScript."""

    def __init__(self, browser, width, height, mobile=False, touch=False, scale=1):
        self.browser = browser
        self.console = []
        self.errors = []
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.target = target
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.listen(self._event)
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if touch:
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def _event(self, message):
        if message.get("sessionId") != self.session:
            return
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            line = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append((message["params"].get("type"), line))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.errors.append(json.dumps(message["params"].get("exceptionDetails", {}))[:500])

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def open(self, url):
        self.console.clear()
        self.send("Page.navigate", {"url": url})

    def eval(self, expression, wait=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": wait})
        if "exceptionDetails" in result:
            raise CdpError("page script failed: " + json.dumps(result["exceptionDetails"])[:300])
        return result["result"].get("value")

    def wait(self, expression, timeout, what):
        """Polls a condition of the page until it holds (the page offers no
        event to wait on from here); fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.eval(expression):
                    return
            except CdpError:
                pass
            time.sleep(0.05)
        raise CdpError("waited %d s for %s; last console lines: %s" %
                       (timeout, what, [l for _, l in self.console[-5:]]))

    def dump_lines(self):
        """The game's JSON lines, as printed (byte for byte)."""
        return [line for kind, line in self.console if kind == "log" and line.startswith("{")]

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def touch(self, kind, points):
        self.send("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, x, y in points]})

    def close(self):
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target})
        except CdpError:
            pass
