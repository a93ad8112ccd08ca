// Reading "kpxconfig.xml": what the bridge accepts, what it refuses, and the
// bytes it hands back.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "KPXBridge.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"

namespace {

using Values = std::array<std::string, 5>;

// The declaration and the root's start tag, with their line breaks, take 51 characters. The
// "truncated" case below keeps 60, so it ends inside the first value's start tag.
std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kpxconfig>\n" + body + "</kpxconfig>\n";
}

// Each value has its own text, so a getter that returned its neighbour's value would show.
const std::string kFiveValues =
    "  <value1>P1</value1>\n  <value2>P2</value2>\n  <value3>P3</value3>\n"
    "  <value4>P4</value4>\n  <value5>P5</value5>\n";

// The strings own their text, so the result can outlive the configuration it was read from.
Values Read(BridgeConfig& config) {
    return {config.getValue1(), config.getValue2(), config.getValue3(), config.getValue4(),
            config.getValue5()};
}

// Gives each test its own scratch environment. TearDown runs after the test body's locals are
// gone, so a live count other than zero means that a configuration was handed out and never
// deleted.
class BridgeConfigFile : public ::testing::Test {
protected:
    // The caller owns what openConfig returns. A refused file gives null, which the tests compare
    // with nullptr.
    std::unique_ptr<BridgeConfig> Open(const std::wstring& path) {
        return std::unique_ptr<BridgeConfig>(KpxApiObject::getKpxApiObject().openConfig(path.c_str()));
    }
    // Each call writes to the same path, so a table of cases can run one after another in one
    // folder.
    std::unique_ptr<BridgeConfig> OpenBytes(const std::string& bytes) {
        return Open(env_.WriteFile(ConfigPath(), bytes));
    }
    std::wstring ConfigPath() const { return env_.WorkFolder() + L"\\kpxconfig.xml"; }
    void TearDown() override { EXPECT_EQ(KpxTesting::LiveConfigs(), 0); }

    ScratchEnvironment env_;
};

struct GoodCase {
    const char* name;
    std::string bytes;
    Values expected;
};

