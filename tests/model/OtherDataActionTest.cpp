// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OtherDataAction.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Utf.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using model::OtherData;

// Records every call as one line, with the time of the manual clock for keystrokes, so a test
// sees exactly what would reach the desktop and in which order.
class RecordingServices : public platform::DesktopServices {
public:
    // Keeps the clock the action under test receives, so each key line shows the time the action
    // had reached when it sent that key.
    explicit RecordingServices(base::Clock& clock) : m_clock(clock) {}

    bool StartProgram(std::u16string_view path) override { return Record(u"start " + std::u16string(path)); }
    bool OpenAddress(std::u16string_view uri) override { return Record(u"open " + std::u16string(uri)); }
    // The text is stored and recorded even when clipboardWorks is false. The call still reports
    // failure, so a test can check that nothing follows a failed clipboard write.
    bool SetClipboardText(std::u16string_view text) override {
        clipboard = text;
        return Record(u"clipboard " + std::u16string(text)) && clipboardWorks;
    }
    bool ClearClipboard() override {
        clipboard.clear();
        return Record(u"clear clipboard");
    }
    // Writes lines such as "100ms key 86 up". The std::string to std::u16string copy widens char
    // by char, which only suits this ASCII text.
    bool SendKey(int virtualKey, platform::KeyAction action) override {
        std::string line = std::to_string(m_clock.NowMs()) + "ms key " + std::to_string(virtualKey) +
                           (action == platform::KeyAction::Press ? " down" : " up");
        return Record(std::u16string(line.begin(), line.end()));
    }

    std::vector<std::u16string> calls;
    std::u16string clipboard;
    bool clipboardWorks = true;

private:
    // Every call is recorded before its result is decided, so failed calls still appear in calls.
    bool Record(std::u16string call) {
        calls.push_back(std::move(call));
        return true;
    }
    base::Clock& m_clock;
};

// The rows map answers lookups by id. The assigned list holds the ids keys use, and a test may
// change either one alone to model a row no key uses or a key whose row is gone.
class TableSource : public model::OtherDataSource {
public:
    std::optional<OtherData> GetOtherData(int id) override {
        auto it = rows.find(id);
        if (it == rows.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    std::vector<int> AssignedOtherDataIds() override { return assigned; }

    // Add keeps the two in step; adding the same id twice lists it twice in assigned.
    void Add(OtherData row) {
        assigned.push_back(row.id);
        rows[row.id] = std::move(row);
    }

    std::map<int, OtherData> rows;
    std::vector<int> assigned;
};

class RunOtherDataTest : public ::testing::Test {
protected:
    // Every test runs against one source, recorder and manual clock, so calls and clock time add
    // up within a test.
    bool Run(int reportedId) { return model::RunOtherData(reportedId, source, services, clock); }

    base::ManualClock clock;
    RecordingServices services{clock};
    TableSource source;
};

TEST_F(RunOtherDataTest, ProgramStartsTheStoredPathAsIs) {
    // The path is full of shell syntax. The single expected "start" call shows that a row of type
    // 8 hands it to StartProgram unchanged.
    const std::u16string path = u"/opt/My Tools/run; rm -rf ~ $(reboot) `id` & \"x\".sh";
    source.Add({4, u"run.sh", path, 8});
    EXPECT_TRUE(Run(4));
    EXPECT_EQ(services.calls, (std::vector<std::u16string>{u"start " + path}));
}

TEST_F(RunOtherDataTest, WebsiteOpensTheAddressWithTheWwwRule) {
    source.Add({5, u"example.com", u"", 9});
    EXPECT_TRUE(Run(5));
    EXPECT_EQ(services.calls, (std::vector<std::u16string>{u"open https://www.example.com"}));
}

TEST_F(RunOtherDataTest, RefusedAddressIsLoggedEscaped) {
    std::vector<std::string> warnings;
    base::SetLogSink(
        [&](base::LogLevel, std::string_view, std::string_view message) { warnings.emplace_back(message); });
    // The name holds a newline and an escape character. It must be refused with no desktop call,
    // and it must be logged as one line with both characters written as \n and \x1B.
    source.Add({5, u"file:///x\nquillon error keys: forged\x1B[2J", u"", 9});
    EXPECT_FALSE(Run(5));
    // The sink is reset before the vector it captures by reference goes out of scope.
    base::SetLogSink({});
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "not opening the address file:///x\\nquillon error keys: forged\\x1B[2J"}));
}

// Expected order: text onto the clipboard, Ctrl (17) then V (86) down at 0 ms, V then Ctrl up at
// 100 ms, then the clipboard cleared so it ends empty.
TEST_F(RunOtherDataTest, TextIsPastedWithCtrlVHeldFor100Ms) {
    source.Add({6, u"Grüße, 世界", u"", 10});
    EXPECT_TRUE(Run(6));
    EXPECT_EQ(services.calls,
              (std::vector<std::u16string>{u"clipboard Grüße, 世界", u"0ms key 17 down", u"0ms key 86 down",
                                           u"100ms key 86 up", u"100ms key 17 up", u"clear clipboard"}));
    EXPECT_EQ(services.clipboard, u"");
}

