// Downloads by host over all runs: attempts and how they ended, with the
// errors, retries, pauses and fall-backs reported on the way. An attempt is a
// begin; an end or cancel with no attempt open on that host in its run is an
// attempt whose begin came before the events did.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "TextMatch.h"

struct HostRow {
    std::string host;
    std::size_t runs = 0;  // that made any download event naming the host
    std::size_t attempts = 0;
    std::size_t done = 0;  // attempts closed by their end
    std::size_t cancelled = 0;
    std::size_t errors = 0;
    std::size_t retries = 0;
    std::size_t pauses = 0;
    std::size_t fallbacks = 0;  // fall-backs whose URL names the host: the host fallen back to
};

// The host of a URL, lower-cased, with its port: "https://user@Example.com:8080/x"
// gives "example.com:8080". A text without "://" is taken up to its first
// "/"; an empty host is "(no host)".
std::string HostOfUrl(const std::string& url);

class DownloadHosts {
public:
    void BeginRun();
    // One "wp.download" event, by its event name.
    void Add(const std::string& eventName, const std::string& url);
    void EndRun();

    // In the order of the host names.
    std::vector<const HostRow*> Rows() const;
    // Attempts of the run being read that did not end done.
    std::size_t NotDoneInRun() const { return attemptsInRun_ - doneInRun_; }

private:
    struct Entry {
        HostRow row;
        std::size_t lastRun = 0;
        std::size_t open = 0;  // this run's attempts not yet ended
    };

    std::map<std::string, Entry, TextOrder> byHost_;
    std::vector<Entry*> openInRun_;
    Entry* lastEntry_ = nullptr;  // of lastUrl_
    std::string lastUrl_;
    std::size_t run_ = 0;
    std::size_t attemptsInRun_ = 0, doneInRun_ = 0;
};
