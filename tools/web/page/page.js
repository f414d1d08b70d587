// The page around the game: it sizes the canvas to the window with the design's 3:4 shape,
// fetches the title's files before the first frame and the rest after it, turns pointers, keys
// and the page's visibility into the host's calls, plays the sounds through WebAudio, leaves when
// the game's own question (behind its grown-ups' gate) says so, keeps the game's photos in the
// browser's own storage (IndexedDB, through the module's IDBFS), saves the one the gallery hands
// out (behind the same gate) as a download, decodes the game's pictures in workers
// (pictures.js), and registers the service worker that keeps the game for offline play. With
// ?frame-log in its address it keeps the window's frame log, one JSON line a frame.
"use strict";
(function () {
  const canvas = document.getElementById("game");
  const options = new URLSearchParams(window.location.search);
  // What tests and the performance notes read: times are from navigation, in milliseconds.
  const state = {firstFrameAt: 0, touchableAt: 0, touchable: false, left: false, handedOut: 0,
                 frameLog: options.has("frame-log") ? [] : null, pictureWorkers: 0, workerMs: 0};
  window.makeover = state;
  let started = false;

  // The engine says where the game sits in the window (its letterbox, in device pixels); the
  // canvas covers exactly that, and the rest of the page is the black border.
  let placeable = false;
  function fit() {
    if (!placeable) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio));
    const height = Math.max(1, Math.round(window.innerHeight * ratio));
    const [left, top, w, h] = [0, 1, 2, 3].map((part) => Module._makeover_place(width, height, part));
    canvas.style.position = "absolute";
    canvas.style.left = left / ratio + "px";
    canvas.style.top = top / ratio + "px";
    canvas.style.width = w / ratio + "px";
    canvas.style.height = h / ratio + "px";
    canvas.width = Math.max(1, w);
    canvas.height = Math.max(1, h);
    if (started) Module._makeover_resize(canvas.width, canvas.height);
  }
  window.addEventListener("resize", fit);

  // --- sound -------------------------------------------------------------------------------
  // Files are fetched as bytes at once and decoded once, when the audio context exists. The
  // context is made while the page loads (making one takes the browser up to a tenth of a second,
  // which a touch would wait for), but browsers let it play only after a touch or a key: until
  // then music waits and effects are dropped.
  const sound = {
    context: null, effectsGain: null, bytes: new Map(), buffers: new Map(), decoding: new Map(),
    playing: new Map(), tune: null, volume: 1, touched: false,

    prepare() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        this.context = new Context();
        this.effectsGain = this.context.createGain();
        this.effectsGain.gain.value = this.volume;
        this.effectsGain.connect(this.context.destination);
        for (const file of this.bytes.keys()) this.decode(file);
      }
    },
    start() {
      const first = !this.touched;
      this.touched = true;
      this.prepare();
      if (!this.context) return;
      if (this.context.state === "suspended" && !document.hidden) this.context.resume();
      if (first) this.startMusic();
    },
    add(file, bytes) {
      this.bytes.set(file, bytes);
      if (this.context) this.decode(file);
    },
    decode(file) {
      if (this.buffers.has(file) || this.decoding.has(file)) return;
      const bytes = this.bytes.get(file);
      const done = this.context.decodeAudioData(bytes.slice(0)).then((buffer) => {
        this.buffers.set(file, buffer);
        if (this.tune && this.tune.file === file) this.startMusic();
      }, () => console.warn("browser: cannot decode " + file));
      this.decoding.set(file, done);
    },
    source(buffer, loop, offset, rate, pan, gain, to) {
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.playbackRate.value = rate || 1;
      let node = source;
      if (gain !== 1) { const g = this.context.createGain(); g.gain.value = gain; node.connect(g); node = g; }
      if (pan && this.context.createStereoPanner) {
        const p = this.context.createStereoPanner(); p.pan.value = pan; node.connect(p); node = p;
      }
      node.connect(to);
      source.start(0, offset % buffer.duration);
      return source;
    },
    startMusic() {
      const m = this.tune;
      if (!m || m.paused || m.source || !this.context || !this.touched) return;
      const buffer = this.buffers.get(m.file);
      if (!buffer) return;
      m.source = this.source(buffer, m.loop, m.offset, 1, 0, 1, this.context.destination);
      m.startedAt = this.context.currentTime - m.offset;
    },
    stopMusic() {
      const m = this.tune;
      if (!m || !m.source) return;
      m.offset = this.context.currentTime - m.startedAt;
      m.source.stop();
      m.source = null;
    },
    // The host's calls (web_audio.cpp).
    music(op, file, loop) {
      if (op === "play") {
        this.stopMusic();
        this.tune = {file, loop, offset: 0, paused: false, source: null, startedAt: 0};
        this.startMusic();
      } else if (this.tune) {
        if (op === "pause") { this.stopMusic(); this.tune.paused = true; }
        if (op === "resume") { this.tune.paused = false; this.startMusic(); }
      }
    },
    play(id, file, loop, pitch, pan, gain) {
      const buffer = this.touched && this.context && this.buffers.get(file);
      if (!buffer) return;
      const e = {file, loop, pitch, pan, gain, buffer, startedAt: this.context.currentTime,
                 offset: 0, source: null};
      e.source = this.source(buffer, loop, 0, pitch, pan, gain, this.effectsGain);
      e.source.onended = () => { if (this.playing.get(id) === e && e.source) this.playing.delete(id); };
      this.playing.set(id, e);
    },
    effects(op, id, value) {
      if (op === "volume") {
        this.volume = value;
        if (this.effectsGain) this.effectsGain.gain.value = value;
      } else if (op === "stop") {
        const e = this.playing.get(id);
        if (e && e.source) e.source.stop();
        this.playing.delete(id);
      } else if (op === "pause") {
        for (const e of this.playing.values()) {
          if (!e.source) continue;
          e.offset += (this.context.currentTime - e.startedAt) * (e.pitch || 1);
          e.source.onended = null;
          e.source.stop();
          e.source = null;
        }
      } else if (op === "resume") {
        for (const [id, e] of this.playing) {
          if (e.source) continue;
          if (!e.loop && e.offset >= e.buffer.duration) { this.playing.delete(id); continue; }
          e.startedAt = this.context.currentTime;
          e.source = this.source(e.buffer, e.loop, e.offset, e.pitch, e.pan, e.gain, this.effectsGain);
        }
      }
    },
  };
  state.sound = {
    contextState: () => (sound.context ? sound.context.state : "none"),
    musicPlaying: () => !!(sound.tune && sound.tune.source),
    effectsPlaying: () => [...sound.playing.values()].filter((e) => e.source).length,
  };

  // --- input -------------------------------------------------------------------------------
  const down = new Set();
  function point(phase, event) {
    const box = canvas.getBoundingClientRect();
    Module._makeover_pointer(phase, event.pointerId,
                             (event.clientX - box.left) / box.width, (event.clientY - box.top) / box.height);
  }
  canvas.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    sound.start();
    canvas.focus();
    if (!state.touchable || state.left) return;
    canvas.setPointerCapture(event.pointerId);
    down.add(event.pointerId);
    point(0, event);
  });
  // The game's gate is a press held for two seconds: a long press is no call for the browser's
  // own menu.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("pointermove", (event) => {
    if (down.has(event.pointerId)) point(1, event);
  });
  for (const name of ["pointerup", "pointercancel"]) {
    canvas.addEventListener(name, (event) => {
      if (!down.delete(event.pointerId)) return;
      point(2, event);
    });
  }
  // Keys by the engine's codes (engine/core/input.h); the engine lets a release act only after
  // its press reached the game, so a key the leave question took does nothing in the game.
  const kBack = 6;
  const kKeys = {Escape: kBack, Backspace: kBack, GoBack: kBack, Tab: 61, " ": 62, Enter: 66,
                 ArrowUp: 19, ArrowDown: 20, ArrowLeft: 21, ArrowRight: 22};
  // Any other key still reaches the game as "other" (0), for one-switch scanning, but keeps
  // what the browser does with it; the modifiers and the browser's shortcuts are not passed.
  const kOther = 0;
  const kModifiers = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);
  const codeOf = (event) => kKeys[event.key] ??
      (kModifiers.has(event.key) || event.ctrlKey || event.metaKey || event.altKey ? undefined : kOther);
  window.addEventListener("keydown", (event) => {
    const code = codeOf(event);
    if (code === undefined) return;
    if (code !== kOther) event.preventDefault();
    sound.start();
    if (state.touchable && !state.left && !event.repeat) Module._makeover_key(1, code);
  });
  window.addEventListener("keyup", (event) => {
    const code = codeOf(event);
    if (code === undefined) return;
    if (code !== kOther) event.preventDefault();
    if (started && !state.left) Module._makeover_key(0, code);
  });
  // A gamepad, polled (the standard mapping), as the desktop reports one: the D-pad as the
  // arrows, A, B, X, Y and Start as their own codes.
  const kPad = {0: 96, 1: 97, 2: 99, 3: 100, 9: 108, 12: 19, 13: 20, 14: 21, 15: 22};
  const held = new Map();
  function pollPads() {
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad) continue;
      pad.buttons.forEach((button, i) => {
        const key = pad.index + ":" + i;
        if (button.pressed === (held.get(key) || false) || kPad[i] === undefined) return;
        held.set(key, button.pressed);
        if (state.touchable && !state.left) Module._makeover_key(button.pressed ? 1 : 0, kPad[i]);
      });
    }
    window.requestAnimationFrame(pollPads);
  }
  window.requestAnimationFrame(pollPads);
  document.addEventListener("visibilitychange", () => {
    if (!started) return;
    Module._makeover_visibility(document.hidden ? 1 : 0);
    if (sound.context) document.hidden ? sound.context.suspend() : sound.context.resume();
  });

  // --- leaving -----------------------------------------------------------------------------
  // The game has asked and a grown-up has held "leave": the game stops for good and the page goes
  // back to the one it was opened from.
  function leave() {
    if (state.left) return;
    state.left = true;
    Module._makeover_leave();
    if (sound.context) sound.context.close();
    canvas.style.display = "none";
    document.getElementById("bye").style.display = "flex";
    if (window.history.length > 1) window.history.back();
  }

  // --- photos ------------------------------------------------------------------------------
  // The folder is read from IndexedDB before the game starts and written back after each change,
  // one write at a time. A photo the gallery hands out is saved to this device as a download of
  // its own bytes, asking nothing of any server; the game asks for it only behind its gate.
  let stored = Promise.resolve();
  function syncPhotos(populate) {
    stored = stored.then(() => new Promise((resolve) => {
      Module.FS.syncfs(populate, (error) => {
        if (error) console.warn("browser: the photos could not be " + (populate ? "read" : "stored") + ": " + error);
        state.photosStored++;
        resolve();
      });
    }));
    return stored;
  }
  state.photosStored = 0;
  function handOutPhoto(folder, name) {
    const bytes = Module.FS.readFile(folder + "/" + name);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Revoked once the browser has had time to start saving it.
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    state.handedOut++;
  }

  // --- pictures ----------------------------------------------------------------------------
  // The game hands each picture's bytes here (web_pictures.cpp) and takes the pixels back a few
  // milliseconds' worth a frame; one it needs before its answer has come is decoded in the game.
  function pictureWorkers() {
    if (!window.Worker || !(window.ImageDecoder || window.OffscreenCanvas) || options.has("no-workers")) return null;
    const count = Number(options.get("workers")) || Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
    const workers = [];
    const asked = new Map();     // ticket -> its worker, until it answers or is no longer wanted
    const answers = new Map();   // ticket -> answer, in the order they came
    for (let i = 0; i < count; ++i) {
      const worker = new Worker("pictures.js");
      worker.busy = 0;
      worker.onmessage = ({data}) => {
        worker.busy--;
        if (asked.get(data.ticket) !== worker) return;
        asked.delete(data.ticket);
        answers.set(data.ticket, data);
        if (data.ms) state.workerMs += data.ms;
      };
      workers.push(worker);
    }
    state.pictureWorkers = count;
    function deliver(answer) {
      answers.delete(answer.ticket);
      const at = answer.failed ? 0 : Module._makeover_picture_buffer(answer.ticket, answer.width, answer.height);
      if (!at) { Module._makeover_picture_failed(answer.ticket); return; }
      Module.HEAPU8.set(answer.pixels, at);
      Module._makeover_picture_done(answer.ticket);
    }
    // One message a worker for each frame's pictures: a message costs far more than its bytes.
    let outgoing = workers.map(() => []);
    return {
      start(ticket, bytes) {
        let k = 0;
        for (let i = 1; i < count; ++i) if (workers[i].busy < workers[k].busy) k = i;
        workers[k].busy++;
        asked.set(ticket, workers[k]);
        outgoing[k].push({ticket, bytes});
      },
      send() {
        outgoing.forEach((batch, k) => {
          if (batch.length) workers[k].postMessage(batch, batch.map((p) => p.bytes.buffer));
        });
        outgoing = workers.map(() => []);
      },
      needNow(ticket) {
        asked.delete(ticket);
        const answer = answers.get(ticket);
        if (answer) deliver(answer);
      },
      take(budgetMs) {
        const end = performance.now() + budgetMs;
        for (const answer of answers.values()) {
          if (performance.now() >= end) break;
          deliver(answer);
        }
      },
    };
  }

  // --- photos ------------------------------------------------------------------------------
  // A photo's pixels (a copy, handed over) are encoded in a worker of their own, made on the
  // first photo; the answer is the PNG's bytes. Without one the game keeps no photos.
  function photoEncoder() {
    if (!window.Worker || !window.OffscreenCanvas) return null;
    let worker = null;
    let lastTicket = 0;
    const waiting = new Map();  // ticket -> [resolve, reject]
    return (pixels, width, height) => {
      if (!worker) {
        worker = new Worker("photos.js");
        worker.onmessage = ({data}) => {
          const answer = waiting.get(data.ticket);
          if (!answer) return;
          waiting.delete(data.ticket);
          if (data.failed) answer[1](new Error(data.failed)); else answer[0](data.png);
        };
      }
      const ticket = ++lastTicket;
      return new Promise((resolve, reject) => {
        waiting.set(ticket, [resolve, reject]);
        worker.postMessage({ticket, width, height, pixels}, [pixels.buffer]);
      });
    };
  }

  // --- files and start ---------------------------------------------------------------------
  // On a first visit every file is fetched once: what the page fetches goes into a cache the
  // service worker's install takes its copies from (sw.js), so it fetches only what it lacks.
  const kFetched = "makeover-fetched";
  const keeping = !navigator.serviceWorker || !navigator.serviceWorker.controller;
  const fetchedCache = keeping && window.caches ? caches.open(kFetched).catch(() => null) : Promise.resolve(null);
  function fetchKept(url) {
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error("cannot fetch " + url + ": " + response.status);
      const copy = response.clone();
      const kept = fetchedCache.then((cache) => cache && cache.put(new URL(url, window.location.href).href, copy)).catch(() => {});
      return response.arrayBuffer().then((bytes) => kept.then(() => bytes));
    });
  }
  const isSound = (name) => /\.(mp3|ogg|wav)$/i.test(name);
  const fetchBytes = (name) => fetchKept("assets/" + name);
  function place(name, bytes) {
    if (isSound(name)) { sound.add(name, bytes); return; }
    const slash = name.lastIndexOf("/");
    if (slash > 0) Module.FS.mkdirTree("/assets/" + name.slice(0, slash));
    Module.FS.writeFile("/assets/" + name, new Uint8Array(bytes));
  }

  let runtimeReady;
  const runtime = new Promise((resolve) => { runtimeReady = resolve; });
  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => { placeable = true; fit(); runtimeReady(); },
    // The program's code is fetched here, so that the service worker keeps this copy too.
    instantiateWasm(imports, done) {
      fetchKept("makeover.wasm").then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((made) => done(made.instance, made.module))
        .catch((error) => console.error("browser: " + error.message));
      return {};
    },
    page: {
      frameLog: state.frameLog && ((line) => state.frameLog.push(line)),
      pictures: pictureWorkers(),
      encodePhoto: photoEncoder(),
      firstFrame() {
        state.firstFrameAt = performance.now();
        rest.then(() => {
          state.touchable = true;
          state.touchableAt = performance.now();
        });
      },
      leave,
      photosChanged() { syncPhotos(false); },
      handOutPhoto,
    },
    sound,
  };
  // The list says which files the title needs (fetched before the first frame) and the rest.
  const list = fetch("assets.json").then((response) => response.json());
  const boot = list.then((files) => Promise.all(files.boot.map((name) => fetchBytes(name).then((b) => [name, b]))));
  let rest = new Promise(() => {});
  let restFetched;
  const restDone = new Promise((resolve) => { restFetched = resolve; });
  const photos = runtime.then(() => {
    Module.FS.mkdirTree("/photos");
    Module.FS.mount(Module.IDBFS, {}, "/photos");
    return syncPhotos(true);
  });
  Promise.all([boot, runtime, photos]).then(([files]) => {
    Module.FS.mkdirTree("/assets");
    for (const [name, bytes] of files) place(name, bytes);
    started = true;
    Module._makeover_resize(canvas.width, canvas.height);
    rest = list.then((all) => Promise.all(all.rest.map((name) => fetchBytes(name).then((b) => place(name, b)))));
    rest.then(restFetched);
    // ?assist=keys or ?assist=scan starts the game with assisted play.
    const assist = options.get("assist");
    Module.callMain(assist === "keys" || assist === "scan" ? ["--assist", assist] : []);
  }).catch((error) => console.error("browser: " + error.message));
  const script = document.createElement("script");
  script.src = "makeover.js";
  document.body.appendChild(script);
  // While the files are on their way.
  setTimeout(() => sound.prepare(), 0);

  // Registered once every file is fetched, so that its install finds them all kept.
  if ("serviceWorker" in navigator) {
    Promise.all([new Promise((resolve) => window.addEventListener("load", resolve)), runtime])
      .then(() => restDone)
      .then(() => navigator.serviceWorker.register("sw.js"))
      .catch(() => {});
  }

  // The frame log as a file, for a person measuring by hand (the tests read state.frameLog).
  state.saveFrameLog = () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([state.frameLog.join("\n") + "\n"], {type: "application/x-ndjson"}));
    link.download = "frames.jsonl";
    link.click();
  };
})();
