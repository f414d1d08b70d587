// A small static server for the browser build's folder, on 127.0.0.1 only: scripts/web serves
// the game with it and the browser tests start and stop one of their own.
//   node serve.mjs FOLDER [PORT]     (PORT 0 or none: any free port)
import {createServer} from "node:http";
import {readFile, stat} from "node:fs/promises";
import {extname, join, normalize, resolve, sep} from "node:path";
import {pathToFileURL} from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
  ".png": "image/png", ".plist": "application/xml", ".mp3": "audio/mpeg",
  ".wav": "audio/wav", ".ogg": "audio/ogg", ".txt": "text/plain; charset=utf-8",
};

// Resolves with {server, url}; every request is answered from `folder` and nowhere else.
// `sent`, when given, hears the size and the path of every body sent (the benchmarks count a
// visit's bytes; the tests what was fetched).
export function serve(folder, port = 0, sent = null) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, {Allow: "GET, HEAD"}).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": kTypes[extname(file).toLowerCase()] || "application/octet-stream",
        "Content-Length": body.length,
        // Always asked again, so a new build is seen at once; offline, the service worker answers.
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : body);
      if (sent && request.method === "GET") sent(body.length, new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      done({server, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || "").href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(({url}) => {
    console.log(`makeover is served at ${url} (Ctrl-C stops it)`);
  }, (error) => {
    console.error(`cannot serve: ${error.message}`);
    process.exit(1);
  });
}
