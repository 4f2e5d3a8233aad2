// Serves the file store's HTTP API with the storage emulator of firebase-tools, without its rules
// runtime (a Java program that is not installed here). In its place one rule: a request must carry
// an ID token ("Authorization: Firebase <token>"); the token itself is not checked.
//   node storage_peer.js <firebase-tools folder> <file to write "host:port" to once listening>
"use strict";
const fs = require("fs");
const path = require("path");

const [toolsDir, hostFile] = process.argv.slice(2);
if (!toolsDir || !hostFile) {
  console.error("usage: storage_peer.js <firebase-tools folder> <host file>");
  process.exit(2);
}
const storageDir = path.resolve(toolsDir, "lib", "emulator", "storage");
const { StorageEmulator } = require(path.join(storageDir, "index.js"));
const { createApp } = require(path.join(storageDir, "server.js"));
const { EmulatorRegistry } = require(path.resolve(toolsDir, "lib", "emulator", "registry.js"));
// The emulator's warnings (a failed request's stack among them) go to this process's output.
require(path.resolve(toolsDir, "lib", "logger.js")).useConsoleLoggers();

const noIssues = { exist: () => false, all: [] };
const signedInOnly = {
  verify: async ({ token }) => ({ permitted: !!token, issues: noIssues }),
};
const rulesManager = {
  start: async () => noIssues,
  stop: async () => {},
  getRuleset: () => signedInOnly,
};

async function main() {
  const emulator = new StorageEmulator({
    projectId: "demo-zelvo",
    host: "127.0.0.1",
    port: 0,
    rules: { name: "storage.rules", content: "" },
    auto_download: false,
  });
  // The storage layer asks the rules manager at each request.
  emulator._rulesManager = rulesManager;
  const app = await createApp("demo-zelvo", emulator);
  // Port 0: the system picks a free one, so that several suites can run at once.
  const server = app.listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    // Bucket descriptions name the emulator's address, which the registry answers.
    emulator.args.port = port;
    EmulatorRegistry.set(emulator.getName(), emulator);
    const tmp = hostFile + ".tmp";
    fs.writeFileSync(tmp, `127.0.0.1:${port}\n`);
    fs.renameSync(tmp, hostFile);
  });
  const stop = () => server.close(() => process.exit(0));
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
