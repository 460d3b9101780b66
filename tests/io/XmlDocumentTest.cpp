// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/XmlDocument.h"

#include "base/Utf.h"

#include <gtest/gtest.h>

using base::operator""_u16;
using io::XmlDocument;

namespace {

// Tests XmlDocument, a cursor over an XML text that parses on SetText into an element index, moves
// through it with NextElement, FindElement, EnterElement and LeaveElement, reads and writes
// attributes, and appends elements by editing the text itself. The tests check the well-formedness
// result and the diagnostic types logged for each text, and that navigation only moves forward
// among siblings and returns to the same child after leaving. They also check that writing gives
// one element per line with CR LF ends, that edits keep text and index in step so a reparse gives
// the same outline, and that hostile or oversized input stays within the element, depth, attribute
// and log bounds.
const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Lists the elements in document order as "depth:name" through the public navigation only.
std::string Outline(XmlDocument& document) {
    // The outline is built by walking every element. For example, "<a><b/></a>" records 0:a and
    // enters it, records 1:b and enters b, finds nothing there and leaves to depth 1, finds no
    // sibling and leaves to depth 0, then stops, giving "0:a 1:b".
    std::string outline;
    // depth counts the EnterElement calls not yet matched by LeaveElement, so the walk ends
    // exactly back at the document level.
    int depth = 0;
    for (;;) {
        if (document.NextElement()) {
            // A space is added only between entries, so an empty document gives an empty string.
            outline += (outline.empty() ? "" : " ") + std::to_string(depth) + ":" +
                       base::ToUtf8(document.GetElementName());
            // Childless elements are entered too; that succeeds, and the next NextElement simply
            // fails inside them.
            document.EnterElement();
            ++depth;
        } else if (depth > 0) {
            document.LeaveElement();
            --depth;
        } else {
            break;
        }
    }
    return outline;
}

// The outline is expected even for malformed text, because the index keeps what parsed before the
// error; "<a></b></a>" still gives "0:a".
struct ParseCase {
    const char* text;
    bool wellFormed;
    const char* outline;
    const char* diagnostic; // a type the log must hold, or nullptr
};

// Lets gtest print a failing case as its XML text.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.text;
}

class XmlParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseTest, WellFormednessIndexAndDiagnostics) {
    const ParseCase& c = GetParam();
    XmlDocument document;
    // SetText returns whether the text is well-formed, while the index is still built from
    // whatever parsed.
    EXPECT_EQ(document.SetText(base::ToUtf16(c.text)), c.wellFormed);
    EXPECT_EQ(Outline(document), c.outline);
    if (c.diagnostic != nullptr) {
        EXPECT_TRUE(document.GetResultLog().Has(c.diagnostic)) << c.diagnostic;
    } else {
        // Without an expected diagnostic the log must be wholly empty, so well-formed cases also
        // prove that nothing was logged.
        EXPECT_TRUE(document.GetResultLog().GetEntries().empty());
    }
}

// Markup-like text inside comments, CDATA, processing instructions and the DOCTYPE subset must not
// become elements. An unterminated start tag such as "<a x='1></a>" yields no element at all, and
// "<!ELEMENT a>" outside a DOCTYPE is logged but a still indexes.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlParseTest,
    testing::Values(ParseCase{"", false, "", "no_root_element"},
                    ParseCase{"<?xml version=\"1.0\"?>", false, "", "no_root_element"},
                    ParseCase{"<a/><b/>", false, "0:a 0:b", "root_has_sibling"},
                    ParseCase{"<a><b/><c x='1' y=\"2\"></c></a>", true, "0:a 1:b 1:c", nullptr},
                    ParseCase{"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a ANY>]>\n<!-- <x/> -->"
                              "<a><![CDATA[<y/>]]><?pi <z/>?>text &amp; more</a>",
                              true, "0:a", nullptr},
                    ParseCase{"<a></b></a>", false, "0:a", "lone_end_tag"},
                    ParseCase{"<a><b><c></a>", false, "0:a 1:b 2:c", "unended_start_tag"},
                    ParseCase{"<a><b>", false, "0:a 1:b", "unended_start_tag"},
                    ParseCase{"<a>1 < 2</a>", false, "0:a", "first_tag_syntax"},
                    ParseCase{"<a x='1></a>", false, "", "unterminated_tag_syntax"},
                    ParseCase{"<a x=1></a>", false, "", "unterminated_tag_syntax"},
                    ParseCase{"<a/><!-- open", false, "0:a", "comment_tag_syntax"},
                    ParseCase{"<a><![CDATA[ open</a>", false, "0:a", "cdata_section_syntax"},
                    ParseCase{"<!DOCTYPE a [ <a/>", false, "", "doctype_tag_syntax"},
                    // In the internal subset, quotes and brackets inside comments and processing
                    // instructions are text.
                    ParseCase{"<!DOCTYPE r [<!-- it's -->]><r/>", true, "0:r", nullptr},
                    ParseCase{"<!DOCTYPE r [<!-- a ] b --><!ELEMENT r EMPTY>]><r/>", true, "0:r", nullptr},
                    ParseCase{"<!DOCTYPE r [<?pi \"[ ?><!ENTITY e '-->'>]><r/>", true, "0:r", nullptr},
                    ParseCase{"<!DOCTYPE r [<!-- open ]><r/>", false, "", "doctype_tag_syntax"},
                    ParseCase{"<!ELEMENT a><a/>", false, "0:a", "exclamation_tag_syntax"},
                    ParseCase{"<A><a/></A>", true, "0:A 1:a", nullptr}));

