// The help window: the contents tree, the keyword index with its filter and the full-text
// search in tabs beside the page, which shows in a text browser with back and forward. Links
// between help pages open in the window; web links (http and https only) open in the desktop's
// browser; any other link does nothing.
#pragma once

#include <QMainWindow>
#include <QTextBrowser>

#include <memory>

#include "helplauncher/helplibrary.h"
#include "helplauncher/helpserver.h"

class QAction;
class QLineEdit;
class QTabWidget;

namespace kovanta::help {

// The page view: reads pages and pictures from the help file.
class CHelpBrowser : public QTextBrowser {
public:
    explicit CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    void SetLibrary(CHelpLibrary* library) { library_ = library; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    CHelpLibrary* library_ = nullptr;
};

class CHelpWindow : public QMainWindow, public IHelpDisplay {
public:
    // The tabs, in order.
    enum Tab { kContentsTab, kIndexTab, kSearchTab };

    explicit CHelpWindow(std::string collectionFolder = CHelpLibrary::DefaultCollectionFolder());
    ~CHelpWindow() override;

    void Show(const HelpTopic& topic, HelpCommand command) override;

    // For tests and the developer's look: the parts of the window.
    CHelpLibrary* Library() { return library_.get(); }
    QTabWidget* Tabs() { return tabs_; }
    CHelpBrowser* Browser() { return browser_; }
    QLineEdit* IndexFilter() { return indexFilter_; }

private:
    // Opens another help file: the tabs are made anew for it.
    void Load(const std::string& helpFile);
    // Shows a page of the help file, or opens a web link outside.
    void FollowLink(const QUrl& url);
    void ShowPage(const QUrl& url);

    const std::string collectionFolder_;
    std::unique_ptr<CHelpLibrary> library_;
    QTabWidget* tabs_ = nullptr;
    CHelpBrowser* browser_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QAction* back_ = nullptr;
    bool placed_ = false;  // placed in the work area before it first showed
    QAction* forward_ = nullptr;
};

}  // namespace kovanta::help
