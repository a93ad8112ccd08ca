// Linked into every test program (see vkt_add_gtest): the SDK stand-in's
// journal, off in a normal run, records from the first test on, since the
// tests assert on the calls it keeps. A test that needs a normal run turns it
// off for its own duration.
#include <gtest/gtest.h>

#include "VktSDKTesting.h"

namespace {

class RecordSdkJournal : public ::testing::Environment {
public:
    void SetUp() override { Kestrova::VKTDesktopSDK::Testing::SetJournalRecording(true); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new RecordSdkJournal);

}  // namespace
