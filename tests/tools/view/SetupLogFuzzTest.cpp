// The diagnostic-log reader under fuzzing: logs generated from a fixed seed,
// as the library writes them (texts with ";", line breaks, empty and
// non-ASCII texts, every call's pieces), then damaged as customers' files
// are: truncated, cut mid-character, bytes flipped, inserted or dropped,
// shifted by one byte, endless lines, binary. Every case must end with its
// events and named lines, never a throw, a hang or text that is not UTF-8;
// the undamaged logs must read whole. A sample goes through vktview --view.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "Dice.h"
#include "EventTime.h"
#include "HtmlText.h"
#include "ScratchEnvironment.h"
#include "SetupLogReader.h"
#include "ToolProcess.h"
#include "Watchdog.h"

namespace {

// Both tests build the corpus from this seed, so "case 97" names the same bytes in each. A changed
// seed, or one draw more or less, changes the cases that follow.
constexpr std::uint32_t kSeed = 20261225;
constexpr std::size_t kCorpusSize = 1500;
constexpr std::size_t kToolSample = 12;

struct LogCase {
    std::string name;
    std::string bytes;
    bool damaged = false;
    std::size_t linesWritten = 0;  // lines of the library, a text's line break not counted
};

// Writes the low byte first, as UTF-16LE has it, and takes a surrogate pair as two units, so the
// emoji in kParts becomes four bytes.
void AppendUnits(std::string& bytes, const std::u16string& text) {
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
}

std::u16string Number(std::size_t value) {
    std::u16string text;
    for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
    return text;
}

// A text an installer could pass: a line break never follows a ";" or comes
// before a digit, where a reader could not tell it from a line's end.
std::u16string Text(Dice& dice) {
    // The only line break sits between "x" and "y" inside one part, so however the parts are
    // joined it never touches a ";" or a digit. The ";" within other parts looks just like the
    // separators that Line adds.
    static const std::u16string kParts[] = {
        u"Welcome", u"",       u"a;b",    u";", u"C:\\Program Files\\X", u"Ü", u"\u4e2d\u6587", u"\U0001F600",
        u" ",       u"x\r\ny", u"&<>\"'", u"-7"};
    std::u16string text;
    for (std::size_t i = dice.Below(3); i > 0; --i) text += dice.Pick(kParts);
    return text;
}

std::u16string Decimal(Dice& dice) { return (dice.Chance(30) ? u"-" : u"") + Number(dice.Below(100000)); }

// One line's texts after the stamp, of a call the library logs.
std::u16string Line(Dice& dice) {
    // Each call is written as its name and then its texts, each closed by ";". An empty text
    // therefore still leaves its ";", and the number of pieces shows which call it was only as
    // long as no text holds a ";" itself.
    switch (dice.Below(12)) {
        case 0:
            return u"wpPageInit;" + Text(dice) + u";";
        case 1:
            return u"wpButtonClicked;" + Text(dice) + u";" + (dice.Chance(50) ? u"Push" : u"") + u";" +
                   (dice.Chance(50) ? u"Checked" : u"Unchecked") + u";";
        case 2:
            return u"wpComboBoxChanged;" + Text(dice) + u";" + Text(dice) + u";";
        case 3:
            return u"DownloadRetry;" + Text(dice) + u";" + Text(dice) + u";" +
                   (dice.Chance(50) ? u"Http" : u"Akamai") + u";" +
                   (dice.Chance(50) ? u"succeed" : u"failed") + u";";
        case 4:
            return u"DownloadError;" + Text(dice) + u";" + Text(dice) + u";";
        case 5:
            return u"InstallBegin;" + Text(dice) + u";";
        case 6:
            return u"AddFeature;" + Text(dice) + u";" + Text(dice) + u";" + Decimal(dice) + u";";
        case 7:
            return u"AddLang;" + Text(dice) + u";" + Text(dice) + u";" + Decimal(dice) + u";" + Text(dice) +
                   u";" + Text(dice) + u";";
        case 8:
            return u"SETUP;a." + Text(dice) + u";" + Text(dice) + u";";
        case 9:
            return u"wpLeveledAlertRead;";  // a null product name
        case 10:
            return u"PRODUCTNRDATA;" + Text(dice) + u";a.k;" + Text(dice) + u";";
        default: {
            static const std::u16string kPlain[] = {u"Start: Initialize VKT;", u"Destroy;",
                                                    u"CommitSetupWaypoint;",   u"CommitProducts();",
                                                    u"wpDownloadSP;",          u"OnCrash;"};
            return dice.Pick(kPlain);
        }
    }
}

std::string WrittenLog(Dice& dice, std::size_t& lines) {
    std::string bytes;
    lines = 1 + dice.Below(40);
    for (std::size_t i = lines; i > 0; --i) {
        // Numbers are not padded, as in "3/7/2024; 9:5:3; ". Days stop at 28 so that each stamp is
        // a real date in any month, which matters because NoteChecker wants times that
        // UtcMilliseconds can read.
        const std::u16string stamp = Number(1 + dice.Below(12)) + u"/" + Number(1 + dice.Below(28)) + u"/" +
                                     Number(2000 + dice.Below(30)) + u"; " + Number(dice.Below(24)) + u":" +
                                     Number(dice.Below(60)) + u":" + Number(dice.Below(60)) + u"; ";
        AppendUnits(bytes, stamp + Line(dice) + u"\r\n");
    }
    return bytes;
}

void Damage(Dice& dice, std::string& bytes) {
    for (std::size_t i = 1 + dice.Below(4); i > 0; --i) {
        // Drawn anew for each edit, since the one before may have changed the size. The position
        // may equal the size: insert, erase and resize accept that, and only the overwrite has to
        // check for it.
        const std::size_t at = dice.Below(bytes.size() + 1);
        switch (dice.Below(8)) {
            case 0:
                bytes.resize(at);  // truncated, maybe mid-character
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = static_cast<char>(dice.Below(256));
                break;
            case 2:
                bytes.insert(at, std::string(1 + dice.Below(8), static_cast<char>(dice.Below(256))));
                break;
            case 3:
                bytes.erase(at, dice.Below(40));
                break;
            case 4:
                bytes.insert(0, 1, '\x00');  // every unit shifted by a byte
                break;
            case 5:
                // The lengths are given because the texts hold zero bytes; without them each
                // string would stop at its first character.
                bytes.insert(at, dice.Chance(50) ? std::string("\r\0\n\0", 4) : std::string(";\0", 2));
                break;
            case 6: {
                // An endless line: past the reader's limit now and then.
                std::string run;
                // One such line in ten has 1048586 units, just past 2 MiB of bytes; the others
                // have 5000. A run of ";" makes thousands of empty pieces, a run of "x" a single
                // long one.
                AppendUnits(run, std::u16string(dice.Chance(10) ? (std::size_t{1} << 20) + 10 : 5000,
                                                dice.Chance(50) ? u';' : u'x'));
                bytes.insert(at, run);
                break;
            }
            default:
                bytes.insert(at, bytes.substr(dice.Below(bytes.size() + 1), dice.Below(200)));
                break;
        }
    }
}

std::vector<LogCase> Corpus() {
    Dice dice(kSeed);
    std::vector<LogCase> corpus;
    for (std::size_t i = 0; i < kCorpusSize; ++i) {
        LogCase c{"case " + std::to_string(i), {}};
        c.bytes = WrittenLog(dice, c.linesWritten);
        // Each tenth case is random bytes instead of a log. The log is still drawn first, so
        // linesWritten keeps its count, but damaged is set and the count is not compared.
        if (i % 10 == 9) {
            c.bytes.clear();
            for (std::size_t n = dice.Below(3000); n > 0; --n) c.bytes += static_cast<char>(dice.Below(256));
            c.damaged = true;
        } else if (dice.Chance(75)) {
            // Of the 1350 cases that are not random bytes about a quarter, some 337, stay
            // undamaged. The first test wants more than 300 of them, so a higher chance of damage
            // here would soon make it fail.
            Damage(dice, c.bytes);
            c.damaged = true;
        }
        corpus.push_back(std::move(c));
    }
    return corpus;
}

// Relies on ValidUtf8 giving back valid text unchanged, so any difference means the text was not
// valid.
bool IsOneLineOfUtf8(const std::string& text) {
    return ValidUtf8(text) == text && text.find_first_of("\r\n") == std::string::npos;
}

// Checks events and notes as the reader hands them over, and keeps the line numbers of the notes,
// because the total they are compared with is known only after the read. Check must therefore come
// last, and the case must outlive the checker, which holds only a reference to it.
class NoteChecker : public RunReceiver {
public:
    explicit NoteChecker(const LogCase& c) : case_(c) {}

