#!/usr/bin/env python3
"""Kurslyn's instrument beside gpsd's own speed display, measured in one run.

One gpsd reads a receiver on a pseudo-terminal that this script feeds with RMC and
GGA sentences at 1 and then 10 fixes a second. Kurslyn's full-screen instrument and
xgpsspeed (Debian package gpsd-clients) both take their fixes from that gpsd, each
on an X server of its own (Xvfb), so neither draws for the other. Both first run a
minute at 1 fix a second, so what is measured is a night's run, not its start. Over
each case the script reads from /proc the share of one core each program took (utime +
stime, and the scheduler's nanoseconds), its resident memory, and the machine's load.
It also times Kurslyn's first paint under X, from exec to the painted window, beside
that of an empty Qt window (bench/bare_window.cpp), the floor of any Qt program there.

Prints figures; fails nothing but a missing tool.

  bench/peer_bench.py [--program build/kurslyn] [--bare build/bare_window] [--seconds 30]
                      [--starts 7] [--warm 60] [--size 1920x1080] [--large 3840x2160]
"""

import argparse
import datetime
import os
import pty
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import termios
import time
import tty

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")


def checksum(body):
    total = 0
    for ch in body.encode("ascii"):
        total ^= ch
    return "%02X" % total


def sentence(body):
    return ("$%s*%s\r\n" % (body, checksum(body))).encode("ascii")