// Empty text fails through RunOtherData and through SendTextToForeground directly, and neither
// touches the clipboard.
TEST_F(RunOtherDataTest, EmptyTextTypesNothing) {
    source.Add({7, u"", u"", 10});
    EXPECT_FALSE(Run(7));
    EXPECT_FALSE(model::SendTextToForeground(u"", services, clock));
    EXPECT_TRUE(services.calls.empty());
}

// Without our text on the clipboard, Ctrl+V would paste whatever the user copied last.
TEST_F(RunOtherDataTest, NoKeystrokeWhenTheClipboardFails) {
    services.clipboardWorks = false;
    EXPECT_FALSE(model::SendTextToForeground(u"secret", services, clock));
    // The failed write is the only call: no key and no clearing follow.
    EXPECT_EQ(services.calls, (std::vector<std::u16string>{u"clipboard secret"}));
}

// A row whose type is 3 and an assigned id without a row both return false. The reports 12, -1 and
// 256 match no assigned id.
TEST_F(RunOtherDataTest, UnknownIdsAndTypesDoNothing) {
    source.Add({9, u"x", u"/bin/x", 3}); // not a computer-side type
    source.assigned.push_back(11);       // assigned, but the row is gone
    for (int reported : {9, 11, 12, -1, 256}) {
        EXPECT_FALSE(Run(reported)) << reported;
    }
    EXPECT_TRUE(services.calls.empty());
}

// The keyboard reports one byte of the id. Id 300 is reported as 44 and must run row 300, the
// one the key uses, not row 44; when two used ids share the byte nothing runs.
TEST_F(RunOtherDataTest, ReportedByteRunsTheRowTheKeyUses) {
    // Row 44 is written straight into rows and not into assigned, so it exists but no key uses it.
    source.rows[44] = {44, u"old", u"/usr/bin/old-program", 8};
    source.Add({300, u"new", u"/usr/bin/new-program", 8});
    EXPECT_TRUE(Run(44));
    EXPECT_EQ(services.calls, (std::vector<std::u16string>{u"start /usr/bin/new-program"}));

    services.calls.clear();
    // Now both 44 and 300 have the byte 44 (300 = 256 + 44), so the report is ambiguous and
    // nothing runs.
    source.assigned.push_back(44);
    EXPECT_FALSE(Run(44));
    EXPECT_TRUE(services.calls.empty());
}

TEST(ResolveReportedOtherDataId, PicksTheOneAssignedIdWithThatByte) {
    // 300 is listed twice. 557 has the low byte 45 (2 × 256 + 45), and -44 does not match the
    // report 44.
    const int assigned[] = {3, 300, 300, 557, 7, 0, -44};
    EXPECT_EQ(model::ResolveReportedOtherDataId(3, assigned), 3);
    EXPECT_EQ(model::ResolveReportedOtherDataId(7, assigned), 7);
    EXPECT_EQ(model::ResolveReportedOtherDataId(44, assigned), 300); // the same id twice is one
    EXPECT_EQ(model::ResolveReportedOtherDataId(1, {}), std::nullopt);
    const int clash[] = {44, 556};
    // 556 = 2 × 256 + 44 shares the byte with 44, so neither id is chosen.
    EXPECT_EQ(model::ResolveReportedOtherDataId(44, clash), std::nullopt);
    // A report of 0 resolves to nothing even though 0 is assigned.
    EXPECT_EQ(model::ResolveReportedOtherDataId(0, assigned), std::nullopt);
}

TEST(WebsiteUri, OpensWebAddressesAndRefusesTheRest) {
    struct Case {
        const char16_t* typed;
        const char16_t* uri; // empty: not opened
    };
    const Case cases[] = {
        {u"example.com", u"https://www.example.com"},
        {u"www.example.com", u"https://www.example.com"},
        {u"mail.example.com/www.html", u"https://mail.example.com/www.html"},
        {u"WWW.Example.com", u"https://WWW.Example.com"},
        {u"  example.com/a b ", u"https://www.example.com/a b"},
        {u"localhost:8080/status", u"http://localhost:8080/status"},
        {u"192.168.1.1", u"http://192.168.1.1"},
        {u"[::1]:8080/", u"http://[::1]:8080/"},
        {u"example.com:8443/x", u"https://www.example.com:8443/x"},
        {u"1.2.3.example.com", u"https://www.1.2.3.example.com"},
        {u"https://example.com", u"https://example.com"},
        {u"HTTP://example.com/?q=1", u"HTTP://example.com/?q=1"},
        {u"http://www.example.com", u"http://www.example.com"},
        {u"file:///etc/passwd", u""},
        {u"javascript:alert(1)", u""},
        {u"data:text/html,<b>x</b>", u""},
        {u"smb://server/share", u""},
        {u"mailto:someone@example.com", u""},
        {u"-example.com", u""},
        {u"--help", u""},
        {u"example.com\n--x", u""},
        {u"exa\u007fmple.com", u""},
        {u"", u""},
        {u"   ", u""},
    };
    for (const Case& c : cases) {
        // The failing case is labelled with its typed input in UTF-8.
        EXPECT_EQ(model::WebsiteUri(c.typed), c.uri) << base::ToUtf8(c.typed);
    }
}

} // namespace
