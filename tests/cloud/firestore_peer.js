'use strict';
// A small HTTP side door for the tests into the document store emulator the functions write to (its
// gRPC port on 127.0.0.1 given): GET/PUT /documents/<path> reads or writes one document through the
// emulator's own gRPC API, as the project's owner, past the rules. Prints "grpc=<port> http=<port>"
// once it listens.
const http = require('http');
const peers = process.argv[2];
const fromPeers = (name) => require(require.resolve(name, { paths: [peers] }));
const { Firestore } = fromPeers('@google-cloud/firestore');
const grpcPort = Number(process.argv[4]);

{
  const db = new Firestore({ projectId: process.argv[3], host: '127.0.0.1', port: grpcPort, ssl: false,
    customHeaders: { Authorization: 'Bearer owner' } });
  const web = http.createServer((req, res) => {
    const docPath = decodeURIComponent(req.url.replace(/^\/documents\//, ''));
    const answer = (status, body) => {
      res.writeHead(status, { 'content-type': 'application/json' });
      res.end(JSON.stringify(body));
    };
    const fail = (e) => answer(500, { error: String(e) });
    if (req.method === 'GET') {
      db.doc(docPath).get().then((s) => answer(s.exists ? 200 : 404, s.exists ? s.data() : {}), fail);
      return;
    }
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      db.doc(docPath).set(JSON.parse(body)).then(() => answer(200, {}), fail);
    });
  });
  web.listen(0, '127.0.0.1', () => {
    console.log(`grpc=${grpcPort} http=${web.address().port}`);
  });
}