# Fix n of a boat under way off Kiel: the speed and the course wander a little, the
# boat moves on at about 6 knots, and the time is now.
def fix_sentences(n, now):
    hhmmss = now.strftime("%H%M%S") + ".%02d" % (now.microsecond // 10000)
    ddmmyy = now.strftime("%d%m%y")
    minutes_north = 20.0 + n * 0.00003
    lat = "5420.%04d" % int((minutes_north - 20.0) * 10000)
    speed = "%d.%d" % (5 + n % 3, n % 10)
    course = "%d.0" % (88 + n % 5)
    rmc = "GPRMC,%s,A,%s,N,01008.5000,E,%s,%s,%s,,,A" % (hhmmss, lat, speed, course, ddmmyy)
    gga = "GPGGA,%s,%s,N,01008.5000,E,1,08,1.0,5.0,M,40.0,M,," % (hhmmss, lat)
    return sentence(rmc) + sentence(gga)


class Receiver:
    """A pseudo-terminal gpsd reads as its receiver; fixes are written to its master."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        attributes = termios.tcgetattr(self.slave)
        attributes[4] = attributes[5] = termios.B4800
        termios.tcsetattr(self.slave, termios.TCSANOW, attributes)
        self.path = os.ttyname(self.slave)
        self.serial = 0

    def feed(self, per_second, seconds):
        step = 1.0 / per_second
        next_at = time.monotonic()
        end = next_at + seconds
        while next_at < end:
            pause = next_at - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            self.serial += 1
            os.write(self.master, fix_sentences(self.serial, datetime.datetime.now(datetime.timezone.utc)))
            next_at += step


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display():
    for n in range(90, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise RuntimeError("no free X display number")


class Process:
    """A started program, stopped at the end; its figures read from /proc."""

    def __init__(self, argv, env=None, cwd=None, stdout=subprocess.DEVNULL):
        self.popen = subprocess.Popen(argv, env=env, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL,
                                      start_new_session=True)
        self.pid = self.popen.pid

    def stop(self):
        if self.popen.poll() is None:
            os.killpg(self.pid, signal.SIGTERM)
            try:
                self.popen.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.pid, signal.SIGKILL)
                self.popen.wait()

    def alive(self):
        return self.popen.poll() is None

    def cpu_ticks_seconds(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS

    def scheduled_seconds(self):
        total = 0
        for thread in os.listdir("/proc/%d/task" % self.pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.pid, thread)) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass  # a thread that ended while being read
        return total / 1e9

    def megabytes(self, key):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) / 1024
        return float("nan")


def machine_busy():
    """Busy and total clock ticks of all cores so far, from /proc/stat."""
    with open("/proc/stat") as f:
        values = [int(v) for v in f.readline().split()[1:]]
    idle = values[3] + values[4]
    return sum(values) - idle, sum(values)


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


class XServer:
    """An Xvfb of its own, waited for until it takes connections."""

    def __init__(self, size):
        self.number = free_display()
        self.display = ":%d" % self.number
        self.process = Process(["Xvfb", self.display, "-screen", "0", "%sx24" % size, "-nolisten", "tcp"])
        socket_path = "/tmp/.X11-unix/X%d" % self.number
        for _ in range(100):
            if os.path.exists(socket_path):
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb on %s did not start" % self.display)

    def stop(self):
        self.process.stop()


class ProgramFolder:
    """Kurslyn with the shipped settings (no stored port) and language file, its
    sound played into a file, in a folder of its own (a portable program)."""

    def __init__(self, built):
        self.dir = tempfile.mkdtemp(prefix="kurslyn-peer-")
        self.program = os.path.join(self.dir, "kurslyn")
        shutil.copy2(built, self.program)
        with open(os.path.join(SOURCE, "data", "Kurslyn.ini"), "rb") as f:
            settings = f.read().replace(b"NUMBER=USB0", b"NUMBER=")
        with open(os.path.join(self.dir, "Kurslyn.ini"), "wb") as f:
            f.write(settings)
        shutil.copy2(os.path.join(SOURCE, "data", "Kurslyn-languages.txt"), self.dir)
        os.makedirs(os.path.join(self.dir, "config", "alsa"))
        with open(os.path.join(self.dir, "config", "alsa", "asoundrc"), "w") as f:
            f.write('pcm.!default { type file slave.pcm "null" file "%s/out.wav" format "wav" }\n' % self.dir)

    def environment(self, display):
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", KURSLYN_MARK_FIRST_PAINT="1",
                   XDG_CONFIG_HOME=os.path.join(self.dir, "config"), XDG_RUNTIME_DIR=self.dir)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def wait_for_first_paint(process, started, seconds=10):
    """Milliseconds from the start to the marked first paint, or None."""
    seen = b""
    end = time.monotonic() + seconds
    fd = process.popen.stdout.fileno()
    while b"first paint" not in seen:
        import select
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        chunk = os.read(fd, 256)
        if not chunk:
            return None
        seen += chunk
    return (time.monotonic() - started) * 1000


def start_kurslyn(folder, display, arguments):
    started = time.monotonic()
    process = Process([folder.program] + arguments, env=folder.environment(display), cwd=folder.dir,
                      stdout=subprocess.PIPE)
    return process, wait_for_first_paint(process, started)


def measure_case(name, receiver, per_second, seconds, programs):
    receiver.feed(per_second, 5)  # settled: gpsd has the fix, the first frames are drawn
    before = [(p.cpu_ticks_seconds(), p.scheduled_seconds()) for _, p in programs]
    busy0, total0 = machine_busy()
    load0 = load_average()
    t0 = time.monotonic()
    receiver.feed(per_second, seconds)
    wall = time.monotonic() - t0
    busy1, total1 = machine_busy()
    machine = 100.0 * (busy1 - busy0) / max(1, total1 - total0) * os.cpu_count()
    print("%s (machine: %.1f %% of one core busy in all, load average %s then %s)"
          % (name, machine, load0, load_average()))
    for (label, p), (ticks0, sched0) in zip(programs, before):
        if not p.alive():
            print("  %-34s stopped during the case" % label)
            continue
        ticks = (p.cpu_ticks_seconds() - ticks0) / wall * 100
        sched = (p.scheduled_seconds() - sched0) / wall * 100
        print("  %-34s %7.2f %% %7.2f %% %8.1f MB %8.1f MB"
              % (label, ticks, sched, p.megabytes("VmRSS"), p.megabytes("VmHWM")))
    sys.stdout.flush()


def side_by_side(folder, size, seconds, rates, warm):
    receiver = Receiver()
    port = free_port()
    gpsd = Process(["gpsd", "-N", "-n", "-b", "-S", str(port), "-F",
                    os.path.join(folder.dir, "gpsd.sock"), receiver.path])
    ours, theirs = XServer(size), XServer(size)
    kurslyn = speed = None
    try:
        time.sleep(0.5)
        receiver.feed(1, 2)  # gpsd knows the receiver before the displays ask it
        kurslyn, _ = start_kurslyn(folder, ours.display, ["--port", "gpsd://127.0.0.1:%d" % port, "--instrument"])
        speed = Process(["xgpsspeed", "--speedunits", "knots", "127.0.0.1:%d" % port], env=dict(os.environ, DISPLAY=theirs.display))
        programs = [("kurslyn instrument " + size, kurslyn), ("  its X server", ours.process),
                    ("xgpsspeed (400x450 window)", speed), ("  its X server", theirs.process), ("gpsd", gpsd)]
        # A night's run, not its first minute: each display draws every figure of its clock
        # once before it is measured (Kurslyn keeps a picture of each glyph it has drawn).
        receiver.feed(1, warm)
        print("\n%-36s %9s %9s %11s %11s" % ("", "CPU ticks", "CPU sched", "VmRSS", "VmHWM"))
        for rate in rates:
            measure_case("%d fix%s a second, %.0f s" % (rate, "" if rate == 1 else "es", seconds),
                         receiver, rate, seconds, programs)
    finally:
        for p in (kurslyn, speed, gpsd):
            if p:
                p.stop()
        ours.stop()
        theirs.stop()
        os.close(receiver.master)
        os.close(receiver.slave)


def first_paints(folder, bare, size, starts):
    """Kurslyn's first paints beside those of an empty Qt window, starts taken in turn."""
    server = XServer(size)
    env = dict(os.environ, DISPLAY=server.display, QT_QPA_PLATFORM="xcb")
    programs = [("kurslyn", lambda: start_kurslyn(folder, server.display, []))]
    if bare:
        def start_bare():
            started = time.monotonic()
            process = Process([bare], env=env, stdout=subprocess.PIPE)
            return process, wait_for_first_paint(process, started)
        programs.append(("an empty Qt window (bare_window)", start_bare))
    try:
        times = {name: [] for name, _ in programs}
        for _ in range(starts):
            for name, start in programs:
                process, ms = start()
                process.stop()
                if ms is not None:
                    times[name].append(ms)
    finally:
        server.stop()
    for name, ms in times.items():
        if not ms:
            print("first paint under X, %s: never painted" % name)
            continue
        ms.sort()
        print("exec to the first painted window under X (%s), %s: median %.0f ms, fastest %.0f ms, slowest %.0f ms "
              "(%d starts)" % (size, name, statistics.median(ms), ms[0], ms[-1], len(ms)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(SOURCE, "build", "kurslyn"))
    parser.add_argument("--bare", help="the empty window to time beside it (default: bare_window beside the program)")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--starts", type=int, default=7)
    parser.add_argument("--warm", type=float, default=60,
                        help="seconds both displays run at 1 fix a second before the first case")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--large", default="3840x2160", help="a second screen size, at 1 fix a second ('' for none)")
    args = parser.parse_args()
    for tool in ("gpsd", "xgpsspeed", "Xvfb"):
        if not shutil.which(tool) and not os.path.exists("/usr/sbin/" + tool):
            sys.exit("%s is not installed (./setup.sh installs gpsd, gpsd-clients and xvfb)" % tool)
    os.environ["PATH"] += ":/usr/sbin"
    folder = ProgramFolder(args.program)
    try:
        print("CPU as a share of one core, from utime+stime ticks and from the scheduler; resident memory "
              "at the end and at its peak. %d cores." % os.cpu_count())
        bare = args.bare or os.path.join(os.path.dirname(os.path.abspath(args.program)), "bare_window")
        first_paints(folder, bare if os.access(bare, os.X_OK) else None, args.size, args.starts)
        side_by_side(folder, args.size, args.seconds, [1, 10], args.warm)
        if args.large:
            side_by_side(folder, args.large, args.seconds, [1], args.warm)
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
