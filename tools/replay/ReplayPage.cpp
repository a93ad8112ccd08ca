#include "ReplayPage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "EventFile.h"
#include "PageFile.h"
#include "RunPage.h"
#include "RunTimeline.h"
#include "SdkTestingHooks.h"
#include "ViewCommand.h"

namespace {

// An empty file counts as read and gives empty bytes; false means that it could not be opened or
// that reading broke.
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool WriteReplayPage(const SdkRecord& record, const std::string& description, const std::wstring& page,
                     std::string& why) {
    // The journal has the order and the events; the event files add the time
    // of each, by session and sequence number.
    const Kestrova::VKTDesktopSDK::Testing::Hooks* hooks = SdkTestingHooks();
    std::map<std::pair<std::string, long long>, std::string> times;
    for (const std::string& id : record.sessionIds) {
        std::string bytes;
        // A session whose file cannot be read is skipped, and its events are still drawn, with an
        // empty time.
        if (hooks == nullptr || !ReadWholeFile(hooks->eventFilePath(id), bytes)) continue;
        for (const TimedEvent& timed : ReadEventFile(bytes).events) {
            times[{id, timed.event.sequence}] = timed.time;
        }
    }
    std::vector<TimedEvent> events;
    for (const TrackedEvent& event : record.events) {
        // Matches on the per-session number that ReadSdkRecord counted from 1, so both sides must
        // number alike.
        const auto time = times.find({event.sessionId, event.sequence});
        events.push_back({event, time == times.end() ? std::string() : time->second});
    }
    return WritePageFile(page, RenderRunPage(BuildTimeline(std::move(events)), {description, {}}), why);
}

bool WriteLogReplayPage(const std::wstring& log, const std::string& description, const std::wstring& page,
                        std::string& why) {
    RunFileResult run;
    if (!ReadLogFile(log, run)) {
        why = "the SDK keeps no record and no diagnostic log was written, so no page was drawn";
        return false;
    }
    const PageSource source = LogPageSource(description + " (from its diagnostic log)", run);
    return WritePageFile(page, RenderRunPage(BuildTimeline(std::move(run.events)), source), why);
}
