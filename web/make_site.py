"""Builds the folder of static files of the web pages: an index, a page per program with
its terminal, the programs' modules, their manual pages in HTML, and the terminal
emulator (and, where web/pictures/ exists, the pictures and their chart library).

    python3 web/make_site.py BUILD_DIR SITE_DIR PROGRAM...

BUILD_DIR is the web build (PROGRAM/PROGRAM.js in it); the npm packages come from
node_modules/ beside this folder (npm ci).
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


def summary(program):
    """What the program shows: the one-line description (.Nd) of its manual page, as a
    sentence; --help prints the same line."""
    page = (SOURCE / program / (program + ".1")).read_text()
    lines = [line[4:].strip() for line in page.splitlines() if line.startswith(".Nd ")]
    if len(lines) != 1:
        sys.exit("make_site: %s.1 has %d .Nd lines, not one" % (program, len(lines)))
    return lines[0][0].upper() + lines[0][1:] + "."


def manual_page(program, site):
    page = subprocess.run(["mandoc", "-Thtml", "-Ostyle=../site.css",
                           str(SOURCE / program / (program + ".1"))],
                          check=True, capture_output=True, text=True).stdout
    (site / "man" / (program + ".html")).write_text(page)


def main():
    build, site, programs = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
    modules = SOURCE / "node_modules"
    if not (modules / "@xterm" / "xterm").is_dir():
        sys.exit("make_site: node_modules/ lacks the terminal emulator: run npm ci in " + str(SOURCE))
    if site.exists():
        shutil.rmtree(site)
    (site / "man").mkdir(parents=True)

    copies = dict(FROM_PACKAGES)
    pictures = WEB / "pictures"
    with_pictures = (pictures / "frame.js").is_file()
    if with_pictures:
        # In a folder of their own: a picture's file is named by its program, as the
        # program's module is.
        copies.update(CHART_PACKAGES)
        (site / "pictures").mkdir()
        for f in pictures.iterdir():
            if f.is_file() and f.name != "harness.html":  # the pictures' own test page
                shutil.copy(f, site / "pictures" / f.name)
    for source, name in copies.items():
        shutil.copy(modules / source, site / name)
    for name in ["terminal.js", "page.js", "site.css"]:
        shutil.copy(WEB / name, site / name)

    styles = scripts = ""
    if with_pictures:
        styles = '<link rel="stylesheet" href="uPlot.min.css">\n'
        for sheet in sorted(pictures.glob("*.css")):
            styles += '<link rel="stylesheet" href="pictures/%s">\n' % sheet.name
        # The frame first, then the files that add the kinds of picture to it.
        parts = sorted(f.name for f in pictures.glob("*.js") if f.name != "frame.js")
        scripts = '<script src="uPlot.iife.min.js"></script>\n' + "".join(
            '<script src="pictures/%s"></script>\n' % name for name in ["frame.js"] + parts)

    template = (WEB / "program.html").read_text()
    items = ""
    for program in programs:
        shutil.copy(build / program / (program + ".js"), site / (program + ".js"))
        manual_page(program, site)
        line = html.escape(summary(program))
        page = (template.replace("@PROGRAM@", program).replace("@SUMMARY@", line)
                .replace("@PICTURE_STYLES@", styles).replace("@PICTURE_SCRIPTS@", scripts))
        (site / (program + ".html")).write_text(page)
        items += ('<li><a class="program" href="%s.html">%s</a> (<a href="man/%s.html">manual</a>)'
                  ' — %s</li>\n' % (program, program, program, line))
    index = (WEB / "index.html").read_text().replace("@PROGRAMS@", items)
    (site / "index.html").write_text(index)


if __name__ == "__main__":
    main()
