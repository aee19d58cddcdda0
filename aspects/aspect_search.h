#pragma once
// Every search of the day's events, for callers that take several: each
// family has its own header (see aspects/search_context.h), and a caller
// that uses one family is better off including that alone.

#include "aspects/aspect_events.h"
#include "aspects/day_search.h"
#include "aspects/ingresses.h"
#include "aspects/natal.h"
#include "aspects/search_context.h"
#include "aspects/stations.h"
#include "aspects/transits.h"
