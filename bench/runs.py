"""What the benchmark scripts share: running a Google Benchmark binary for the medians of its
interleaved repetitions, and timing a whole program from one file into another."""
import json
import os
import subprocess
import sys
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


def timed(argv, stdin_path, stdout_path):
    """Runs argv from stdin_path into a fresh stdout_path; returns the wall time in seconds and
    ends the script if the program fails."""
    if os.path.exists(stdout_path):
        os.unlink(stdout_path)
    with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        status = subprocess.call(argv, stdin=stdin, stdout=stdout)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv[0]} ended with status {status}")
    return elapsed
