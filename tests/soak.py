#!/usr/bin/env python3
"""Soak run: long generated scripts of commands whose effect is known (inserts, deletes of present
and absent IDs, over-long IDs, words where a number belongs, quit questions answered 0,
listings), fed to the roster, its output read as it comes.

Each run must end with status 0 (not by a signal), write nothing on standard error, write
exactly as many echo lines, refusals, over-long-ID messages, quit questions and menus as the
script asks for, and end with exactly the listing of the students the script leaves. Both
lengths end with the same roster size, so the longer run's peak memory must stay within 1.25
times the shorter one's (plus 1 MiB): memory follows the roster, not the length of the run.

The over-long IDs, and the message they must get, follow the ID limit the build wrote beside
the roster in roster_limits.json, so that the soak holds the roster to its own limit.

usage: tests/soak.py ROSTER [--commands N] [--roster-size N]
Runs N / 4 commands and then N commands.
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile

MENU = b"Menu:\n1 - Insert student\n2 - Delete student\n3 - List students\n4 - Exit\n"
MENU_END = b"4 - Exit\n"


def id_limit(roster):
    """The ID limit of the roster's build, from the roster_limits.json beside the program."""
    path = os.path.join(os.path.dirname(roster), "roster_limits.json")
    if not os.path.exists(path):
        sys.exit(f"soak failed: {path} is missing: the build writes the ID limit there, beside "
                 "the roster")
    with open(path) as f:
        return json.load(f)["id_limit"]


def counted(limit):
    """The texts counted in the output, by name, for a roster whose IDs are at most limit bytes."""
    return {
        "echo_lines": b"You entered: ",
        "refusals": b"Please enter a number.\n",
        "over_long_ids": f"ID too long: at most {limit} bytes\n".encode(),
        "quit_questions": b"Quit? (1/0):\n",
        "menus": MENU,
    }


def script(commands, roster_size, seed, limit):
    """About `commands` commands ending with `roster_size` students, a listing and choice 4,
    its over-long IDs longer than limit bytes; with what the roster must write for them."""
    rng = random.Random(seed)
    present = []  # in insertion order, as the listing shows them
    serial = 0
    counts = dict.fromkeys(counted(limit), 0)
    out = []

    def command(text, **effects):
        out.append(text)
        for name, times in effects.items():
            counts[name] += times

    for _ in range(commands):
        kind = rng.random()
        if kind < 0.40 and len(present) < roster_size:
            serial += 1
            present.append(f"S{serial}")
            command(f"1 {present[-1]}\n", echo_lines=1, menus=1)
        elif kind < 0.60 and present:
            gone = present.pop(rng.randrange(len(present)))
            command(f"2 {gone}\n", echo_lines=1, menus=1)
        elif kind < 0.68:
            command(f"2 absent{rng.randrange(1000)}\n", echo_lines=1, menus=1)
        elif kind < 0.72:
            command(f"{rng.choice('12')} {'L' * rng.randrange(limit + 1, 2 * (limit + 1))}\n",
                    over_long_ids=1, menus=1)
        elif kind < 0.80:
            command(rng.choice(["x\n", "-\n", "ID\n", "abc\n"]), refusals=1, menus=1)
        elif kind < 0.88:
            command(f"{rng.choice([0, 5, 9, -3, 4294967296])}\n0\n", quit_questions=1, menus=1)
        elif kind < 0.90:
            command("7 no 0\n", quit_questions=2, refusals=1, menus=1)
        elif kind < 0.9002:
            command("3\n", menus=1)
        else:
            serial += 1
            command(f"1 S{serial}\n2 S{serial}\n", echo_lines=2, menus=2)
    while len(present) < roster_size:
        serial += 1
        present.append(f"S{serial}")
        command(f"1 {present[-1]}\n", echo_lines=1, menus=1)
    command("3\n4\n", menus=2)
    return "".join(out), counts, present


