// Opening and closing the analytics session of one set-up run.
#pragma once

// Sends every product waypoint in table order with the commit scope; always true.
bool CommitProducts();
