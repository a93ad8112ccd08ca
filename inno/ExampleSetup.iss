; An Inno Setup 6 script that reports its set-up run through VKTUtil.dll:
; every function of VKTUtil.iss once, in the events of a silent installation,
; with texts that hold quotes and characters beyond ASCII. Compile it in the
; folder that holds VKTUtil.iss, whitelist.xml and kpxconfig.xml, with the DLLs
; in ..\bin (where the package puts them) or where VKTUTIL_SOURCE says:
;
;   ISCC.exe /DVKTUTIL_ABI=msvc ExampleSetup.iss
;   Output\ExampleSetup.exe /VERYSILENT /SUPPRESSMSGBOXES /LOG=setup.log
;
; A run that installs ends the session with VKTUtil_Destroy; one that stops
; before (an error, or the user cancelled) reports it with VKTUtil_OnCrash.
; Its uninstaller calls the functions too, and they do nothing there.

#ifndef VKTUTIL_ABI
  #define VKTUTIL_ABI "msvc"
#endif
#ifndef VKTUTIL_SOURCE
  #define VKTUTIL_SOURCE AddBackslash(SourcePath) + "..\bin"
#endif
#define VKTUTIL_CONFIG "kpxconfig.xml"
#include "VKTUtil.iss"

[Setup]
AppName=Example Product
AppVersion=1.0
DefaultDirName={autopf}\Example Product
OutputBaseFilename=ExampleSetup
DisableProgramGroupPage=yes
; Quick to build; Inno Setup's default, lzma2/max, makes a smaller Setup.
Compression=lzma2/fast

[Files]
; The product: here, this script.
Source: "ExampleSetup.iss"; DestDir: "{app}"; DestName: "Example.txt"
Source: "whitelist.xml"; Flags: dontcopy

[Code]
const
  Url = 'https://cdn.example.com/reader/ReaderSetup.cab?tag="beta"';

var
  Installed: Boolean;

// Quotes, a letter beyond ASCII and one beyond the Basic Multilingual Plane
// (a surrogate pair): each reaches the library whole.
function PageName(): String;
begin
  Result := 'Options "quoted" (Gr' + #$00F6 + #$00DF + 'e) ' + #$D83D + #$DE00;
end;

procedure Check(Succeeded: Boolean; const What: String);
begin
  if not Succeeded then
    Log('Example: ' + What + ' was not recorded');
end;

function InitializeSetup(): Boolean;
begin
  ExtractTemporaryFile('whitelist.xml');
  Check(VKTUtil_Initialize(ExpandConstant('{tmp}\whitelist.xml'), True), 'Initialize');
  Check(VKTUtil_AddAttributeToSetup('a.setup.channel', 'beta "2"'), 'the channel');
  Check(VKTUtil_AddAttributeToSetupInt('a.setup.retries', 7), 'the retries');
  Check(VKTUtil_AddSolutionOverErrorAttribute('a.solution', 'Reboot, don''t wait'), 'the solution');
  Check(VKTUtil_AddSolutionOverErrorAttributeInt('a.solution.code', 42), 'the solution code');
  Log('Example: device ' + VKTUtil_GetDeviceId());
  Result := True;
end;

procedure ReportWizard();
begin
  VKTUtil_wpSetupPhase(VKTUTIL_PHASE_CONFIGURATION, True);
  VKTUtil_wpPageInit(PageName());
  VKTUtil_wpButtonClicked('Custom "x" ''y''', VKTUTIL_BUTTON_RADIO, True);
  VKTUtil_wpComboBoxChanged('Language', 'Fran' + #$00E7 + 'ais "FR"');
  VKTUtil_wpEditBoxChanged('Install "folder"', 'C:\Program Files (x86)\Reader');
  VKTUtil_wpInfoLinkClicked('https://example.com/info?q="a b"');
  VKTUtil_wpDocumentationLinkClicked();
  VKTUtil_wpSupportLinkClicked();
  VKTUtil_wpRequirementLinkClicked();
  VKTUtil_wpTabClicked('Tab `Advanced` ''1''');
  VKTUtil_wpAccordionClicked('Details `more`', True);
  VKTUtil_wpLeveledAlertRead('Reader''s', 2);
  VKTUtil_wpDependencyAlertRead('Reader', 'Needs the "runtime"', 1);
  VKTUtil_wpPromptForReboot();
  VKTUtil_wpWarning('Disk "D:" is (nearly) full, sure?');
  VKTUtil_wpDownloadSP();
  VKTUtil_wpPageDestroy(PageName());
  VKTUtil_wpSetupPhase(VKTUTIL_PHASE_CONFIGURATION, False);
end;

procedure ReportDownloads();
begin
  VKTUtil_DownloadBegin(Url, True);
  VKTUtil_DownloadPause(Url, True);
  VKTUtil_DownloadResume(Url, True);
  VKTUtil_DownloadError(Url, 'Connection "reset"', 12030, True);
  VKTUtil_DownloadRetry(Url, '2', True, True);
  VKTUtil_DownloadFallback(Url);
  VKTUtil_DownloadFailEvent(Url, 'Timed out, don''t retry', 12002, False);
  VKTUtil_DownloadCancel(Url, False);
  VKTUtil_DownloadEnd(Url, False);
end;

procedure ReportProducts();
begin
  VKTUtil_InstallBegin('Reader');
  Check(VKTUtil_AddConfiguredProperty('Reader', 'edition', 'Pro "Plus"'), 'the edition');
  Check(VKTUtil_AddConfiguredPropertyInt('Viewer "Lite"', 'seats', 5), 'the seats');
  Check(VKTUtil_AddContent('Reader', 'Samples ''demo''', 'C:\Samples'), 'the content');
  Check(VKTUtil_AddFeature('Reader', 'Spelling "UK"', 2), 'the feature');
  Check(VKTUtil_AddLang('Reader', 'fr_FR', 0, 'Reader "Lang"', 'reader_fr.kpx'), 'the language');
  Check(VKTUtil_AddNRData('Reader', 'channel', 'store "eu"'), 'the channel');
  Check(VKTUtil_AddNRDataInt('Reader', 'build ''nr''', 1234), 'the build');
  Check(VKTUtil_AddCustom('Reader', 'theme', 'dark "blue"'), 'the theme');
  VKTUtil_InstallEnd('Reader');
  VKTUtil_InstallBegin('Viewer "Lite"');
  VKTUtil_InstallError('Viewer "Lite"', 'Access "denied"');
  VKTUtil_InstallCancel('Viewer "Lite"');
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall: begin
      ReportWizard();
      VKTUtil_wpSetupPhase(VKTUTIL_PHASE_INSTALLATION, True);
      ReportDownloads();
    end;
    ssPostInstall: begin
      ReportProducts();
      VKTUtil_wpSetupPhase(VKTUTIL_PHASE_INSTALLATION, False);
    end;
    ssDone:
      Installed := True;
  end;
end;

// The include has a DeinitializeSetup of its own, which unloads the library
// once this one has ended the session.
procedure DeinitializeSetup();
begin
  if Installed then
    VKTUtil_Destroy()
  else
    VKTUtil_OnCrash();
end;

// Nothing is reported from the uninstaller: these calls do nothing.
procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usUninstall then begin
    VKTUtil_Initialize(ExpandConstant('{tmp}\whitelist.xml'), True);
    VKTUtil_wpPageInit('Uninstall');
    VKTUtil_Destroy();
  end;
end;
