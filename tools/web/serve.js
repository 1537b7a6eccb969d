// Serves a folder on loopback with the headers shared memory (the game's threads) needs: node serve.js DIR
// [PORT]. Port 0 (the default) takes a free one; the address is printed as "Serving http://127.0.0.1:PORT/".
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png",
};

function serve(root, port) {
  const base = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(base, "." + name);
    // Nothing outside the folder, however the address is spelled.
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
        "Cache-Control": "no-store",
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(port || 0, "127.0.0.1", () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  serve(process.argv[2] || ".", Number(process.argv[3] || 0)).then((server) => {
    console.log(`Serving http://127.0.0.1:${server.address().port}/`);
  });
}
