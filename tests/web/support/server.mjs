// A small HTTP server on loopback that records every request it answers.
import http from "node:http";

export async function startServer(handler) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://placeholder");
    const entry = { method: request.method, path: url.pathname, query: url.searchParams, headers: request.headers };
    requests.push(entry);
    handler(entry, response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = server.address().port;
  return {
    port,
    // Loopback under two names gives two distinct origins from one server.
    origin: `http://127.0.0.1:${port}`,
    otherOrigin: `http://localhost:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

export function send(response, status, type, body, headers = {}) {
  response.writeHead(status, { "content-type": type, ...headers });
  response.end(body);
}
