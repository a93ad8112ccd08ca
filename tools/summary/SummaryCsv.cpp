/*
 * Writes the summary as CSV tables in one folder, in two ways. Runs, events and files without a
 * run go row by row, as they are reported, into three tables that Open creates together; the
 * totals are written from the tally in one go by Finish. Open must come before the other calls,
 * because the streamed tables do not exist until then, and Finish comes last because it closes
 * them. The row calls return nothing, so a failure is reported by Open or Finish.
 */
#include "SummaryCsv.h"

#include <nlohmann/json.hpp>

#include "CsvTable.h"

// Column names and cells are matched by order alone: a column added here needs its cell at the
// same place in Run, Event or FileWithoutRun.
struct SummaryCsv::Streamed {
    explicit Streamed(const std::filesystem::path& folder)
        : runs(folder / "runs.csv", {"run", "file", "kind", "events", "session_id", "result_kind", "result",
                                     "duration_ms", "last_page", "pages_reached", "downloads_not_done",
                                     "installs_failed", "lines_left_out", "page"}),
          events(folder / "events.csv",
                 {"run", "file", "line", "time", "component", "event_name", "attributes"}),
          withoutRun(folder / "files-without-run.csv", {"file", "why"}) {}

    CsvTable runs;
    CsvTable events;
    CsvTable withoutRun;
};

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later.
const char* ResultKind(RunFacts::Result kind) {
    switch (kind) {
        case RunFacts::Result::Given:
            return "given";
        case RunFacts::Result::NotGiven:
            return "not given";
        case RunFacts::Result::NoDestroy:
            break;
    }
    return "no destroy";
}

// Each table has a block of its own, so it is closed and gone before the next is opened. The
// result is true only when every table closed well.
bool WriteSections(const std::filesystem::path& folder, const SummaryTally& tally) {
    bool ok = true;
    {
        CsvTable table(folder / "results.csv", {"result", "kind", "runs"});
        const ResultCounts& results = tally.Results();
        for (const auto& [result, count] : results.given)
            table.Text(result).Text("given").Number(count).EndRow();
        // The result cell stays empty here, so these runs cannot be mistaken for ones whose result
        // text happens to be "not given".
        if (results.notGiven > 0) table.Empty().Text("not given").Number(results.notGiven).EndRow();
        if (results.noDestroy > 0) table.Empty().Text("no destroy").Number(results.noDestroy).EndRow();
        // Close stands before the && so that it is called even when ok is already false; one
        // failed table does not keep the others from being finished.
        ok = table.Close() && ok;
    }
    {
        CsvTable table(folder / "pages.csv",
                       {"page", "runs_reached", "last_page_of", "visits", "timed_visits", "mean_ms"});
        for (const PageRow* row : tally.Pages().Rows()) {
            table.Text(row->name)
                .Number(row->runsReached)
                .Number(row->lastPageOf)
                .Number(row->visits)
                .Number(row->timedVisits);
            // Without a timed visit there is no mean: the cell is left empty, which also avoids
            // dividing by zero.
            if (row->timedVisits == 0) {
                table.Empty();
            } else {
                // The cast keeps the division signed, so an unsigned count cannot turn a negative
                // total into a huge one.
                table.SignedNumber(row->totalMs / static_cast<long long>(row->timedVisits));
            }
            table.EndRow();
        }
        ok = table.Close() && ok;
    }
    {
        CsvTable table(folder / "hosts.csv", {"host", "runs", "attempts", "errors", "retries", "pauses",
                                              "fallbacks", "cancelled", "done"});
        for (const HostRow* row : tally.Hosts().Rows()) {
            table.Text(row->host)
                .Number(row->runs)
                .Number(row->attempts)
                .Number(row->errors)
                .Number(row->retries)
                .Number(row->pauses)
                .Number(row->fallbacks)
                .Number(row->cancelled)
                .Number(row->done)
                .EndRow();
        }
        ok = table.Close() && ok;
    }
    {
        CsvTable table(folder / "products.csv",
                       {"product", "is_product", "runs", "begun", "ended", "failed", "cancelled",
                        "solution_waypoints", "error_codes", "solution_offered", "solution_accepted"});
        const auto row = [&](const ProductRow& r, bool isProduct) {
            // All codes of a product share one cell as a JSON object, such as {"E1":2}. Starting
            // from object() makes a product without codes give {} and not null.
            nlohmann::json codes = nlohmann::json::object();
            for (const auto& [code, count] : r.errorCodes) codes[code] = count;
            table.Text(r.product)
                .Number(isProduct ? 1 : 0)
                .Number(r.runs)
                .Number(r.begun)
                .Number(r.ended)
                .Number(r.failed)
                .Number(r.cancelled)
                .Number(r.solutions)
                .Text(codes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                .Number(r.offered)
                .Number(r.accepted)
                .EndRow();
        };
        for (const ProductRow* product : tally.Products().Rows()) row(*product, true);
        // Solutions seen without a failed install get a row in the same columns, marked 0 under
        // is_product, and only when there are some.
        const ProductRow& none = tally.Products().WithoutFailedInstall();
        if (none.solutions > 0) row(none, false);
        ok = table.Close() && ok;
    }
    const RunDurations& durations = tally.Durations();
    {
        CsvTable table(folder / "durations.csv", {"what", "count", "shortest_ms", "mean_ms", "longest_ms"});
        const auto row = [&](const std::string& what, const DurationRow& d) {
            table.Text(what)
                .Number(d.count)
                .SignedNumber(d.shortestMs)
                .SignedNumber(d.MeanMs())
                .SignedNumber(d.longestMs)
                .EndRow();
        };
        // With no run counted there is no shortest, mean or longest to give, so the row is left
        // out.
        if (durations.Runs().count > 0) row("whole run", durations.Runs());
        for (const auto& [phase, d] : durations.Phases()) row(phase + " phase", d);
        ok = table.Close() && ok;
    }
    {
        CsvTable table(folder / "duration-bands.csv", {"from_s", "below_s", "runs"});
        const auto& bands = durations.Bands();
        // A band starts where the one before ends, and the last has no upper end. With limits of
        // 10 and 60 and three bands, the rows would read 0 to 10, 10 to 60, and 60 with an empty
        // below_s.
        for (std::size_t i = 0; i < bands.size(); ++i) {
            table.SignedNumber(i == 0 ? 0 : kDurationBandSeconds[i - 1]);
            if (i < kDurationBandSeconds.size()) {
                table.SignedNumber(kDurationBandSeconds[i]);
            } else {
                table.Empty();
            }
            table.Number(bands[i]).EndRow();
        }
        ok = table.Close() && ok;
    }
    return ok;
}

}  // namespace

