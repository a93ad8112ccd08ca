/*
 * Counts download events by host over all runs, with one map entry per host. Each run has to be
 * framed by BeginRun and EndRun around its Add calls: the host totals carry on from run to run,
 * while the open attempts and the two run counters belong to one run.
 */
#include "SummaryDownloads.h"

#include "TextMatch.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string HostOfUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t end = url.find_first_of(scheme == std::string::npos ? "/" : "/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string host = url.substr(start, end - start);
    if (scheme != std::string::npos) {
        const std::size_t user = host.rfind('@');
        if (user != std::string::npos) host.erase(0, user + 1);
    }
    for (char& c : host) c = Lower(c);
    return host.empty() ? "(no host)" : host;
}

void DownloadHosts::BeginRun() {
    ++run_;
    attemptsInRun_ = 0;
    doneInRun_ = 0;
}

void DownloadHosts::Add(const std::string& eventName, const std::string& url) {
    // The events of one download name the same URL one after another.
    if (lastEntry_ == nullptr || !Is(url, lastUrl_)) {
        const std::string host = HostOfUrl(url);
        // A map does not move its entries, so this pointer and those in openInRun_ stay good as
        // hosts are added.
        lastEntry_ = &byHost_[host];
        lastUrl_ = url;
        if (lastEntry_->row.host.empty()) lastEntry_->row.host = host;
    }
    Entry& entry = *lastEntry_;
    HostRow& row = entry.row;
    if (entry.lastRun != run_) {
        entry.lastRun = run_;
        ++row.runs;
    }
    const auto attempt = [&] {
        ++row.attempts;
        ++attemptsInRun_;
    };
    // An end or cancel closes an open attempt, or stands for one begun
    // before the events.
    const auto close = [&] {
        if (entry.open > 0) {
            --entry.open;
        } else {
            attempt();
        }
    };
    if (Is(eventName, "e.download.begin")) {
        attempt();
        if (entry.open++ == 0) openInRun_.push_back(&entry);
    } else if (Is(eventName, "e.download.end")) {
        // Each done has an attempt counted in the same run, begun earlier or added by close, so
        // NotDoneInRun cannot go below zero.
        close();
        ++row.done;
        ++doneInRun_;
    } else if (Is(eventName, "e.download.cancel")) {
        close();
        ++row.cancelled;
    } else if (Is(eventName, "e.download.error")) {
        ++row.errors;
    } else if (Is(eventName, "e.download.retry")) {
        ++row.retries;
    } else if (Is(eventName, "e.download.pause")) {
        ++row.pauses;
    } else if (Is(eventName, "e.download.fallback")) {
        ++row.fallbacks;
    }
}

void DownloadHosts::EndRun() {
    // Without this, a begin left open would absorb an end of the next run, and that run's attempt
    // would go uncounted.
    for (Entry* entry : openInRun_) entry->open = 0;
    openInRun_.clear();
}

std::vector<const HostRow*> DownloadHosts::Rows() const {
    std::vector<const HostRow*> rows;
    for (const auto& [host, entry] : byHost_) rows.push_back(&entry.row);
    return rows;
}
