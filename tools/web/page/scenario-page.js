// The scenario runner in the browser: scenario.html?script=NAME runs scripts/NAME.script (or
// ?text=... runs the given lines) through the same runner as `makeover --headless`, after every
// asset file is in place, and prints its JSON lines to the console. window.scenario tells a test
// when it is done, its exit status and the lines; screenshots stay in the module's files.
"use strict";
(function () {
  const params = new URLSearchParams(window.location.search);
  const state = {
    done: false, status: null, lines: [],
    // The bytes of a file the run wrote (a screenshot), by the name the script gave. The module's
    // file system starts with a umask of 0777, so written files are made readable first.
    file(name) {
      const path = Module.FS.cwd().replace(/\/$/, "") + "/" + name;
      Module.FS.chmod(path, 0o644);
      return Module.FS.readFile(path);
    },
  };
  window.scenario = state;

  function fetchBytes(path) {
    return fetch(path).then((response) => {
      if (!response.ok) throw new Error("cannot fetch " + path + ": " + response.status);
      return response.arrayBuffer();
    });
  }
  const script = params.has("text") ? Promise.resolve(params.get("text"))
    : fetch("scripts/" + encodeURIComponent(params.get("script") || "demo") + ".script").then((r) => r.text());
  const files = fetch("assets.json").then((r) => r.json()).then((list) =>
    Promise.all([...list.boot, ...list.rest].map((name) => fetchBytes("assets/" + name).then((b) => [name, b]))));

  let runtimeReady;
  const runtime = new Promise((resolve) => { runtimeReady = resolve; });
  window.Module = {
    canvas: document.getElementById("game"),
    print: (line) => { state.lines.push(line); console.log(line); },
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => runtimeReady(),
    onExit: (status) => { state.status = status; },
  };
  Promise.all([script, files, runtime]).then(([text, all]) => {
    const FS = Module.FS;
    for (const [name, bytes] of all) {
      const slash = name.lastIndexOf("/");
      FS.mkdirTree("/assets/" + (slash > 0 ? name.slice(0, slash) : ""));
      FS.writeFile("/assets/" + name, new Uint8Array(bytes));
    }
    FS.writeFile("/scenario.script", text);
    let status = 0;
    try {
      status = Module.callMain(["--headless", "--script", "/scenario.script"]);
    } catch (e) {
      if (typeof e.status === "number") status = e.status; else throw e;
    }
    if (state.status === null) state.status = typeof status === "number" ? status : 0;
    state.done = true;
  }).catch((error) => console.error("scenario: " + error.message));
  const module = document.createElement("script");
  module.src = "scenario.js";
  document.body.appendChild(module);
})();