def run(roster, path, tail_size, texts):
    """Runs the roster on the script at path, counting each of texts (name -> bytes) in what it
    writes as it comes.

    Returns (status, peak memory in KiB, what it wrote on standard error, counts, the output's
    last tail_size bytes); the status is the exit status, or minus the signal that killed it.
    GNU time starts the roster and waits for it, so that the peak is the roster's own (a process
    started from this one would count this one's memory in its peak) and is known also when a
    signal killed it; its report says which signal, where its exit status alone cannot."""
    counts = dict.fromkeys(texts, 0)
    tail = b""
    with tempfile.NamedTemporaryFile(mode="r") as timing, tempfile.TemporaryFile() as errors, \
            open(path, "rb") as stdin:
        roster_run = subprocess.Popen(["/usr/bin/time", "-o", timing.name, "-f", "%x %M", roster],
                                      stdin=stdin, stdout=subprocess.PIPE, stderr=errors)
        carried = b""
        while chunk := roster_run.stdout.read(1 << 20):
            # Counted up to the end of the last whole menu: no counted text spans the end of one.
            chunk = carried + chunk
            cut = chunk.rfind(MENU_END)
            if cut < 0:
                carried = chunk
                continue
            cut += len(MENU_END)
            lines, carried = chunk[:cut], chunk[cut:]
            for name, text in texts.items():
                counts[name] += lines.count(text)
            tail = (tail + lines)[-tail_size:]
        timed = roster_run.wait()
        tail = (tail + carried)[-tail_size:]
        report = timing.read().strip().splitlines()
        errors.seek(0)
        said = errors.read().decode(errors="replace")
    status, peak = (int(field) for field in report[-1].split())
    for line in report[:-1]:
        if line.startswith("Command terminated by signal "):
            status = -int(line.split()[-1])
    # GNU time ends with the roster's status, or 128 + the signal that killed it.
    if timed != (128 - status if status < 0 else status):
        sys.exit(f"soak failed: GNU time ended with {timed}, its report says {report}")
    return status, peak, said, counts, tail


def final_listing(tail):
    """The listing the output ends with: between its last two menus."""
    if not tail.endswith(MENU):
        return None
    return tail[: -len(MENU)].rsplit(MENU, 1)[-1].decode().splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster")
    parser.add_argument("--commands", type=int, default=10_000_000)
    parser.add_argument("--roster-size", type=int, default=1000)
    args = parser.parse_args()
    limit = id_limit(args.roster)
    texts = counted(limit)

    peaks = {}
    failures = []
    with tempfile.TemporaryDirectory(prefix="roster-soak-") as work:
        for commands in (args.commands // 4, args.commands):
            text, expected, present = script(commands, args.roster_size, commands, limit)
            path = os.path.join(work, "script")
            with open(path, "w") as f:
                f.write(text)
            tail_size = len(MENU) * 3 + sum(len(s) + 1 for s in present)
            status, peak, said, counts, tail = run(args.roster, path, tail_size, texts)
            listing = final_listing(tail)
            print(f"{commands:,} commands ({len(text) / 1e6:.0f} MB): status {status}, "
                  f"peak memory {peak:,} KiB, " +
                  ", ".join(f"{counts[name]:,} {name.replace('_', ' ')}" for name in texts) +
                  f", final roster {len(listing) if listing is not None else 'missing'}")
            if status < 0:
                failures.append(f"the roster was killed by {signal.Signals(-status).name}")
            elif status != 0:
                failures.append(f"the roster ended with status {status}")
            if said:
                failures.append(f"the roster wrote on standard error: {said.strip()}")
            for name in texts:
                if counts[name] != expected[name]:
                    failures.append(f"{counts[name]:,} {name.replace('_', ' ')}, not {expected[name]:,}")
            if listing != present:
                failures.append("the final listing is not the roster the script leaves")
            peaks[commands] = peak
    short, long = peaks[args.commands // 4], peaks[args.commands]
    if long > short * 1.25 + 1024:
        failures.append(f"peak memory grew with the script's length: {short} KiB -> {long} KiB")
    if failures:
        sys.exit("soak failed:\n  " + "\n  ".join(failures))
    print("every count and the final listing as the script asks; peak memory stays with the "
          "roster's size, not the script's length")


if __name__ == "__main__":
    main()
