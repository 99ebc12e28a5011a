#include "helplauncher/helpwindow.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace kovanta::help {
namespace {

// The size the window opens at when the screen has room for it.
constexpr QSize kOpeningSize(900, 640);
// Room left around the window for the window manager's frame and caption.
constexpr QMargins kFrameRoom(8, 40, 8, 8);

// Where the window opens: centred in the work area of the screen under the pointer (the one the
// user asked from), at its opening size or as much of it as the work area holds with its frame.
QRect OpeningGeometry(const QRect& workArea) {
    const QRect room = workArea.marginsRemoved(kFrameRoom);
    QRect r(QPoint(0, 0), kOpeningSize.boundedTo(room.size().expandedTo(QSize(1, 1))));
    r.moveCenter(room.center());
    return r;
}

// The contents entry of `page` (fragment left out) under `parent`, depth first; invalid when
// none names it. Hosts compare without regard to case, as URLs keep them.
QModelIndex EntryOf(QHelpContentModel* model, const QModelIndex& parent, const QUrl& page) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex at = model->index(row, 0, parent);
        if (const QHelpContentItem* item = model->contentItemAt(at)) {
            const QUrl url = item->url().adjusted(QUrl::RemoveFragment);
            if (url.path() == page.path() && url.host().compare(page.host(), Qt::CaseInsensitive) == 0)
                return at;
        }
        if (const QModelIndex below = EntryOf(model, at, page); below.isValid()) return below;
    }
    return {};
}

constexpr char kTitle[] = "Kovanta Help";

// A tab's page: its widgets one below the other.
QWidget* Column(std::initializer_list<QWidget*> widgets) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return page;
}

}  // namespace

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    // Only the help file's own pages and pictures are read; nothing from the web or the disk.
    if (name.scheme() != "qthelp" || !library_ || !library_->IsOpen()) return QVariant();
    const QByteArray data = library_->Engine().fileData(name.adjusted(QUrl::RemoveFragment));
    if (type == QTextDocument::HtmlResource) return QString::fromUtf8(data);
    return data;
}

CHelpWindow::CHelpWindow(std::string collectionFolder)
    : collectionFolder_(std::move(collectionFolder)) {
    setWindowTitle(kTitle);
    resize(kOpeningSize);
    QToolBar* bar = addToolBar("Navigation");
    bar->setMovable(false);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* splitter = new QSplitter(this);
    tabs_ = new QTabWidget(splitter);
    browser_ = new CHelpBrowser(splitter);
    browser_->setOpenLinks(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    setCentralWidget(splitter);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        FollowLink(browser_->source().resolved(url));
    });
}

CHelpWindow::~CHelpWindow() {
    // The tabs' widgets belong to the help engine: they go before it does.
    delete tabs_;
    browser_->SetLibrary(nullptr);
}

void CHelpWindow::Load(const std::string& helpFile) {
    // The old help engine's widgets go before the engine.
    while (tabs_->count() > 0) delete tabs_->widget(0);
    browser_->SetLibrary(nullptr);
    browser_->clear();
    browser_->clearHistory();
    library_ = std::make_unique<CHelpLibrary>(helpFile, collectionFolder_);
    browser_->SetLibrary(library_.get());
    QHelpEngine& engine = library_->Engine();

    QHelpContentWidget* contents = engine.contentWidget();
    connect(contents, &QHelpContentWidget::linkActivated, this, &CHelpWindow::ShowPage);
    // One click on a topic opens it (the tree's own activation wants a double click in most
    // styles; Enter still activates).
    connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& at) {
        if (const QHelpContentItem* item = library_->Engine().contentModel()->contentItemAt(at))
            ShowPage(item->url());
    });
    // The tree marks the page shown, however it came (a click, a link, Back, a topic asked for),
    // also when the page came before the tree was filled.
    // The browser tells the new page before source() gives it: the mark takes the page told.
    const auto markPage = [this, contents](const QUrl& page) {
        const QModelIndex at = EntryOf(library_->Engine().contentModel(), QModelIndex(),
                                       page.adjusted(QUrl::RemoveFragment));
        if (!at.isValid()) return;
        contents->setCurrentIndex(at);
        contents->scrollTo(at);
    };
    connect(browser_, &QTextBrowser::sourceChanged, contents, markPage);
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, contents,
            [this, contents, markPage] {
                contents->expandToDepth(0);
                markPage(browser_->source());
            });
    tabs_->addTab(contents, "Contents");

    QHelpIndexWidget* index = engine.indexWidget();
    indexFilter_ = new QLineEdit;
    indexFilter_->setPlaceholderText("Type a keyword");
    indexFilter_->setClearButtonEnabled(true);
    connect(indexFilter_, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { ShowPage(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty()) ShowPage(links.first().url);
            });
    tabs_->addTab(Column({new QLabel("Keyword:"), indexFilter_, index}), "Index");

    QHelpSearchEngine* search = engine.searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    QHelpSearchResultWidget* results = search->resultWidget();
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &CHelpWindow::ShowPage);
    tabs_->addTab(Column({query, results}), "Search");
    if (library_->IsOpen()) search->scheduleIndexDocumentation();
}

void CHelpWindow::Show(const HelpTopic& topic, HelpCommand command) {
    if (!library_ || library_->HelpFile() != topic.helpFile) Load(topic.helpFile);
    if (command == kDisplayTopic || browser_->source().isEmpty())
        ShowPage(library_->PageUrl(command == kDisplayTopic ? topic.page : std::string()));
    tabs_->setCurrentIndex(command == kDisplayIndex    ? kIndexTab
                           : command == kDisplaySearch ? kSearchTab
                                                       : kContentsTab);
    if (isMinimized()) showNormal();
    if (!placed_) {
        placed_ = true;
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) setGeometry(OpeningGeometry(screen->availableGeometry()));
    }
    show();
    raise();
    activateWindow();
    if (command == kDisplayIndex) indexFilter_->setFocus();
    if (command == kDisplaySearch) library_->Engine().searchEngine()->queryWidget()->setFocus();
}

void CHelpWindow::FollowLink(const QUrl& url) {
    if (url.scheme() == "qthelp")
        ShowPage(url);
    else if (url.scheme() == "http" || url.scheme() == "https")
        QDesktopServices::openUrl(url);
}

void CHelpWindow::ShowPage(const QUrl& url) {
    if (!library_ || !library_->IsOpen()) return;
    // A page the help file lacks opens the first page instead of an empty view; the page shown
    // is not loaded again (a double click on a topic is also two clicks).
    const QUrl page = library_->HasPage(url) ? url : library_->PageUrl(std::string());
    if (page == browser_->source()) return;
    browser_->setSource(page);
}

}  // namespace kovanta::help
