// The checked bytes of "kpxconfig.xml", handed to XmlLite from memory in reads
// that Wine's XmlLite converts faithfully.
#pragma once

#include <objidl.h>

#include <string>

#include "ConfigDocumentCheck.h"

// A new stream (reference count 1) over bytes, which must outlive it.
// - UTF-8: every read but the last ends on an ASCII byte other than '-', ']'
//   and '?'. Wine's reader converts each read on its own and mangles a
//   character that a read cuts, or that merely ends it (U+FFFD, lost or
//   repeated bytes), and loses its way when a read cuts the end of a comment,
//   CDATA section or processing instruction. A read that cannot end so (no
//   such byte in the whole stretch asked for) fails.
// - UTF-16: the whole text must go in the first read, which then fails if
//   asked for less. Wine's reader hangs or faults on UTF-16 spread over reads.
ISequentialStream* CreateConfigInputStream(const std::string& bytes, DocumentEncoding encoding);
