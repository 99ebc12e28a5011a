// wndshot frame OUT.png [--ratio N]
// wndshot views OUT.png [--ratio N]
// wndshot dialog BUNDLE ID OUT.png [--ratio N]
// wndshot text OUT.png [--ratio N]
// wndshot lists OUT.png [--ratio N]
// wndshot header STATE OUT.png [--ratio N]
// wndshot print OUT.png [PRINTER] [--ratio N]
// wndshot save OUT.png [BUNDLE ID] [--ratio N]
// wndshot folder OUT.png [--ratio N]
//
// Renders a window of the platform layer into a PNG for a person to look at. "frame" shows a
// gallery frame holding every standard control in its states above a status bar; "views" the
// list views (icon and report) and the tree view in their states; "dialog" creates the dialog
// template ID of a compiled bundle file as a modeless dialog; "text" shows the gallery of rich
// edits and progress bars (textgallery.h); "lists" shows list boxes, a header and tab controls
// in their states (listsgallery.h); "header" the plain and the skinned header in one state:
// normal, pressed, drag or skin-drag (headergallery.h); "print" runs the print dialog over sample printers, "save" a
// save dialog (with the extra controls of template ID of a bundle), "folder" the folder browser;
// with KOVANTA_WNDSHOT_HOLD set these three stay up for a person to use and save nothing. The
// window is painted at the device-pixel ratio N (a whole number from 1 to 4, 1 by default), so
// the PNG is N times the window's size. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says other.
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/static.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tools/wndshot/textgallery.h"
#include "tools/wndshot/headergallery.h"
#include "tools/wndshot/listsgallery.h"
#include "tools/wndshot/commondialogshots.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: wndshot frame OUT.png [--ratio N]\n"
                 "       wndshot views OUT.png [--ratio N]\n"
                 "       wndshot dialog BUNDLE ID OUT.png [--ratio N]\n"
                 "       wndshot text OUT.png [--ratio N]\n"
                 "       wndshot lists OUT.png [--ratio N]\n"
                 "       wndshot header normal|pressed|drag|skin-drag OUT.png [--ratio N]\n"
                 "       wndshot print OUT.png [PRINTER] [--ratio N]\n"
                 "       wndshot save OUT.png [BUNDLE ID] [--ratio N]\n"
                 "       wndshot folder OUT.png [--ratio N]\n");
    return 2;
}

// A whole number in [low, high] from the whole of `text`.
bool ParseInt(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    *value = v;
    return true;
}

// Paints what is pending and grabs the window with its children at the screen's ratio.
bool Save(HWND hwnd, const std::string& path) {
    const QImage image = kovanta::test::ShownImageAfterPainting(hwnd);
    if (image.isNull()) {
        std::fprintf(stderr, "wndshot: the window has no widget\n");
        return false;
    }
    if (!image.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "wndshot: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", path.c_str(), image.width(), image.height());
    return true;
}

