#!/usr/bin/env python3
"""Builds the Debian package from the build tree and checks it: its files,
their owners and modes, its Depends and Version, the AppStream metadata
(appstreamcli validate), that the unpacked program finds its data from its
own place, and lintian's verdict when lintian is installed.

    check_package.py CPACK BUILD_DIR SARVELO APP_ID

Ends with status 77 (the test is skipped) when the packaging tools are not
installed (`make deb-deps` installs them), with 1 when a check fails.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SKIPPED = 77

# What the package must hold (paths as dpkg-deb -c prints them).
EXPECTED_FILES = [
    "./usr/bin/sarvelo",
    "./usr/libexec/sarvelo/sarvelo-window",
    "./usr/share/sarvelo/ephem/DELTAT",
    "./usr/share/sarvelo/ephem/EARTH",
    "./usr/share/sarvelo/ephem/JUPITER",
    "./usr/share/sarvelo/ephem/PLUTO",
    "./usr/share/applications/{id}.desktop",
    "./usr/share/icons/hicolor/scalable/apps/{id}.svg",
    "./usr/share/metainfo/{id}.metainfo.xml",
    "./usr/share/man/man1/sarvelo.1.gz",
    "./usr/share/bash-completion/completions/sarvelo",
    "./usr/share/doc/sarvelo/copyright",
    "./usr/share/doc/sarvelo/changelog.gz",
]
EXECUTABLES = {"./usr/bin/sarvelo", "./usr/libexec/sarvelo/sarvelo-window"}

# Depends: some of what dpkg-shlibdeps finds in the two programs (with their
# versions), and what they use without linking it.
COMPUTED_DEPENDS = ["libc6", "libstdc++6", "libqt6core6", "libqt6widgets6", "libical3"]
ADDED_DEPENDS = ["tzdata", "fonts-liberation2", "fonts-dejavu-core", "libgeonames0"]



def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def main():
    cpack, build_dir, program, app_id = sys.argv[1:5]
    missing = [tool for tool in ("dpkg-deb", "dpkg-shlibdeps", "appstreamcli") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (make deb-deps installs the packaging tools)")
        return SKIPPED

    problems = []
    out_dir = os.path.join(build_dir, "package-test")
    shutil.rmtree(out_dir, ignore_errors=True)
    built = run([cpack, "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir])
    debs = glob.glob(os.path.join(out_dir, "sarvelo_*.deb"))
    if built.returncode != 0 or len(debs) != 1:
        print(f"cpack failed ({built.returncode}), packages {debs}:\n{built.stdout}{built.stderr}")
        return 1
    deb = debs[0]
    print(f"built {deb}")

    # The files: each expected one, nothing outside /usr nor from a run of the
    # clock (its window placement), root's and with the modes Debian wants.
    listing = run(["dpkg-deb", "-c", deb], check=True).stdout.splitlines()
    entries = {}
    for line in listing:
        fields = line.split(None, 5)
        path = fields[5].split(" -> ")[0]
        entries[path.rstrip("/") if path != "./" else path] = (fields[0], fields[1])
    for path in (path.format(id=app_id) for path in EXPECTED_FILES):
        if path not in entries:
            problems.append(f"the package has no {path}")
    for path, (mode, owner) in sorted(entries.items()):
        if path != "./" and not (path == "./usr" or path.startswith("./usr/")):
            problems.append(f"{path} lies outside /usr")
        if "OrvanSV2" in path or "ORVANS" in path:
            problems.append(f"{path} is a file of a run of the clock")
        if owner != "root/root":
            problems.append(f"{path} belongs to {owner}")
        wanted = "drwxr-xr-x" if mode.startswith("d") else "-rwxr-xr-x" if path in EXECUTABLES else "-rw-r--r--"
        if mode != wanted and not mode.startswith("l"):
            problems.append(f"{path} has mode {mode}, not {wanted}")

    # Depends and the version.
    fields = {name: run(["dpkg-deb", "-f", deb, name], check=True).stdout.strip()
              for name in ("Package", "Version", "Depends")}
    depends = {}
    for alternative in fields["Depends"].split(","):
        m = re.match(r"\s*([a-z0-9.+-]+)\s*(\(.*\))?", alternative)
        if m:
            depends[m.group(1)] = m.group(2) or ""
    for name in COMPUTED_DEPENDS:
        if not depends.get(name, "").startswith("(>="):
            problems.append(f"Depends has no versioned {name} (from dpkg-shlibdeps): {fields['Depends']}")
    for name in ADDED_DEPENDS:
        if name not in depends:
            problems.append(f"Depends lacks {name}: {fields['Depends']}")
    for name in depends:
        if name.endswith("-dev"):
            problems.append(f"Depends names a development package, {name}")
    version = run([program, "--version"], check=True).stdout.split()[-1]
    if fields["Package"] != "sarvelo" or fields["Version"] != version:
        problems.append(f"the package is {fields['Package']} {fields['Version']}, the program says {version}")

    with tempfile.TemporaryDirectory() as root:
        run(["dpkg-deb", "-x", deb, root], check=True)

        # The AppStream metadata as installed: valid without a warning (the id is
        # reverse-DNS), launching the desktop entry the package installs, whose
        # icon is the one installed, with this version's release.
        metainfo = os.path.join(root, f"usr/share/metainfo/{app_id}.metainfo.xml")
        if os.path.exists(metainfo):
            valid = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
            print(valid.stdout.strip())
            issues = re.findall(r"^([EW]): \S+: ([\w-]+)", valid.stdout, re.M)
            if issues or valid.returncode != 0:
                problems.append(f"appstreamcli validate: {issues}\n{valid.stdout}{valid.stderr}")
            component = ElementTree.parse(metainfo).getroot()
            if component.findtext("id") != app_id:
                problems.append(f"the metadata's id is {component.findtext('id')!r}, not {app_id!r}")
            launchable = component.findtext("launchable[@type='desktop-id']")
            desktop = os.path.join(root, "usr/share/applications", launchable or "")
            if not launchable or not os.path.exists(desktop):
                problems.append(f"the metadata launches {launchable!r}, which the package does not install")
            else:
                with open(desktop, encoding="utf-8") as entry:
                    keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
                icon = os.path.join(root, "usr/share/icons/hicolor/scalable/apps", keys.get("Icon", "") + ".svg")
                if keys.get("Exec") != "sarvelo" or not os.path.exists(icon):
                    problems.append(f"the desktop entry runs {keys.get('Exec')!r} with the icon {keys.get('Icon')!r}, "
                                    "not sarvelo with the icon installed")
            releases = [r.get("version") for r in component.iter("release")]
            if not releases or releases[0] != version:
                problems.append(f"the metadata's latest release is {releases[:1]}, the program is {version}")

        # Unpacked anywhere, the program finds its data beside itself, under share/.
        config = os.path.join(root, "config")
        env = {k: v for k, v in os.environ.items() if k != "SARVELO_EPHEM_DIR"}
        env.update(XDG_CONFIG_HOME=config, TZ="UTC")
        positions = run([os.path.join(root, "usr/bin/sarvelo"), "--positions", "--at", "2027-01-01 12:00"],
                        env=env)
        data_dir = os.path.join(root, "usr/share/sarvelo/ephem/")
        if (positions.returncode != 0 or data_dir not in positions.stderr or "JUPITER" not in positions.stdout
                or "no position" in positions.stdout):
            problems.append(f"the unpacked program did not run from its data in {data_dir} "
                            f"({positions.returncode}):\n{positions.stdout}{positions.stderr}")

    if shutil.which("lintian"):
        lint = run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", deb])
        print(lint.stdout.strip())
        if lint.returncode != 0:
            problems.append(f"lintian reports errors:\n{lint.stdout}{lint.stderr}")
    else:
        print("lintian not installed: not run")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
