// The memory this process holds, for checks that a long run stays flat.
#pragma once

#include <cstddef>

// Private bytes: the memory committed for this process alone (its commit
// charge); 0 when unknown.
std::size_t PrivateBytes();
