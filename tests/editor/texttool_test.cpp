// The text-box tool in Pictavo's real frame: placing a box through the dialog at any zoom and
// scroll, selecting, moving, editing and deleting it as history steps, crops over boxes, and the
// one height rule shared by the view, the dialog's preview and the saved picture.
#include "tests/editor/editortools.h"

namespace {

namespace ed = kovanta::editor;
using kovanta::test::editortools::At;
using kovanta::test::editortools::EditorTools;

// ---- text boxes -------------------------------------------------------------------------------

// The bounds of the pixels darker than mid-grey in `within`; empty when there are none.
RECT DarkBounds(const QImage& image, const RECT& within) {
    RECT r{within.right, within.bottom, within.left, within.top};
    for (int y = int(within.top); y < within.bottom; ++y)
        for (int x = int(within.left); x < within.right; ++x) {
            if (qGray(kovanta::test::PixelAt(image, x, y)) >= 128) continue;
            r.left = std::min<LONG>(r.left, x);
            r.top = std::min<LONG>(r.top, y);
            r.right = std::max<LONG>(r.right, x + 1);
            r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right > r.left ? r : RECT{0, 0, 0, 0};
}

std::vector<std::pair<LONG, LONG>> Positions(const std::vector<TextItem>& items) {
    std::vector<std::pair<LONG, LONG>> p;
    for (const TextItem& item : items) p.emplace_back(item.position.x, item.position.y);
    return p;
}

TEST_F(EditorTools, TheTextToolPlacesOneBoxPerUseWithTheDialog) {
    struct Case {
        const char* what;
        std::function<void(EditorTools&)> act;
        int dialogsShown;
        std::size_t boxesAfter;
        int stepsAfter;
        int toolAfter;
    };
    const Case cases[] = {
        {"OK places the box at the click as one step",
         [](EditorTools& t) { t.PlaceText(POINT{30, 20}, IDOK); }, 1, 1, 1, 0},
        {"Cancel adds nothing and ends the tool",
         [](EditorTools& t) { t.PlaceText(POINT{30, 20}, IDCANCEL); }, 1, 0, 0, 0},
        {"the Text button again ends the tool without a dialog",
         [](EditorTools& t) {
             t.Command(ID_TOOL_TEXT);
             t.Command(ID_TOOL_TEXT);
         },
         0, 0, 0, 0},
        {"Text while crop has a selection asks about the crop; Cancel keeps crop",
         [](EditorTools& t) {
             t.Command(ID_TOOL_CROP);
             t.Drag(POINT{10, 10}, POINT{50, 40});
             t.answer = IDCANCEL;
             t.Command(ID_TOOL_TEXT);
         },
         0, 0, 0, 1},
        {"a click outside the image opens nothing",
         [](EditorTools& t) {
             t.Command(ID_TOOL_TEXT);
             t.Click(POINT{150, 100});
         },
         0, 0, 0, 5},
    };
    Open(120, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->CancelTool();
        doc->Revert();
        dialogs = 0;
        c.act(*this);
        EXPECT_EQ(dialogs, c.dialogsShown);
        EXPECT_EQ(doc->Image().Texts().size(), c.boxesAfter);
        EXPECT_EQ(Steps(), c.stepsAfter);
        EXPECT_EQ(doc->m_nToolMode, c.toolAfter);
    }
    // The button is usable with an image and shows itself pressed while the tool is on; the
    // other tools' buttons stay usable (they end it).
    view->CancelTool();
    doc->Revert();
    EXPECT_EQ(CommandState(ID_TOOL_TEXT), std::make_pair(true, 0));
    Command(ID_TOOL_TEXT);
    EXPECT_EQ(CommandState(ID_TOOL_TEXT), std::make_pair(true, 1));
    EXPECT_EQ(CommandState(ID_TOOL_CROP), std::make_pair(true, 0));
    Command(ID_TOOL_TEXT);

    // The placed box starts with the dialog's default text at the click, in image pixels.
    PlaceText(POINT{30, 20}, IDOK);
    ASSERT_EQ(doc->Image().Texts().size(), 1u);
    EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{30, 20}}));
    EXPECT_STREQ(doc->Image().Texts()[0].text.GetString(), "Your text goes here.");
    EXPECT_TRUE(doc->IsModified());
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(doc->Image().Texts().empty());
    Command(ID_EDIT_REDO);
    EXPECT_EQ(doc->Image().Texts().size(), 1u);
}

