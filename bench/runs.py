"""What the benchmark scripts share: running a Google Benchmark binary for the medians of its
interleaved repetitions, the roster's batch scripts, and timing a whole program from one file
into another."""
import collections
import json
import os
import random
import string
import subprocess
import sys
import textwrap
import time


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