std::string AttributesJson(const std::map<std::string, std::string>& attributes) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : attributes) object[key] = value;
    // By default dump throws on text that is not valid UTF-8; with replace, the bad bytes become
    // the replacement character and the row is still written.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SummaryCsv::SummaryCsv(const std::filesystem::path& folder) : folder_(folder) {}
// Defined here because Streamed is complete only in this file, and deleting it needs the full
// type.
SummaryCsv::~SummaryCsv() = default;

bool SummaryCsv::Open(std::string& why) {
    // The error is ignored because a folder that could not be made shows up just below, when its
    // tables fail to open. Only the last level is created, so the parent must exist.
    std::error_code ignored;
    std::filesystem::create_directory(folder_, ignored);
    streamed_ = std::make_unique<Streamed>(folder_);
    if (streamed_->runs.Ok() && streamed_->events.Ok() && streamed_->withoutRun.Ok()) return true;
    why = "cannot write the tables in " + folder_.u8string();
    return false;
}

// Needs Open first, as do Run and FileWithoutRun: they use streamed_ unchecked.
void SummaryCsv::Event(std::size_t run, const std::string& file, const TimedEvent& event) {
    streamed_->events.Number(run)
        .Text(file)
        .Number(event.line)
        .Text(event.time)
        .Text(event.event.component)
        .Text(event.event.eventName)
        .Text(AttributesJson(event.event.attributes))
        .EndRow();
}

void SummaryCsv::Run(const RunListRow& row) {
    const RunFacts& facts = row.facts;
    CsvTable& table = streamed_->runs;
    table.Number(row.number).Text(row.file).Text(row.kind).Number(facts.events).Text(facts.sessionId);
    table.Text(ResultKind(facts.resultKind)).Text(facts.result);
    // An unknown duration gives an empty cell, which keeps it apart from a run of 0 ms.
    if (facts.durationMs) {
        table.SignedNumber(*facts.durationMs);
    } else {
        table.Empty();
    }
    table.Text(facts.lastPage)
        .Number(facts.pagesReached)
        .Number(facts.downloadsNotDone)
        .Number(facts.installsFailed)
        .Number(row.linesLeftOut)
        .Text(row.pageHref)
        .EndRow();
}

void SummaryCsv::FileWithoutRun(const std::string& file, const std::string& why) {
    streamed_->withoutRun.Text(file).Text(why).EndRow();
}

// Every table is closed even after one has failed, and why is set only on failure. No row may be
// added afterwards.
bool SummaryCsv::Finish(const SummaryTally& tally, std::string& why) {
    bool ok = WriteSections(folder_, tally);
    ok = streamed_->runs.Close() && ok;
    ok = streamed_->events.Close() && ok;
    ok = streamed_->withoutRun.Close() && ok;
    if (!ok) why = "cannot write the tables in " + folder_.u8string();
    return ok;
}
