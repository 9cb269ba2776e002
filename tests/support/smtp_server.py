#!/usr/bin/python3
"""A loopback SMTP server with implicit TLS and a LOGIN check, for the mail tests.

Usage: smtp_server.py DIR USER PASSWORD
Writes DIR/server.pem (its own certificate, to trust as a CA) and DIR/journal.jsonl (one line per
login and per message), prints "listening PORT" and serves until stdin closes or it is killed.
Recipients whose local part starts with "refuse" get a 550.
"""
import json
import socket
import ssl
import subprocess
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
cert = folder + "/server.pem"
key = folder + "/server.key"
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                "-keyout", key, "-out", cert], check=True, capture_output=True)
lock = threading.Lock()


def journal(entry):
    with lock, open(folder + "/journal.jsonl", "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    journal({"event": "auth", "mechanism": mechanism, "ok": ok})
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0].startswith("refuse"):
            journal({"event": "refused", "address": address})
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        journal({"event": "message", "from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                 "data": envelope.original_content.decode("utf-8", "replace")})
        return "250 Message accepted"


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
controller = Controller(Handler(), hostname="127.0.0.1", port=port, ssl_context=context,
                        authenticator=authenticator, auth_required=True, auth_require_tls=False)
controller.start()
print("listening", port, flush=True)
sys.stdin.read()
controller.stop()
