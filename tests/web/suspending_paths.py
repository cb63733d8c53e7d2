# SPDX-License-Identifier: MIT
"""Every function of a program's module that can be on the stack when a read waits is
instrumented for suspending.

A read that waits (web_read_line, web_read_byte) unwinds the whole stack of the run and
later rewinds it; the module's link names the functions to instrument for that, and a
frame left out of the list corrupts the run at a wait with that frame on the stack, which
a test of the runs meets only where its input leads there. This check reads the module
as it was built, whatever input it will be given:

- the functions that can reach a read: those that call one, or call a function that can,
  directly or through a function pointer, where a call through a pointer may reach every
  function of the module's table of its type (the compiler's call_indirect);
- the functions instrumented: those that look at the suspension's state (the global that
  asyncify_start_unwind sets).

It fails naming every function that can reach a read and is not instrumented, and lists,
as a note, the instrumented functions that reach none (harmless, but worth removing from
the list).

    python3 suspending_paths.py --reads web_read_line,web_read_byte [--print] MODULE.js...

with --print it lists the functions that can reach a read, module by module.

Each MODULE.js is a module of one file (the WebAssembly inside, in base64) with the
module's symbol map beside it, MODULE.js.symbols (the link's --emit-symbol-map), which
names its functions by index. The text of the WebAssembly is that of binaryen's wasm-dis.
"""

import argparse
import base64
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

FUNC = re.compile(r"^ \(func \$(\d+)((?: \(param [^)]*\))*)((?: \(result [^)]*\))*)")
IMPORT = re.compile(r"^ \(import \"[^\"]*\" \"[^\"]*\" \(func \$fimport\$(\d+)")
TYPE = re.compile(r"^ \(type \$(\S+) \(func((?: \(param [^)]*\))*)((?: \(result [^)]*\))*)\)\)")
CALL = re.compile(r"\(call \$(fimport\$)?(\d+)\b")
CALL_INDIRECT = re.compile(r"\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)")
GLOBAL_GET = re.compile(r"\(global\.get \$(\S+)\)")
STATE_SET = re.compile(r"\(global\.set \$(\S+)\s*\(i32\.const 1\)")


def value_types(params, results):
    """The value types of a function's parameters and results, without their names."""
    def types(text, word):
        found = []
        for group in re.findall(r"\(%s ([^)]*)\)" % word, text):
            found += [t for t in group.split() if not t.startswith("$")]
        return tuple(found)
    return types(params, "param"), types(results, "result")


def wasm_of(module):
    """The WebAssembly inside a module of one file."""
    text = module.read_text()
    found = re.search(r"base64,([A-Za-z0-9+/=]+)", text)
    if not found:
        sys.exit("%s holds no WebAssembly in base64" % module)
    return base64.b64decode(found.group(1))


def symbols_of(module):
    """Function names by index (imports first), from the symbol map beside the module."""
    path = Path(str(module) + ".symbols")
    if not path.exists():
        sys.exit("%s: no symbol map (the link's --emit-symbol-map)" % path)
    names = {}
    for line in path.read_text().splitlines():
        index, _, name = line.partition(":")
        names[int(index)] = name
    return names


def demangled(name):
    """A name of the symbol map as a reader writes it (wasm-dis escapes bytes as \\xx)."""
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def read_module(wat):
    """Functions of the text of a module: for each index (imports first) its signature, the
    functions it calls directly, the types it calls through a pointer and the globals it
    reads; the signatures of the named types, the table's functions, the imports' count."""
    types, table, funcs = {}, [], {}
    imports = 0
    current = None
    for line in wat.splitlines():
        if line.startswith(" (") and not line.startswith("  "):
            current = None
            if m := IMPORT.match(line):
                imports += 1
            elif m := TYPE.match(line):
                types[m.group(1)] = value_types(m.group(2), m.group(3))
            elif line.startswith(" (elem "):
                # (elem (i32.const OFFSET) $F $G ...): the functions after the offset.
                table += re.findall(r"\$(fimport\$)?(\d+)", line.split(")", 1)[1])
            elif m := FUNC.match(line):
                current = {"signature": value_types(m.group(2), m.group(3)), "calls": set(),
                           "indirect": set(), "globals": set()}
                funcs[int(m.group(1))] = current
            continue
        if current is None:
            continue
        for outer, index in CALL.findall(line):
            current["calls"].add(int(index) + (0 if outer else imports))
        current["indirect"].update(CALL_INDIRECT.findall(line))
        current["globals"].update(GLOBAL_GET.findall(line))
    # Defined functions are numbered after the imports.
    funcs = {index + imports: f for index, f in funcs.items()}
    table = [int(index) + (0 if outer else imports) for outer, index in table]
    return funcs, types, table, imports


