// The SDK stand-in's testing hooks (its journal of calls, where its event
// files are), found at run time in the VktSDKWrapper.dll of this process.
// vktreplay imports only the SDK's public interface, so it starts beside any
// SDK; beside one without the hooks (the maker's, or the stand-in's plain
// build) it still replays, and reads the run from the diagnostic log.
#pragma once

#include "VktSDKTesting.h"

// Null when the SDK in the process has no hooks (or is not loaded).
const Kestrova::VKTDesktopSDK::Testing::Hooks* SdkTestingHooks();
