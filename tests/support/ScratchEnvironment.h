// A scoped scratch environment for one test or benchmark run: its own temporary folder, its own
// roaming application-data folder and its own current directory, all under one
// fresh folder that is removed at the end. The previous values are restored.
#pragma once

#include <string>

class ScratchEnvironment {
public:
    // A fresh folder under the current temporary folder.
    ScratchEnvironment();
    // The given folder, emptied first of what an interrupted run left there.
    explicit ScratchEnvironment(std::wstring root);
    ~ScratchEnvironment();
    ScratchEnvironment(const ScratchEnvironment&) = delete;
    ScratchEnvironment& operator=(const ScratchEnvironment&) = delete;

    const std::wstring& Root() const { return root_; }
    const std::wstring& TempFolder() const { return temp_; }        // what GetTempPathW reports
    const std::wstring& AppDataFolder() const { return appData_; }  // CSIDL_APPDATA
    const std::wstring& WorkFolder() const { return work_; }        // the current directory

    // Points the temporary or application-data folder elsewhere (a folder
    // behind a link, say) until the end of the scope; the getters above then
    // give the new folder.
    void SetTempFolder(const std::wstring& folder);
    void SetAppDataFolder(const std::wstring& folder);

    // Writes a file (bytes as given) and returns its full path.
    std::wstring WriteFile(const std::wstring& path, const std::string& bytes) const;

private:
    void Enter();

    std::wstring root_, temp_, appData_, work_;
    std::wstring savedTmp_, savedTemp_, savedAppData_, savedCwd_;
    bool hadTmp_ = false, hadTemp_ = false, hadAppData_ = false;
};

// Whole file as bytes; empty when missing.
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// UTF-8 <-> UTF-16 for assertions.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
