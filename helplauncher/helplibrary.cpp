#include "helplauncher/helplibrary.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace kovanta::help {
namespace {

constexpr char kCollectionName[] = "help.qhc";
// The page a request without a page opens.
constexpr char kFirstPage[] = "overview.htm";

}  // namespace

std::string CHelpLibrary::DefaultCollectionFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string folder = cache && cache[0] == '/' ? cache : "";
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.cache";
    }
    return folder + "/kovanta/help";
}

CHelpLibrary::CHelpLibrary(const std::string& helpFile, const std::string& collectionFolder)
    : helpFile_(helpFile) {
    QString folder = QString::fromStdString(collectionFolder);
    if (!QDir().mkpath(folder)) {
        temporary_ = std::make_unique<QTemporaryDir>();
        folder = temporary_->path();
    }
    engine_ = std::make_unique<QHelpEngine>(QDir(folder).filePath(kCollectionName));
    // The collection is ours to write: it records the help file and holds the search index.
    engine_->setReadOnly(false);
    engine_->setUsesFilterEngine(true);
    if (!engine_->setupData()) return;
    const QString file = QFileInfo(QString::fromStdString(helpFile)).absoluteFilePath();
    const QString name = QHelpEngineCore::namespaceName(file);
    if (name.isEmpty()) return;
    // The collection names the help file by its path: another file of the same name space
    // (an older copy, another language's folder) is replaced.
    if (engine_->registeredDocumentations().contains(name) &&
        engine_->documentationFileName(name) != file)
        engine_->unregisterDocumentation(name);
    if (!engine_->registeredDocumentations().contains(name)) {
        if (!engine_->registerDocumentation(file)) return;
        // The contents and the index are made anew from the collection as it is now.
        engine_->setupData();
    }
    const QList<QUrl> files = engine_->files(name, QString(), QString());
    if (files.isEmpty()) return;
    virtualFolder_ = files.first().path().section('/', 1, 1);
    namespace_ = name;
}

QUrl CHelpLibrary::PageUrl(const std::string& page) const {
    const QString text = QString::fromStdString(page.empty() ? kFirstPage : page);
    QUrl url;
    url.setScheme("qthelp");
    url.setHost(namespace_);
    const qsizetype hash = text.indexOf('#');
    url.setPath("/" + virtualFolder_ + "/" + text.left(hash));
    if (hash >= 0) url.setFragment(text.mid(hash + 1));
    return url;
}

bool CHelpLibrary::HasPage(const QUrl& url) const {
    if (!IsOpen() || url.scheme() != "qthelp") return false;
    return !engine_->fileData(url.adjusted(QUrl::RemoveFragment)).isEmpty();
}

}  // namespace kovanta::help
