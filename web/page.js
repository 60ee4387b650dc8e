// The page around the game: turns the query string into the game's command
// line, keeps the dumps, the stored files and the motion sensor's readings
// for it, and offers full screen. The game itself is emberkeep.js/.wasm.
(function () {
  "use strict";
  const params = new URLSearchParams(window.location.search);
  const ek = (window.emberkeep = { dumps: [], done: false, status: null, firstFrameMs: null });
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const noticeBox = document.getElementById("notice");

  // The records table is the server that served the page.
  const args = ["--data-dir", "/data", "--records-url", window.location.origin];
  const flag = (name) => params.has(name) && ["", "1", "true", "yes"].includes(params.get(name));
  for (const name of ["seed", "lang", "seconds", "dt", "size", "record", "bench-fps"]) {
    if (params.has(name)) args.push("--" + name, params.get(name));
  }
  if (flag("autopilot")) args.push("--autopilot");
  if (flag("headless")) args.push("--headless");
  const scriptUrl = params.get("script");
  if (scriptUrl) args.push("--script", "/run/script.txt");

  let noticeTimer = null;
  function notice(line) {
    noticeBox.textContent = line;
    noticeBox.style.display = "block";
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => (noticeBox.style.display = "none"), 8000);
  }

  // Waiting recorded games live in the data folder, kept in IndexedDB: read
  // back before the game starts, written out whenever the game says the
  // folder changed. Where IndexedDB is refused the folder lives as long as
  // the page.
  let persisting = false, persistAgain = false, storageRefused = false;
  function persist() {
    if (storageRefused) return;
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, (err) => {
      persisting = false;
      if (err && !storageRefused) {
        storageRefused = true;
        console.warn("emberkeep: the browser does not keep the recorded games waiting for the table:", err);
      }
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  // The device's motion sensor, turned to the screen's axes. Browsers that
  // ask first (iOS) get asked at the first tap after the game read it.
  let motionAsked = false;
  function onMotion(e) {
    const a = e.accelerationIncludingGravity;
    if (!a || a.x === null || a.y === null || a.z === null) return;
    const angle = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    const c = Math.cos(angle), s = Math.sin(angle);
    Module.ekMotion = { x: a.x * c - a.y * s, y: a.x * s + a.y * c, z: a.z };
  }
  window.addEventListener("devicemotion", onMotion);
  function askForMotion() {
    if (motionAsked || !Module.ekMotionWanted) return;
    if (typeof DeviceMotionEvent === "undefined" || typeof DeviceMotionEvent.requestPermission !== "function") return;
    motionAsked = true;
    DeviceMotionEvent.requestPermission().catch(() => {});
  }

  // Sound may start only after the player touched the page.
  function wake() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(() => {});
    askForMotion();
  }
  for (const type of ["pointerdown", "touchend", "keydown", "mousedown"]) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  }
  // Gestures on the game are the game's, never the page's scrolling or zoom.
  canvas.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  const button = document.getElementById("fullscreen");
  const canFull = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  if (!canFull) button.style.display = "none";
  button.addEventListener("click", () => {
    const doc = document;
    if (doc.fullscreenElement || doc.webkitFullscreenElement) {
      (doc.exitFullscreen || doc.webkitExitFullscreen).call(doc);
      return;
    }
    const root = doc.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    Promise.resolve(request.call(root, { navigationUI: "hide" }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch(() => {});
    canvas.focus();
  });

  window.Module = {
    arguments: args,
    canvas: canvas,
    print(line) {
      console.log(line);
      if (line.charAt(0) === "{") {
        try { ek.dumps.push(JSON.parse(line)); } catch (e) { /* not a dump */ }
      }
    },
    printErr(line) { console.error(line); },
    preRun: [function () {
      FS.mkdir("/data");
      try {
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("data");
        FS.syncfs(true, (err) => {
          if (err) {
            storageRefused = true;
            console.warn("emberkeep: stored files not available:", err);
          }
          removeRunDependency("data");
        });
      } catch (e) {
        storageRefused = true;
      }
      if (scriptUrl) {
        FS.mkdir("/run");
        addRunDependency("script");
        fetch(new URL(scriptUrl, window.location.href), { cache: "no-store" })
          .then((r) => { if (!r.ok) throw new Error("HTTP " + r.status); return r.text(); })
          .then((text) => FS.writeFile("/run/script.txt", text))
          .catch((e) => {
            console.error("emberkeep: cannot read the script " + scriptUrl + ": " + e.message);
            ek.status = 2;
            ek.done = true;
          })
          .finally(() => removeRunDependency("script"));
      }
    }],
    ekNotice: notice,
    ekPersist: persist,
    ekFrameShown() {
      ek.firstFrameMs = performance.now();
      status.style.display = "none";
    },
    ekFinished(code) {
      ek.status = code;
      ek.done = true;
      status.style.display = "none";
    },
    onAbort(what) {
      console.error("emberkeep: stopped: " + what);
      ek.status = "abort";
      ek.done = true;
    },
  };
})();
