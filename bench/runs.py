"""What the benchmark scripts share: running a Google Benchmark binary for the medians of its
interleaved repetitions, the roster's batch scripts, timing a whole program from one file into
another, and the facts of a run and its blocks of figures in the documents."""
import collections
import datetime
import json
import os
import random
import re
import shlex
import string
import subprocess
import sys
import textwrap
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH_README = os.path.join(SOURCE, "bench", "README.md")


def benchmark_medians(binary, repetitions, benchmark_filter=None):
    """Runs binary with repetitions in random interleaving and returns its median rows, by run
    name. The benchmark's standard error is left alone, so that a wrong result it reports shows,
    and its failure fails the caller."""
    argv = [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
            "--benchmark_report_aggregates_only=true",
            "--benchmark_enable_random_interleaving=true"]
    if benchmark_filter is not None:
        argv.append(f"--benchmark_filter={benchmark_filter}")
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE, text=True).stdout
    return {row["run_name"]: row for row in json.loads(out)["benchmarks"]
            if row.get("aggregate_name") == "median"}


def paragraph(text):
    """text as a Markdown paragraph wrapped as the documents wrap theirs."""
    return textwrap.fill(text, width=96, break_long_words=False, break_on_hyphens=False)


def id_limit(build):
    """The roster's ID limit in bytes, from the roster_limits.json the build writes beside the
    roster program in build; ends the script if it is missing."""
    path = os.path.join(build, "roster_limits.json")
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: the build writes the roster's ID limit there")
    with open(path) as f:
        return json.load(f)["id_limit"]


ID_SEED = 21


def id_kinds(limit):
    """The kinds of ID the batch scripts insert, by name, each with the function that draws count
    IDs of it: distinct 8-byte decimal IDs, every one the same length, and IDs of letters and
    digits from 1 byte to limit, the longest the roster takes, with their lengths spread evenly,
    drawn from a fixed seed so that every run feeds the same bytes."""
    def uniform(count):
        return [f"{i:08d}" for i in range(count)]

    def random_length(count):
        draw = random.Random(ID_SEED)
        alphabet = string.ascii_letters + string.digits
        return ["".join(draw.choices(alphabet, k=draw.randint(1, limit))) for _ in range(count)]

    return {"uniform, 8 bytes": uniform, f"random length, 1–{limit} bytes": random_length}


def inserts_script(path, ids):
    """Writes to path a script inserting ids, a listing and choice 4."""
    with open(path, "w") as f:
        f.write("".join(f"1\n{i}\n" for i in ids))
        f.write("3\n4\n")


Run = collections.namedtuple("Run", "wall user system minor_faults")


def timed(argv, stdin_path, stdout_path):
    """Runs argv from stdin_path into a fresh stdout_path; returns its wall time, user and system
    CPU time in seconds and minor page faults, and ends the script if the program fails."""
    if os.path.exists(stdout_path):
        os.unlink(stdout_path)
    with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=stdin, stdout=stdout)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{argv[0]} ended with status {child.returncode}")
    return Run(elapsed, usage.ru_utime, usage.ru_stime, usage.ru_minflt)


def commit():
    """The commit the source is at, and whether it has uncommitted changes."""
    head = subprocess.check_output(["git", "-C", SOURCE, "rev-parse", "--short", "HEAD"],
                                   text=True).strip()
    changed = subprocess.check_output(["git", "-C", SOURCE, "status", "--porcelain",
                                       "--untracked-files=no"], text=True).strip()
    return head + (" with uncommitted changes" if changed else "")


def pinning():
    cores = sorted(os.sched_getaffinity(0))
    return (f"pinned to core {cores[0]}" if len(cores) == 1 else
            f"not pinned (on {len(cores)} cores)")


Start = collections.namedtuple("Start", "time commit load")


def start():
    """What the facts of a run take from its start: the time, the commit and the load average."""
    return Start(datetime.datetime.now(datetime.timezone.utc), commit(), os.getloadavg()[0])


def run_facts(begun, script):
    """A paragraph on a run of script begun at begun and ending now: when, at which commit, on
    which cores and under what load it ran, and the command that ran it."""
    ended = datetime.datetime.now(datetime.timezone.utc)
    command = shlex.join(["python3", script, *sys.argv[1:]])
    return (paragraph(f"Measured {begun.time:%Y-%m-%d}, {begun.time:%H:%M} to {ended:%H:%M} UTC, "
                      f"at commit {begun.commit}, {pinning()}, load average (1 minute) "
                      f"{begun.load:.1f} as the run began and {os.getloadavg()[0]:.1f} as it "
                      "ended, by")
            + f"\n\n    {command}")


def filled(path, blocks, script="figures.py"):
    """The text of path with each named block in place of what its markers hold,
    <!-- script: NAME --> and <!-- /script: NAME -->; ends the script if a marker is missing."""
    with open(path) as f:
        text = f.read()
    for name, block in blocks.items():
        pattern = re.compile(rf"(<!-- {re.escape(script)}: {name} -->\n).*?"
                             rf"(<!-- /{re.escape(script)}: {name} -->)", re.DOTALL)
        if not pattern.search(text):
            sys.exit(f"{path}: no block of figures named {name}")
        text = pattern.sub(lambda m: f"{m.group(1)}\n{block}\n\n{m.group(2)}", text)
    return text


def write_blocks(documents, script="figures.py"):
    """Puts into each document of documents, a path -> {name: block} dict, its blocks (filled),
    writing none unless every marker is found."""
    texts = {path: filled(path, blocks, script) for path, blocks in documents.items()}
    for path, text in texts.items():
        with open(path, "w") as f:
            f.write(text)
