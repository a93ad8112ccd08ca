// Install events, checked on what reaches the SDK stand-in and the log.
#include <gtest/gtest.h>

#include <memory>

#include "AttributeMap.h"
#include "ImmediateEventTest.h"
#include "SdkJournal.h"
#include "TelemetryState.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

// Drives the install members through tables of rows and checks the one event and the one log line
// that a call must leave. A row holds the call as a lambda next to its expected component,
// attributes, scope and log pieces, and the fixture's ExpectEvents runs it. The table of ordinary
// calls is used three times: as it is, with a product record already in the table, and with
// logging off; empty and null texts have tables of their own. TelemetryState.products is global,
// so the test that fills it does so through an object that clears its entry again.
constexpr int kScope = 36;

// Builds the rows anew on every call. The tests that share them differ only in the state set up
// around them, so a changed expectation here applies to all three.
std::vector<EventCase> EveryMember() {
    return {
        {"InstallBegin",
         [] { VKTUtil::InstallBegin(L"PhotoEditor"); },
         "wp.product",
         {{"a.event.name", "e.install.begin"}, {"a.product.name", "PhotoEditor"}},
         kScope,
         {L"InstallBegin", L"PhotoEditor"}},
        // No InstallBegin came first: nothing is tracked between calls.
        {"InstallEnd",
         [] { VKTUtil::InstallEnd(L"PhotoEditor"); },
         "wp.product",
         {{"a.event.name", "e.install.end"}, {"a.product.name", "PhotoEditor"}},
         kScope,
         {L"InstallEnd", L"PhotoEditor"}},
        {"InstallCancel",
         [] { VKTUtil::InstallCancel(L"PhotoEditor"); },
         "wp.product",
         {{"a.event.name", "e.install.cancel"}, {"a.product.name", "PhotoEditor"}},
         kScope,
         {L"InstallCancel", L"PhotoEditor"}},
        // The message is sent but not logged.
        {"InstallError",
         [] { VKTUtil::InstallError(L"PhotoEditor", L"Disk full"); },
         "wp.product",
         {{"a.event.name", "e.install.error"},
          {"a.product.name", "PhotoEditor"},
          {"a.install.errmsg", "Disk full"}},
         kScope,
         {L"InstallError", L"PhotoEditor"}},
    };
}

using InstallEventsTest = ImmediateEventTest;

TEST_F(InstallEventsTest, EveryMemberSendsItsWaypointAndLogsItsLine) { ExpectEvents(EveryMember()); }

// An empty text still counts as a log piece: the first row's line reads "InstallBegin;;" after the
// stamp, where the null name in the next test leaves just "InstallBegin;".
TEST_F(InstallEventsTest, EmptyProductNameIsSentEmptyAndLoggedAsAnEmptyField) {
    ExpectEvents({
        {"begin",
         [] { VKTUtil::InstallBegin(L""); },
         "wp.product",
         {{"a.event.name", "e.install.begin"}, {"a.product.name", ""}},
         kScope,
         {L"InstallBegin", L""}},
        {"error",
         [] { VKTUtil::InstallError(L"", L""); },
         "wp.product",
         {{"a.event.name", "e.install.error"}, {"a.product.name", ""}, {"a.install.errmsg", ""}},
         kScope,
         {L"InstallError", L""}},
    });
}

