// Checks the bytes of "kpxconfig.xml" before the platform's XmlLite sees them.
// Wine's XmlLite hangs, aborts or alters text on some input it should refuse:
// text running to the end of the file, a NUL, a lone byte-order mark, bytes
// that are not UTF-8, character references it cuts short, undefined entities. Only a document that
// can be well-formed, and that the reader reads faithfully, is handed on.
#pragma once

#include <optional>
#include <string>

enum class DocumentEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

// The document's encoding when the bytes pass; empty when they are refused:
// - UTF-8 (with or without a byte-order mark), or UTF-16 with its mark, that
//   decodes without an error (no overlong form, no lone surrogate);
// - every character one that XML allows (no NUL or other control character
//   but tab, line feed and carriage return; no U+FFFE or U+FFFF);
// - after the mark and any white space the first character is '<', and the
//   last one before trailing white space is '>'; there is an element;
// - outside comments, CDATA sections and processing instructions, '&' starts
//   one of the five predefined entities or a character reference that names
//   a character from U+0020 to U+FFFD other than a surrogate, written with at
//   most seven digits.
std::optional<DocumentEncoding> CheckConfigDocument(const std::string& bytes);