TEST_F(BridgeConfigFile, ReturnsTheTextOfEachValueAsUtf8) {
    // The references &#xE9; and &#x65E5; must come back as their UTF-8 bytes, C3 A9 and E6 97 A5,
    // while &amp; inside CDATA stays as written. The literal "Pr\xC3\xBC" is split before "fung"
    // because a hex escape takes in every hex digit that follows, and "f" is one.
    const GoodCase cases[] = {
        {"plain", Document(kFiveValues), {"P1", "P2", "P3", "P4", "P5"}},
        {"any order, unknown elements, comments and attributes ignored",
         Document("<value5>e</value5><!-- note --><value3 kind=\"x\">c</value3><other><value1>no</value1>"
                  "</other><value1>a</value1><value4>d</value4><value2>b</value2>"),
         {"a", "b", "c", "d", "e"}},
        {"empty values in both forms",
         Document("<value1/><value2></value2><value3>c</value3><value4/><value5></value5>"),
         {"", "", "c", "", ""}},
        {"white space kept as written",
         Document("<value1> a b </value1><value2>  </value2><value3>c</value3><value4>d</value4>"
                  "<value5>e</value5>"),
         {" a b ", "  ", "c", "d", "e"}},
        {"references and CDATA resolved",
         Document("<value1>&amp;&lt;&gt;&quot;&apos;</value1><value2>&#xE9;&#x65E5;</value2>"
                  "<value3><![CDATA[<x>&amp;]]></value3><value4>a<![CDATA[b]]>c</value4><value5>e</value5>"),
         {"&<>\"'", "\xC3\xA9\xE6\x97\xA5", "<x>&amp;", "abc", "e"}},
        {"non-ASCII UTF-8 kept byte for byte",
         Document("<value1>Pr\xC3\xBC"
                  "fung</value1><value2>\xE6\x97\xA5\xE6\x9C\xAC</value2>"
                  "<value3>\xF0\x9F\x98\x80</value3><value4>d</value4><value5>\xC3\xA9</value5>"),
         {"Pr\xC3\xBC"
          "fung",
          "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", "d", "\xC3\xA9"}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Document(kFiveValues), {"P1", "P2", "P3", "P4", "P5"}},
        {"no declaration", "<kpxconfig>" + kFiveValues + "</kpxconfig>", {"P1", "P2", "P3", "P4", "P5"}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BridgeConfig> config = OpenBytes(c.bytes);
        // Read dereferences the pointer, so a refused file has to end the test here; the rows
        // after it are then not run.
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(Read(*config), c.expected);
    }
}

// The values must come back as UTF-8 whatever the file's own encoding: U+00FC is stored here as FC
// 00 and expected as C3 BC.
TEST_F(BridgeConfigFile, AUtf16FileGivesUtf8Values) {
    const std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><kpxconfig><value1>\u00FC</value1>"
        L"<value2>\u65E5</value2><value3>c</value3><value4>d</value4><value5>e</value5>"
        L"</kpxconfig>";
    std::string bytes = "\xFF\xFE";  // little-endian byte-order mark
    // Low byte first, to match the byte-order mark: U+65E5 is written as E5 65.
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    std::unique_ptr<BridgeConfig> config = OpenBytes(bytes);
    ASSERT_NE(config, nullptr);
    // The parentheses keep the macro from taking the commas between the braces as argument
    // separators.
    EXPECT_EQ(Read(*config), (Values{"\xC3\xBC", "\xE6\x97\xA5", "c", "d", "e"}));
}

TEST_F(BridgeConfigFile, RefusesFilesThatAreNotACompleteConfiguration) {
    // Several rows hold all five values and differ from a good file in one point, so that this
    // point alone can cause the refusal: the document type, the name of the root, the repeated
    // value3 or the element inside value1. In the nested row value5 is present, but only direct
    // children of the root count.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not XML", "value1=P1\n"},
        {"truncated", Document(kFiveValues).substr(0, 60)},
        {"mismatched end tag", Document("<value1>a</value2>" + kFiveValues)},
        {"second root", Document(kFiveValues) + "<kpxconfig/>"},
        {"document type with an entity",
         "<!DOCTYPE kpxconfig [<!ENTITY v \"P\">]><kpxconfig><value1>&v;</value1><value2/><value3/>"
         "<value4/><value5/></kpxconfig>"},
        {"other root element", "<config>" + kFiveValues + "</config>"},
        {"a value missing",
         Document("<value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4>")},
        {"a value only nested deeper",
         Document("<value1>a</value1><value2>b</value2><value3>c</value3><value4>d</value4>"
                  "<group><value5>e</value5></group>")},
        {"a value named twice", Document(kFiveValues + "<value3>again</value3>")},
        {"markup inside a value", Document("<value1>a<b/>c</value1><value2/><value3/><value4/><value5/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary pointer is released at the end of the statement, and a failed row does not
        // stop the rows after it.
        EXPECT_EQ(OpenBytes(c.bytes), nullptr);
    }
}

TEST_F(BridgeConfigFile, RefusesMissingOrUnreadableFiles) {
    // This must run before the file is written below, while nothing exists at the path yet.
    EXPECT_EQ(Open(ConfigPath()), nullptr) << "missing";
    EXPECT_EQ(Open(env_.WorkFolder()), nullptr) << "a folder";
    EXPECT_EQ(KpxApiObject::getKpxApiObject().openConfig(nullptr), nullptr) << "no path";

    // Held open by another writer that shares nothing.
    const std::wstring path = env_.WriteFile(ConfigPath(), Document(kFiveValues));
    // A share mode of 0 makes every other open of the file fail until this handle is closed.
    HANDLE locked = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(path), nullptr) << "locked";
    CloseHandle(locked);
    // The same file opens once the lock is gone, which shows that the lock and not the content
    // caused the refusal.
    EXPECT_NE(Open(path), nullptr) << "released";
}

TEST_F(BridgeConfigFile, ReadsAFileThatAnotherReaderHoldsOpen) {
    const std::wstring path = env_.WriteFile(ConfigPath(), Document(kFiveValues));
    // The holder permits other readers and writers, but the bridge's own open must also share
    // reading, or Windows would refuse it because of this handle.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::unique_ptr<BridgeConfig> config = Open(path);
    // Close before the assertions: a failing ASSERT_NE returns at once and would leave the handle
    // open.
    CloseHandle(held);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getValue1(), std::string("P1"));
}

}  // namespace
