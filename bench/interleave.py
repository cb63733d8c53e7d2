#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Wall-clock times of commands that are run in turn, round after round, so that every
command meets the same state of the machine; one round is run first and not counted.

    interleave.py ROUNDS INPUT OUTPUT -- [<FILE] [NAME=VALUE...] COMMAND... [-- ...]

Each command reads INPUT, or FILE where it begins with <FILE, and writes OUTPUT (truncated
before each run, outside the time); standard error is dropped.  Prints one line per command: the median, the minimum and the
maximum time in seconds."""
import os
import statistics
import sys
import time


def split_commands(words):
    commands, current = [], None
    for w in words:
        if w == "--":
            current = []
            commands.append(current)
        else:
            current.append(w)
    return commands


def prepared(words, input_path):
    if words and words[0].startswith("<"):
        input_path, words = words[0][1:], words[1:]
    env = dict(os.environ)
    while words and "=" in words[0] and not words[0].startswith("/"):
        name, value = words[0].split("=", 1)
        env[name] = value
        words = words[1:]
    return words, env, input_path


def one_run(argv, env, input_path, output_path, devnull):
    with open(input_path, "rb") as i, open(output_path, "wb") as o:
        actions = [
            (os.POSIX_SPAWN_DUP2, i.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, o.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, devnull, 2),
        ]
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        os.waitpid(pid, 0)
        return (time.perf_counter_ns() - start) / 1e9


def main():
    rounds, input_path, output_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    commands = [prepared(c, input_path) for c in split_commands(sys.argv[4:])]
    devnull = os.open(os.devnull, os.O_WRONLY)
    times = [[] for _ in commands]
    for r in range(rounds + 1):
        for k, (argv, env, command_input) in enumerate(commands):
            t = one_run(argv, env, command_input, output_path, devnull)
            if r > 0:
                times[k].append(t)
    for t in times:
        print("%.6f %.6f %.6f" % (statistics.median(t), min(t), max(t)))


main()
