/*
 * Writes three small files of fixed content; the device id goes wherever AppDataFolder() points at
 * the time, so redirect that folder before the call.
 */
#include "ExampleRunInputs.h"

void WriteExampleRunInputs(const ScratchEnvironment& scratch, const std::wstring& folder) {
    scratch.WriteFile(folder + L"\\whitelist.xml", "<whitelist/>");
    scratch.WriteFile(folder + L"\\kpxconfig.xml",
                      "<kpxconfig><value1>ExampleSetup</value1><value2>1.0.2</value2><value3>Beta</value3>"
                      "<value4>de-DE</value4><value5>build 17</value5></kpxconfig>");
    scratch.WriteFile(scratch.AppDataFolder() + L"\\Kestrova\\VKTSDK\\device.id", kExampleDeviceId);
}
