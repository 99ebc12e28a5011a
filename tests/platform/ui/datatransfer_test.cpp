/*
 * Runs the clipboard classes against Qt's own clipboard. A COleDataSource fills it and a
 * COleDataObject attaches and reads the formats back, while plain QMimeData plays the part of
 * other programs. All of this goes through the one clipboard of QGuiApplication, so a test that
 * reads it first puts its own contents there. A data source made with new belongs to the clipboard
 * once SetClipboard has run; when it is replaced or emptied away, it is deleted later from the
 * event loop, so the tests pump before they count deletions.
 */
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <gtest/gtest.h>

#include "platform/core/bytes.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"
#include "tests/support/pump.h"

namespace kovanta::ui {
namespace {

// Registered numbers start at 0xC000 and fit 16 bits, as in the Windows API, so the cast to
// CLIPFORMAT loses nothing.
CLIPFORMAT Format(const char* name) {
    return CLIPFORMAT(RegisterClipboardFormat(name));
}

// Builds the block a drop effect travels in: four bytes, lowest first, so DROPEFFECT_MOVE (2)
// becomes 02 00 00 00.
std::string Effect(DWORD effect) {
    std::string block(4, '\0');
    StoreLE32(block.data(), effect);
    return block;
}

std::string ClipboardMime(const char* type) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(type) ? data->data(type).toStdString() : std::string("<none>");
}

// Puts formats on the clipboard without a COleDataSource, as another program would. Qt takes
// ownership of the mime object, so nothing is deleted here.
void SetForeignClipboard(std::initializer_list<std::pair<const char*, std::string>> formats) {
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : formats)
        mime->setData(type, QByteArray(bytes.data(), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

TEST(ClipboardFormatTest, NamesNumberOnceInAnyCaseAndMapToOurMimeTypes) {
    const UINT page = RegisterClipboardFormat("Norvale Lorimet Page");
    EXPECT_GE(page, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("NORVALE LORIMET PAGE"), page);
    EXPECT_NE(RegisterClipboardFormat("CExchangeData~Format"), page);
    // An empty name registers nothing and yields 0, which is no valid format number.
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[8];
    // The eight-byte buffer takes seven characters and the terminator, so the name is cut after
    // "Norvale"; the result counts the characters without the terminator.
    EXPECT_EQ(GetClipboardFormatName(page, name, sizeof name), 7);
    EXPECT_STREQ(name, "Norvale");
    // One below the first registered number, so there is no name to return.
    EXPECT_EQ(GetClipboardFormatName(0xBFFF, name, sizeof name), 0);
    // The name is put in lower case and percent-encoded after a fixed prefix. A slash inside a
    // name becomes %2F, as the row for "a/b c" shows, so the type keeps a single separator.
    EXPECT_EQ(MimeTypeOfFormat(page), "application/x-kovanta-norvale%20lorimet%20page");
    EXPECT_EQ(MimeTypeOfFormat(Format("CExchangeData~Format")), "application/x-kovanta-cexchangedata~format");
    EXPECT_EQ(MimeTypeOfFormat(Format("a/b c")), "application/x-kovanta-a%2Fb%20c");
    EXPECT_EQ(MimeTypeOfFormat(CF_HDROP), "text/uri-list");
    EXPECT_EQ(MimeTypeOfFormat(2), "");
}

TEST(ClipboardTest, EachFormatRoundTripsThroughTheClipboard) {
    const CLIPFORMAT image = Format("Norvale Lorimet Image");
    const CLIPFORMAT marker = Format("CExchangeData~Format");
    const CLIPFORMAT preferred = Format("Preferred DropEffect");
    const CLIPFORMAT performed = Format("Performed DropEffect");
    // The length is given because the literal holds a zero byte: 5 + 1 + 3 + 8 = 17. Without it
    // the string would end after "{SAF}".
    const std::string records("{SAF}\0\x01\x02\xFF records", 17);
    // The second name holds lone 0xE9 bytes, which are not UTF-8. They must survive unchanged and
    // appear in the URIs as %E9, byte by byte.
    const std::vector<std::string> files = {"/photos/a b.jpg", "/photos/\xE9t\xE9.png"};

    // The desktop marks expected for each effect. A copy has a GNOME mark but no KDE one, since
    // the KDE type is written for a cut alone.
    struct Case {
        DWORD effect;
        const char* gnomeMark;
        const char* kdeMark;
    };
    const Case cases[] = {
        {DROPEFFECT_COPY, "copy\nfile:///photos/a%20b.jpg\nfile:///photos/%E9t%E9.png", "<none>"},
        {DROPEFFECT_MOVE, "cut\nfile:///photos/a%20b.jpg\nfile:///photos/%E9t%E9.png", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // SetClipboard hands the source over, so the test does not delete it; the second round's
        // source replaces the first.
        auto* source = new COleDataSource;
        source->CacheGlobalData(preferred, Effect(c.effect));
        source->CacheGlobalData(image, records);
        source->CacheGlobalData(CF_HDROP, MakeFileListBlock(files));
        // Announced without bytes. Such a format counts as available, and since this source
        // renders nothing, reading the marker gives an empty string and not a missing value.
        source->DelayRenderData(marker);
        source->DelayRenderData(performed);
        source->SetClipboard();
        EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);

        EXPECT_EQ(ClipboardMime("x-special/gnome-copied-files"), c.gnomeMark);
        EXPECT_EQ(ClipboardMime("application/x-kde-cutselection"), c.kdeMark);
        EXPECT_EQ(ClipboardMime("text/uri-list"), MakeUriList(files));

        for (CLIPFORMAT cf : {image, marker, preferred, performed, CLIPFORMAT(CF_HDROP)})
            EXPECT_TRUE(IsClipboardFormatAvailable(cf)) << cf;
        EXPECT_FALSE(IsClipboardFormatAvailable(Format("Norvale Lorimet Page")));

        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        EXPECT_EQ(data.GetGlobalData(image), records);
        EXPECT_EQ(data.GetGlobalData(marker), std::string());
        EXPECT_EQ(data.GetGlobalData(preferred), Effect(c.effect));
        std::vector<std::string> read;
        ASSERT_TRUE(ReadFileListBlock(data.GetGlobalData(CF_HDROP).value(), read));
        EXPECT_EQ(read, files);
    }
}

TEST(ClipboardTest, ReadsFilesAndCutMarksOfOtherPrograms) {
    const CLIPFORMAT preferred = Format("Preferred DropEffect");
    // What another program offers, and the file list and drop effect that must be read from it; no
    // effect means that the preferred format is absent.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> formats;
        std::vector<std::string> files;  // empty: no file list available
        std::optional<DWORD> effect;
    };
    // A GNOME mark alone is enough for a file list, while a web address or plain text gives none.
    // In "short effect" the block has one byte where four are needed, so it counts as absent.
    const Case cases[] = {
        {"file manager cut", {{"text/uri-list", "file:///a.jpg\r\n"}, {"x-special/gnome-copied-files", "cut\nfile:///a.jpg"}},
         {"/a.jpg"}, DROPEFFECT_MOVE},
        {"marks alone", {{"x-special/gnome-copied-files", "copy\nfile:///b.jpg"}}, {"/b.jpg"}, DROPEFFECT_COPY},
        {"kde cut", {{"text/uri-list", "file:///c.jpg"}, {"application/x-kde-cutselection", "1"}}, {"/c.jpg"},
         DROPEFFECT_MOVE},
        {"plain list", {{"text/uri-list", "file:///d.jpg"}}, {"/d.jpg"}, std::nullopt},
        {"web address", {{"text/uri-list", "https://example.org/e.jpg"}}, {}, std::nullopt},
        {"short effect", {{"text/uri-list", "file:///f.jpg"}, {"application/x-kovanta-preferred%20dropeffect", "\x02"}},
         {"/f.jpg"}, std::nullopt},
        {"text", {{"text/plain", "/g.jpg"}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mime = new QMimeData;
        for (const auto& [type, bytes] : c.formats)
            mime->setData(type, QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        // Contents set through Qt directly have no data source of ours behind them.
        EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
        EXPECT_EQ(bool(IsClipboardFormatAvailable(CF_HDROP)), !c.files.empty());
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        std::vector<std::string> read;
        // Without a file list the vector stays empty, which is what the rows without files expect.
        if (const auto block = data.GetGlobalData(CF_HDROP)) ReadFileListBlock(*block, read);
        EXPECT_EQ(read, c.files);
        const auto effect = data.GetGlobalData(preferred);
        EXPECT_EQ(effect.has_value(), c.effect.has_value());
        if (effect && c.effect) {
            EXPECT_EQ(LoadLE32(effect->data()), *c.effect);
        }
        // With no owner to hear the report, SetData has nowhere to deliver it.
        EXPECT_FALSE(data.SetData(Format("Performed DropEffect"), Effect(DROPEFFECT_MOVE)));
    }
}

// Empties the clipboard when a paste target reports a performed move, as a cut wants.
class CutSource : public COleDataSource {
public:
    // The counter must outlive the source, because the destructor runs later, from the event loop.
    explicit CutSource(int* deleted) : deleted_(deleted) {}
    ~CutSource() override { ++*deleted_; }
    BOOL OnSetData(CLIPFORMAT cf, std::string_view data, BOOL) override {
        // The size is tested before four bytes are read, and opening comes last, so the clipboard
        // is opened just when the block below will close it.
        if (cf == RegisterClipboardFormat("Performed DropEffect") && data.size() >= 4 &&
            LoadLE32(data.data()) == DROPEFFECT_MOVE && OpenClipboard(nullptr)) {
            // Takes this object off the clipboard while its own method still runs. The use of seen
            // further down relies on the deletion being put off.
            EmptyClipboard();
            CloseClipboard();
        }
        seen.emplace_back(data);
        return FALSE;
    }
    std::vector<std::string> seen;

private:
    int* deleted_;
};

TEST(ClipboardTest, APerformedMoveReachesTheOwnerWhichMayEmptyTheClipboard) {
    const CLIPFORMAT performed = Format("Performed DropEffect");
    int deleted = 0;
    auto* source = new CutSource(&deleted);
    source->CacheGlobalData(CF_HDROP, MakeFileListBlock({"/a.jpg"}));
    source->DelayRenderData(performed);
    source->SetClipboard();

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // A copy is recorded by the source but leaves the clipboard as it was; the FALSE is what
    // OnSetData returned.
    EXPECT_FALSE(data.SetData(performed, Effect(DROPEFFECT_COPY)));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_FALSE(data.SetData(performed, Effect(DROPEFFECT_MOVE)));
    // Reading the source here is valid because the loop has not run since the clipboard was
    // emptied.
    EXPECT_EQ(source->seen.size(), 2u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    EXPECT_EQ(deleted, 0);  // still inside its own call a moment ago: deleted from the loop
    test::PumpUntil([&] { return deleted == 1; });
    EXPECT_EQ(deleted, 1);

    // Replacing the clipboard frees the owner as well.
    auto* second = new CutSource(&deleted);
    // This source carries no formats at all, yet it becomes the owner and is freed like the first,
    // taking the shared counter from 1 to 2.
    second->SetClipboard();
    SetForeignClipboard({{"text/plain", "x"}});
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    test::PumpUntil([&] { return deleted == 2; });
    EXPECT_EQ(deleted, 2);
}

TEST(ClipboardTest, EmptyingNeedsTheClipboardOpen) {
    SetForeignClipboard({{"text/uri-list", "file:///a.jpg"}});
    // Without OpenClipboard the call fails and the contents stay.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard can be open once at a time, even for the same caller, and one CloseClipboard
    // undoes it; a second close fails.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

}  // namespace
}  // namespace kovanta::ui
