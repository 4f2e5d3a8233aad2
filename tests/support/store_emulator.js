// Serves the document store emulator on the loopback address at a port the system picks, and writes
// "127.0.0.1:<port>" to the address file once it listens. Usage: node store_emulator.js <node_modules> <address file> [port]
// (a port given: that one, so that a stopped emulator can come back where its clients look for it)
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const [modules, addressFile, port = '0'] = process.argv.slice(2);
const serverEntry = require.resolve(path.join(path.resolve(modules), '@firestore-emulator/server'));
const { FirestoreServer } = require(serverEntry);
const { ServerCredentials } = createRequire(serverEntry)('@grpc/grpc-js');

const emulator = new FirestoreServer();
// Its own start() binds every address: bind the loopback one through the same gRPC server.
emulator.server.bindAsync(`127.0.0.1:${port}`, ServerCredentials.createInsecure(), (err, port) => {
  if (err) {
    console.error(err);
    process.exit(1);
  }
  const partial = `${addressFile}.part`;
  fs.writeFileSync(partial, `127.0.0.1:${port}\n`);
  fs.renameSync(partial, addressFile);
  console.log(`listening on 127.0.0.1:${port}`);
});
for (const signal of ['SIGTERM', 'SIGINT'])
  process.on(signal, () => {
    emulator.stop();
    process.exit(0);
  });
