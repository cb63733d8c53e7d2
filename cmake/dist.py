# SPDX-License-Identifier: MIT
"""Writes the files of a release into one folder:

    neurodemos-VERSION.tar.gz          the source tree of the commit, as git holds it
    neurodemos_VERSION_ARCH.deb        the Debian package, as cpack makes it
    neurodemos-VERSION-site.zip        the web site, one folder, with a README.txt for its host
    neurodemos-VERSION-windows-x86_64.zip  the programs for Windows, one folder, with their
                                       manual pages as HTML, a README.txt and the licence
    SHA256SUMS                         the checksums of the four

    python3 cmake/dist.py SOURCE_DIR BUILD_DIR OUT_DIR VERSION --site SITE_DIR [--no-package]
        --windows WINDOWS_BUILD

BUILD_DIR is a native build of the programs (its cpack makes the package); SITE_DIR is the
site of the web preset's build (build/web/site), which is built first; WINDOWS_BUILD is a
build of the windows preset (build/windows), whose .exe files, as its programs.txt lists
them, the Windows zip holds.  The archive and the zips are the same bytes for the same
commit: their files are in a fixed order, with the commit's time (SOURCE_DATE_EPOCH, when
set) and fixed permissions.
"""

import argparse
import gzip
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import time
import zipfile


def run(*command, **options):
    return subprocess.run(command, check=True, **options)


def commit_time(source):
    """SOURCE_DATE_EPOCH, or the time of the commit."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    out = run("git", "-C", source, "log", "-1", "--format=%ct", "HEAD",
              capture_output=True, text=True).stdout
    return int(out.strip())


def source_archive(source, out, version):
    """The tree of HEAD under neurodemos-VERSION/, gzip-compressed without a name or time."""
    name = "neurodemos-%s" % version
    tar = run("git", "-C", source, "archive", "--format=tar", "--prefix=%s/" % name, "HEAD",
              capture_output=True).stdout
    path = out / ("%s.tar.gz" % name)
    with open(path, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
            z.write(tar)
    return path


def package(build, out, version):
    """The Debian package that cpack makes in the build."""
    for old in build.glob("neurodemos_%s_*.deb" % version):
        old.unlink()
    run("cpack", "-G", "DEB", cwd=build, stdout=subprocess.DEVNULL)
    debs = sorted(build.glob("neurodemos_%s_*.deb" % version))
    if len(debs) != 1:
        sys.exit("dist: cpack made %d packages" % len(debs))
    return pathlib.Path(shutil.copy(debs[0], out))


def site_zip(site, source, out, version, epoch):
    """The site's files under neurodemos-VERSION-site/, with the README.txt for its host."""
    folder = "neurodemos-%s-site" % version
    files = {p.relative_to(site).as_posix(): p.read_bytes()
             for p in site.rglob("*") if p.is_file()}
    files["README.txt"] = (source / "web" / "site-readme.txt").read_bytes()
    return folder_zip(out / ("%s.zip" % folder), folder, files, epoch)


def folder_zip(path, folder, files, epoch):
    """The files, a dict of names under `folder`/ and their bytes, as a zip in a fixed order
    with the time `epoch` and fixed permissions, its folders listed too."""
    date = time.gmtime(max(epoch, 315532800))[:6]  # a zip's time begins in 1980
    folders = {folder + "/"}
    for n in files:
        parts = n.split("/")[:-1]
        folders.update(folder + "/" + "/".join(parts[:i + 1]) + "/" for i in range(len(parts)))
    with zipfile.ZipFile(path, "w") as z:
        for name in sorted(folders | {folder + "/" + n for n in files}):
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 3  # Unix, so that the permissions below count
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
            else:
                mode = 0o755 if name.endswith(".exe") else 0o644
                info.external_attr = (0o100000 | mode) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, files[name[len(folder) + 1:]], compresslevel=9)
    return path


def windows_zip(windows, build, source, out, version, epoch):
    """The programs of the windows build, as its programs.txt lists them, under
    neurodemos-VERSION-windows-x86_64/, with their manual pages as HTML (from the native
    build's pages, which carry the version), the README.txt for Windows users and the
    licence."""
    folder = "neurodemos-%s-windows-x86_64" % version
    files = {"README.txt": (source / "cmake" / "windows-readme.txt").read_bytes(),
             "LICENSE.txt": (source / "LICENSE").read_bytes()}
    for program, exe in programs_of(windows).items():
        if not exe.is_file():
            missing(exe)
        files[program + ".exe"] = exe.read_bytes()
        files["manual/%s.html" % program] = run(
            "mandoc", "-Thtml", str(build / "man" / (program + ".1")),
            capture_output=True).stdout
    return folder_zip(out / ("%s.zip" % folder), folder, files, epoch)


def missing(path):
    sys.exit("dist: %s is missing: build the windows preset first "
             "(cmake --workflow --preset windows)" % path)


def programs_of(windows):
    """The programs of the windows build by name, and their paths, from the lines
    "NAME<TAB>PATH..." of its programs.txt."""
    listed = windows / "programs.txt"
    if not listed.is_file():
        missing(listed)
    return {name: pathlib.Path(path) for name, path, *_ in
            (line.split("\t") for line in listed.read_text().splitlines() if line)}


def checksums(out, paths):
    lines = ["%s  %s\n" % (hashlib.sha256(p.read_bytes()).hexdigest(), p.name)
             for p in sorted(paths)]
    (out / "SHA256SUMS").write_text("".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source", type=pathlib.Path)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("version")
    parser.add_argument("--site", type=pathlib.Path, required=True,
                        help="the site of the web preset's build")
    parser.add_argument("--no-package", action="store_true",
                        help="the archive and the zips alone, without the package")
    parser.add_argument("--windows", type=pathlib.Path, required=True,
                        help="a build of the windows preset")
    args = parser.parse_args()
    source, build, out = args.source.resolve(), args.build.resolve(), args.out.resolve()
    site = args.site.resolve()
    if not (site / "index.html").is_file():
        sys.exit("dist: %s holds no site: build the web preset first (the web workflow "
                 "builds it)" % site)
    out.mkdir(parents=True, exist_ok=True)
    epoch = commit_time(source)
    made = [source_archive(source, out, args.version)]
    if not args.no_package:
        made.append(package(build, out, args.version))
    made.append(site_zip(site, source, out, args.version, epoch))
    made.append(windows_zip(args.windows.resolve(), build, source, out, args.version, epoch))
    checksums(out, made)
    for p in sorted(made):
        print("dist:", p)


if __name__ == "__main__":
    main()
