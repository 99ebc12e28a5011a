// uikitshots <skin folder> <output folder> [scale]
//
// Renders every skinned dialog shape, the message box in several styles, the album's read-only
// question, the out-of-memory exit dialog, the faces of the skin's push buttons in each state
// and the scroll bars in their states, and the gallery of the other controls (controlgallery.h),
// into PNG files (scaled by a whole factor, 2 by default, with sharp pixels) so that a person
// can look at the skin as the controls draw it.
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "album/ui/yestoalldlg.h"
#include "platform/gdi/dc.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tools/uikitshots/combogallery.h"
#include "tools/uikitshots/controlgallery.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/skinmngr.h"
#include "uikit/buttonface.h"
#include "uikit/dialogskin.h"
#include "uikit/fileprogressdlg.h"
#include "uikit/msgboxcustom.h"
#include "uikit/replacequestiondlg.h"
#include "uikit/resourcedialogs.h"
#include "uikit/scrollbarcustom.h"
#include "uikit/textboxdlg.h"

namespace {

// Opaque white, seen wherever a drawing function leaves the image untouched.
constexpr QRgb kBackdrop = 0xFFFFFFFF;

// Save reads this and the output folder below, so main sets both before the first gallery runs.
int g_scale = 2;
std::string g_out;

// Draws into a fresh image of w x h, on white, through a DC.
QImage Render(int w, int h, const std::function<void(CDC*)>& draw) {
    return kovanta::test::DrawToImage(w, h, draw, kBackdrop);
}

bool Save(const QImage& image, const char* name) {
    // The fast transformation repeats pixels instead of blending them: at scale 2 a 340 x 140
    // picture becomes 680 x 280 with each pixel a sharp 2 x 2 block. A null image stays null here
    // and makes the save below fail.
    const QImage scaled = image.scaled(image.width() * g_scale, image.height() * g_scale,
                                       Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The output folder has to exist already, as saving an image does not create folders.
    const std::string path = g_out + "/" + name;
    if (!scaled.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "uikitshots: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

void Label(CDC* dc, const char* text, int x, int y, int w, int h, COLORREF colour = 0) {
    CFontCustom font;
    // A negative height asks for the height of the characters themselves, 11 pixels, not of the
    // whole line with its leading.
    font.SetHeight(-11);
    // The previous font is kept and selected again at the end, so that the local font is no longer
    // in use by the DC when it is destroyed.
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    RECT r{x, y, x + w, y + h};
    dc->DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

// A dialog's picture with its close button's first face where the button sits.
void DrawDialog(CDC* dc, CDialogSkin& skin, int w, int h) {
    skin.DrawDialog(dc, w, h);
    const CRect close = CDialogSkin::CloseButtonRect(w, skin.GetCaptionHeight());
    RECT r{};
    // A skin without this element still gets its dialog picture, only without the button.
    if (!g_skinMngr.GetElementRect(CString("IDB_DIALOG_BUTTON_CLOSE"), &r)) return;
    // The faces lie side by side in the element, so one face is the element's width divided by
    // their number, at full height.
    const int fw = (r.right - r.left) / kovanta::kButtonFaceCount;
    g_skinMngr.DrawElement(dc, CString("IDB_DIALOG_BUTTON_CLOSE"), close.left, close.top, fw,
                           r.bottom - r.top, 0, 0);
}

bool Dialogs() {
    bool ok = true;
    {
        CDialogSkin skin;
        skin.SetCaption("Error");
        ok &=
            Save(Render(340, 140, [&](CDC* dc) { DrawDialog(dc, skin, 340, 140); }), "dialog.png");
    }
    {
        CDialogSkin skin;
        skin.SetCaption("Add Page");
        CButtonStyle style;
        style.mode = 1;
        CButtonStyle::Apply(&skin, style);
        ok &= Save(Render(360, 260, [&](CDC* dc) { DrawDialog(dc, skin, 360, 260); }),
                   "dialog_panel_framed.png");
    }
    {
        CDialogSkin skin;
        skin.SetCaption("Preferences");
        CButtonStyle style;
        style.mode = 2;
        // The panel's width and two margins give 300 + 2 * 8 = 316, the width rendered below, so
        // change them together.
        style.width = 300;
        style.height = 180;
        style.border = 0x8C8C8C;
        style.margin = 8;
        CButtonStyle::Apply(&skin, style);
        ok &= Save(Render(316, 240, [&](CDC* dc) { DrawDialog(dc, skin, 316, 240); }),
                   "dialog_panel_plain.png");
    }
    {
        // The resizable dialog: its client area starts 2 pixels outside the window on every
        // side; the ring is painted over the window's outer 2 pixels.
        CDialogSkin skin(18);
        skin.SetCaption("Image Properties");
        const int w = 320, h = 200;
        ok &= Save(Render(w, h,
                          [&](CDC* dc) {
                              // Moves the drawing so that the client area's point (2, 2) lands on
                              // the picture's corner, and the 2 pixels outside the window are cut
                              // off.
                              dc->SetViewportOrg(-2, -2);
                              skin.DrawResizable(dc, w, h);
                              const CRect close =
                                  CDialogSkin::ResizableCloseButtonRect(w, skin.GetCaptionHeight());
                              g_skinMngr.DrawElement(dc, CString("IDB_DIALOG_BUTTON_CLOSE"),
                                                     close.left, close.top, 18, 18, 0, 0);
                              // The ring is measured from the window's corner, not the client
                              // area's, so the origin goes back first. It is drawn last because it
                              // has to cover the skin's outer pixels.
                              dc->SetViewportOrg(0, 0);
                              CDialogSkin::DrawFrameRing(dc, w, h);
                          }),
                   "dialog_resizable.png");
    }
    return ok;
}

// A skinned dialog that, once its modal loop runs, saves its picture and closes.
template <class Dialog>
class Shot : public Dialog {
public:
    // Lies in the message range left to applications, apart from the system's own messages.
    static constexpr UINT kShoot = WM_APP + 1;

    // The remaining arguments go on to the dialog's own constructor. Only the pointer to the file
    // name is kept, so the name has to outlive the dialog; the callers pass literals.
    template <class... Args>
    explicit Shot(const char* file, Args&&... args)
        : Dialog(std::forward<Args>(args)...), m_file(file) {}

    BOOL OnInitDialog() override {
        const BOOL result = Dialog::OnInitDialog();
        // Posted, not sent: the message waits in the queue until the initialisation has returned
        // and the modal loop fetches it. A sent one would take the picture and end the dialog from
        // inside its own set-up.
        this->PostMessage(kShoot);
        return result;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShoot) return Dialog::WindowProc(message, wParam, lParam);
        const QImage shown = kovanta::test::ShownImageAfterPainting(this->m_hWnd);
        // A null image counts as a failure and is never passed to Save.
        saved = !shown.isNull() && Save(shown, m_file);
        // The dialog ends whether or not the picture was saved; otherwise DoModal would not return
        // and the run would hang, as nobody is there to press a button.
        this->EndDialog(IDOK);
        return 0;
    }

    // Read this after DoModal. It stays false if the dialog never came far enough to take its
    // picture.
    bool saved = false;

private:
    const char* m_file;
};

bool MessageBoxes() {
    // The empty handler stands in for the beep while the boxes are shown, and is taken out again
    // after the loop.
    kovanta::ui::SetMessageBeepHandler([](UINT) {});
    struct Box {
        const char* text;
        const char* caption;
        UINT style;
        const char* file;
    };
    const Box boxes[] = {
        {"The album has been saved.", "Kovanta", MB_OK, "msgbox_ok.png"},
        {"Do you want to save the changes to the album?", "Kovanta",
         MB_YESNOCANCEL | MB_ICONQUESTION, "msgbox_yesnocancel_question.png"},
        {"The file could not be copied because the disk is full. Free some space on the disk "
         "and try again, or choose another folder for the copy of the album and its pictures.",
         "Error", MB_OK | MB_ICONERROR, "msgbox_long_error.png"},
        {"The printer is not responding.", "Warning", MB_ABORTRETRYIGNORE | MB_ICONWARNING,
         "msgbox_abortretryignore_warning.png"},
        {"Two pictures were left out.", "Information", MB_OKCANCEL | MB_ICONINFORMATION,
         "msgbox_okcancel_information.png"},
    };
    bool ok = true;
    for (const Box& shot : boxes) {
        Shot<CMsgBoxCustom> box(shot.file, CString(shot.text), CString(shot.caption), shot.style);
        // Returns once the box has taken its own picture. The result is always the IDOK given
        // there and says nothing, so success is read from the saved flag.
        box.DoModal();
        ok &= box.saved;
    }
    kovanta::ui::SetMessageBeepHandler(nullptr);
    // The album's read-only question, a skinned dialog of the viewer's bundle.
    Shot<CYesToAllDlg> question("yestoall.png",
                                CString("photo.jpg is read-only. Do you want to delete it?"));
    question.DoModal();
    // The exit dialog of a program out of memory, with its two strip buttons.
    Shot<CNoMemExitDlg> noMemory("nomem_exit.png", nullptr);
    noMemory.DoModal();
    // The results are joined only here, after every dialog has run, so an early failure does not
    // keep the later pictures from being made.
    return ok && question.saved && noMemory.saved;
}

// The text box dialog in both variants: an album cell's text (no background option) and a text
// object with its background shown.
bool TextBoxDialogs() {
    // Zeroed first, so that every field not set below, such as italic, is off.
    LOGFONT font{};
    font.lfHeight = -21;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    Shot<CTextBoxDlg<CTextItemPreview>> cell("textbox_cell.png", FALSE, nullptr);
    // The item is filled in before DoModal, because the picture has already been taken by the time
    // that call returns.
    cell.m_item.font = font;
    cell.m_item.text = "Summer at the lake\r\nAugust 2026";
    cell.m_item.alignment = 1;
    cell.m_item.textColor = 0x800000;
    cell.DoModal();
    Shot<CTextBoxDlg<CTextItemPreview>> box("textbox_background.png", TRUE, nullptr);
    box.m_item.font = font;
    // Changes the dialog's own copy of the font, not the local one or the first dialog's.
    box.m_item.font.lfItalic = 1;
    box.m_item.text = "Happy birthday!";
    box.m_item.alignment = 0;
    box.m_item.textColor = 0x0000FF;
    box.m_item.backColor = 0x00FFFF;
    // With the item left transparent, the background colour above would not show.
    box.m_item.transparent = FALSE;
    box.DoModal();
    return cell.saved && box.saved;
}

// The file operations' windows: the replace question and the progress window half way.
bool FileOperationWindows() {
    kovanta::ui::SetMessageBeepHandler([](UINT) {});
    Shot<CReplaceQuestionDlg> replace("fileop_replace.png", "/home/ann/Pictures/Trip/beach.jpg");
    replace.DoModal();
    kovanta::ui::SetMessageBeepHandler(nullptr);
    CFileProgressDlg progress;
    bool saved = false;
    // This window has no modal loop and so cannot use Shot; its picture is taken directly between
    // opening and destroying it. If it does not open, saved stays false and the function reports
    // failure.
    if (progress.Open()) {
        progress.ShowState("Copying 12 photos", "/home/ann/Pictures/Trip/beach.jpg", 3, 8);
        const QImage shown = kovanta::test::ShownImageAfterPainting(progress.m_hWnd);
        saved = !shown.isNull() && Save(shown, "fileop_progress.png");
        progress.DestroyWindow();
    }
    return replace.saved && saved;
}

bool Buttons() {
    const char* elements[] = {"IDB_DIALOG_BUTTON_CLOSE",
                              "IDB_MESSAGE_BOX_BUTTON",
                              "IDB_MESSAGE_BOX_BUTTON_WIDE",
                              "IDB_ADD_PAGE_DLG_BUTTON",
                              "IDB_BIG_BUTTON",
                              "IDB_SMALL_BUTTON",
                              "IDB_MAIN_FRAME_TOP_BUTTON",
                              "IDB_TOOLBAR_NEW_ALBUM_BUTTON"};
    const char* states[] = {"normal", "pressed", "focused", "disabled", "hover"};
    // Each button has a row and each state a column; with 8 elements the sheet is 5 * 104 + 8 =
    // 528 wide and 18 + 8 * 40 + 6 = 344 high.
    const int cell = 104, row = 40, labelRow = 18;
    const int n = int(sizeof elements / sizeof elements[0]);
    const QImage sheet = Render(cell * 5 + 8, labelRow + row * n + 6, [&](CDC* dc) {
        for (int s = 0; s < 5; ++s) Label(dc, states[s], 4 + s * cell, 0, cell, labelRow);
        for (int i = 0; i < n; ++i) {
            RECT r{};
            // An element the skin lacks leaves its row empty and does not count as a failure.
            if (!g_skinMngr.GetElementRect(CString(elements[i]), &r)) continue;
            const int fw = (r.right - r.left) / kovanta::kButtonFaceCount;
            const int fh = r.bottom - r.top;
            // The column number stands for the state in the order of the heading labels: 0 sets
            // nothing, 1 is pressed, 2 focused, 3 disabled and 4 hover.
            for (int face = 0; face < 5; ++face) {
                // Centres the face in its cell: one 80 wide in the first column starts at 4 + (104
                // - 80) / 2 = 16.
                const int x = 4 + face * cell + (cell - fw) / 2;
                const int y = labelRow + i * row + (row - fh) / 2;
                // The same states the buttons map to faces.
                const kovanta::FaceChoice choice =
                    kovanta::ChooseButtonFace(face == 1,
                                              face == 2   ? kovanta::kItemFocus
                                              : face == 3 ? kovanta::kItemDisabled
                                                          : 0,
                                              face == 4);
                // The face is drawn at the origin, so the origin moves to its place. It goes back
                // before the caption, whose position counts from the sheet's corner.
                dc->SetViewportOrg(x, y);
                kovanta::DrawSkinFace(dc, CString(elements[i]), fw, fh, choice.face,
                                      CRect(0, 0, fw, fh));
                dc->SetViewportOrg(0, 0);
                // Narrower faces get no caption.
                if (fw >= 60) {
                    // For a pressed face the text's box starts further right but keeps its right
                    // edge, so the centred text moves by half the shift: a shift of 2 would move
                    // it by 1.
                    const int shift = choice.shifted ? kovanta::kPressedTextShift : 0;
                    Label(dc, "OK", x + shift, y, fw - shift, fh,
                          choice.grey ? 0x808080 : 0x000000);
                }
            }
        }
    });
    bool ok = Save(sheet, "buttons.png");

    // Bitmap-strip buttons scaled to several sizes, corners kept (a skin strip stands in for
    // the resource strip), drawn over a patterned backdrop to show the key colour.
    RECT r{};
    // Without this element the second sheet is left out and the result rests on the first alone.
    if (g_skinMngr.GetElementRect(CString("IDB_MESSAGE_BOX_BUTTON"), &r)) {
        const int sw = r.right - r.left, sh = r.bottom - r.top;
        // Draws the element with all its faces at its own size; the faces are cut from this image
        // below.
        const QImage strip = Render(sw, sh, [&](CDC* dc) {
            g_skinMngr.DrawElement(dc, CString("IDB_MESSAGE_BOX_BUTTON"), 0, 0);
        });
        const int sizes[][2] = {{150, 28}, {90, 24}, {40, 40}, {220, 22}};
        // Each cell is 230 x 46, enough for the widest size, 220, and the tallest, 40. A new size
        // beyond that would run into its neighbours.
        const QImage scaled = Render(5 * 230, 4 * 46, [&](CDC* dc) {
            CBitmap stripBitmap;
            stripBitmap.Attach(kovanta::CreateBitmapFromImage(strip));
            CDC stripDC;
            stripDC.CreateCompatibleDC(dc);
            // The old bitmap is put back after the loops, so that the strip is no longer selected
            // when it is destroyed.
            CBitmap* old = stripDC.SelectObject(&stripBitmap);
            for (int s = 0; s < 4; ++s)
                for (int face = 0; face < 5; ++face) {
                    CBitmap bitmap;
                    const int cw = sizes[s][0], ch = sizes[s][1];
                    // A face that cannot be cut leaves its cell empty, and the other cells are
                    // still drawn.
                    if (!kovanta::CutStripFace(dc, &stripDC, sw, sh, 5, face, cw, ch, {6, 6, 6, 6},
                                               &bitmap))
                        continue;
                    dc->SetViewportOrg(4 + face * 230, 4 + s * 46);
                    kovanta::DrawKeyedFace(dc, &bitmap, cw, ch, 0xFF00FF);
                    dc->SetViewportOrg(0, 0);
                }
            stripDC.SelectObject(old);
        });
        ok &= Save(scaled, "buttons_nineslice.png");
    }
    return ok;
}

bool ScrollBars() {
    CWnd owner;
    // The bars are child windows and need a parent, though it is never shown. Without it no sheet
    // can be made, so the function gives up here.
    if (!owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr))
        return false;
    struct Bar {
        BOOL vertical, active, held;
        int pos, page;
        const char* label;
    };
    const Bar bars[] = {
        {TRUE, TRUE, FALSE, 0, 15, "top"},       {TRUE, TRUE, FALSE, 50, 15, "middle"},
        {TRUE, TRUE, FALSE, 100, 15, "end"},     {TRUE, TRUE, FALSE, 20, 50, "big page"},
        {TRUE, TRUE, FALSE, 40, 1, "tiny page"}, {TRUE, FALSE, FALSE, 50, 15, "inactive"},
        {TRUE, TRUE, TRUE, 50, 15, "held"},
    };
    const int n = int(sizeof bars / sizeof bars[0]);
    // Seven bars make the vertical sheet 7 * 60 = 420 wide and 200 + 24 high, the last 24 leaving
    // room for the labels.
    const int colW = 60, length = 200;
    bool ok = true;
    const QImage vertical = Render(n * colW, length + 24, [&](CDC* dc) {
        for (int i = 0; i < n; ++i) {
            CScrollBarCustom bar(TRUE);
            bar.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 16, length), &owner, 100 + i);
            bar.SetNotifyWnd(nullptr);
            bar.SetScrollRange(0, 100);
            bar.SetPageSize(bars[i].page);
            bar.SetScrollPos(bars[i].pos, FALSE);
            bar.SetActive(bars[i].active);
            // The press is sent straight to the bar and handled before the call returns. The point
            // (8, 4) is halfway across the 16-wide bar, near its top end.
            if (bars[i].held)
                ::SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));
            dc->SetViewportOrg(i * colW + (colW - 16) / 2, 2);
            // The bar paints into the sheet's DC directly, as its window is created without
            // WS_VISIBLE and cannot be captured from the screen.
            bar.DrawBar(dc);
            dc->SetViewportOrg(0, 0);
            // Released only after the drawing, or the held state would not be in the picture, and
            // before the bar is destroyed at the end of this turn.
            if (bars[i].held) ::SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
            Label(dc, bars[i].label, i * colW, length + 4, colW, 18);
        }
    });
    ok &= Save(vertical, "scrollbar_vertical.png");
    // The same states lying flat, one per line of 26 pixels: 7 * 26 + 4 = 186 high. The label
    // stands to the right, from 208 to 298 of the 300 pixels.
    const QImage horizontal = Render(length + 100, n * 26 + 4, [&](CDC* dc) {
        for (int i = 0; i < n; ++i) {
            CScrollBarCustom bar(FALSE);
            bar.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, length, 16), &owner, 200 + i);
            bar.SetNotifyWnd(nullptr);
            bar.SetScrollRange(0, 100);
            bar.SetPageSize(bars[i].page);
            bar.SetScrollPos(bars[i].pos, FALSE);
            bar.SetActive(bars[i].active);
            // The point is the vertical one with its coordinates swapped: near the left end and
            // halfway down the bar.
            if (bars[i].held)
                ::SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 8));
            dc->SetViewportOrg(4, 4 + i * 26);
            bar.DrawBar(dc);
            dc->SetViewportOrg(0, 0);
            if (bars[i].held) ::SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 8));
            Label(dc, bars[i].label, length + 8, 4 + i * 26, 90, 16);
        }
    });
    ok &= Save(horizontal, "scrollbar_horizontal.png");
    owner.DestroyWindow();
    return ok;
}

}  // namespace

