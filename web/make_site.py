# SPDX-License-Identifier: MIT
"""Builds the folder of static files of the web pages: an index, a page per program with
its terminal, the programs' modules, their manual pages in HTML, the terminal emulator
(and, where web/pictures/ exists, the pictures and their chart library), an icon, and a
page with the licences of the suite and of the packages it carries.

    python3 web/make_site.py BUILD_DIR SITE_DIR VERSION PROGRAM...

BUILD_DIR is the web build (PROGRAM/PROGRAM.js in it, and the manual pages as installed,
man/PROGRAM.1); VERSION is the suite's, shown at the foot of every page.  The npm packages
come from node_modules/ beside this folder (npm ci).
"""

import html
import pathlib
import shutil
import subprocess
import sys

WEB = pathlib.Path(__file__).resolve().parent
SOURCE = WEB.parent
FROM_PACKAGES = {
    "@xterm/xterm/lib/xterm.js": "xterm.js",
    "@xterm/xterm/css/xterm.css": "xterm.css",
}
CHART_PACKAGES = {
    "uplot/dist/uPlot.iife.min.js": "uPlot.iife.min.js",
    "uplot/dist/uPlot.min.css": "uPlot.min.css",
}
# The scripts of a program's page, in the order it loads them: the program's module comes
# after them, and page.js, which joins them, last.
PAGE_SCRIPTS = ["terminal.js", "screen_text.js", "link.js", "worker.js", "run.js", "screen.js", "controls.js",
                "embed.js", "present.js", "slides.js", "compare.js", "compare_panel.js"]
PAGE_FILES = PAGE_SCRIPTS + ["page.js", "site.css", "favicon.svg"]

# What the pages may load: their own files.  A program's page runs its module's
# WebAssembly, which the module holds as a data: address that it reads with fetch, on the
# page and in the run's worker, which the page starts from a blob: address of its own
# making (see run.js); the terminal emulator adds style elements of its own; a picture
# saved as PNG is its SVG drawn from a blob: address of the page's making, with what the SVG
# holds as a data: image (xornet's map), see slides.js.  The other pages are text alone.
PROGRAM_POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src blob:; "
                  "style-src 'self'; style-src-elem 'self' 'unsafe-inline'; img-src 'self' blob: data:; "
                  "connect-src data:; base-uri 'none'; form-action 'none'")

# A program's module as the pages load it: inside the function neuroModule, which gives the
# module's factory, NeuroProgram.  The page makes its own instance with it, and starts the
# run's worker from its text (Function.prototype.toString gives a function's source as
# written), since a page opened from disk may not start a worker from a file.
MODULE_HEAD = ("// SPDX-License-Identifier: MIT\n"
               "// The program's WebAssembly module, as neuroModule() gives it.\n"
               "function neuroModule() {\n")
MODULE_TAIL = "\nreturn NeuroProgram;\n}\n"
TEXT_POLICY = "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'"


def head(policy, root=""):
    """What every page's head has: its policy, and the site's icon."""
    return ('<meta http-equiv="Content-Security-Policy" content="%s">\n'
            '<link rel="icon" href="%sfavicon.svg" type="image/svg+xml">\n' % (policy, root))


def footer(version, root=""):
    """The foot of every page: the suite's version and licence."""
    return ('<footer class="site">Neuron demonstrations, neurodemos %s: free software under '
            'the <a href="%slicences.html">MIT licence</a>.</footer>\n' % (html.escape(version), root))


def summary(page):
    """What the program shows: the one-line description (.Nd) of its manual page, as a
    sentence; --help prints the same line."""
    lines = [line[4:].strip() for line in page.read_text().splitlines() if line.startswith(".Nd ")]
    if len(lines) != 1:
        sys.exit("make_site: %s has %d .Nd lines, not one" % (page, len(lines)))
    return lines[0][0].upper() + lines[0][1:] + "."


def replace_once(text, old, new, where):
    if text.count(old) != 1:
        sys.exit("make_site: %s has %d of %r, not one" % (where, text.count(old), old))
    return text.replace(old, new)


def manual_page(program, page, site, version):
    """The manual page in HTML, with the site's head and foot, in a main landmark, with
    links to the program's page and to the index."""
    text = subprocess.run(["mandoc", "-Thtml", "-Ostyle=../site.css", str(page)],
                          check=True, capture_output=True, text=True).stdout
    where = "the HTML of " + str(page)
    text = replace_once(text, "<html>", '<html lang="en">', where)
    text = replace_once(text, "<head>\n", "<head>\n" + head(TEXT_POLICY, "../"), where)
    nav = ('<nav class="site" aria-label="Site"><a href="../%s.html">%s in a terminal</a> · '
           '<a href="../index.html">All programs</a></nav>\n' % (program, program))
    text = replace_once(text, "<body>\n", "<body>\n" + nav + "<main>\n", where)
    text = replace_once(text, "</body>", "</main>\n" + footer(version, "../") + "</body>", where)
    (site / "man" / (program + ".html")).write_text(text)