    void Event(const TimedEvent& timed) override {
        // Sequence numbers start at 1 and have no gaps, whatever damage lies between two events.
        EXPECT_EQ(timed.event.sequence, static_cast<long long>(++events_)) << case_.name;
        EXPECT_FALSE(timed.event.component.empty()) << case_.name;
        EXPECT_TRUE(timed.time.empty() || UtcMilliseconds(timed.time)) << case_.name << ": " << timed.time;
        for (const auto& [key, value] : timed.event.attributes) {
            EXPECT_EQ(ValidUtf8(key), key) << case_.name;
            EXPECT_EQ(ValidUtf8(value), value) << case_.name;
        }
    }

    void Note(const LineNote& note) override {
        EXPECT_FALSE(note.what.empty()) << case_.name;
        EXPECT_TRUE(IsOneLineOfUtf8(note.what)) << case_.name << ": " << note.what;
        // Only a damaged log may have lines left out; an undamaged one may still have notes of
        // other kinds.
        EXPECT_TRUE(case_.damaged || !note.leftOut)
            << case_.name << ": line " << note.line << ": " << note.what;
        lines_.push_back(note.line);
    }

    void Check(const RunFileRead& totals) const {
        // A file holds a run exactly when at least one line was read, so an empty or unreadable
        // one must say that it holds none.
        EXPECT_EQ(totals.holdsRun, totals.linesRead > 0) << case_.name;
        EXPECT_LE(totals.linesRead, totals.lines) << case_.name;
        for (std::size_t line : lines_) EXPECT_LE(line, totals.lines) << case_.name;
    }

private:
    const LogCase& case_;
    std::size_t events_ = 0;
    std::vector<std::size_t> lines_;
};

TEST(SetupLogFuzz, EveryLogEndsInItsEventsAndNamedLines) {
    Watchdog watchdog(std::chrono::seconds(20));
    std::size_t written = 0, withRun = 0;
    for (const LogCase& c : Corpus()) {
        watchdog.Enter(c.name);
        std::istringstream in(c.bytes);
        NoteChecker checker(c);
        RunFileRead totals;
        try {
            totals = ReadSetupLog(in, checker);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": the reader threw " << error.what();
            // After a throw totals still has its default values, so there is nothing to check.
            continue;
        }
        checker.Check(totals);
        if (!c.damaged) {
            ++written;
            // The count leaves out line breaks inside texts, so it is equal only if the reader
            // joins such a text to its line again.
            EXPECT_EQ(totals.linesRead, c.linesWritten) << c.name;
        }
        if (totals.holdsRun) ++withRun;
        if (HasFailure()) break;  // one case's messages are enough
    }
    // The corpus holds both kinds in number.
    EXPECT_GT(written, kCorpusSize / 5);
    // More than 750 of the 1500 cases must still yield a run, or the damage would leave the reader
    // little to do.
    EXPECT_GT(withRun, kCorpusSize / 2);
}

TEST(SetupLogFuzz, TheToolDrawsOrRefusesASample) {
    ScratchEnvironment env;
    Watchdog watchdog(std::chrono::seconds(70));  // RunProgram gives up after 60 s
    const std::vector<LogCase> corpus = Corpus();
    for (std::size_t i = 0; i < kToolSample; ++i) {
        // Steps of 97 spread the twelve samples from case 0 to case 1067, with no case taken
        // twice. One of them, case 679, is a file of random bytes.
        const LogCase& c = corpus[i * 97 % corpus.size()];
        watchdog.Enter(c.name);
        const std::wstring file = env.WriteFile(L"Setup_VKT_" + std::to_wstring(i) + L".log", c.bytes);
        const std::wstring page = env.Root() + L"\\page.html";
        const ProgramRun run = RunProgram(ViewExe(), {L"--view", file, L"--html", page}, env.Root());
        // The tool may draw the page and exit with 0 or refuse the file with 1; any other code,
        // such as that of a crash, fails the test.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << c.name << ": exit " << run.exitCode << run.err;
        EXPECT_EQ(ValidUtf8(run.out), run.out) << c.name;
        EXPECT_EQ(ValidUtf8(run.err), run.err) << c.name;
        if (run.exitCode == 0) {
            EXPECT_NE(run.out.find("Page: "), std::string::npos) << c.name;
        }
    }
}

}  // namespace
