// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf.h"
#include "io/XmlDocument.h"
#include "io/XmlEncoding.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class XmlFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("xml-file-test-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::remove_all(m_dir);
    }

    // Joins the name to the test's own folder and writes the bytes in binary mode, so "\r\n" and
    // NUL bytes reach the file unchanged. The temporary stream is closed at the end of the
    // statement, which flushes the file before the path is returned.
    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads the whole file as raw bytes for byte-for-byte comparison; a missing file gives an
    // empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Loads a file and returns its text, failing the test when loading fails.
    std::u16string Load(const std::string& bytes) {
        // Each call overwrites the same "in.xml", so repeated calls in one test each see only
        // their own bytes. EXPECT rather than ASSERT lets the test go on and compare whatever text
        // holds.
        io::XmlDocument document;
        std::u16string text;
        EXPECT_TRUE(document.LoadFile(Write("in.xml", bytes), text));
        return text;
    }

    fs::path m_dir;
};

// A UTF-8 document with CRLF line ends and a non-ASCII attribute value. It serves both as bytes to
// decode and as the exact bytes a save must produce.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro name=\"\xC3\xA9t\xC3\xA9\"/>\r\n";

// Splits each 16-bit unit into its high and low byte, in the order bigEndian picks. For example,
// unit 0x003C gives "\x3C\x00" little-endian and "\x00\x3C" big-endian. No mark is added; callers
// prepend one when they want it.
std::string ToUtf16Bytes(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_F(XmlFileTest, DecodesByMarkDeclarationAndFirstByte) {
    // A UTF-8 file decodes to the same text with or without the leading mark, so both loads
    // compare with this one value.
    const std::u16string expected = base::ToUtf16(kDocument);
    // Declares UTF-16 so that the declaration agrees with the bytes it is written in.
    const std::u16string utf16 = base::ToUtf16(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<macro name=\"\xC3\xA9t\xC3\xA9\"/>\r\n");
    EXPECT_EQ(Load(kDocument), expected);
    EXPECT_EQ(Load("\xEF\xBB\xBF" + kDocument), expected);
    EXPECT_EQ(Load("\xFF\xFE" + ToUtf16Bytes(utf16, false)), utf16);
    EXPECT_EQ(Load("\xFE\xFF" + ToUtf16Bytes(utf16, true)), utf16);
    EXPECT_EQ(Load(ToUtf16Bytes(utf16, false)), utf16); // no mark, recognised by its zero bytes
    // Declared ISO-8859-1: each byte becomes one character of the same value.
    EXPECT_EQ(Load("<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE9t\xE9'/>"),
              u"<?xml version='1.0' encoding='ISO-8859-1'?><a v='\u00e9t\u00e9'/>");
    // A meta charset in HTML markup picks the encoding; the trailing byte decodes through
    // windows-1251 to U+0414.
    EXPECT_EQ(Load("<html><head><meta charset=\"windows-1251\"></head></html>\xC4"),
              u"<html><head><meta charset=\"windows-1251\"></head></html>\u0414");
    EXPECT_EQ(Load("<a v='\xC3\xA9'/>"), u"<a v='\u00e9'/>"); // no declaration, first byte "<"
    // Only a meta element counts: the charset attribute on "metadata" is not taken as the
    // encoding, and the bytes still decode as UTF-8.
    EXPECT_EQ(Load("<metadata charset='x'>\xC3\xA9</metadata>"), u"<metadata charset='x'>\u00e9</metadata>");
    // NUL bytes inside and after the element are dropped. The "s" suffix keeps them in the string,
    // where a plain literal would end at the first NUL.
    EXPECT_EQ(Load("<a>x\0y</a>\0"s), u"<a>xy</a>");
}

// Damaged input still decodes successfully; the damage shows as replacement characters or dropped
// bytes, and the named diagnostic is recorded.
TEST_F(XmlFileTest, DamagedBytesAreReplacedAndRecorded) {
    struct Case {
        std::string bytes;
        std::u16string text;
        const char* diagnostic;
    };
    // Cases in order: an invalid byte becomes U+FFFD; an unfinished multi-byte sequence at the end
    // becomes U+FFFD; an odd trailing byte after little-endian UTF-16 is dropped; an unfinished
    // SHIFT_JIS lead byte is dropped; NULs are removed.
    const Case cases[] = {
        {"<a v='\xFF'/>", u"<a v='\uFFFD'/>", "conversion_loss"},
        {"<a/>\xE2\x82", u"<a/>\uFFFD", "truncation_error"},
        {"\xFF\xFE<\0a\0/\0>\0!"s, u"<a/>", "truncation_error"},
        {"<?xml version='1.0' encoding='SHIFT_JIS'?><a/>\x81",
         u"<?xml version='1.0' encoding='SHIFT_JIS'?><a/>", "truncation_error"},
        {"<?xml version='1.0' encoding='UTF-8'?><a>\0\0</a>"s,
         u"<?xml version='1.0' encoding='UTF-8'?><a></a>", "nulls_removed"},
    };
    for (const Case& c : cases) {
        // A fresh log per case, so Has sees only this case's diagnostics.
        io::XmlResultLog log;
        std::u16string text;
        EXPECT_TRUE(io::DecodeXmlBytes(c.bytes, text, log)) << c.diagnostic;
        EXPECT_EQ(text, c.text) << c.diagnostic;
        EXPECT_TRUE(log.Has(c.diagnostic)) << c.diagnostic;
    }
}

TEST_F(XmlFileTest, RefusesWhatItCannotReadCleanly) {
    io::XmlDocument document;
    // Pre-filled so the test proves that a failed load clears the output instead of leaving old
    // text.
    std::u16string text = u"stale";
    EXPECT_FALSE(document.LoadFile(m_dir / "missing.xml", text));
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(document.GetResultLog().Has("file_error"));

    // An encoding name the decoder does not know is refused rather than guessed.
    EXPECT_FALSE(
        document.LoadFile(Write("bad.xml", "<?xml version='1.0' encoding='no-such-set'?><a/>"), text));
    EXPECT_EQ(text, u"");

    fs::path fifo = m_dir / "fifo.xml";
    // Permission 0600 is owner read and write; ASSERT stops the test if the pipe cannot be made.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(document.LoadFile(fifo, text)); // would block forever if it were read
    // A directory is refused as well.
    EXPECT_FALSE(document.LoadFile(m_dir, text));

    fs::path huge = m_dir / "huge.xml";
    std::ofstream(huge).close();
    // Extends an empty file to one byte past the limit without the test writing that many bytes.
    fs::resize_file(huge, io::XmlDocument::kMaxFileSize + 1);
    EXPECT_FALSE(document.LoadFile(huge, text));
}

TEST_F(XmlFileTest, SavesInTheDeclaredEncodingWithoutAMark) {
    io::XmlDocument document;
    // SetText, AppendElement and SetAttribute build kDocument's content. The byte-equal check
    // shows that the writer ends the element with CRLF and writes UTF-8 without a mark.
    document.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    document.AppendElement(u"macro");
    document.SetAttribute(u"name", u"\u00e9t\u00e9");
    fs::path path = m_dir / "out.xml";
    ASSERT_TRUE(document.SaveFile(document.GetText(), path));
    EXPECT_EQ(Read(path), kDocument);

    // Other declared encodings; a character the encoding lacks becomes a reference.
    ASSERT_TRUE(document.SaveFile(u"<?xml version='1.0' encoding='ISO-8859-1'?><a v='\u00e9\u20ac'/>", path));
    // The euro sign, U+20AC, is missing from ISO-8859-1 and is written as the decimal reference
    // 8364; é stays a single byte.
    EXPECT_EQ(Read(path), "<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE9&#8364;'/>");
    ASSERT_TRUE(document.SaveFile(u"<?xml version='1.0' encoding='UTF-16'?><a/>", path));
    // Declared UTF-16 is saved little-endian with no mark, and loading it back works through the
    // zero-byte detection.
    EXPECT_EQ(Read(path), ToUtf16Bytes(u"<?xml version='1.0' encoding='UTF-16'?><a/>", false));
    std::u16string back;
    ASSERT_TRUE(document.LoadFile(path, back));
    EXPECT_EQ(back, u"<?xml version='1.0' encoding='UTF-16'?><a/>");

    // The flag adds the UTF-8 mark even though the document has no declaration.
    document.SetFlags(io::kXmlWriteByteOrderMark);
    ASSERT_TRUE(document.SaveFile(u"<a/>", path));
    EXPECT_EQ(Read(path), "\xEF\xBB\xBF<a/>");
}

TEST_F(XmlFileTest, AFailedSaveLeavesNoFileBehind) {
    io::XmlDocument document;
    EXPECT_FALSE(document.SaveFile(u"<?xml version='1.0' encoding='no-such-set'?><a/>", m_dir / "a.xml"));
    EXPECT_FALSE(document.SaveFile(u"<a/>", m_dir / "no-folder" / "a.xml"));
    if (getuid() != 0) { // root writes anywhere
        // Read and execute without write: the folder can be entered, but no file can be created in
        // it.
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(document.SaveFile(u"<a/>", m_dir / "a.xml"));
        fs::permissions(m_dir, fs::perms::owner_all);
    }
    // None of the failed saves left any file, partial or temporary, in the folder.
    EXPECT_TRUE(fs::is_empty(m_dir));
}

} // namespace
