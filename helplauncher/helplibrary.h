// The compiled help file opened through Qt Help. Qt Help reads a help file through a
// collection, a small database that also holds the full-text index; ours lives in the user's
// cache folder (the program folder is not writable), is made on first use and names the
// installed help file, so an updated help file replaces the old one there.
#pragma once

#include <QHelpEngine>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>

namespace kovanta::help {

class CHelpLibrary {
public:
    // Opens `helpFile` through the collection in `collectionFolder`, or in a temporary folder
    // of its own when that cannot be made. IsOpen tells whether the help file could be read.
    CHelpLibrary(const std::string& helpFile, const std::string& collectionFolder);
    CHelpLibrary(const CHelpLibrary&) = delete;
    CHelpLibrary& operator=(const CHelpLibrary&) = delete;

    // $XDG_CACHE_HOME/kovanta/help (~/.cache when it is not set or not absolute).
    static std::string DefaultCollectionFolder();

    const std::string& HelpFile() const { return helpFile_; }
    bool IsOpen() const { return !namespace_.isEmpty(); }
    QHelpEngine& Engine() { return *engine_; }
    // The address of `page` ("name.htm" or "name.htm#part") inside the help file; the first
    // page for an empty one.
    QUrl PageUrl(const std::string& page) const;
    // Whether the help file holds the page of `url` (its fragment aside).
    bool HasPage(const QUrl& url) const;

private:
    std::string helpFile_;
    std::unique_ptr<QTemporaryDir> temporary_;
    std::unique_ptr<QHelpEngine> engine_;
    QString namespace_;
    QString virtualFolder_;
};

}  // namespace kovanta::help
