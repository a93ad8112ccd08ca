// The testing hooks as one table under a C name, for programs that find them
// at run time (VktSDKTesting.h says why).
#include "VktSDKTesting.h"

namespace {

namespace testing = Kestrova::VKTDesktopSDK::Testing;

const testing::Hooks kHooks = {
    sizeof(testing::Hooks), testing::SetJournalRecording, testing::Journal,
    testing::ClearJournal,  testing::EventFilePath,
};

}  // namespace

const testing::Hooks* VktSdkTestingHooks() { return &kHooks; }
