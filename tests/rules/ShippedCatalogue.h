#pragma once
// The data files the game ships, loaded the way the game loads them.

#include <functional>
#include <map>
#include <string>

#include "data/EquipData.h"
#include "data/RowColData.h"

class uiData;

/// Runs `use` with a fresh player state whose content root is content/res and whose writable
/// directory is a private temporary one; the state is reset again afterwards.
void withShippedContent(const std::function<void(uiData&)>& use);

/// The shipped catalogue through `uiData::loadJewelsData`; empty when the loader refuses it.
ShapeCatalogue shippedCatalogue();

/// The shipped equipment table through `uiData::loadEquipData`; empty when refused.
std::map<std::string, EquipData> shippedEquipTable();