// A null text is sent as an empty value; a null product name ends the log
// line after the function name.
TEST_F(InstallEventsTest, NullTextsAreSentEmptyAndEndTheLogLine) {
    ExpectEvents({
        {"begin",
         [] { VKTUtil::InstallBegin(nullptr); },
         "wp.product",
         {{"a.event.name", "e.install.begin"}, {"a.product.name", ""}},
         kScope,
         {L"InstallBegin"}},
        {"end",
         [] { VKTUtil::InstallEnd(nullptr); },
         "wp.product",
         {{"a.event.name", "e.install.end"}, {"a.product.name", ""}},
         kScope,
         {L"InstallEnd"}},
        {"cancel",
         [] { VKTUtil::InstallCancel(nullptr); },
         "wp.product",
         {{"a.event.name", "e.install.cancel"}, {"a.product.name", ""}},
         kScope,
         {L"InstallCancel"}},
        {"error, product",
         [] { VKTUtil::InstallError(nullptr, L"Disk full"); },
         "wp.product",
         {{"a.event.name", "e.install.error"}, {"a.product.name", ""}, {"a.install.errmsg", "Disk full"}},
         kScope,
         {L"InstallError"}},
        {"error, message",
         [] { VKTUtil::InstallError(L"PhotoEditor", nullptr); },
         "wp.product",
         {{"a.event.name", "e.install.error"}, {"a.product.name", "PhotoEditor"}, {"a.install.errmsg", ""}},
         kScope,
         {L"InstallError", L"PhotoEditor"}},
    });
}

// Returns a copy taken from the component's JSON, so a snapshot made earlier stays as it was when
// the component changes later. The map also makes the comparison independent of the order of the
// attributes.
std::map<std::string, std::string> AttributesOf(const Facet::Component& component) {
    std::map<std::string, std::string> result;
    for (const auto& entry :
         ReadComponentAttributes(component.GetComponentJson(Facet::Component::Attributes))) {
        result[entry.first.c_str()] = entry.second.c_str();
    }
    return result;
}

// Takes a product record into the table for the test and out again, also
// when an assertion ends the test early.
class ProductRecord {
public:
    // The unique_ptr owns the component until its name and attributes are set, so a throw in one
    // of those steps releases it. After that the table holds the owning pointer, and record_ is
    // kept only for looking at the record and comparing its address.
    ProductRecord(const wchar_t* key, const wchar_t* name) : key_(key) {
        auto record = std::make_unique<Facet::Component>();
        NameWaypoint(*record, L"wp.product");
        SetWaypointAttribute(*record, L"a.product.name", name);
        SetWaypointAttribute(*record, L"a.product.feature", L"spelling");
        record_ = record.get();
        TelemetryState.products[key_] = record.release();
    }
    // Deletes what the table holds under the key, not record_. If the entry has already been taken
    // out, nothing is deleted here, so the component is not released twice.
    ~ProductRecord() {
        auto found = TelemetryState.products.find(key_);
        if (found != TelemetryState.products.end()) {
            delete found->second;
            TelemetryState.products.erase(found);
        }
    }
    // A copy would share the key, and the first of the two to be destroyed would take the record
    // out of the table while the other is still in use.
    ProductRecord(const ProductRecord&) = delete;
    ProductRecord& operator=(const ProductRecord&) = delete;

    const Facet::Component* Record() const { return record_; }

private:
    std::wstring key_;
    const Facet::Component* record_;
};

// The record's key is the lower-case form of "PhotoEditor". A member that took its name from the
// table would send "photoeditor", and one that sent the record itself would add "spelling", so
// either would fail the rows.
TEST_F(InstallEventsTest, ProductNameKeepsItsCapitalsAndTheProductTableIsLeftAlone) {
    ASSERT_TRUE(TelemetryState.products.empty());
    const ProductRecord product(L"photoeditor", L"photoeditor");
    const auto recordBefore = AttributesOf(*product.Record());

    // The rows send the name with its capitals, as EveryMember expects.
    ExpectEvents(EveryMember());

    ASSERT_EQ(TelemetryState.products.size(), 1u);
    EXPECT_EQ(TelemetryState.products.begin()->first, L"photoeditor");
    // The same address rules out a replaced record, and the attribute comparison below rules out
    // one changed in place.
    EXPECT_EQ(TelemetryState.products.begin()->second, product.Record());
    EXPECT_EQ(AttributesOf(*product.Record()), recordBefore);
}

TEST_F(InstallEventsTest, LoggingOffWritesNoLineAndStillSendsEveryEvent) {
    ExpectSentWithLoggingOff(EveryMember());
}

}  // namespace
