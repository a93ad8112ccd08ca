// Public interface of the installer bridge, as the telemetry library uses it.
// This folder is a stand-in for the maker's closed bridge and builds a DLL of
// the same name.
#pragma once

#if defined(KPXBRIDGE_BUILDING)
#define KPXBRIDGE_API __declspec(dllexport)
#else
#define KPXBRIDGE_API __declspec(dllimport)
#endif

// The five identifying values of the running installer, as UTF-8 text.
class KPXBRIDGE_API BridgeConfig {
public:
    virtual ~BridgeConfig();
    virtual const char* getValue1() const = 0;
    virtual const char* getValue2() const = 0;
    virtual const char* getValue3() const = 0;
    virtual const char* getValue4() const = 0;
    virtual const char* getValue5() const = 0;
};

class KPXBRIDGE_API KpxApiObject {
public:
    // The bridge's single object; never released by callers.
    static KpxApiObject& getKpxApiObject();

    // Reads the configuration file at path. Returns a new object that the
    // caller deletes, or null when no complete configuration can be read.
    // Safe under the loader lock: loads no library, starts no thread, waits on
    // nothing and does not initialise COM.
    virtual BridgeConfig* openConfig(const wchar_t* path);

protected:
    KpxApiObject() = default;
    virtual ~KpxApiObject() = default;
};
