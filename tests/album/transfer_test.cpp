/*
 * Checks how items travel between containers over the clipboard, as file lists and by drag and
 * drop. A source container is filled and offers the formats its flags name; a second container
 * then takes the first format it accepts and rebuilds the items from it. File lists hold paths and
 * nothing else, and files missing on disk are left out when one is written, so the tests create
 * real files first. The clipboard is shared by the whole process, which is why it is emptied
 * before each test.
 */
#include "album/exchangedata.h"
#include "album/exchangedatasource.h"
#include "tests/album/albumrecords.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"

#include "platform/core/bytes.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"
#include "platform/ui/oledroptarget.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace kovanta::test;

// Lists the paths in item order. Pages are included and answer with the text "Page", as the drag
// test at the end expects.
std::vector<std::string> Paths(CExchangeData& data) {
    std::vector<std::string> paths;
    for (int i = 0; i < data.GetCount(); ++i) paths.push_back(data.GetAt(i).GetPath());
    return paths;
}

// A page record with one cell per path, fixed up as a read leaves it.
void AddPageOfCells(CExchangeData& data, const std::vector<std::string>& paths) {
    // Cells get the unique ids 100, 101 and so on, and image indexes from 0, so a test can tell
    // from the id that a record survived the transfer.
    AddPageItem(data, int(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        AddImageItem(data, 100 + int(i), int(i), paths[i], "cell " + std::to_string(i));
    for (int i = 0; i < data.GetCount(); ++i) data.GetAt(i).LoadFromProps();
}

// File items for every path.
void AddFiles(CExchangeData& data, const std::vector<std::string>& paths) {
    // Every path becomes an image item, even a folder or a text file. Sorting them out is left to
    // the side that reads the list.
    for (const std::string& path : paths) data.AddItem(XPID_IMAGE).SetPath(path);
}

// Creates a one-byte file. The content does not matter, since the reader of a file list goes by
// the extension, but the file must exist to be written into a list.
std::string Touch(const std::string& name) {
    const std::string path = ScratchPath(name);
    WriteFileBytes(path, "x");
    return path;
}

// The form in which a drop effect travels: four bytes, lowest first, so a move (2) is 02 00 00 00.
std::string Effect(DWORD effect) {
    std::string block(4, '\0');
    kovanta::StoreLE32(block.data(), effect);
    return block;
}

// Builds a file list by hand with two-byte characters. The 20-byte header holds the offset of the
// names at 0 and the wide flag at 16; each name ends with a zero unit, and one more zero unit ends
// the list.
std::string Utf16Block(const std::vector<std::u16string>& names) {
    std::string block(20, '\0');
    kovanta::StoreLE32(block.data(), 20);
    kovanta::StoreLE32(block.data() + 16, 1);
    // Low byte first, as the block format wants it, whatever the byte order of the machine.
    auto put = [&block](char16_t unit) {
        block += char(unit & 0xFF);
        block += char(unit >> 8);
    };
    for (const std::u16string& name : names) {
        for (char16_t unit : name) put(unit);
        put(0);
    }
    put(0);
    return block;
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The formats must be registered before a test asks for their ids, as the tables of
        // expected formats do.
        CExchangeData::RegisterFormats();
        QGuiApplication::clipboard()->clear();
    }
};

// One copy offers several formats, and the flags of the pasting container decide which is taken,
// with cells before pages and pages before the file list. The records give 3 items, the page and
// its two cells, while the file list gives 2, because a page is not a file.
TEST_F(TransferTest, PagesAndCellsComeBackInTheFirstFormatThePasteAccepts) {
    const std::vector<std::string> files = {Touch("a.jpg"), Touch("b.png")};
    CExchangeData source(XCHG_FMT_IMAGE | XCHG_FMT_PAGE | XCHG_FMT_HDROP);
    AddPageOfCells(source, files);
    source.CopyToClipboard(DROPEFFECT_COPY);

    struct Case {
        UINT flags;
        WORD format;
        int count;
    };
    const Case cases[] = {
        {XCHG_FMT_IMAGE | XCHG_FMT_PAGE | XCHG_FMT_HDROP, CExchangeData::ImageFormat(),
         3},  // cells win
        {XCHG_FMT_PAGE | XCHG_FMT_HDROP, CExchangeData::PageFormat(), 3},
        {XCHG_FMT_HDROP, CF_HDROP, 2},
        {XCHG_FMT_EXCHANGE, 0, 0},  // the marker alone never yields items
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CExchangeData pasted(c.flags);
        // Without a data object, Paste reads the clipboard.
        EXPECT_EQ(pasted.Paste(nullptr), c.format);
        EXPECT_EQ(pasted.GetCount(), c.count);
        EXPECT_EQ(pasted.GetReadCount(), c.count);
        // The effect is taken over even when no format matched and no items came in.
        EXPECT_EQ(pasted.GetDropEffect(), DWORD(DROPEFFECT_COPY));
        if (c.count == 0) continue;
        // The cells keep their records and paths; the file list holds only the paths.
        EXPECT_EQ(pasted.GetAt(c.count - 1).GetPath(), files[1]);
        EXPECT_EQ(pasted.GetAt(c.count - 1).GetFormat(), c.format);
        if (c.format != CF_HDROP) {
            EXPECT_EQ(pasted.GetAt(0).GetKind(), UINT(XPID_PAGE));
            EXPECT_EQ(pasted.GetAt(1).GetUniqueId(), 100u);
            EXPECT_EQ(pasted.GetAt(1).GetProp(XPID_DESCRIPTION).GetStr(), "cell 0");
        }
    }
    // Only the formats of the flags are offered; the marker carries no data.
    COleDataObject clipboard;
    // Attached before the copy below, the object must still report what is on the clipboard at the
    // time of each question.
    ASSERT_TRUE(clipboard.AttachClipboard());
    CExchangeData cellsOnly(XCHG_FMT_IMAGE | XCHG_FMT_EXCHANGE);
    AddPageOfCells(cellsOnly, files);
    cellsOnly.CopyToClipboard(DROPEFFECT_COPY);
    EXPECT_TRUE(clipboard.IsDataAvailable(CExchangeData::ImageFormat()));
    EXPECT_EQ(clipboard.GetGlobalData(CExchangeData::ExchangeFormat()), std::string());
    EXPECT_FALSE(clipboard.IsDataAvailable(CExchangeData::PageFormat()));
    EXPECT_FALSE(clipboard.IsDataAvailable(CF_HDROP));
}

// An explicit format is cached even if the container's flags do not name it: the flags here hold
// pages alone, yet the marker and the file list are accepted. The source passed in decides where
// the data goes, and null means the container's own.
TEST_F(TransferTest, OneFormatGoesToTheGivenSourceOrTheContainersOwn) {
    CExchangeData data(XCHG_FMT_PAGE);
    AddPageOfCells(data, {Touch("own.jpg")});
    COleDataSource given;
    // This becomes the format for calls that name none, such as the next one.
    data.SetFormat(CExchangeData::PageFormat());
    data.CacheFormat(&given);  // the current format
    data.CacheFormat(nullptr, CExchangeData::ExchangeFormat());
    data.CacheFormat(nullptr, CF_HDROP);
    EXPECT_EQ(given.OfferedData(CExchangeData::PageFormat()), data.WriteRecords());
    EXPECT_FALSE(given.IsOffered(CExchangeData::ExchangeFormat()));
    EXPECT_EQ(data.GetDataSource().OfferedData(CExchangeData::ExchangeFormat()), std::string());
    // Item 0 is the page, so the list holds just the path of item 1.
    EXPECT_EQ(data.GetDataSource().OfferedData(CF_HDROP),
              kovanta::ui::MakeFileListBlock({data.GetAt(1).GetPath()}));
    EXPECT_FALSE(data.GetDataSource().IsOffered(CExchangeData::PageFormat()));
}

// Writing leaves out what does not exist; reading then filters by extension unless
// XCHG_FMT_ANY_EXT is set. A folder in the list becomes the target folder in both cases, but an
// item only with that flag.
TEST_F(TransferTest, AFileListKeepsSupportedFilesAndAFolderSetsTheTarget) {
    const std::string folder = ScratchPath("target");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string jpeg = Touch("photo.JPG");
    const std::string text = Touch("notes.txt");
    const std::string cyrillic =
        Touch("\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.jpeg");  // outside windows-1252
    const std::string han = Touch("\xE6\x97\xA5\xE6\x9C\xAC.png");
    const std::string gone = ScratchPath("gone.jpg");  // never created: not written

    CExchangeData source(XCHG_FMT_HDROP);
    AddFiles(source, {jpeg, text, folder, gone, cyrillic, han});
    source.CopyToClipboard(DROPEFFECT_COPY);
    // Six paths went in and the missing one was skipped. The count is set by writing as well as by
    // reading.
    EXPECT_EQ(source.GetReadCount(), 5);

    struct Case {
        UINT flags;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {XCHG_FMT_HDROP, {jpeg, cyrillic, han}},
        {XCHG_FMT_HDROP | XCHG_FMT_ANY_EXT, {jpeg, text, folder, cyrillic, han}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CExchangeData pasted(c.flags);
        EXPECT_EQ(pasted.Paste(nullptr), CF_HDROP);
        // The upper-case extension is accepted, names outside windows-1252 survive, and the order
        // of the list is kept.
        EXPECT_EQ(Paths(pasted), c.kept);
        EXPECT_EQ(pasted.GetTargetFolder(), folder);
        EXPECT_EQ(pasted.GetAt(0).GetName(), "photo.JPG");
        EXPECT_EQ(pasted.GetAt(0).GetFormat(), CF_HDROP);
        EXPECT_TRUE(pasted.GetAt(0).IsKind(XPID_IMAGE));
    }
}

TEST_F(TransferTest, FileListBlocksInBothCharacterWidthsReadAlike) {
    const std::string jpeg = Touch("one.jpg");
    const std::string accented = Touch("\xC3\xA9t\xC3\xA9.tif");
    CExchangeData narrow;
    narrow.ReadHDrop(kovanta::ui::MakeFileListBlock({jpeg, "/no/such/readme", accented}));
    // Widening byte by byte is right only for ASCII, which the scratch folder and this name are
    // taken to be. The accented name has two UTF-8 bytes per accented letter, so it is spelled out
    // in UTF-16 below.
    std::u16string wideJpeg(jpeg.begin(), jpeg.end());
    const std::string scratch = accented.substr(0, accented.rfind('/') + 1);
    std::u16string wideAccented(scratch.begin(), scratch.end());
    wideAccented += u"\u00E9t\u00E9.tif";
    CExchangeData wide;
    wide.ReadHDrop(Utf16Block({wideJpeg, u"/no/such/readme", wideAccented}));
    // The path in the middle is dropped at both widths, and the files around it are kept.
    EXPECT_EQ(Paths(narrow), (std::vector<std::string>{jpeg, accented}));
    EXPECT_EQ(Paths(wide), Paths(narrow));
    // The header of the block last read stays available, here with its wide flag set.
    EXPECT_EQ(wide.GetHDropHeader().size(), 20u);
    EXPECT_EQ(wide.GetHDropHeader()[16], '\x01');

    // Cut short: nothing is read, and an earlier target folder does not survive.
    CExchangeData cut(XCHG_FMT_HDROP | XCHG_FMT_ANY_EXT);
    // A complete list with a folder comes first, so that there is a target folder for the cut
    // blocks to clear.
    cut.ReadHDrop(kovanta::ui::MakeFileListBlock({kovanta::test::Folders().scratch}));
    EXPECT_EQ(cut.GetTargetFolder(), kovanta::test::Folders().scratch);
    const std::string block = kovanta::ui::MakeFileListBlock({jpeg});
    // The sizes are an empty block, one that ends inside the 20-byte header, and one that lacks
    // the last two bytes, so the zeros ending the list are incomplete.
    for (std::size_t size : {std::size_t(0), std::size_t(12), block.size() - 2}) {
        cut.ReadHDrop(std::string_view(block).substr(0, size));
        EXPECT_EQ(cut.GetCount(), 0) << size;
        EXPECT_EQ(cut.GetTargetFolder(), "") << size;
    }
}

TEST_F(TransferTest, WritingAListOfVanishedFilesGivesTheHeaderAndTwoZeros) {
    const std::string first = Touch("first.jpg");
    const std::string second = Touch("second.jpg");
    CExchangeData data;
    AddFiles(data, {first, second});
    data.AddItem(XPID_PAGE);  // not a file
    const char* list = data.MakeHDropBlock();
    // The names alone, without the header: each has its own zero and one more ends the list, which
    // makes the + 3 for two files. The page adds nothing.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list, first.size() + second.size() + 3),
              first + '\0' + second + '\0' + '\0');

    ::unlink(first.c_str());
    ::unlink(second.c_str());
    // The files are looked up again at every write, so deleting them after the first call empties
    // the list.
    const std::string block = data.WriteHDrop();
    // An empty list is still a complete block: 20 bytes of header and two zeros.
    EXPECT_EQ(block.size(), 22u);
    EXPECT_EQ(block.substr(20), std::string(2, '\0'));
    EXPECT_EQ(kovanta::LoadLE32(block.data()), 20u);
    EXPECT_EQ(data.GetReadCount(), 0);
    // With no file left there are no names to return, so the answer is null, unlike WriteHDrop,
    // which still gives a block.
    EXPECT_EQ(data.MakeHDropBlock(), nullptr);
}

// Pasting does not by itself use up a cut. The target reports success through CompleteCut, which
// empties the clipboard after a cut and leaves a copy in place, so a failed paste can be tried
// again.
TEST_F(TransferTest, ACutIsPastedOnceACopyAsOftenAsWanted) {
    const std::string file = Touch("cut.jpg");
    // Our own copy and cut, and a file manager's cut and copy of the same file.
    auto ours = [&](DWORD effect) {
        // The container is gone when this function returns, so the clipboard must be able to serve
        // the data without it.
        CExchangeData source(XCHG_FMT_HDROP);
        AddFiles(source, {file});
        source.CopyToClipboard(effect);
    };
    auto fileManager = [&](DWORD effect) {
        // Qt's clipboard takes ownership of the object, so it is not deleted here.
        auto* mime = new QMimeData;
        // File managers tell cut from copy in this text. The plain list of addresses set below
        // carries no such mark.
        const std::string marks =
            kovanta::ui::MakeGnomeCopiedFiles(effect == DROPEFFECT_MOVE, {file});
        mime->setData(kovanta::ui::kGnomeCopiedFilesMime, QByteArray::fromStdString(marks));
        mime->setData(kovanta::ui::kUriListMime,
                      QByteArray::fromStdString(kovanta::ui::MakeUriList({file})));
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    struct Case {
        const char* name;
        std::function<void(DWORD)> put;
        DWORD effect;
        bool pasteSucceeds;  // the target completes the paste
        // The format the second paste returns; 0 means there was nothing to paste.
        WORD secondPaste;
    };
    const Case cases[] = {
        {"our cut", ours, DROPEFFECT_MOVE, true, 0},
        {"our cut, paste failed", ours, DROPEFFECT_MOVE, false, CF_HDROP},
        {"our copy", ours, DROPEFFECT_COPY, true, CF_HDROP},
        {"file manager's cut", fileManager, DROPEFFECT_MOVE, true, 0},
        {"file manager's cut, paste failed", fileManager, DROPEFFECT_MOVE, false, CF_HDROP},
        {"file manager's copy", fileManager, DROPEFFECT_COPY, true, CF_HDROP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put(c.effect);
        EXPECT_EQ(CExchangeData::GetClipboardEffect(), c.effect);
        CExchangeData first(XCHG_FMT_HDROP);
        EXPECT_EQ(first.Paste(nullptr), CF_HDROP);
        EXPECT_EQ(Paths(first), std::vector<std::string>{file});
        EXPECT_EQ(first.GetDropEffect(), c.effect);
        // Called after a copy too, where it must leave the clipboard alone.
        if (c.pasteSucceeds) CExchangeData::CompleteCut();
        CExchangeData second(XCHG_FMT_HDROP);
        EXPECT_EQ(second.Paste(nullptr), c.secondPaste);
    }
    // An empty clipboard: copy, and the container's effect stays.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(CExchangeData::GetClipboardEffect(), DWORD(DROPEFFECT_COPY));
    CExchangeData data;
    // With nothing on the clipboard to state an effect, the one set on the container is the
    // answer.
    data.SetDropEffect(DROPEFFECT_MOVE);
    EXPECT_EQ(data.GetPreferredEffect(), DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(data.Paste(nullptr), 0);
}

// A program that pasted our cut reports back by setting a format on the clipboard object. The list
// is taken away only when that report is "Performed DropEffect" with exactly the move effect in
// four bytes.
TEST_F(TransferTest, OnlyAReportedMoveTakesOurListOffTheClipboard) {
    const CLIPFORMAT performed = CLIPFORMAT(RegisterClipboardFormat("Performed DropEffect"));
    const std::string file = Touch("reported.jpg");
    CExchangeData source(XCHG_FMT_HDROP);
    AddFiles(source, {file});
    source.CopyToClipboard(DROPEFFECT_MOVE);
    EXPECT_EQ(source.GetDropEffect(), DWORD(DROPEFFECT_MOVE));
    // Reports can only be answered while our own source class is the clipboard's owner.
    ASSERT_NE(dynamic_cast<CExchangeDataSource*>(COleDataSource::GetClipboardOwner()), nullptr);

    COleDataObject clipboard;
    ASSERT_TRUE(clipboard.AttachClipboard());
    EXPECT_TRUE(clipboard.IsDataAvailable(performed));
    EXPECT_TRUE(clipboard.IsDataAvailable(RegisterClipboardFormat("Paste Succeeded")));
    // None of these is a clean move: a copy, a single byte with the value 2 that is too short for
    // an effect, and move and copy together (3).
    for (const std::string& report : {Effect(DROPEFFECT_COPY), std::string("\x02", 1),
                                      Effect(DROPEFFECT_MOVE | DROPEFFECT_COPY)}) {
        EXPECT_FALSE(clipboard.SetData(performed, report));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    }
    // The value is a move, but this format says only that a paste went well, so the list stays.
    EXPECT_FALSE(
        clipboard.SetData(CLIPFORMAT(RegisterClipboardFormat("Paste Succeeded")), Effect(2)));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    // SetData answers false even for the report that takes effect, so the result shows in the
    // clipboard and not in the return value.
    EXPECT_FALSE(clipboard.SetData(performed, Effect(DROPEFFECT_MOVE)));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

// A window that pastes whatever is dropped on it, answering the drag with `answer` while it
// carries cells.
class PasteTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        carriedFiles = data->IsDataAvailable(CF_HDROP) != FALSE;
        carriedCells = data->IsDataAvailable(CExchangeData::ImageFormat()) != FALSE;
        // Refusing a drag without cells keeps OnDrop from being reached by an empty one.
        return carriedCells ? answer : DROPEFFECT_NONE;
    }
    // The answer is worked out anew on every move, because the last one decides the effect of the
    // drop.
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override {
        return OnDragEnter(wnd, data, keys, point);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override {
        // The data comes from the drag itself; the clipboard is not involved.
        droppedFormat = pasted.Paste(data);
        droppedEffect = effect;
        return droppedFormat != 0;
    }
    // Before another drag (a paste empties `pasted` first).
    void Reset(DROPEFFECT a) {
        answer = a;
        carriedFiles = carriedCells = false;
        droppedFormat = 0;
        droppedEffect = DROPEFFECT_NONE;
    }
    DROPEFFECT answer = DROPEFFECT_MOVE;
    // File lists are left out of the flags, so a drop that carried only files would paste nothing.
    CExchangeData pasted{XCHG_FMT_IMAGE | XCHG_FMT_PAGE};
    bool carriedFiles = false, carriedCells = false;
    WORD droppedFormat = 0;
    DROPEFFECT droppedEffect = DROPEFFECT_NONE;
};

// A mouse event at a screen point, given to `widget` as the window system gives it.
void MouseAt(QWidget* widget, QEvent::Type type, QPoint screen, Qt::MouseButtons held) {
    // Qt names the button that changed, and a move changes none. The held buttons are those after
    // the event, so a release passes none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, widget->mapFromGlobal(QPointF(screen)), QPointF(screen), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(TransferTest, CellsDraggedWithinTheProgramArePastedWhereTheyAreDropped) {
    const std::vector<std::string> files = {Touch("drag1.jpg"), Touch("drag2.jpg")};
    CExchangeData source(XCHG_FMT_IMAGE | XCHG_FMT_HDROP);
    AddPageOfCells(source, files);

    // A start square that the pointer never leaves (no button is held): no drag at all; nor
    // one without a start square while no button is held.
    EXPECT_EQ(source.DragItems(POINT{50, 60}), DROPEFFECT_NONE);
    EXPECT_EQ(source.DragItems(POINT{0, 0}), DROPEFFECT_NONE);

    // Dragged with the button held from one window of ours and released over another, which
    // pastes what the drag carried: every effect the target chooses is one the drag allows.
    CWnd from, window;
    // The two windows lie apart, x from 200 to 300 and from 0 to 100, so a press at (250, 50) and
    // a release at (6, 6) fall into different ones.
    ASSERT_TRUE(from.CreateEx(0, nullptr, "from", WS_VISIBLE, RECT{200, 0, 300, 100}, nullptr, 0));
    ASSERT_TRUE(window.CreateEx(0, nullptr, "drop", WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
    QWidget* fromWidget = kovanta::ui::WindowWidget(from.GetSafeHwnd());
    ASSERT_NE(fromWidget, nullptr);
    PasteTarget target;
    ASSERT_TRUE(target.Register(&window));
    auto drag = [&](CExchangeData& data) {
        MouseAt(fromWidget, QEvent::MouseButtonPress, QPoint(250, 50), Qt::LeftButton);
        PumpPending();
        // DragItems does not return until the drag ends, so the move and the release are queued
        // beforehand and run from its event loop. They go to the first window, as a held button
        // keeps the mouse with the window it was pressed in.
        QTimer::singleShot(0, [fromWidget] {
            MouseAt(fromWidget, QEvent::MouseMove, QPoint(5, 5), Qt::LeftButton);
            MouseAt(fromWidget, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::NoButton);
        });
        const DROPEFFECT effect = data.DragItems(POINT{0, 0});
        PumpPending();
        return effect;
    };
    for (const DROPEFFECT answer : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK}) {
        SCOPED_TRACE(answer);
        target.Reset(answer);
        // The caller of DragItems learns the effect the target chose, which tells a source whether
        // its items were moved or copied.
        EXPECT_EQ(drag(source), answer);
        // The source offers the file list next to the cells, although the target pastes the cells.
        EXPECT_TRUE(target.carriedFiles);
        EXPECT_EQ(target.droppedFormat, CExchangeData::ImageFormat());
        EXPECT_EQ(target.droppedEffect, answer);
        EXPECT_EQ(Paths(target.pasted), (std::vector<std::string>{"Page", files[0], files[1]}));
    }

    // An empty list drags no data: nothing to paste.
    CExchangeData empty(XCHG_FMT_IMAGE);
    target.Reset(DROPEFFECT_MOVE);
    EXPECT_EQ(drag(empty), DROPEFFECT_NONE);
    EXPECT_FALSE(target.carriedFiles);
    EXPECT_FALSE(target.carriedCells);
    EXPECT_EQ(target.droppedFormat, 0);
    // The target is revoked while its window still exists, and before the target object itself
    // goes out of scope.
    target.Revoke();
    window.DestroyWindow();
    from.DestroyWindow();
}

}  // namespace
