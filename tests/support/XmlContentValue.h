// The oracle of the configuration fuzz tests: what an element's content
// stands for, worked out independently of the platform's XML reader.
#pragma once

#include <optional>
#include <string>

// The value, as UTF-8, that a strict reader gives for an element's content:
// predefined entities, references to U+0020 ... U+FFFD, CDATA sections, line
// ends as line feeds. Empty for content the bridge must refuse: markup,
// another entity, a reference it cannot pass on faithfully, a character XML
// does not allow.
std::optional<std::string> XmlContentValue(const std::wstring& content);
