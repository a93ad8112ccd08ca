; One call of VKTUtil.nsh with a text that holds a bare backtick inside "..."
; or '...', the one literal its macros cannot pass whole; -DCASE picks which.
; makensis must stop on the macro rather than build an installer that sends
; the text cut.
;
;   makensis -DVKTUTIL_ABI=gcc -DVKTUTIL_NSH=.../VKTUtil.nsh -DCASE=1 -DOUTFILE=x.exe RefusedText.nsi

Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"

!include "${VKTUTIL_NSH}"

Section
  ; More arguments than the macro takes.
  !if ${CASE} == 1
    !insertmacro VKTUtil_wpPageInit "Press `Next` to go on"
  !endif
  ; A quote left open.
  !if ${CASE} == 2
    !insertmacro VKTUtil_wpPageInit 'Single `tick` "quote'
  !endif
  ; A comment that swallows the end marker.
  !if ${CASE} == 3
    !insertmacro VKTUtil_wpPageInit "Type `;` to go on"
  !endif
  ; As many arguments as the macro takes, the marker not among them.
  !if ${CASE} == 4
    !insertmacro VKTUtil_wpPageInit "One` two ;"
  !endif
SectionEnd
