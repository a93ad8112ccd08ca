#include "RunPageWriter.h"

#include <exception>
#include <utility>

#include "PageFile.h"
#include "RunTimeline.h"

namespace {

// The memory of a page's text is kept for the next page up to this size.
constexpr std::size_t kLargestPageKept = 1 << 20;

}  // namespace

RunPageWriter::Done RunPageWriter::Drawer::Do(Job job) {
    Done done;
    done.file = job.file;
    // A page that cannot be drawn (no memory for a huge run) is a page not
    // written, never the end of the program, as an exception leaving a
    // thread would be.
    try {
        RunTimeline timeline = BuildTimeline(std::move(job.events));
        RenderRunPage(timeline, job.source, pageText_);
        done.written = WriteTextFile(job.file, pageText_);
        done.events = std::move(timeline.events);
    } catch (const std::exception&) {
        done.written = false;
    }
    if (pageText_.capacity() > kLargestPageKept) std::string().swap(pageText_);
    return done;
}