// Every standard control in its states, in columns, above a status bar.
class GalleryFrame : public CFrameWnd {
public:
    bool Build() {
        if (!Create(nullptr, "Controls", WS_OVERLAPPEDWINDOW, RECT{0, 0, 520, 300})) return false;
        struct ButtonCase {
            const char* caption;
            DWORD style;
            int check;
            bool pushed;
            bool disabled;
        };
        static const ButtonCase buttons[] = {
            {"Push", BS_PUSHBUTTON, 0, false, false},
            {"Default", BS_DEFPUSHBUTTON, 0, false, false},
            {"Pushed", BS_PUSHBUTTON, 0, true, false},
            {"Disabled", BS_PUSHBUTTON, 0, false, true},
            {"Check off", BS_AUTOCHECKBOX, BST_UNCHECKED, false, false},
            {"Check on", BS_AUTOCHECKBOX, BST_CHECKED, false, false},
            {"Three-state", BS_AUTO3STATE, BST_INDETERMINATE, false, false},
            {"Check disabled", BS_AUTOCHECKBOX, BST_CHECKED, false, true},
            {"Radio off", BS_AUTORADIOBUTTON, BST_UNCHECKED, false, false},
            {"Radio on", BS_AUTORADIOBUTTON, BST_CHECKED, false, false},
            {"Radio disabled", BS_AUTORADIOBUTTON, BST_CHECKED, false, true},
        };
        UINT id = 100;
        int y = 8;
        for (const ButtonCase& c : buttons) {
            auto& b = buttons_.emplace_back(std::make_unique<CButton>());
            if (!b->Create(c.caption, WS_CHILD | WS_VISIBLE | c.style, RECT{8, y, 148, y + 20},
                           this, id++))
                return false;
            if (c.check) b->SetCheck(c.check);
            if (c.pushed) b->SetState(TRUE);
            if (c.disabled) b->EnableWindow(FALSE);
            y += 22;
        }
        auto& group = buttons_.emplace_back(std::make_unique<CButton>());
        if (!group->Create("Group box", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                           RECT{160, 4, 340, 120}, this, id++))
            return false;

        struct StaticCase {
            const char* text;
            DWORD style;
        };
        static const StaticCase statics[] = {
            {"Left text", SS_LEFT},
            {"Centred text", SS_CENTER},
            {"Right text", SS_RIGHT},
            {"", SS_BLACKRECT},
        };
        y = 24;
        for (const StaticCase& c : statics) {
            auto& s = statics_.emplace_back(std::make_unique<CStatic>());
            if (!s->Create(c.text, WS_CHILD | WS_VISIBLE | c.style, RECT{170, y, 330, y + 16},
                           this))
                return false;
            y += 22;
        }

        struct EditCase {
            const char* text;
            DWORD style;
            bool disabled;
            bool selected;
        };
        static const EditCase edits[] = {
            {"Plain edit", ES_AUTOHSCROLL, false, false},
            {"Selected text", ES_AUTOHSCROLL, false, true},
            {"Read-only", ES_READONLY, false, false},
            {"Disabled", 0, true, false},
            {"secret", ES_PASSWORD, false, false},
            {"Right aligned", ES_RIGHT, false, false},
            {"Multiple\r\nlines of\r\ntext", ES_MULTILINE | ES_AUTOVSCROLL, false, false},
        };
        y = 8;
        for (const EditCase& c : edits) {
            auto& e = edits_.emplace_back(std::make_unique<CEdit>());
            const int h = (c.style & ES_MULTILINE) ? 50 : 20;
            if (!e->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style,
                           RECT{352, y, 512, y + h}, this, id++))
                return false;
            e->SetWindowText(c.text);
            if (c.selected) e->SetSel(0, 8);
            if (c.disabled) e->EnableWindow(FALSE);
            y += h + 4;
        }

        if (!status_.Create(this)) return false;
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        if (!status_.SetIndicators(panes, 3)) return false;
        status_.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
        status_.SetPaneInfo(1, 1, SBPS_NORMAL, 60);
        status_.SetPaneInfo(2, 2, SBPS_DISABLED, 60);
        status_.SetPaneText(0, "Ready");
        status_.SetPaneText(1, "Pane");
        status_.SetPaneText(2, "Disabled");
        RecalcLayout();
        ShowWindow(SW_SHOW);
        return true;
    }

private:
    std::vector<std::unique_ptr<CButton>> buttons_;
    std::vector<std::unique_ptr<CStatic>> statics_;
    std::vector<std::unique_ptr<CEdit>> edits_;
    CStatusBar status_;
};

