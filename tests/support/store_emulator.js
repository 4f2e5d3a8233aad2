// Serves the document store emulator on the loopback address at a port the system picks, and writes
// "127.0.0.1:<port>" to the address file once it listens.
// Usage: node store_emulator.js <node_modules> <address file> [port] [queries file]
// A port other than 0: that one, so that a stopped emulator can come back where its clients look for
// it. A queries file: every structured query it is asked (runs, aggregations and listeners' targets)
// is appended to it, one JSON line each.
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const [modules, addressFile, port = '0', queriesFile] = process.argv.slice(2);
const serverEntry = require.resolve(path.join(path.resolve(modules), '@firestore-emulator/server'));
const { FirestoreServer } = require(serverEntry);
const { ServerCredentials } = createRequire(serverEntry)('@grpc/grpc-js');

const emulator = new FirestoreServer();
if (queriesFile)
  recordQueries(emulator.server, queriesFile);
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

// Wraps the service's handlers so that each structured query is written down before it is served.
function recordQueries(server, file) {
  const plain = (message) => (message && typeof message.toObject === 'function' ? message.toObject() : message);
  const note = (kind, parent, query) => {
    if (query)
      fs.appendFileSync(file, JSON.stringify({ kind, parent, query }) + '\n');
  };
  const wrap = (method, record) => {
    const handler = server.handlers.get(`/google.firestore.v1.Firestore/${method}`);
    const serve = handler.func;
    handler.func = (call, ...rest) => {
      record(call);
      return serve.call(server, call, ...rest);
    };
  };
  wrap('RunQuery', (call) => {
    const request = plain(call.request);
    note('query', request.parent, request.structured_query);
  });
  wrap('RunAggregationQuery', (call) => {
    const request = plain(call.request);
    const aggregation = request.structured_aggregation_query || {};
    note('aggregation', request.parent, aggregation.structured_query);
  });
  wrap('Listen', (call) => {
    call.on('data', (message) => {
      const target = (plain(message) || {}).add_target;
      if (target && target.query)
        note('listen', target.query.parent, target.query.structured_query);
    });
  });
}
