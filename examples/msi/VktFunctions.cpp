#include "VktFunctions.h"

#include "VktExportNames.h"

namespace {

// Binds one function to the export of that name; false, with missing naming
// the function, when the library lacks it.
template <typename Function>
bool Bind(HMODULE library, const char* exportName, const wchar_t* function, Function& target,
          std::wstring& missing) {
    const FARPROC address = GetProcAddress(library, exportName);
    if (address == nullptr) {
        missing = function;
        return false;
    }
    target = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
    return true;
}

}  // namespace

// Each member is bound under the name of the export it is named after, so no
// order of a table can wire one function to another's address.
#define VKT_BIND(member) Bind(library, VktExportNames::member, L## #member, member, missing)

bool VktFunctions::Find(HMODULE library, std::wstring& missing) {
    return VKT_BIND(Initialize) && VKT_BIND(Destroy) && VKT_BIND(AddAttributeToSetup) &&
           VKT_BIND(AddSolutionOverErrorAttributeInt) && VKT_BIND(InstallBegin) && VKT_BIND(InstallEnd) &&
           VKT_BIND(InstallError) && VKT_BIND(InstallCancel);
}

#undef VKT_BIND
