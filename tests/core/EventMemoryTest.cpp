// A long run in the installer's normal state (no journal, logging off): the
// process's private bytes after 100,000 immediate events stay within a small
// margin of what they were after 1,000.
#include <string>

#include "ProcessMemory.h"
#include "SessionFixture.h"

namespace {

constexpr std::size_t kAllowedGrowth = 512 * 1024;

std::size_t Lines(const std::string& bytes) {
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    return lines;
}

}  // namespace

TEST_F(SessionTest, PrivateBytesStayFlatOverAHundredThousandEvents) {
    const ScopedJournalRecording normalRun(false);
    ASSERT_TRUE(VKTUtil::Initialize(whitelist.c_str(), false));
    const std::string session = SessionIdFromSdk();
    for (int event = 0; event < 1000; ++event) VKTUtil::wpPageInit(L"Welcome");
    const std::size_t afterThousand = PrivateBytes();
    ASSERT_GT(afterThousand, 0u) << "private bytes unknown";
    for (int event = 1000; event < 100000; ++event) VKTUtil::wpPageInit(L"Welcome");
    const std::size_t afterHundredThousand = PrivateBytes();
    VKTUtil::Destroy();

    RecordProperty("private_bytes_after_1000", std::to_string(afterThousand));
    RecordProperty("private_bytes_after_100000", std::to_string(afterHundredThousand));
    EXPECT_LE(afterHundredThousand, afterThousand + kAllowedGrowth)
        << "after 1,000 events: " << afterThousand << " bytes; after 100,000: " << afterHundredThousand;
    EXPECT_EQ(Lines(ReadFileBytes(sdktest::EventFilePath(session))), 100000u + 1u)
        << "every page event and Destroy's setup waypoint reached the events file";
}