def check(module, reads, wasm_dis):
    """The functions of the module that can reach a read, by name, and the faults and notes
    of the check."""
    names = symbols_of(module)
    with tempfile.TemporaryDirectory() as scratch:
        binary = Path(scratch) / "module.wasm"
        binary.write_bytes(wasm_of(module))
        wat = subprocess.run([wasm_dis, str(binary)], check=True, capture_output=True,
                             text=True).stdout
    funcs, types, table, imports = read_module(wat)
    by_name = {demangled(n): i for i, n in names.items()}
    # The reads that this program imports; every program reads its answers.
    reads = [r for r in reads if r in by_name and by_name[r] < imports]
    if not reads:
        return [], ["imports none of the reads"], []

    # The state of the suspension: the global that asyncify_start_unwind sets to 1.
    start = by_name.get("asyncify_start_unwind")
    if start is None:
        return [], ["is not instrumented for suspending at all"], []
    body = re.search(r"^ \(func \$%d\b.*?(?=^ \()" % (start - imports), wat, re.M | re.S)
    state = STATE_SET.search(body.group(0)).group(1)
    helpers = {i for i, n in names.items() if n.startswith("asyncify_")}
    instrumented = {i for i, f in funcs.items() if state in f["globals"] and i not in helpers}

    # The functions of the table by signature: a call through a pointer of a type may
    # reach each of them.
    by_signature = {}
    for target in table:
        if target in funcs:
            by_signature.setdefault(funcs[target]["signature"], set()).add(target)

    # The functions that can reach a read, found from the reads back to their callers.
    reaching = {by_name[r] for r in reads}
    changed = True
    while changed:
        changed = False
        for i, f in funcs.items():
            if i in reaching:
                continue
            through_pointer = any(by_signature.get(types.get(t), set()) & reaching
                                  for t in f["indirect"])
            if f["calls"] & reaching or through_pointer:
                reaching.add(i)
                changed = True
    reaching -= {by_name[r] for r in reads}

    def named(indices):
        return sorted(demangled(names.get(i, "function %d" % i)) for i in indices)
    faults = ["%s can reach a read and is not instrumented" % n
              for n in named(reaching - instrumented)]
    # main reads its answers: a module read wrongly would find no way to a read at all.
    if by_name.get("main") not in reaching:
        faults.append("main reaches no read: the module was not read as it is")
    notes = ["%s is instrumented and reaches no read" % n
             for n in named(instrumented - reaching)]
    return named(reaching), faults, notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--reads", required=True, help="the imports that wait, by name")
    parser.add_argument("--wasm-dis", default="wasm-dis")
    parser.add_argument("--print", action="store_true",
                        help="print the functions that can reach a read, for the link's list")
    parser.add_argument("modules", nargs="+", type=Path)
    args = parser.parse_args()
    wasm_dis = shutil.which(args.wasm_dis) or sys.exit("no %s (binaryen)" % args.wasm_dis)
    failed = 0
    for module in args.modules:
        reaching, faults, notes = check(module, args.reads.split(","), wasm_dis)
        for line in reaching if args.print else []:
            print("%s: reaches a read: %s" % (module.name, line))
        for line in notes:
            print("%s: note: %s" % (module.name, line))
        for line in faults:
            print("%s: FAIL: %s" % (module.name, line))
        failed += bool(faults)
        print("%s: %s" % (module.name, "failed" if faults else
                          "every function on the way to a read is instrumented"))
    print("%d passed, %d failed" % (len(args.modules) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