// The list views and the tree view in their states: selected, focused, cut and
// drop-highlighted items, icons from the icon theme, a report view with columns and an item
// whose label is being edited.
class ViewsFrame : public CFrameWnd {
public:
    bool Build() {
        if (!Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 420})) return false;
        const int folder = kovanta::ui::SystemSmallIconIndex("folder");
        const int image = kovanta::ui::SystemSmallIconIndex("image-x-generic");
        // The system's list belongs to the system: the wrapper never destroys it.
        system_.Attach(kovanta::ui::SystemSmallImageList());

        if (!icons_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_ICON | LVS_SHOWSELALWAYS |
                               LVS_SHAREIMAGELISTS,
                           RECT{8, 8, 316, 200}, this, 1))
            return false;
        icons_.SetImageList(&system_, LVSIL_NORMAL);
        const char* names[] = {"Holiday", "Garden party", "A rather long file name.jpg",
                               "Cut item", "Dropped on", "Plain", "Last"};
        for (int i = 0; i < 7; ++i) icons_.InsertItem(i, names[i], i % 2 ? image : folder);
        icons_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        icons_.SetItemState(3, LVIS_CUT, LVIS_CUT);
        icons_.SetItemState(4, LVIS_DROPHILITED, LVIS_DROPHILITED);

        if (!report_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                                LVS_EDITLABELS | LVS_SHAREIMAGELISTS,
                            RECT{324, 8, 632, 200}, this, 2))
            return false;
        report_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        report_.SetImageList(&system_, LVSIL_SMALL);
        report_.InsertColumn(0, "Name", LVCFMT_LEFT, 130);
        report_.InsertColumn(1, "Size", LVCFMT_RIGHT, 70);
        report_.InsertColumn(2, "Type", LVCFMT_LEFT, 90);
        const char* rows[][3] = {{"Photos", "", "Folder"},
                                 {"beach.jpg", "812 KB", "JPEG image"},
                                 {"cake.tif", "4096 KB", "TIFF image"},
                                 {"dog.bmp", "96 KB", "Bitmap"},
                                 {"Renamed here", "1 KB", "JPEG image"},
                                 {"zebra.jpg", "77 KB", "JPEG image"}};
        for (int i = 0; i < 6; ++i) {
            report_.InsertItem(i, rows[i][0], i == 0 ? folder : image);
            report_.SetItemText(i, 1, rows[i][1]);
            report_.SetItemText(i, 2, rows[i][2]);
        }
        report_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        report_.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

        if (!plain_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT,
                           RECT{8, 208, 316, 412}, this, 3))
            return false;
        plain_.InsertColumn(0, "Without images", LVCFMT_LEFT, 200);
        for (int i = 0; i < 30; ++i) plain_.InsertItem(i, ("Row " + std::to_string(i)).c_str());
        plain_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

        if (!tree_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                              TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                          RECT{324, 208, 632, 412}, this, 4))
            return false;
        tree_.SetImageList(&system_, TVSIL_NORMAL);
        const HTREEITEM home = tree_.InsertItem("Home", folder, folder);
        const HTREEITEM pictures = tree_.InsertItem("Pictures", folder, folder, home);
        tree_.InsertItem("2026 Holiday (selected)", folder, folder, pictures);
        const HTREEITEM cut = tree_.InsertItem("Cut folder", folder, folder, pictures);
        tree_.InsertItem("Drop target", folder, folder, pictures);
        tree_.InsertItem("Documents", folder, folder, home);
        TVINSERTSTRUCT lazy{TVI_ROOT, TVI_LAST, {}};
        lazy.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        lazy.item.pszText = const_cast<LPSTR>("Computer (not yet opened)");
        lazy.item.iImage = lazy.item.iSelectedImage = folder;
        lazy.item.cChildren = 1;
        tree_.InsertItem(&lazy);
        tree_.Expand(home, TVE_EXPAND);
        tree_.Expand(pictures, TVE_EXPAND);
        tree_.SelectItem(tree_.GetChildItem(pictures));
        tree_.SetItemState(cut, TVIS_CUT, TVIS_CUT);
        tree_.SelectDropTarget(tree_.GetNextSiblingItem(cut));
        ShowWindow(SW_SHOW);
        // The report view has the focus and edits a label.
        report_.SetFocus();
        report_.EditLabel(4);
        return true;
    }

private:
    CImageList system_;
    CListCtrl icons_;
    CListCtrl report_;
    CListCtrl plain_;
    CTreeCtrl tree_;
};

