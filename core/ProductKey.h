// Keys of the product table: product names with only "A" to "Z" folded,
// compared code unit by code unit as unsigned 16-bit values.
#pragma once

#include <string>

using ProductKey = std::wstring;

struct ProductKeyLess {
    bool operator()(const ProductKey& left, const ProductKey& right) const;
};

// Folds "A" to "Z" to lower case in place; every other code unit stays.
void FoldProductName(std::wstring& name);
