// Copies the installer's whitelist into the SDK's folder under the roaming
// application-data folder.
#pragma once

// True when sourcePath was copied to
// "<application data>/Kestrova/VKTSDK/<v1>\<v2>\<v3>\<v4>/whitelist.xml".
bool StageWhitelist(const wchar_t* sourcePath);
