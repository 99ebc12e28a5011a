#include "editor/querydialogs.h"

#include <iterator>

#include "data/ids/pictavo.h"
#include "platform/res/resdefs.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CQueryDialog, CDialogCustom)

namespace {

constexpr UINT kAnswers[] = {IDOK, IDC_QUERY_SAVE_AS, IDC_QUERY_DONT_SAVE, IDC_ADJUST_DONT_APPLY,
                             IDCANCEL};
// The answer to the default-button query: this mark in the high word, the button in the low.
constexpr LRESULT kDefIdMark = 0x534B0000;
constexpr UINT kDmGetDefId = 0x0400;  // DM_GETDEFID
constexpr int kTextHeight = 16;
constexpr UINT kStaticId = 0xFFFF;

bool IsToolQuestion(UINT templateId) {
    return templateId == IDD_ADJUST_CROP || templateId == IDD_ADJUST_MOSAIC ||
           templateId == IDD_ADJUST_REDEYE;
}

// The tools' questions are laid out for a narrower font than ours: the dialog grows by 120
// pixels about its centre, the question by as much, and the three buttons by 40 each, moving
// right as the ones before them grow.
void Widen(CWnd& dialog) {
    constexpr int kGrow = 120, kButtonGrow = 40;
    RECT window;
    dialog.GetWindowRect(&window);
    dialog.MoveWindow(window.left - kGrow / 2, window.top, window.right - window.left + kGrow,
                      window.bottom - window.top, TRUE);
    const auto resize = [&dialog](UINT id, int shift, int grow) {
        CWnd* item = dialog.GetDlgItem(int(id));
        if (!item) return;
        RECT r;
        item->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        item->MoveWindow(r.left + shift, r.top, r.right - r.left + grow, r.bottom - r.top, TRUE);
    };
    resize(kStaticId, 0, kGrow);
    resize(IDOK, 0, kButtonGrow);
    resize(IDC_ADJUST_DONT_APPLY, kButtonGrow, kButtonGrow);
    resize(IDCANCEL, 2 * kButtonGrow, kButtonGrow);
}

}  // namespace

CQueryDialog::CQueryDialog(UINT templateId, CWnd* parent) : CDialogCustom(templateId, parent) {}

CQueryDialog::~CQueryDialog() = default;

BOOL CQueryDialog::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    CenterWindow();
    SetCaption(LoadStr(IDS_PROGRAM_NAME));
    m_font = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    m_font->SetHeight(kTextHeight);
    m_font->SetWeight(FW_NORMAL);
    if (CWnd* text = GetDlgItem(int(kStaticId)))
        text->SendMessage(WM_SETFONT, WPARAM(HFONT(*m_font)), FALSE);
    bool subclassed[std::size(kAnswers)] = {};
    for (size_t i = 0; i < std::size(kAnswers); ++i) {
        CWnd* item = GetDlgItem(int(kAnswers[i]));
        subclassed[i] = item && m_buttons[i].SubclassWindow(item->m_hWnd);
    }
    // The faces are scaled to the buttons when loaded: after the widening.
    if (IsToolQuestion(m_nIDHelp)) Widen(*this);
    for (size_t i = 0; i < std::size(kAnswers); ++i)
        if (subclassed[i]) m_buttons[i].LoadBitmaps(IDB_QUERY_BUTTON_FACES, 5, 15, 6, 15, 8);
    return TRUE;
}

LRESULT CQueryDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
            return BodyStaticColors(wParam);
        case kDmGetDefId: {
            // Enter presses the button that has the focus.
            CWnd* focus = CWnd::GetFocus();
            for (UINT id : kAnswers) {
                CWnd* item = GetDlgItem(int(id));
                if (item && focus && item->m_hWnd == focus->m_hWnd) return kDefIdMark | LRESULT(id);
            }
            return kDefIdMark | 0xFFFF;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED &&
                (LOWORD(wParam) == IDC_QUERY_SAVE_AS || LOWORD(wParam) == IDC_QUERY_DONT_SAVE ||
                 LOWORD(wParam) == IDC_ADJUST_DONT_APPLY)) {
                EndDialog(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_DESTROY: {
            const LRESULT result = CDialogCustom::WindowProc(message, wParam, lParam);
            m_font.reset();
            return result;
        }
        default:
            break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}
