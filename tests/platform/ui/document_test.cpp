// The question a modified document asks before it is closed: the bundle's text with the
// document's name put in as plain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"

namespace kovanta::test {
namespace {

// Counts saves instead of writing a file, so the test can show that a "no" answer doesn't reach
// DoFileSave.
class QuietDocument : public CDocument {
public:
    BOOL DoFileSave() override {
        ++saves;
        return TRUE;
    }
    int saves = 0;
};

TEST(DocumentQuestion, NamesTheDocumentInTheBundlesText) {
    const struct {
        const char* what;
        const char* title;
        const char* path;
        const char* question;
    } cases[] = {
        {"the title", "Holiday", "", "Save changes to Holiday?"},
        {"no title", "", "", "Save changes to Untitled?"},
        {"the file name of the path", "Holiday", "/home/me/albums/winter.abm",
         "Save changes to winter.abm?"},
        {"format marks in the name stay as they are", "100%s %n %d%%", "",
         "Save changes to 100%s %n %d%%?"},
        {"a newline in the name shows escaped", "", "/home/me/two\nlines.abm",
         "Save changes to two\\nlines.abm?"},
    };
    std::vector<std::string> asked;
    // Stands in for the message box: it records the text and answers IDNO, so SaveModified returns
    // true and nothing is saved.
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        asked.push_back(text);
        return IDNO;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        QuietDocument doc;
        doc.SetTitle(c.title);
        // Set after the title, so a document with both is asked about by its file name: "Holiday"
        // gives way to winter.abm.
        if (*c.path) doc.SetPathName(c.path, FALSE);
        doc.SetModifiedFlag();
        EXPECT_TRUE(doc.SaveModified());
        // Comparing the whole list also checks that the question is asked exactly once.
        EXPECT_EQ(asked, std::vector<std::string>{c.question});
        EXPECT_EQ(doc.saves, 0);
    }
    // The handler refers to the local list, so it must be removed before the list goes away.
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

}  // namespace
}  // namespace kovanta::test
