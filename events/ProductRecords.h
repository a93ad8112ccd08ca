// One accumulating waypoint per product, kept in TelemetryState.products and
// sent by Destroy. The exported attribute functions reach them through here.
#pragma once

#include <string>

#include "TelemetryState.h"

// Folds "A" to "Z" of name in place and returns the product's waypoint,
// creating it under that key on first use. The table owns the waypoint.
// If creating it throws, the table is left without the key, so the table
// never holds a key without a waypoint.
Facet::Component* FindOrCreateProduct(std::wstring& name);
