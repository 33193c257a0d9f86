"""A mail relay for the tests, on a loopback port: STARTTLS (or TLS from the start) with a certificate of
its own, a login with one user and password, and every accepted message stored whole.

Usage: smtp_relay.py FOLDER PORT USER PASSWORD [tls]
It writes FOLDER/cert.pem (the certificate to trust) once, prints "port N" when it listens, and stores each
accepted message as FOLDER/received/NNNN.eml with its envelope in NNNN.envelope. While FOLDER/refuse exists,
its text is the relay's answer to every message's data.
"""

import asyncio
import logging
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not os.path.exists(cert):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.received = os.path.join(folder, "received")
        os.makedirs(self.received, exist_ok=True)

    async def handle_DATA(self, server, session, envelope):
        refuse = os.path.join(self.folder, "refuse")
        if os.path.exists(refuse):
            with open(refuse) as f:
                return f.read().strip()
        number = len([n for n in os.listdir(self.received) if n.endswith(".eml")]) + 1
        base = os.path.join(self.received, "%04d" % number)
        with open(base + ".envelope", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


async def main():
    # aiosmtpd warns at every login of a name it is renaming; only errors matter here.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    folder, port, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    implicit_tls = len(sys.argv) > 5 and sys.argv[5] == "tls"
    context = certificate(folder)

    def authenticate(server, session, envelope, mechanism, data):
        ok = data.login == user.encode() and data.password == password.encode()
        return AuthResult(success=ok, handled=False)

    def protocol():
        if implicit_tls:
            return SMTP(Store(folder), authenticator=authenticate, auth_required=True,
                        auth_require_tls=False)
        return SMTP(Store(folder), tls_context=context, require_starttls=True,
                    authenticator=authenticate, auth_required=True)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(protocol, "127.0.0.1", port,
                                      ssl=context if implicit_tls else None)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
