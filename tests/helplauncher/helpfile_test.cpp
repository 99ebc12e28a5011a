// The compiled help file read through Qt Help: its contents tree, keyword index and full-text
// search; every page the programs and the hint page link; and the help window on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "helplauncher/helplibrary.h"
#include "helplauncher/helpwindow.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::help {
namespace {

// Runs the event loop until `done` holds (or a generous deadline passed).
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class HelpFile : public ::testing::Test {
protected:
    HelpFile() : library_(KOVANTA_HELP_FILE, test::ScratchPath("collection")) {}
    CHelpLibrary library_;
};

TEST_F(HelpFile, ContentsIndexAndSearch) {
    ASSERT_TRUE(library_.IsOpen());
    QHelpEngine& engine = library_.Engine();

    QHelpContentModel* contents = engine.contentModel();
    ASSERT_TRUE(WaitUntil([&] { return !contents->isCreatingContents() && contents->rowCount() > 0; }));
    std::set<std::string> titles;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < contents->rowCount(parent); ++row) {
            const QModelIndex at = contents->index(row, 0, parent);
            titles.insert(contents->data(at, Qt::DisplayRole).toString().toStdString());
            walk(at);
        }
    };
    walk(QModelIndex());
    for (const char* title : {"Kovanta and Pictavo", "Kovanta", "Pictavo", "Working with Thumbnails",
                              "Creating an Album", "Resizing an Image"})
        EXPECT_EQ(titles.count(title), 1u) << title;

    QHelpIndexModel* index = engine.indexModel();
    ASSERT_TRUE(WaitUntil([&] { return !index->isCreatingIndex() && index->rowCount() > 0; }));
    const QStringList keywords = index->stringList();
    for (const char* keyword : {"album", "thumbnails", "red-eye", "crop", "printing"})
        EXPECT_TRUE(keywords.contains(keyword, Qt::CaseInsensitive)) << keyword;
    const QList<QHelpLink> redEye = engine.documentsForKeyword("red-eye");
    ASSERT_FALSE(redEye.isEmpty());
    EXPECT_TRUE(redEye.first().url.path().endsWith("/editor_tools.htm"))
        << redEye.first().url.toString().toStdString();

    // A word that only one page uses is found on that page.
    QHelpSearchEngine* search = engine.searchEngine();
    bool indexed = false, searched = false;
    QObject::connect(search, &QHelpSearchEngine::indexingFinished, [&] { indexed = true; });
    QObject::connect(search, &QHelpSearchEngine::searchingFinished, [&] { searched = true; });
    search->reindexDocumentation();
    ASSERT_TRUE(WaitUntil([&] { return indexed; }));
    search->search("marker");
    ASSERT_TRUE(WaitUntil([&] { return searched; }));
    const QList<QHelpSearchResult> results = search->searchResults(0, search->searchResultCount());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.first().url().path().endsWith("/viewer_imagepaste.htm"))
        << results.first().url().toString().toStdString();
}

// Every page the programs' texts name ("$(app)::/page" in the resource scripts) and every
// link of the hint page ("Kovanta.chm::/page#part") is in the help file, parts included.
TEST_F(HelpFile, EveryLinkedPageIsThere) {
    ASSERT_TRUE(library_.IsOpen());
    std::set<std::string> links;
    const std::string data = KOVANTA_DATA_DIR;
    const QRegularExpression topic(R"(\$\(app\)::/([^"]+))");
    const QRegularExpression hint(R"(Kovanta\.chm::/([^"]+))");
    for (const char* script : {"kovanta.rc", "pictavo.rc", "toolkit.rc"}) {
        const QString text = QString::fromStdString(test::ReadFileBytes(data + "/" + script));
        for (const auto& match : topic.globalMatch(text)) links.insert(match.captured(1).toStdString());
    }
    const QString hintPage = QString::fromStdString(test::ReadFileBytes(data + "/kovanta/hint.html"));
    for (const auto& match : hint.globalMatch(hintPage)) links.insert(match.captured(1).toStdString());
    // The pages of the panes' topics, the hint page and both programs' Help commands.
    for (const char* page : {"overview.htm", "viewer_foldersnavigating.htm", "viewer_faq.htm",
                             "viewer_window.htm#cntxt_albumman", "viewer_preferences.htm",
                             "editor_overview.htm", "editor_print.htm", "editor_changingsize.htm"})
        EXPECT_EQ(links.count(page), 1u) << page << " is not linked where it was";
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        const QUrl url = library_.PageUrl(link);
        ASSERT_TRUE(library_.HasPage(url));
        if (url.hasFragment()) {
            const QString page = QString::fromUtf8(library_.Engine().fileData(url.adjusted(QUrl::RemoveFragment)));
            EXPECT_TRUE(page.contains("id=\"" + url.fragment() + "\"")) << "no part " << url.fragment().toStdString();
        }
    }
    EXPECT_FALSE(library_.HasPage(library_.PageUrl("missing.htm")));
}