def licences_page(site, version, parts):
    """One page with the licence of the suite and of each package that the site carries."""
    sections = "".join('<section>\n<h2>%s</h2>\n<pre class="licence">%s</pre>\n</section>\n'
                       % (html.escape(name), html.escape(path.read_text().strip()))
                       for name, path in parts)
    page = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            + head(TEXT_POLICY)
            + '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>Licences — neuron demonstrations</title>\n'
            '<link rel="stylesheet" href="site.css">\n</head>\n<body>\n<header>\n'
            '<h1>Licences</h1>\n<nav><a href="index.html">All programs</a></nav>\n</header>\n'
            '<main>\n<p>The suite is free software under the MIT licence; so are the packages '
            'that its pages carry.</p>\n' + sections + '</main>\n' + footer(version)
            + '</body>\n</html>\n')
    (site / "licences.html").write_text(page)


def main():
    build, site, version = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    programs = sys.argv[4:]
    modules = SOURCE / "node_modules"
    if not (modules / "@xterm" / "xterm").is_dir():
        sys.exit("make_site: node_modules/ lacks the terminal emulator: run npm ci in " + str(SOURCE))
    if site.exists():
        shutil.rmtree(site)
    (site / "man").mkdir(parents=True)

    copies = dict(FROM_PACKAGES)
    licences = [("Neuron demonstrations", SOURCE / "LICENSE"),
                ("xterm.js", modules / "@xterm" / "xterm" / "LICENSE")]
    pictures = WEB / "pictures"
    with_pictures = (pictures / "frame.js").is_file()
    if with_pictures:
        # In a folder of their own: a picture's file is named by its program, as the
        # program's module is.
        copies.update(CHART_PACKAGES)
        licences.append(("uPlot", modules / "uplot" / "LICENSE"))
        (site / "pictures").mkdir()
        for f in pictures.iterdir():
            if f.is_file() and f.name != "harness.html":  # the pictures' own test page
                shutil.copy(f, site / "pictures" / f.name)
    for source, name in copies.items():
        shutil.copy(modules / source, site / name)
    for name in PAGE_FILES:
        shutil.copy(WEB / name, site / name)
    licences_page(site, version, licences)

    styles = scripts = ""
    if with_pictures:
        styles = '<link rel="stylesheet" href="uPlot.min.css">\n'
        for sheet in sorted(pictures.glob("*.css")):
            styles += '<link rel="stylesheet" href="pictures/%s">\n' % sheet.name
        # The frame first, then the files that add the kinds of picture to it.
        parts = sorted(f.name for f in pictures.glob("*.js") if f.name != "frame.js")
        scripts = '<script src="uPlot.iife.min.js"></script>\n' + "".join(
            '<script src="pictures/%s"></script>\n' % name for name in ["frame.js"] + parts)

    page_scripts = "".join('<script src="%s"></script>\n' % name for name in PAGE_SCRIPTS)
    template = (WEB / "program.html").read_text()
    items = ""
    for program in programs:
        page = build / "man" / (program + ".1")
        module = (build / program / (program + ".js")).read_text()
        (site / (program + ".js")).write_text(MODULE_HEAD + module + MODULE_TAIL)
        manual_page(program, page, site, version)
        line = html.escape(summary(page))
        text = (template.replace("@PROGRAM@", program).replace("@SUMMARY@", line)
                .replace("@HEAD@", head(PROGRAM_POLICY)).replace("@FOOTER@", footer(version))
                .replace("@PICTURE_STYLES@", styles).replace("@PICTURE_SCRIPTS@", scripts)
                .replace("@PAGE_SCRIPTS@", page_scripts))
        (site / (program + ".html")).write_text(text)
        items += ('<li><a class="program" href="%s.html">%s</a> (<a href="man/%s.html">manual</a>)'
                  ' — %s</li>\n' % (program, program, program, line))
    index = (WEB / "index.html").read_text().replace("@PROGRAMS@", items)
    index = index.replace("@HEAD@", head(TEXT_POLICY)).replace("@FOOTER@", footer(version))
    (site / "index.html").write_text(index)


if __name__ == "__main__":
    main()
