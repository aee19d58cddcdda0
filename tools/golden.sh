#!/bin/bash
# What a user sees, captured for a change that must not alter it (a refactor):
#   tools/golden.sh capture BUILD_DIR OUT_DIR   # the outputs of fixed days and moments
#   tools/golden.sh compare OLD_DIR NEW_DIR     # texts byte for byte, pictures pixel for pixel
# The capture runs the command line on a fresh settings file (New York, the
# build's ephemeris data) with a charts file of two births: positions,
# events in every format, the almanac, and the wheel as PNG, SVG and PDF.
# With Xvfb and xdotool it also runs a window session (Options > Body Glyphs
# toggled from the keyboard, then closed by SIGTERM) and keeps the settings
# and placement files it wrote. PDFs are compared through pdftoppm's pixels
# (their bytes hold the date); PNGs by their decoded pixels.
set -euo pipefail

capture() {
    local build out home ephem program
    build=$(cd "$1" && pwd)
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    program="$build/sarvelo"
    home=$(mktemp -d)
    trap 'rm -rf "$home"' RETURN
    # The ephemeris files by link: the placement file goes beside them.
    ephem="$home/ephem/"
    mkdir -p "$ephem"
    for f in "$build"/ephem/*; do ln -s "$f" "$ephem"; done
    cat >"$home/ORVANS.INI" <<EOF
[EPHEM]
Directory=$ephem
[SETUP]
GMT=-5
[DAY LIGHT SAVINGS]
VALUE=0
[LONGITUDE]
DEGREE=74
MINUTES=0
DIRECTION=W
[LATITUDE]
DEGREE=40
MINUTES=43
DIRECTION=N
[OPTIONS HOR]
ANG1=72
EOF
    cat >"$home/sarvelo-charts.aaf" <<'EOF'
#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA
#B93:*,40n42:51,74w00:21,5hw00,1
#ZNAM:America/New_York
#A93:Smith,John,m,1.8.1942,10:00,London,UK
#B93:*,51n30,0w07,0he00,0
#ZNAM:Europe/London
EOF
    cp "$home/ORVANS.INI" "$home/fresh.INI"
    local at=(--at "2026-12-12 14:05")
    local day=(--day 2026-12-12)
    run() { # NAME ARGS...: standard output and the status into OUT_DIR/NAME
        local name=$1
        shift
        cp "$home/fresh.INI" "$home/ORVANS.INI"
        (cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home" \
            TZ=America/New_York "$program" --settings "$home/ORVANS.INI" "$@" >"$out/$name" 2>"$out/$name.err";
         echo "status $?" >>"$out/$name.err")
    }
    run positions.txt --positions "${at[@]}"
    run positions.json --positions --json "${at[@]}"
    run positions-helio.txt --positions --heliocentric "${at[@]}"
    run positions-koch.json --positions --json --houses koch "${at[@]}"
    run positions-whole.txt --positions --houses whole-sign "${at[@]}"
    run positions-natal.json --positions --json --natal "Jane Doe" "${at[@]}"
    run positions-bodies.txt --positions --bodies sun,moon,chiron,lilith,vesta "${at[@]}"
    run events.txt --events "${day[@]}"
    run events3.txt --events "${day[@]}" --days 3
    run events3.json --events "${day[@]}" --days 3 --json
    run events3.csv --events "${day[@]}" --days 3 --format csv
    run events3.ics --events "${day[@]}" --days 3 --format ics
    run events-natal.txt --events "${day[@]}" --natal "Jane Doe"
    run events-natal.json --events "${day[@]}" --days 3 --natal "John Smith" --json
    run events-helio.txt --events "${day[@]}" --heliocentric
    run almanac.json --almanac --json "${at[@]}"
    run almanac.txt --almanac "${at[@]}"
    run render.png.log --render "$out/wheel.png" "${at[@]}"
    run render-max.png.log --render "$out/wheel-max.png" --maximized "${at[@]}"
    run render-dark.png.log --render "$out/wheel-dark.png" --dark "${at[@]}"
    run render-natal.png.log --render "$out/wheel-natal.png" --natal "Jane Doe" "${at[@]}"
    run render-small.png.log --render "$out/wheel-small.png" --size 420x380 --houses whole-sign "${at[@]}"
    run render-helio.png.log --render "$out/wheel-helio.png" --heliocentric --size 900x1200 "${at[@]}"
    run render.svg.log --render "$out/wheel.svg" "${at[@]}"
    run render-natal.svg.log --render "$out/wheel-natal.svg" --natal "John Smith" --dark "${at[@]}"
    run render.pdf.log --render "$out/wheel.pdf" --page a4 "${at[@]}"
    run render-color.pdf.log --render "$out/wheel-color.pdf" --page letter --landscape --color --natal "Jane Doe" "${at[@]}"
    # The render logs name the output file only by its path.
    sed -i "s|$out/||g" "$out"/*.log "$out"/*.err
    # An iCalendar file is stamped with the moment it was written.
    sed -i 's/^DTSTAMP:.*/DTSTAMP:(the moment written)/' "$out"/*.ics
    for pdf in "$out"/*.pdf; do
        pdftoppm -r 60 -png "$pdf" "${pdf%.pdf}-pdf"
        rm "$pdf"
    done

    if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
        cp "$home/fresh.INI" "$home/ORVANS.INI"
        local display=${GOLDEN_DISPLAY:-:93}
        Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        local xvfb=$!
        sleep 1
        (cd "$home" && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" XDG_CONFIG_HOME="$home" \
            XDG_RUNTIME_DIR="$home" TMPDIR="$home" "$program" --settings "$home/ORVANS.INI" \
            </dev/null >"$home/window.log" 2>&1) &
        local app=$!
        sleep 4
        local win x y
        win=$(DISPLAY="$display" xdotool search --onlyvisible --name "^Sarvelo" 2>/dev/null | head -1 || true)
        if [ -n "$win" ]; then
            # No window manager: a click gives the window the keyboard.
            read -r x y < <(DISPLAY="$display" xdotool getwindowgeometry "$win" |
                sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
            DISPLAY="$display" xdotool mousemove $((x + 300)) $((y + 300)) click 1
            sleep 0.5
            DISPLAY="$display" xdotool key alt+o
            sleep 0.7
            DISPLAY="$display" xdotool key b
            sleep 1.5
        else
            echo "golden: the clock window did not appear" >&2
        fi
        # The clock itself: the subshell's child, or the subshell when bash ran it in its place.
        local pids
        pids=$(pgrep -P "$app" || true)
        kill -TERM ${pids:-$app}
        wait "$app" || true
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        sed "s|$home|HOME|g" "$home/ORVANS.INI" >"$out/window-ORVANS.INI"
        [ -f "$ephem/OrvanSV2.INI" ] && cp "$ephem/OrvanSV2.INI" "$out/window-OrvanSV2.INI"
        [ -f "$home/OrvanSV2.INI" ] && cp "$home/OrvanSV2.INI" "$out/window-OrvanSV2.INI"
        sed "s|$home|HOME|g" "$home/window.log" >"$out/window.log"
    fi
    echo "captured into $out: $(ls "$out" | wc -l) files"
}

compare() {
    python3 - "$1" "$2" <<'EOF'
import os, struct, sys, zlib

def pixels(path):
    """The decoded rows of an 8-bit, non-interlaced PNG, and its size and colour type."""
    data = open(path, "rb").read()
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or interlace:
        raise ValueError(f"{path}: unsupported PNG")
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return (width, height, colour), rows

old, new = sys.argv[1], sys.argv[2]
names = sorted(set(os.listdir(old)) | set(os.listdir(new)))
bad = 0
for name in names:
    a, b = os.path.join(old, name), os.path.join(new, name)
    if not (os.path.exists(a) and os.path.exists(b)):
        print(f"only in {'new' if os.path.exists(b) else 'old'}: {name}")
        bad += 1
        continue
    if open(a, "rb").read() == open(b, "rb").read():
        continue
    if name.endswith(".png"):
        (sa, ra), (sb, rb) = pixels(a), pixels(b)
        if sa == sb and ra == rb:
            continue
        differ = sum(x != y for p, q in zip(ra, rb) for x, y in zip(p, q)) if sa == sb else -1
        print(f"pixels differ: {name} ({differ if differ >= 0 else 'size'} bytes)")
    else:
        print(f"bytes differ: {name}")
    bad += 1
print(f"{len(names)} files, {bad} differ")
sys.exit(1 if bad else 0)
EOF
}

case "${1:-}" in
capture) capture "$2" "$3" ;;
compare) compare "$2" "$3" ;;
*) echo "usage: $0 capture BUILD_DIR OUT_DIR | compare OLD_DIR NEW_DIR" >&2; exit 2 ;;
esac