TEST_F(EditorTools, TheTextToolTakesTheClickedImagePixelAtEveryZoomAndScroll) {
    Open(400, 300);
    const double zooms[] = {8, 16, 32, 64, 100, 200, 300, 400, 600};
    const POINT pixels[] = {{200, 150}, {7, 5}, {393, 291}};
    for (double zoom : zooms) {
        for (POINT pixel : pixels) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " pixel " << pixel.x << "," << pixel.y);
            view->ZoomAtPoint(zoom, int(pixel.x), int(pixel.y));
            ASSERT_DOUBLE_EQ(view->Zoom(), zoom);
            const CPoint scroll = view->GetDeviceScrollPosition();
            // The window point where the pixel's top-left corner shows, a little inside it.
            const double unit = zoom / 100;
            const POINT client{LONG(std::floor(pixel.x * unit + unit / 2)) - scroll.x,
                               LONG(std::floor(pixel.y * unit + unit / 2)) - scroll.y};
            dialogs = 0;
            PlaceText(client, IDCANCEL);
            ASSERT_EQ(dialogs, 1);
            // Below 100 % a window pixel covers several image pixels.
            const double slack = std::max(1.0, 100 / zoom);
            EXPECT_LE(std::abs(dialogItem.position.x - pixel.x), slack);
            EXPECT_LE(std::abs(dialogItem.position.y - pixel.y), slack);
            EXPECT_EQ(doc->m_nToolMode, 0);
        }
    }
    EXPECT_EQ(Steps(), 0);
}

