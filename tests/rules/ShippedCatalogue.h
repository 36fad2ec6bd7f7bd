#pragma once
// The catalogue file the game ships, read for the tests.

#include "data/RowColData.h"

/// Parses content/res/data/ModesRowCol.json; empty when it cannot be read.
ShapeCatalogue shippedCatalogue();
