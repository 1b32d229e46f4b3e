// The unordered ear search of plainsearch: every admissible ear at every level, in both
// orientations, no minimality test.
#pragma once

#include "contract.h"

// Counts of completed graphs below partial graphs are reused across isomorphic partial graphs
// of the same start cycle when the settings ask for it.
extern const search_engine plain_engine;
