// The folder one replay runs in, so that a run never touches the real
// profile:
//   <root>\work     the current directory: kpxconfig.xml and whitelist.xml
//   <root>\temp     TMP and TEMP: the diagnostic log goes here
//   <root>\appdata  the roaming application-data folder: the SDK's files
// Prepare must run before VKTUtil.dll is loaded: the library reads
// kpxconfig.xml from the current directory while it loads.
#pragma once

#include <array>
#include <optional>
#include <string>

class RunFolder {
public:
    // requestedRoot empty: a fresh folder under the temporary folder.
    explicit RunFolder(std::wstring requestedRoot) : root_(std::move(requestedRoot)) {}

    // Creates the folders, writes the files, points TMP, TEMP and the
    // application-data folder at the run and makes work the current
    // directory. False with why set when any step fails. realAppData lets a
    // run go on when the application-data folder cannot be redirected.
    bool Prepare(const std::optional<std::array<std::string, 5>>& config,
                 const std::optional<std::string>& whitelist, bool realAppData, std::wstring& why);

    const std::wstring& Root() const { return root_; }
    const std::wstring& WorkFolder() const { return work_; }
    const std::wstring& TempFolder() const { return temp_; }
    std::wstring WhitelistPath() const { return work_ + L"\\whitelist.xml"; }
    std::wstring LogPath() const { return temp_ + L"\\Setup_VKT.log"; }

private:
    bool MakeRoot(std::wstring& why);

    std::wstring root_, work_, temp_, appData_;
};

// The text of kpxconfig.xml for five UTF-8 values, in the bridge's format.
std::string KpxConfigXml(const std::array<std::string, 5>& values);
