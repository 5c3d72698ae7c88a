#!/usr/bin/env python3
"""A misbehaving-on-demand update server for the updater's tests.

Listens on 127.0.0.1 only, on five ports chosen by the system (or "main" on the loopback
address and port given with --main-address and --main-port): "main" and "mirror" speak
TLS with the host's certificate, "wrong" with a certificate for another name, "plain" is
HTTP without TLS on what the client believes is its TLS port, and "proxy" is an HTTP
proxy that tunnels CONNECT requests to 127.0.0.1 ports only. Prints
"PORTS <main> <mirror> <wrong> <plain> <proxy>" once and serves until it has lived
--lifetime seconds or answered --max-requests requests, then exits by itself.

What each path answers is read from <dir>/routes.json at every request, so a test can
change it between requests:

  {"/updates.json": {"status": 200, "headers": [["Set-Cookie", "a=b"]],
                     "body_file": "feed.json", "mode": "length" | "chunked" | "close",
                     "announce": 123, "send": 10, "stall": 2.0, "stall_after": 0}}

"announce" replaces the Content-Length value, "send" cuts the body after that many bytes,
"stall" sleeps that long after "stall_after" body bytes (default: right after the head).
Every request is appended to <dir>/log-<listener>.jsonl with its path and headers.
"""

import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()
COUNT = [0]


def make_handler(name, directory, max_requests):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with LOCK:
                COUNT[0] += 1
                if COUNT[0] > max_requests:
                    os._exit(0)
                with open(os.path.join(directory, "log-%s.jsonl" % name), "a") as log:
                    log.write(json.dumps({"path": self.path, "headers": dict(self.headers.items())}) + "\n")
            try:
                with open(os.path.join(directory, "routes.json")) as f:
                    routes = json.load(f)
            except (OSError, ValueError):
                routes = {}
            route = routes.get(self.path)
            if route is None:
                route = {"status": 404, "body": "not here"}
            self.answer(route)

        def answer(self, route):
            if "body_file" in route:
                with open(os.path.join(directory, route["body_file"]), "rb") as f:
                    body = f.read()
            else:
                body = route.get("body", "").encode()
            mode = route.get("mode", "length")
            status = route.get("status", 200)
            self.send_response_only(status)
            for key, value in route.get("headers", []):
                self.send_header(key, value)
            if mode == "length":
                self.send_header("Content-Length", str(route.get("announce", len(body))))
            elif mode == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            body = body[: route.get("send", len(body))]
            stall = route.get("stall", 0)
            stall_after = route.get("stall_after", 0)
            try:
                self.write_body(body[:stall_after], mode)
                if stall:
                    time.sleep(stall)
                self.write_body(body[stall_after:], mode)
                if mode == "chunked":
                    self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            if mode != "length" or "send" in route or "announce" in route:
                self.close_connection = True

        def write_body(self, data, mode):
            if not data:
                return
            if mode == "chunked":
                # Small chunks, so that a client's byte limit is crossed inside the body.
                for at in range(0, len(data), 4096):
                    piece = data[at : at + 4096]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                self.wfile.write(data)

    return Handler


def listen(name, directory, max_requests, context, address=("127.0.0.1", 0)):
    server = ThreadingHTTPServer(address, make_handler(name, directory, max_requests))
    server.daemon_threads = True
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def tunnel(client, directory):
    with client:
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 8192:
            data = client.recv(4096)
            if not data:
                return
            head += data
        request = head.split(b"\r\n", 1)[0].decode("latin-1").split()
        with LOCK:
            with open(os.path.join(directory, "log-proxy.jsonl"), "a") as log:
                log.write(json.dumps({"path": " ".join(request), "headers": {}}) + "\n")
        if len(request) != 3 or request[0] != "CONNECT" or not request[1].startswith("127.0.0.1:"):
            client.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
            return
        upstream = socket.create_connection(("127.0.0.1", int(request[1].split(":")[1])))
        with upstream:
            client.sendall(b"HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n")
            back = threading.Thread(target=pipe, args=(upstream, client), daemon=True)
            back.start()
            pipe(client, upstream)
            back.join()


def listen_proxy(directory):
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(16)

    def serve():
        while True:
            client, _ = server.accept()
            threading.Thread(target=tunnel, args=(client, directory), daemon=True).start()

    threading.Thread(target=serve, daemon=True).start()
    return server.getsockname()[1]


def tls(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--wrong-cert", required=True)
    parser.add_argument("--wrong-key", required=True)
    parser.add_argument("--lifetime", type=float, default=60)
    parser.add_argument("--max-requests", type=int, default=500)
    parser.add_argument("--main-address", default="127.0.0.1")
    parser.add_argument("--main-port", type=int, default=0)
    args = parser.parse_args()
    ports = [
        listen("main", args.dir, args.max_requests, tls(args.cert, args.key), (args.main_address, args.main_port)),
        listen("mirror", args.dir, args.max_requests, tls(args.cert, args.key)),
        listen("wrong", args.dir, args.max_requests, tls(args.wrong_cert, args.wrong_key)),
        listen("plain", args.dir, args.max_requests, None),
        listen_proxy(args.dir),
    ]
    print("PORTS %d %d %d %d %d" % tuple(ports), flush=True)
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()