// Builds a gallery frame of class F and saves it; `what` names it in the error message.
template <class F>
int Gallery(const char* what, const std::string& out) {
    auto* frame = new F;  // a frame deletes itself when its window goes
    if (!frame->Build()) {
        std::fprintf(stderr, "wndshot: cannot create the %s frame\n", what);
        if (frame->m_hWnd) frame->DestroyWindow();
        else delete frame;
        return 1;
    }
    const bool ok = Save(frame->m_hWnd, out);
    frame->DestroyWindow();
    return ok ? 0 : 1;
}

int TextGallery(const std::string& out) {
    const HWND frame = wndshot::CreateTextGallery();
    if (!frame) {
        std::fprintf(stderr, "wndshot: cannot create the text gallery\n");
        return 1;
    }
    const bool ok = Save(frame, out);
    ::DestroyWindow(frame);
    return ok ? 0 : 1;
}

int Dialog(const std::string& bundle, UINT id, const std::string& out) {
    std::string error;
    HINSTANCE module = kovanta::LoadResourceBundle(bundle, &error);
    if (!module) {
        std::fprintf(stderr, "wndshot: %s: %s\n", bundle.c_str(), error.c_str());
        return 1;
    }
    AfxSetResourceHandle(module);
    CDialog dialog;
    if (!dialog.Create(id)) {
        std::fprintf(stderr, "wndshot: cannot create dialog %u from %s\n", id, bundle.c_str());
        return 1;
    }
    dialog.ShowWindow(SW_SHOW);
    const bool ok = Save(dialog.m_hWnd, out);
    dialog.DestroyWindow();
    return ok ? 0 : 1;
}

int Lists(const std::string& out) {
    CFrameWnd* frame = MakeListsGallery();
    if (!frame) {
        std::fprintf(stderr, "wndshot: cannot create the lists gallery\n");
        return 1;
    }
    const bool ok = Save(frame->m_hWnd, out);
    frame->DestroyWindow();
    return ok ? 0 : 1;
}

int Header(const std::string& state, const std::string& out) {
    CFrameWnd* frame = MakeHeaderGallery(state);
    if (!frame) {
        std::fprintf(stderr, "wndshot: no header gallery in state %s\n", state.c_str());
        return 1;
    }
    const bool ok = Save(frame->m_hWnd, out);
    frame->DestroyWindow();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    long ratio = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratio") == 0) {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], 1, 4, &ratio)) return Usage();
            ++i;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.empty()) return Usage();
    // The screen's ratio is what every backing image takes, so the whole window paints at it.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_SCALE_FACTOR", std::to_string(ratio).c_str(), 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "1", 1);
    QApplication app(argc, argv);
    if (args[0] == "frame" && args.size() == 2) return Gallery<GalleryFrame>("gallery", args[1]);
    if (args[0] == "views" && args.size() == 2) return Gallery<ViewsFrame>("views", args[1]);
    if (args[0] == "text" && args.size() == 2) return TextGallery(args[1]);
    if (args[0] == "lists" && args.size() == 2) return Lists(args[1]);
    if (args[0] == "header" && args.size() == 3) return Header(args[1], args[2]);
    if (args[0] == "print" && (args.size() == 2 || args.size() == 3))
        return kovanta::wndshot::PrintDialogShot(args[1], args.size() == 3 ? args[2] : "");
    if (args[0] == "save" && args.size() == 2) return kovanta::wndshot::SaveDialogShot(args[1], "", 0);
    if (args[0] == "save" && args.size() == 4) {
        long id = 0;
        if (!ParseInt(args[3].c_str(), 1, 0xFFFF, &id)) return Usage();
        return kovanta::wndshot::SaveDialogShot(args[1], args[2], unsigned(id));
    }
    if (args[0] == "folder" && args.size() == 2) return kovanta::wndshot::FolderDialogShot(args[1]);
    if (args[0] == "dialog" && args.size() == 4) {
        long id = 0;
        if (!ParseInt(args[2].c_str(), 1, 0xFFFF, &id)) return Usage();
        return Dialog(args[1], UINT(id), args[3]);
    }
    return Usage();
}