TEST_F(EditorTools, ABoxIsSelectedMovedEditedAndDeletedEachAsOneStep) {
    OpenWhite(200, 120);
    PlaceText(POINT{20, 20}, IDOK, [](TextDialog& dialog) { dialog.GetTextEdit().SetWindowText("Hi"); });
    ASSERT_EQ(doc->Image().Texts().size(), 1u);
    ASSERT_STREQ(doc->Image().Texts()[0].text.GetString(), "Hi");
    const RECT frame = view->TextFrame(0);
    ASSERT_FALSE(IsRectEmpty(&frame));
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.top, 20);
    const POINT inside{frame.left + 3, frame.top + 3};

    // A click on the box selects it; a click beside it drops the selection.
    Click(inside);
    EXPECT_EQ(view->SelectedText(), 0);
    RECT shown = view->SelectionFrame();
    EXPECT_TRUE(EqualRect(&shown, &frame));
    Click(POINT{150, 100});
    EXPECT_EQ(view->SelectedText(), -1);
    Click(inside);
    ASSERT_EQ(view->SelectedText(), 0);

    // Esc and the right button cancel a move.
    for (UINT cancel : {UINT(WM_KEYDOWN), UINT(WM_RBUTTONDOWN)}) {
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(inside));
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(POINT{inside.x + 40, inside.y + 30}));
        ASSERT_TRUE(view->IsDragging());
        view->SendMessage(cancel, cancel == WM_KEYDOWN ? VK_ESCAPE : MK_RBUTTON,
                          cancel == WM_KEYDOWN ? 0 : At(POINT{inside.x + 40, inside.y + 30}));
        EXPECT_FALSE(view->IsDragging());
        EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{20, 20}}));
        EXPECT_EQ(view->SelectedText(), 0);
    }
    EXPECT_EQ(Steps(), 1);

    // A drag of the selected box moves it by the mouse's way: one step.
    Drag(inside, POINT{inside.x + 40, inside.y + 30});
    EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{60, 50}}));
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(view->SelectedText(), 0);

    // A double click edits it: one step, the box keeps its place.
    const POINT moved{inside.x + 40, inside.y + 30};
    AnswerTextDialog(IDOK, [](TextDialog& dialog) { dialog.GetTextEdit().SetWindowText("Hello"); });
    dialogs = 0;
    DoubleClick(moved);
    EXPECT_EQ(dialogs, 1);
    EXPECT_STREQ(dialogItem.text.GetString(), "Hi");
    ASSERT_EQ(doc->Image().Texts().size(), 1u);
    EXPECT_STREQ(doc->Image().Texts()[0].text.GetString(), "Hello");
    EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{60, 50}}));
    EXPECT_EQ(Steps(), 3);

    // Delete removes the selected box: one step.
    Click(moved);
    ASSERT_EQ(view->SelectedText(), 0);
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(doc->Image().Texts().empty());
    EXPECT_EQ(view->SelectedText(), -1);
    EXPECT_EQ(Steps(), 4);
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);  // nothing selected: nothing happens
    EXPECT_EQ(Steps(), 4);

    // Each step undoes and redoes.
    struct State {
        const char* text;
        std::pair<LONG, LONG> at;
    };
    const std::vector<std::vector<State>> states = {
        {}, {{"Hi", {20, 20}}}, {{"Hi", {60, 50}}}, {{"Hello", {60, 50}}}, {}};
    const auto check = [&](int position) {
        SCOPED_TRACE(testing::Message() << "history position " << position);
        const auto& expected = states[std::size_t(position)];
        ASSERT_EQ(doc->Image().Texts().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_STREQ(doc->Image().Texts()[i].text.GetString(), expected[i].text);
            EXPECT_EQ(Positions(doc->Image().Texts())[i], expected[i].at);
        }
    };
    for (int position = 3; position >= 0; --position) {
        Command(ID_EDIT_UNDO);
        check(position);
    }
    for (int position = 1; position <= 4; ++position) {
        Command(ID_EDIT_REDO);
        check(position);
    }
}

TEST_F(EditorTools, ACropDropsTheBoxesOutsideAndUndoBringsThemBack) {
    OpenWhite(200, 120);
    for (POINT at : {POINT{20, 20}, POINT{150, 90}})
        PlaceText(at, IDOK, [](TextDialog& dialog) { dialog.GetTextEdit().SetWindowText("ab"); });
    ASSERT_EQ(doc->Image().Texts().size(), 2u);
    Command(ID_TOOL_CROP);
    Drag(POINT{10, 10}, POINT{120, 80});
    answer = IDOK;
    Command(ID_TOOL_CROP);
    ASSERT_EQ(doc->Image().Working().Width(), 110);
    EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{10, 10}}));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc->Image().Working().Width(), 200);
    EXPECT_EQ(Positions(doc->Image().Texts()),
              (std::vector<std::pair<LONG, LONG>>{{20, 20}, {150, 90}}));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(doc->Image().Working().Width(), 110);
    EXPECT_EQ(Positions(doc->Image().Texts()), (std::vector<std::pair<LONG, LONG>>{{10, 10}}));
}