// FindElement searches only the later siblings at the current level, never their children, and
// leaves the position unchanged when it fails.
TEST(XmlDocumentTest, FindElementOnlyGoesForwardAmongSiblings) {
    XmlDocument document;
    ASSERT_TRUE(document.SetText(u"<r><a n='1'/><b><a n='inner'/></b><a n='2'/><c/></r>"));
    ASSERT_TRUE(document.FindElement(u"r"));
    ASSERT_TRUE(document.EnterElement());
    ASSERT_TRUE(document.FindElement(u"b"));
    // Starting from b, the first a lies behind and the inner a is b's child, so the match is the a
    // with n='2'.
    ASSERT_TRUE(document.FindElement(u"a"));
    EXPECT_EQ(document.GetAttribute(u"n"), u"2"); // the inner one belongs to b
    EXPECT_FALSE(document.FindElement(u"b"));     // b lies behind
    EXPECT_EQ(document.GetAttribute(u"n"), u"2"); // the position did not move
    EXPECT_FALSE(document.FindElement(u"A"));     // names are case-sensitive
    ASSERT_TRUE(document.FindElement(u"c"));
}

// EnterElement starts before the first child with nothing current, and leaving makes the parent
// current again. Re-entering restores the child that was current (y, not x).
TEST(XmlDocumentTest, LeaveAndEnterReturnToTheChildPosition) {
    XmlDocument document;
    ASSERT_TRUE(document.SetText(u"<r><a><x/><y/></a><b/></r>"));
    EXPECT_FALSE(document.EnterElement()); // no current element yet
    EXPECT_FALSE(document.LeaveElement()); // already at the document level
    ASSERT_TRUE(document.FindElement(u"r") && document.EnterElement());
    ASSERT_TRUE(document.FindElement(u"a") && document.EnterElement());
    ASSERT_TRUE(document.FindElement(u"y"));
    ASSERT_TRUE(document.LeaveElement());
    EXPECT_EQ(document.GetElementName(), u"a");
    ASSERT_TRUE(document.EnterElement());
    EXPECT_EQ(document.GetElementName(), u"y");
    ASSERT_TRUE(document.LeaveElement() && document.FindElement(u"b"));
    // Inside a childless element nothing is current, so getters return empty strings and
    // SetAttribute fails.
    ASSERT_TRUE(document.EnterElement()); // b has no children: nothing is current inside it
    EXPECT_EQ(document.GetElementName(), u"");
    EXPECT_EQ(document.GetAttribute(u"n"), u"");
    EXPECT_FALSE(document.SetAttribute(u"n", u"1"));
}

