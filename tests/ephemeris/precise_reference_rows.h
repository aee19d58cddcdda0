// The reference rows of the precise positions (tools/preciseref writes
// precise_reference.inc): the places, the stations and the node's crossings.
// Included inside a test's own namespace.

struct PreciseReferenceRow {
    double jd;
    int16_t body;
    double lon, lat;
};
struct PreciseStationRow {
    double jd;
    int16_t body;
    int direction;
};
struct NodeCrossingRow {
    double lon;
    size_t count;
    double at[3];
};

#include "precise_reference.inc"
