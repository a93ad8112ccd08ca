#include "ProductKey.h"

#include <algorithm>

bool ProductKeyLess::operator()(const ProductKey& left, const ProductKey& right) const {
    // wchar_t is 16-bit and unsigned on Windows, but compare explicitly so the
    // order holds with any compiler: a shorter prefix sorts first.
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](wchar_t a, wchar_t b) {
                                            return static_cast<char16_t>(a) < static_cast<char16_t>(b);
                                        });
}

void FoldProductName(std::wstring& name) {
    for (wchar_t& unit : name) {
        if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit - L'A' + L'a');
    }
}