// The writing pattern gives one element per line, CR LF line ends, no indentation.
TEST(XmlDocumentTest, WritingPatternLayout) {
    // A text holding only a declaration is not well-formed (no root), yet it is kept and the
    // elements are appended after it.
    XmlDocument document;
    EXPECT_FALSE(document.SetText(kDeclaration));
    // AppendElement adds the element as the last one at the current level and makes it current, so
    // the following SetAttribute applies to it.
    ASSERT_TRUE(document.AppendElement(u"profile"));
    ASSERT_TRUE(document.EnterElement());
    ASSERT_TRUE(document.AppendElement(u"profileinfo"));
    ASSERT_TRUE(document.SetAttribute(u"name", u"Game"));
    ASSERT_TRUE(document.AppendElement(u"keyitems"));
    ASSERT_TRUE(document.EnterElement());
    // Attributes are written in the order they are set.
    for (int key : {4, 5}) {
        ASSERT_TRUE(document.AppendElement(u"item"));
        ASSERT_TRUE(document.SetAttribute(u"fn_layer", u"0"));
        ASSERT_TRUE(document.SetAttribute(u"key_code", base::ToUtf16(std::to_string(key))));
    }
    // After leaving keyitems, the next append lands after it as its sibling.
    ASSERT_TRUE(document.LeaveElement());
    ASSERT_TRUE(document.AppendElement(u"empty"));
    ASSERT_TRUE(document.LeaveElement());
    // An element that never gets children stays self-closing. One that gets a child is written as
    // a start tag and an end tag, each on its own line.
    EXPECT_EQ(base::ToUtf8(document.GetText()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                "<profile>\r\n"
                                                "<profileinfo name=\"Game\"/>\r\n"
                                                "<keyitems>\r\n"
                                                "<item fn_layer=\"0\" key_code=\"4\"/>\r\n"
                                                "<item fn_layer=\"0\" key_code=\"5\"/>\r\n"
                                                "</keyitems>\r\n"
                                                "<empty/>\r\n"
                                                "</profile>\r\n");
    // The index kept up with every edit: the text parses to the same tree.
    XmlDocument reread;
    // Reparsing the written text shows that the index built during the edits matches a fresh
    // parse.
    EXPECT_TRUE(reread.SetText(document.GetText()));
    EXPECT_EQ(Outline(reread), "0:profile 1:profileinfo 1:keyitems 2:item 2:item 1:empty");
}

// When the declaration has no line break after it, AppendElement inserts CR LF before the root.
TEST(XmlDocumentTest, DeclarationWithoutLineBreakStillGivesTheRootItsOwnLine) {
    XmlDocument document;
    document.SetText(u"<?xml version=\"1.0\"?>");
    ASSERT_TRUE(document.AppendElement(u"macro"));
    EXPECT_EQ(document.GetText(), u"<?xml version=\"1.0\"?>\r\n<macro/>\r\n");

    XmlDocument fresh; // never given a text
    // A document with no text starts with the root itself, and appending a child turns "<a/>" into
    // a start and end tag pair.
    ASSERT_TRUE(fresh.AppendElement(u"a") && fresh.EnterElement() && fresh.AppendElement(u"b"));
    EXPECT_EQ(fresh.GetText(), u"<a>\r\n<b/>\r\n</a>\r\n");
}

// Edits inside a parsed document keep the rest of the text and the index in step.
TEST(XmlDocumentTest, EditsInsideAParsedDocument) {
    XmlDocument document;
    // The self-closing a with a space before "/>" and text inside b test that edits keep the
    // surrounding characters as written.
    ASSERT_TRUE(document.SetText(u"<r><a x='old' y=\"2\" /><b>text</b></r>"));
    ASSERT_TRUE(document.FindElement(u"r") && document.EnterElement() && document.FindElement(u"a"));
    // An existing value is replaced inside its original single quotes, while a new attribute is
    // added after the last one with double quotes.
    ASSERT_TRUE(document.SetAttribute(u"x", u"a longer value"));
    ASSERT_TRUE(document.SetAttribute(u"z", u"3"));
    // Appending under a self-closed element turns it into a pair; under b the child goes after the
    // existing text and is followed by CR LF.
    ASSERT_TRUE(document.EnterElement() && document.AppendElement(u"c"));
    ASSERT_TRUE(document.LeaveElement() && document.FindElement(u"b"));
    ASSERT_TRUE(document.EnterElement() && document.AppendElement(u"d"));
    ASSERT_TRUE(document.SetAttribute(u"k", u"v"));
    EXPECT_EQ(document.GetText(),
              u"<r><a x='a longer value' y=\"2\" z=\"3\" >\r\n<c/>\r\n</a><b>text<d k=\"v\"/>\r\n</b></r>");
    // A shorter value early in the text moves everything behind it back.
    document.ResetPosition();
    ASSERT_TRUE(document.FindElement(u"r") && document.EnterElement() && document.FindElement(u"a"));
    // Emptying x shortens the text before b and d; finding d and reading k checks that the index
    // offsets moved back with it.
    ASSERT_TRUE(document.SetAttribute(u"x", u""));
    ASSERT_TRUE(document.FindElement(u"b") && document.EnterElement() && document.FindElement(u"d"));
    EXPECT_EQ(document.GetAttribute(u"k"), u"v");
    ASSERT_TRUE(document.SetAttribute(u"k", u"w"));
    EXPECT_EQ(document.GetText(),
              u"<r><a x='' y=\"2\" z=\"3\" >\r\n<c/>\r\n</a><b>text<d k=\"w\"/>\r\n</b></r>");
    XmlDocument reread;
    EXPECT_TRUE(reread.SetText(document.GetText()));
    EXPECT_EQ(Outline(reread), "0:r 1:a 2:c 1:b 2:d");
}

// Each invalid name is refused before any change, as the unchanged text at the end confirms.
TEST(XmlDocumentTest, RejectsNamesThatWouldBreakTheMarkup) {
    XmlDocument document;
    document.SetText(u"<r/>");
    EXPECT_FALSE(document.AppendElement(u""));
    EXPECT_FALSE(document.AppendElement(u"a b"));
    EXPECT_FALSE(document.AppendElement(u"a/>"));
    EXPECT_FALSE(document.AppendElement(u"1a"));
    // U+00D7 is outside the XML name characters even though it follows a valid start.
    EXPECT_FALSE(document.AppendElement(u"a\u00d7")); // not a name character in XML
    EXPECT_FALSE(document.AppendElement(u"a\xD800"
                                        u"b")); // an unpaired surrogate
    ASSERT_TRUE(document.FindElement(u"r"));
    // Attribute names are checked the same way, so a name cannot inject markup.
    EXPECT_FALSE(document.SetAttribute(u"x=\"1\"", u"v"));
    EXPECT_FALSE(document.SetAttribute(u"", u"v"));
    EXPECT_EQ(document.GetText(), u"<r/>");
}

TEST(XmlDocumentTest, SpecialCharactersRoundTripThroughAnAttribute) {
    // The value holds all five markup characters, CR LF and tab, a surrogate pair and an accented
    // letter.
    const std::u16string value = u"<tag> & \"quoted\" 'single' \r\n\ttab \U0001F600 \u00e9";
    XmlDocument document;
    document.SetText(kDeclaration);
    ASSERT_TRUE(document.AppendElement(u"item"));
    ASSERT_TRUE(document.SetAttribute(u"desc", value));
    // The stored text holds entities, while GetAttribute returns the decoded value, both from the
    // editing document and after a reparse.
    EXPECT_NE(document.GetText().find(u"&lt;tag&gt; &amp; &quot;quoted&quot; &apos;single&apos;"),
              std::u16string::npos);
    EXPECT_EQ(document.GetAttribute(u"desc"), value);
    XmlDocument reread;
    ASSERT_TRUE(reread.SetText(document.GetText()));
    ASSERT_TRUE(reread.FindElement(u"item"));
    EXPECT_EQ(reread.GetAttribute(u"desc"), value);
    // A missing attribute reads as an empty string, the same as an empty value.
    EXPECT_EQ(reread.GetAttribute(u"missing"), u"");
}

// u has no end tag, so there is no place to insert a child before; entering u still succeeds, but
// appending is refused and the text stays as it was.
TEST(XmlDocumentTest, AnElementUnderAnUnendedParentIsRefused) {
    XmlDocument document;
    EXPECT_FALSE(document.SetText(u"<r><u></r>"));
    ASSERT_TRUE(document.FindElement(u"r") && document.EnterElement() && document.FindElement(u"u"));
    ASSERT_TRUE(document.EnterElement());
    EXPECT_FALSE(document.AppendElement(u"c"));
    EXPECT_EQ(document.GetText(), u"<r><u></r>");
}

// Untrusted input: each of these would take minutes or crash with a recursive parser, a stack
// search per end tag or an unbounded log.
TEST(XmlDocumentTest, HostileShapesStayLinearAndBounded) {
    // kMaxDepth nested e elements followed by 200000 stray end tags give far more diagnostics than
    // the log keeps. The log holds at most kMaxEntries and counts the rest as dropped.
    const int depth = static_cast<int>(XmlDocument::kMaxDepth);
    std::u16string nested;
    for (int i = 0; i < depth; ++i) {
        nested += u"<e>";
    }
    for (int i = 0; i < 200000; ++i) {
        nested += u"</x>";
    }
    XmlDocument document;
    EXPECT_FALSE(document.SetText(nested));
    EXPECT_LE(document.GetResultLog().GetEntries().size(), io::XmlResultLog::kMaxEntries);
    EXPECT_GT(document.GetResultLog().GetDroppedCount(), 0u);
    // Walk to the bottom and back.
    int reached = 0;
    // Despite the errors, the walk reaches every one of the kMaxDepth levels.
    while (document.FindElement(u"e") && document.EnterElement()) {
        ++reached;
    }
    EXPECT_EQ(reached, depth);
    // The loop ends once LeaveElement fails at the document level.
    while (document.LeaveElement()) {
    }

    // 1 << 20 is 1048576 ampersands, none of them forming a reference, so the value reads back
    // exactly as written. The 1048576 '<' after "<b>" make the parse fail, yet a before them stays
    // indexed.
    std::u16string ampersands(1 << 20, u'&');
    EXPECT_FALSE(document.SetText(u"<a v='" + ampersands + u"'/" + u"><b>" + std::u16string(1 << 20, u'<')));
    ASSERT_TRUE(document.FindElement(u"a"));
    EXPECT_EQ(document.GetAttribute(u"v"), ampersands);
}

// The program's files hold about a thousand elements, three deep, with nine attributes at most.
// A document past a bound is refused as soon as it crosses it, so a file of millions of elements
// costs only its text.
TEST(XmlDocumentTest, ElementCountDepthAndAttributesAreBounded) {
    // flat(count) gives count elements in all, r plus count - 1 children; flat(3) is
    // "<r><a/><a/></r>".
    auto flat = [](size_t count) {
        std::u16string text = u"<r>";
        for (size_t i = 1; i < count; ++i) {
            text += u"<a/>";
        }
        return text + u"</r>";
    };
    // deep(depth) nests depth elements with the innermost self-closed; deep(3) is
    // "<a><a><a/></a></a>".
    auto deep = [](size_t depth) {
        std::u16string text;
        for (size_t i = 1; i < depth; ++i) {
            text += u"<a>";
        }
        text += u"<a/>";
        for (size_t i = 1; i < depth; ++i) {
            text += u"</a>";
        }
        return text;
    };
    // Names run a0, a1, and so on, so they never repeat and only the count can cause a refusal.
    auto attributes = [](size_t count) {
        std::u16string text;
        for (size_t i = 0; i < count; ++i) {
            text += u" a" + base::ToUtf16(std::to_string(i)) + u"='1'";
        }
        return text;
    };
    struct Case {
        const char* name;
        std::u16string text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"as many elements as allowed", flat(XmlDocument::kMaxElements), true},
        {"one element more", flat(XmlDocument::kMaxElements + 1), false},
        {"as deep as allowed", deep(XmlDocument::kMaxDepth), true},
        {"one level deeper", deep(XmlDocument::kMaxDepth + 1), false},
        {"as many attributes as allowed", u"<r" + attributes(XmlDocument::kMaxAttributes) + u"/>", true},
        {"one attribute more", u"<r" + attributes(XmlDocument::kMaxAttributes + 1) + u"/>", false},
        {"a million unclosed elements",
         [] {
             // A million open start tags must fail through the depth limit as it is crossed, not
             // only as unended tags at the end.
             std::u16string text;
             for (int i = 0; i < 1000000; ++i) {
                 text += u"<a>";
             }
             return text;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document;
        EXPECT_EQ(document.SetText(c.text), c.wellFormed);
        // Each refused case must log limit_exceeded, and each accepted case must not.
        EXPECT_EQ(document.GetResultLog().Has("limit_exceeded"), !c.wellFormed);
    }

    // Writing keeps to the same bounds, so what is written reads back.
    XmlDocument written;
    // Calling SetText again on the same object replaces the previous document and index.
    written.SetText(deep(XmlDocument::kMaxDepth));
    // The loop ends inside the innermost a, so an append there would be one level past kMaxDepth.
    while (written.NextElement() && written.EnterElement()) {
    }
    EXPECT_FALSE(written.AppendElement(u"b")); // below the deepest element
    written.SetText(flat(XmlDocument::kMaxElements));
    ASSERT_TRUE(written.NextElement());
    // flat already holds kMaxElements elements, so one more is refused.
    EXPECT_FALSE(written.AppendElement(u"b"));
}

} // namespace
