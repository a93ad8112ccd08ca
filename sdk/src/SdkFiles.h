// Where the stand-in keeps its files, and how it appends to them.
#pragma once

#include <string>

#include "FileHandle.h"

namespace vktsdk {

// "<roaming application data>\Kestrova\VKTSDK"; empty when unknown.
std::wstring SdkFolder();
// SdkFolder() + "\Events", created on demand, level by level (LinkCheck.h).
std::wstring EventsFolder();
// The same path, not created; empty when unknown.
std::wstring EventsFolderPath();
// The events file of a session: "<id>.events.jsonl", or "no-session.events.jsonl"
// for the empty id. Characters outside [A-Za-z0-9-_.{}] become "_".
std::wstring EventFileName(const std::string& sessionId);

// Appends bytes with one write at the end of folder\name (made when missing,
// never through a link: LinkCheck.h), under the file's append lock: the file
// may be shared with other processes. False when it was not written.
bool AppendToFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes);

// "2026-12-22T14:41:04.123Z"
std::string UtcTimestamp();
void AppendUtcTimestamp(std::string& out);
// A fresh GUID as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
std::string NewGuidText();

}  // namespace vktsdk
