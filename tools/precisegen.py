#!/usr/bin/python3
"""precisegen: writes the clock's precise ephemeris file from JPL's DE405.

    precisegen.py [--de405 TABLE_DIR] OUTPUT_FILE

The source is JPL's development ephemeris DE405 (public domain) as Debian's
casacore-data-jpl-de405 ships it: a casacore table of JPL's own Chebyshev
records, 32 days each, read with python3-casacore. The records are copied
as they stand (the coefficients of JPL's fit, in double precision), so the
clock evaluates exactly the series JPL published; only the nutation and
libration series are left out (the clock takes nutation from ERFA).

File layout, little-endian:
  char[8]   "CHEBYSH1"
  int32     source (405: DE405)
  int32     series count S
  int32     record count R
  int32     doubles per record D
  float64   first Julian day (TDB) of record 0
  float64   days per record
  float64   kilometres per astronomical unit
  float64   Earth/Moon mass ratio
  S x int32[3]  per series: offset of its first coefficient in a record
                (in doubles), coefficients per component, sub-intervals
  R x D x float64  records: start and end Julian day, then the coefficients
                of each series, sub-interval by sub-interval, x then y then z

The series, in order: Mercury, Venus, the Earth-Moon barycentre, Mars,
Jupiter, Saturn, Uranus, Neptune, Pluto (barycentric), the Moon
(geocentric), the Sun (barycentric); kilometres, ICRF equatorial axes.
"""

import argparse
import os
import struct
import sys

DE405_TABLE = "/usr/share/casacore/data/ephemerides/DE405"

# DE405's record layout (JPL's pointer table, with the two dates removed):
# offset of the first coefficient, coefficients per component, sub-intervals.
DE405_SERIES = [
    (0, 14, 4),    # Mercury
    (168, 10, 2),  # Venus
    (228, 13, 2),  # Earth-Moon barycentre
    (306, 11, 1),  # Mars
    (339, 8, 1),   # Jupiter
    (363, 7, 1),   # Saturn
    (384, 6, 1),   # Uranus
    (402, 6, 1),   # Neptune
    (420, 6, 1),   # Pluto
    (438, 13, 8),  # Moon, geocentric
    (750, 11, 2),  # Sun
]
MJD_ZERO = 2400000.5


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--de405", default=DE405_TABLE, help="the casacore DE405 table")
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        from casacore.tables import table
    except ImportError:
        sys.exit("precisegen: python3-casacore is missing (apt-get install python3-casacore)")
    if not os.path.isdir(args.de405):
        sys.exit("precisegen: no DE405 table in %s (apt-get install casacore-data-jpl-de405)" % args.de405)

    t = table(args.de405, ack=False)
    keywords = t.getkeywords()
    step = float(keywords["dMJD"])
    starts = t.getcol("MJD")
    coefficients = t.getcol("x")
    if int(keywords["DENUM"]) != 405:
        sys.exit("precisegen: %s is not DE405" % args.de405)

    # The series kept, packed one after another.
    packed = []
    offset = 2
    for first, count, subs in DE405_SERIES:
        packed.append((first, offset, count, subs))
        offset += 3 * count * subs
    per_record = offset

    records = []
    for i, start in enumerate(starts):
        if i > 0 and start != starts[i - 1] + step:
            sys.exit("precisegen: the records of %s are not contiguous at MJD %s" % (args.de405, start))
        row = coefficients[i]
        values = [start + MJD_ZERO, start + step + MJD_ZERO]
        for first, _, count, subs in packed:
            values.extend(float(v) for v in row[first:first + 3 * count * subs])
        records.append(struct.pack("<%dd" % per_record, *values))

    header = b"CHEBYSH1" + struct.pack("<iiii", 405, len(packed), len(records), per_record)
    header += struct.pack("<dddd", starts[0] + MJD_ZERO, step, float(keywords["AU"]), float(keywords["EMRAT"]))
    for _, at, count, subs in packed:
        header += struct.pack("<iii", at, count, subs)

    temporary = args.output + ".part"
    with open(temporary, "wb") as out:
        out.write(header)
        for r in records:
            out.write(r)
    os.replace(temporary, args.output)
    print("  %-12s JD %.1f .. %.1f (DE405, %d records)" % (
        os.path.basename(args.output), starts[0] + MJD_ZERO, starts[-1] + step + MJD_ZERO, len(records)))


if __name__ == "__main__":
    main()
