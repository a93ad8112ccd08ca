; A single-file installer that reports a short run through VKTUtil.dll: the
; telemetry files travel inside it and are extracted into $PLUGINSDIR, a
; private folder NSIS makes for this run and removes when it ends. SetOutPath
; makes that folder the current directory too, so KPXBridge.dll reads the
; kpxconfig.xml extracted there while VKTUtil.dll loads, wherever the
; installer was started from.
;
;   makensis -DVKTUTIL_FILES=<folder> -DOUTFILE=SingleFileSetup.exe SingleFileSetup.nsi
;
; <folder> holds what goes beside VKTUtil.dll (see README.txt, section 2):
; VKTUtil.dll and, in a GCC build, GCC's two runtime DLLs from this package's
; bin/; the maker's VktSDKWrapper.dll and KPXBridge.dll; kpxconfig.xml and
; whitelist.xml. Exits 0 when every call went through, 2 when the library did
; not load, 3 when Initialize returned false.

Unicode true
SilentInstall silent
RequestExecutionLevel user
Name "Single-file Setup"
!ifndef VKTUTIL_FILES
  !error "define VKTUTIL_FILES as the folder holding the files that go beside VKTUtil.dll"
!endif
!ifndef OUTFILE
  !define OUTFILE "SingleFileSetup.exe"
!endif
OutFile "${OUTFILE}"

!include "VKTUtil.nsh"

Section
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${VKTUTIL_FILES}\*.dll"
  File "${VKTUTIL_FILES}\kpxconfig.xml"
  File "${VKTUTIL_FILES}\whitelist.xml"

  !insertmacro VKTUtil_Load "$PLUGINSDIR\VKTUtil.dll" $9 $8
  StrCmp $9 0 0 loaded
    SetErrorLevel 2
    Quit
  loaded:

  !insertmacro VKTUtil_Initialize "$PLUGINSDIR\whitelist.xml" 0 $0
  IntCmp $0 1 initialized
    SetErrorLevel 3
  initialized:
  !insertmacro VKTUtil_wpPageInit "Welcome"
  !insertmacro VKTUtil_InstallBegin "Studio"
  !insertmacro VKTUtil_InstallEnd "Studio"
  !insertmacro VKTUtil_wpPageDestroy "Welcome"
  !insertmacro VKTUtil_AddAttributeToSetup "a.setup.result" "success" $0
  !insertmacro VKTUtil_Destroy

  ; Unloaded and left, so that NSIS can remove $PLUGINSDIR at the end (in a
  ; GCC build the two runtime DLLs stay loaded and so stay behind).
  System::Call 'kernel32::FreeLibrary(p r9)'
  SetOutPath "$TEMP"
SectionEnd