TEST(HelpWindow, OpensOnThePageOrTheAskedTab) {
    CHelpWindow window(test::ScratchPath("collection"));
    const HelpTopic topic{KOVANTA_HELP_FILE, "viewer_thumbnails.htm"};
    window.Show(topic, kDisplayTopic);
    ASSERT_TRUE(window.Library()->IsOpen());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Tabs()->currentIndex(), CHelpWindow::kContentsTab);
    EXPECT_TRUE(window.Browser()->source().path().endsWith("/viewer_thumbnails.htm"));
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Working with Thumbnails"));
    // It opens inside the work area, with room for the window manager's frame, however small
    // the screen (the test's screen is smaller than the window would like).
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(window.geometry().adjusted(-8, -40, 8, 8)))
        << window.geometry().x() << "," << window.geometry().y() << " " << window.geometry().width()
        << "x" << window.geometry().height();
    EXPECT_EQ(window.geometry().center(), work.adjusted(8, 40, -8, -8).center());

    struct Case {
        HelpCommand command;
        int tab;
    } cases[] = {{kDisplayIndex, CHelpWindow::kIndexTab},
                 {kDisplaySearch, CHelpWindow::kSearchTab},
                 {kDisplayToc, CHelpWindow::kContentsTab}};
    for (const Case& c : cases) {
        window.Show(HelpTopic{KOVANTA_HELP_FILE, ""}, c.command);
        EXPECT_EQ(window.Tabs()->currentIndex(), c.tab) << c.command;
        // The page shown stays.
        EXPECT_TRUE(window.Browser()->source().path().endsWith("/viewer_thumbnails.htm"));
    }
    // No page: the first page; a page the file lacks: the first page too.
    for (const char* page : {"", "missing.htm"}) {
        window.Show(HelpTopic{KOVANTA_HELP_FILE, page}, kDisplayTopic);
        EXPECT_TRUE(window.Browser()->source().path().endsWith("/overview.htm")) << page;
    }
}

TEST(HelpWindow, LinksBackAndForward) {
    CHelpWindow window(test::ScratchPath("collection"));
    window.Show(HelpTopic{KOVANTA_HELP_FILE, "overview.htm"}, kDisplayTopic);
    CHelpBrowser* browser = window.Browser();
    const QUrl first = browser->source();
    // A link between pages opens the page, relative to the one shown.
    emit browser->anchorClicked(QUrl("viewer_faq.htm"));
    EXPECT_TRUE(browser->source().path().endsWith("/viewer_faq.htm"));
    // Links that lead outside the help file and are no web links do nothing.
    for (const char* link : {"file:///etc/passwd", "mailto:x@example.com", "ftp://example.com/"}) {
        emit browser->anchorClicked(QUrl(link));
        EXPECT_TRUE(browser->source().path().endsWith("/viewer_faq.htm")) << link;
    }
    EXPECT_TRUE(browser->isBackwardAvailable());
    browser->backward();
    EXPECT_EQ(browser->source(), first);
    browser->forward();
    EXPECT_TRUE(browser->source().path().endsWith("/viewer_faq.htm"));
    // The browser reads only the help file's own pages.
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/passwd")).isValid());

    // The index filter finds a keyword and opens its page.
    window.Show(HelpTopic{KOVANTA_HELP_FILE, ""}, kDisplayIndex);
    ASSERT_TRUE(WaitUntil([&] { return window.Library()->Engine().indexModel()->rowCount() > 0; }));
    window.IndexFilter()->setText("crop");
    emit window.IndexFilter()->returnPressed();
    EXPECT_TRUE(WaitUntil([&] { return browser->source().path().endsWith("/editor_tools.htm"); }))
        << browser->source().toString().toStdString();
}

// The contents tree: one click on a topic opens it, and the tree marks the page shown after a
// click, a link, Back and a topic asked for.
TEST(HelpWindow, OneClickOpensATopicAndTheMarkFollowsThePage) {
    CHelpWindow window(test::ScratchPath("collection"));
    window.Show(HelpTopic{KOVANTA_HELP_FILE, "overview.htm"}, kDisplayTopic);
    auto* contents = qobject_cast<QHelpContentWidget*>(window.Tabs()->widget(CHelpWindow::kContentsTab));
    ASSERT_NE(contents, nullptr);
    QHelpContentModel* model = window.Library()->Engine().contentModel();
    ASSERT_TRUE(WaitUntil([&] { return model->rowCount() > 0 && !model->isCreatingContents(); }));
    contents->expandAll();
    CHelpBrowser* browser = window.Browser();
    auto marked = [&] {
        const QHelpContentItem* item = model->contentItemAt(contents->currentIndex());
        return item ? item->url().path().toStdString() : std::string();
    };
    auto ends = [](const std::string& path, const char* page) {
        return path.size() >= std::strlen(page) && path.compare(path.size() - std::strlen(page), std::string::npos, page) == 0;
    };
    EXPECT_TRUE(ends(marked(), "/overview.htm")) << marked();

    // A click on another topic, as the mouse gives it to the tree's viewport.
    QModelIndex other;
    for (int row = 0; row < model->rowCount(model->index(0, 0)) && !other.isValid(); ++row) {
        const QModelIndex at = model->index(row, 0, model->index(0, 0));
        const QHelpContentItem* item = model->contentItemAt(at);
        if (item && !item->url().path().endsWith("/overview.htm")) other = at;
    }
    ASSERT_TRUE(other.isValid());
    const std::string otherPath = model->contentItemAt(other)->url().path().toStdString();
    contents->scrollTo(other);
    const QPoint at = contents->visualRect(other).center();
    QWidget* viewport = contents->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(browser->source().path().toStdString(), otherPath) << "one click opens the topic";

    // A link, then Back, then a topic asked for: the mark follows each.
    emit browser->anchorClicked(QUrl("viewer_faq.htm"));
    EXPECT_TRUE(ends(marked(), "/viewer_faq.htm")) << marked();
    browser->backward();
    EXPECT_EQ(marked(), otherPath);
    window.Show(HelpTopic{KOVANTA_HELP_FILE, "viewer_thumbnails.htm"}, kDisplayTopic);
    EXPECT_TRUE(ends(marked(), "/viewer_thumbnails.htm")) << marked();
}

}  // namespace
}  // namespace kovanta::help