// Returns 2 for missing arguments, 1 if the skin does not load or any gallery fails, and 0 if all
// succeed.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: uikitshots <skin folder> <output folder> [scale]\n");
        return 2;
    }
    // Text that is not a number reads as 0, and 0 or less is raised to 1, so "abc" and "-3" both
    // give pictures at their own size.
    if (argc > 3) g_scale = std::max(1, std::atoi(argv[3]));
    g_out = argv[2];
    // Qt chooses its platform when the application object is built, so this has to come before it.
    // A value already in the environment is kept, which lets the windows appear on a real display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (!g_skinMngr.LoadFrom(CString(argv[1]))) {
        std::fprintf(stderr, "uikitshots: cannot load the skin from %s\n", argv[1]);
        return 1;
    }
    // Every gallery runs even after one fails, so one run shows all that is wrong.
    const bool results[] = {Dialogs(),      MessageBoxes(),     TextBoxDialogs(),
                            FileOperationWindows(), Buttons(),  ScrollBars(),
                            ControlGallery(Save),   kovanta::shots::ComboGallery(Save)};
    // The list above is evaluated in full and from left to right before this test, so the
    // galleries run in the order written.
    return std::all_of(std::begin(results), std::end(results), [](bool ok) { return ok; }) ? 0 : 1;
}