// The one height rule: the text saved into the JPEG covers the pixels the view shows at 100 %,
// and the dialog's preview shows it at the same size scaled as the image is.
TEST_F(EditorTools, SavedTextCoversWhatTheViewAndThePreviewShow) {
    OpenWhite(240, 120);
    ASSERT_DOUBLE_EQ(view->Zoom(), 100);
    TextItem item;
    item.text = "HH";
    item.size = 48;
    std::strcpy(item.font.lfFaceName, "Liberation Sans");
    item.font.lfHeight = kovanta::TextCharHeight(48, kovanta::kScreenDpi);
    item.font.lfWeight = FW_BOLD;
    item.textColor = RGB(0, 0, 0);
    item.position = POINT{30, 20};
    doc->ChangeTexts({item});
    const RECT image{0, 0, 240, 120};

    const QImage shown = kovanta::test::RepaintedImage(*view);
    const RECT onScreen = DarkBounds(shown, image);
    ASSERT_FALSE(IsRectEmpty(&onScreen));
    // 48 points are 64 pixels of character height: capitals take about seven tenths of it.
    EXPECT_NEAR(onScreen.bottom - onScreen.top, 46, 4);

    // The preview of the box's dialog: the image fitted, the box scaled with it.
    QImage preview;
    RECT previewImage{};
    double scale = 0;
    AnswerTextDialog(IDCANCEL, [&](TextDialog& dialog) {
        preview = kovanta::test::RepaintedImage(dialog.GetPreview());
        previewImage = dialog.GetPreview().ImageRect();
        scale = dialog.GetPreview().Scale();
    });
    DoubleClick(POINT{onScreen.left + 5, onScreen.top + 5});
    ASSERT_FALSE(preview.isNull());
    ASSERT_GT(scale, 0.2);
    // The frame lies around the image.
    EXPECT_EQ(kovanta::test::PixelAt(preview, int(previewImage.left) - 1, int(previewImage.top) + 5), 0x000000u);
    EXPECT_EQ(kovanta::test::PixelAt(preview, int(previewImage.right) - 2, int(previewImage.bottom) - 2), 0xFFFFFFu);
    const RECT inPreview = DarkBounds(preview, previewImage);
    ASSERT_FALSE(IsRectEmpty(&inPreview));

    const std::string path = kovanta::test::ScratchPath("tools/text.jpg");
    doc->Image().Save(path, kovanta::imaging::kFormatJpeg, 0, 2);
    const kovanta::imaging::Bitmap saved = kovanta::imaging::LoadImageFile(path);
    const QImage savedImage(saved.Data(), saved.Width(), saved.Height(), qsizetype(saved.Stride()),
                            QImage::Format_BGR888);
    const RECT inFile = DarkBounds(savedImage, image);
    ASSERT_FALSE(IsRectEmpty(&inFile));
    const LONG edges[4][3] = {{inFile.left, onScreen.left, inPreview.left - previewImage.left},
                              {inFile.top, onScreen.top, inPreview.top - previewImage.top},
                              {inFile.right, onScreen.right, inPreview.right - previewImage.left},
                              {inFile.bottom, onScreen.bottom, inPreview.bottom - previewImage.top}};
    for (const auto& e : edges) {
        EXPECT_NEAR(e[0], e[1], 1) << "the file against the view at 100 %";
        EXPECT_NEAR(e[0] * scale, e[2], 2) << "the file against the preview";
    }
}


TEST_F(EditorTools, ThePreviewShowsTheImageWithItsAdjustmentValues) {
    OpenWhite(200, 100);
    doc->CommitValue(ed::kValueBrightness, -60);
    doc->UpdateAllViews(nullptr, CPictavoDoc::kHintImage);
    const QRgb inView = kovanta::test::PixelAt(kovanta::test::RepaintedImage(*view), 100, 90);
    ASSERT_NE(inView, 0xFFFFFFu);
    QRgb inPreview = 0;
    PlaceText(POINT{100, 20}, IDCANCEL, [&inPreview](TextDialog& dialog) {
        const QImage shown = kovanta::test::RepaintedImage(dialog.GetPreview());
        const RECT r = dialog.GetPreview().ImageRect();  // laid out by the first paint
        inPreview = kovanta::test::PixelAt(shown, int(r.left + r.right) / 2, int(r.bottom) - 3);
    });
    EXPECT_NEAR(qRed(inPreview), qRed(inView), 3);
    EXPECT_NEAR(qGreen(inPreview), qGreen(inView), 3);
    EXPECT_NEAR(qBlue(inPreview), qBlue(inView), 3);
}

}  // namespace
