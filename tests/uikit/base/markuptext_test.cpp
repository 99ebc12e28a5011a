#include "uikit/base/markuptext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

// Records each element as "KIND:text:name" ('/' marks a closing tag) and places texts one after
// the other, as a display would.
class FakeOwner : public IMarkupOwner {
public:
    void OnElement(CMarkupText::CElement* element) override {
        std::string entry = element->m_bOpening || element->m_nKind == CMarkupText::kText ? "" : "/";
        entry += std::to_string(element->m_nKind) + ":" + element->m_strText.StdString() + ":" +
                 element->m_strName.StdString();
        elements.push_back(entry);
        if (element->m_nKind == CMarkupText::kText) {
            element->m_nStart = position;
            position += element->m_strText.GetLength();
            element->m_nEnd = position;
        }
    }
    void OnLinkClicked(LPCTSTR target) override { clicked.push_back(target); }

    std::vector<std::string> elements;
    std::vector<std::string> clicked;
    int position = 0;
};

using Elements = std::vector<std::string>;

TEST(MarkupText, TokensReachTheOwnerClassified) {
    struct Case {
        const char* markup;
        Elements elements;
    };
    const Case cases[] = {
        // Bold on and off; the closing tag keeps its slash and is not opening.
        {"<b>A</b>B<end>", {"1:<b>:BOLD", "64:A:TEXT", "/1:</b>:BOLD", "64:B:TEXT", "128:<end>:END"}},
        // "<p align=left>" holds no tag of the table once its blanks are gone; "<hr>" neither.
        {"<p align=left>x</p><hr><end>",
         {"64:x:TEXT", "/32:</p>:PARA", "128:<end>:END"}},
        // A blank between two tags is an empty text that still reaches the owner.
        {"<i> </i><end>", {"2:<i>:ITALIC", "64::TEXT", "/2:</i>:ITALIC", "128:<end>:END"}},
        // Blanks inside the quoted target go with the other blanks of the tag.
        {"<a href=\"Kovanta.chm::/a b.htm#x\">Help</a>more<end>",
         {"16:<ahref=\"Kovanta.chm::/ab.htm#x\">:Kovanta.chm::/ab.htm#x",
          "64:Help:TEXT", "/16:</a>:", "64:more:TEXT", "128:<end>:END"}},
        // Tags passed over between a link and its text leave the text the link's.
        {"<a href=\"t\"><hr>x</a><end>",
         {"16:<ahref=\"t\">:t", "64:x:TEXT", "/16:</a>:", "128:<end>:END"}},
        // Escaped characters in texts are decoded.
        {"a &lt;b&gt; &amp; c<end>", {"64:a <b> & c:TEXT", "128:<end>:END"}},
        // Without an end tag the input's end (and the blank put after it) ends the text; the
        // end the reader makes of it is no opening tag.
        {"plain", {"64:plain :TEXT", "/128::END"}},
        // A tag the input ends inside is dropped.
        {"x<b", {"64:x:TEXT", "/128::END"}},
        // Links without a whole quoted value are no links: their text shows as plain text.
        {"<a href=\"open>t</a><end>", {"64:t:TEXT", "/16:</a>:", "128:<end>:END"}},
        {"<a name=x>t</a><end>", {"64:t:TEXT", "/16:</a>:", "128:<end>:END"}},
        {"<a=\">t<end>", {"64:t:TEXT", "128:<end>:END"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        CMarkupText markup;
        FakeOwner owner;
        markup.SetOwner(&owner);
        markup.SetText(c.markup);
        EXPECT_EQ(owner.elements, c.elements);
    }
}

TEST(MarkupText, NothingHappensForEmptyMarkupOrWithoutOwner) {
    CMarkupText markup;
    FakeOwner owner;
    markup.SetOwner(&owner);
    markup.SetText(nullptr);
    markup.SetText("");
    EXPECT_TRUE(owner.elements.empty());
    CMarkupText ownerless;
    ownerless.SetText("<a href=\"t\">x</a><end>");
    ownerless.OnLink(0, 1);  // no owner to tell
}

// Each reading has its own look-ahead: a text that starts without a tag reads the same after
// any other text.
TEST(MarkupText, EachTextIsReadFromItsOwnStart) {
    CMarkupText markup;
    FakeOwner owner;
    markup.SetOwner(&owner);
    markup.SetText("<b>first</b><end>");
    owner.elements.clear();
    markup.SetText("second<end>");
    EXPECT_EQ(owner.elements, (Elements{"64:second:TEXT", "128:<end>:END"}));
}

TEST(MarkupText, ClickOnALinkTextFindsItsTarget) {
    CMarkupText markup;
    FakeOwner owner;
    markup.SetOwner(&owner);
    markup.SetText("<b>Head</b><a href=\"one.htm\">One</a> and <a href=\"two.htm\">Two</a><end>");
    // Texts land at: Head 0-4, One 4-7, " and " 7-12, Two 12-15.
    markup.OnLink(4, 7);
    markup.OnLink(12, 15);
    markup.OnLink(5, 7);   // not where a link starts
    markup.OnLink(0, 4);   // a text that is no link
    markup.OnLink(99, 99);
    EXPECT_EQ(owner.clicked, (Elements{"one.htm", "two.htm"}));
}

TEST(MarkupText, SourcesAreCutIntoNumberedSections) {
    struct Case {
        const char* source;
        std::vector<std::pair<UINT, const char*>> sections;
    };
    const char* end = "<end> </end>\n";
    const Case cases[] = {
        {"a<!--$[5]-->b<!-- $[END] -->c", {{0, "a"}, {5, "b"}}},
        // Line breaks are removed before cutting; blanks around the key go.
        {"head\r\n<!-- $[61235]  -->\r\n<p>x</p>\n<!-- $[END]-->", {{0, "head"}, {61235, "<p>x</p>"}}},
        // An ordinary comment stays in its section; a comment that never closes ends the source
        // and the text before it is no section.
        {"a<!-- -->b<!--7-->c<!--8-->d<!--9", {{0, "a<!-- -->b"}, {7, "c"}, {8, nullptr}}},
        // A key that is no number reads as 0.
        {"a<!--x-->b<!--END-->", {{0, "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CMarkupText markup;
        markup.LoadSource(c.source);
        for (const auto& [key, text] : c.sections)
            EXPECT_EQ(markup.GetSection(key).m_strText, text ? std::string(text) + end : "") << key;
    }
    CMarkupText markup;
    markup.LoadSource("a<!--$[5]-->b<!--$[END]-->");
    EXPECT_TRUE(markup.GetSection(6).m_strText.IsEmpty());
    markup.Reset();
    EXPECT_TRUE(markup.GetSection(5).m_strText.IsEmpty());
}

TEST(MarkupText, FilesAndResourcesLoadOrLeaveNoSections) {
    const std::string path = kovanta::test::ScratchPath("hint.html");
    kovanta::test::WriteFileBytes(path, "x\n<!-- $[3] -->\n<b>y</b>\r\n<!-- $[END] -->\n");
    CMarkupText markup;
    ASSERT_TRUE(markup.LoadFile(path.c_str()));
    EXPECT_EQ(markup.GetSection(3).m_strText, "<b>y</b><end> </end>\n");
    EXPECT_FALSE(markup.LoadFile((path + ".missing").c_str()));
    EXPECT_TRUE(markup.GetSection(3).m_strText.IsEmpty());
    EXPECT_FALSE(markup.LoadResource(4242));
}

}  // namespace
