#!/usr/bin/env python3
"""The trial of two computers on one PostgreSQL server, one of them behind a loopback relay whose
link is cut and brought back: for each case the stored stock, the movements and what each
computer's screens show.

  dos_computadoras.py BUILD_DIR OUT_FILE     (QUARNEL_TEST_PG_* of a running server)

BUILD_DIR holds quarnel_computadora and quarnel_relay. A and C reach the server straight; B
through the relay. C only seeds the company and reads the server."""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

BUILD, OUT = sys.argv[1], sys.argv[2]
PG_PORT = os.environ["QUARNEL_TEST_PG_PORT"]
RELAY_PORT = str(41000 + random.randrange(9000))
RELAY_BIN = os.environ.get("QUARNEL_RELAY", os.path.join(BUILD, "quarnel_relay"))


class Computer:
    def __init__(self, name, company, port, copy):
        args = [os.path.join(BUILD, "quarnel_computadora"), name, company, port] + ([copy] if copy else [])
        self.name = name
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def answer(self):
        while True:
            line = self.p.stdout.readline()
            if not line:
                return "(no answer)"
            if line.startswith("> "):
                return line[2:].rstrip("\n")

    def do(self, line):
        self.send(line)
        return self.answer()

    def close(self):
        try:
            self.do("fin")
        except Exception:
            pass
        self.p.wait(timeout=30)


relay = subprocess.Popen([RELAY_BIN, RELAY_PORT, PG_PORT], stdout=subprocess.DEVNULL)
time.sleep(0.3)
out = open(OUT, "w")


def log(line=""):
    print(line)
    out.write(line + "\n")
    out.flush()


def cut():
    relay.send_signal(signal.SIGUSR1)
    time.sleep(0.3)


def resume():
    relay.send_signal(signal.SIGUSR2)
    time.sleep(0.3)


def case(title, seed, steps):
    company = "trial" + "".join(random.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(10))
    tmp = tempfile.mkdtemp(prefix="quarnel-trial-")
    c = Computer("C", company, PG_PORT, None)
    c.do("semilla AB0001 %s" % seed)
    a = Computer("A", company, PG_PORT, os.path.join(tmp, "a.sqlite"))
    b = Computer("B", company, RELAY_PORT, os.path.join(tmp, "b.sqlite"))
    a.do("carga")
    b.do("carga")
    a.do("entrar ana 1")
    b.do("entrar luis 2")
    log("### " + title)
    log("first: " + c.do("servidor"))
    who = {"A": a, "B": b, "C": c}
    for step in steps:
        if step == "cut B":
            cut()
            log("- B's link cut")
        elif step == "resume B":
            resume()
            log("- B's link back")
        elif step.startswith("sleep "):
            time.sleep(float(step.split()[1]) / 1000.0)
        elif step.startswith("both "):
            # Two lines pressed on the two computers, the given milliseconds apart.
            _, gap, rest = step.split(" ", 2)
            first, second = rest.split(" | ")
            x, lx = first.split(":", 1)
            y, ly = second.split(":", 1)
            who[x].send(lx)
            time.sleep(int(gap) / 1000.0)
            who[y].send(ly)
            log("- %s: %s -> %s" % (x, lx, who[x].answer()))
            log("- %s (%s ms later): %s -> %s" % (y, gap, ly, who[y].answer()))
        else:
            x, line = step.split(":", 1)
            log("- %s: %s -> %s" % (x, line, who[x].do(line)))
    a.do("calma")
    b.do("calma")
    a.do("espera 1500")
    b.do("espera 1500")
    log("stored: " + c.do("servidor"))
    log(a.do("pantalla"))
    log(b.do("pantalla"))
    log()
    for x in (a, b, c):
        x.close()


log("Trial of two computers (A straight to the server, B through a loopback relay), PostgreSQL on 127.0.0.1:%s" % PG_PORT)
log()
case("B offline stocks in 5 lb, A online stocks in 7 lb, B's link returns", 136,
     ["cut B", "B:entrada AB0001 5", "A:entrada AB0001 7", "A:espera 500", "C:servidor", "resume B", "B:calma"])
for gap in (4, 4, 4, 0):
    case("Two stock-ins of 10 lb on one material, %d ms apart, both online" % gap, 100,
         ["both %d A:entrada AB0001 10 | B:entrada AB0001 10" % gap])
case("A changes the location during B's outage, B saves a note later", 100,
     ["cut B", "A:ubicacion AB0001 R-9", "A:espera 500", "B:nota AB0001 dry 4 h", "resume B", "B:calma"])
case("Two edits saved at once (A the location, B the note), both online", 100,
     ["both 4 A:ubicacion AB0001 R-2 | B:nota AB0001 check lot"])
case("A deletes the material while B is offline; B transfers 10 lb from it; B's link returns", 225,
     ["cut B", "A:borrar AB0001", "A:espera 1000", "B:salida AB0001 10", "resume B", "B:calma"])
for gap in (4, 0):
    case("Both online: a delete on A and a stock out on B pressed back to back, %d ms apart" % gap, 100,
         ["both %d A:borrar AB0001 | B:salida AB0001 10" % gap, "A:espera 1500"])
case("A changes the code to AB0002 while B, offline, stocks in 110 lb under the old code", 100,
     ["cut B", "A:codigo AB0001 AB0002", "A:espera 1000", "B:entrada AB0001 110", "resume B", "B:calma"])
case("ana, signed in on A, is demoted to Viewer on B; then she stocks in 5 lb on A", 100,
     ["B:rol ana Viewer", "A:espera 1500", "A:entrada AB0001 5"])
relay.terminate()
relay.wait()
