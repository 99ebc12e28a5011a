// filedrag: a developer tool that plays another program's file list. It shows the files named
// on its command line, one row each, and drags the selected rows as a file list (text/uri-list)
// the way a file manager does, so that drops onto the album view from another process can be
// tried by hand or driven with xdotool under Xvfb.
//
//   filedrag FILE...
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

namespace {

class FileList : public QListWidget {
protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        QList<QUrl> urls;
        for (const QListWidgetItem* item : items) urls << QUrl::fromLocalFile(item->text());
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }
    QStringList mimeTypes() const override { return {"text/uri-list"}; }
    Qt::DropActions supportedDropActions() const override {
        return Qt::CopyAction | Qt::MoveAction;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FileList list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setDragEnabled(true);
    list.setDragDropMode(QAbstractItemView::DragOnly);
    for (int i = 1; i < argc; ++i) list.addItem(QString::fromLocal8Bit(argv[i]));
    list.setWindowTitle("filedrag");
    list.resize(320, 200);
    list.show();
    return app.exec();
}
