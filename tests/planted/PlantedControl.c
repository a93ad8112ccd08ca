/* Imports VktPlantedProbe from "vcruntime140.dll", which only the planted
   probe exports: it loads only where the planted DLL is loaded in place of
   the system's, which shows that the tests' load order and markers work. */
__declspec(dllimport) int VktPlantedProbe(void);
__declspec(dllexport) int VktPlantedControl(void) { return VktPlantedProbe(); }
