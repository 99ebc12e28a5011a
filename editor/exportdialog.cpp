/*
 * Asks for the name, type, subformat and quality of a save, in a file dialog extended by a list
 * and a slider; it writes no picture itself. The selected filter ties the parts together: Row()
 * turns it into an index of the export table, OnTypeChange fits the controls and the name to that
 * row, and OnFileNameOK turns the row and the controls' state into the bits, format and quality
 * members. OnInitDone creates the controls, so it has to run before they can be filled.
 */
#include "editor/exportdialog.h"

#include <algorithm>

#include "data/ids/pictavo.h"
#include "editor/exportformats.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resdefs.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/programsettings.h"

#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CExportDialog, CFileDialog)

namespace {

using namespace kovanta::editor;

constexpr int kSliderSteps = 11;
constexpr int kControlGap = 8;
constexpr int kControlWidth = 220;
constexpr int kComboHeight = 19;
constexpr int kSliderHeight = 22;

std::string Describe(UINT id) {
    return LoadStr(id).StdString();
}

std::string Filter() {
    return ExportFilter(Describe);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The place right of a template label, at its height.
RECT RightOf(CWnd* parent, int labelId, int height) {
    // This place serves when the label is not found. Otherwise a label ending at x 80 with its top
    // at 10 gives left 88, top 8 and right 308, in the parent's client coordinates.
    RECT r{90, 4, 90 + kControlWidth, 4 + height};
    if (CWnd* label = parent->GetDlgItem(labelId)) {
        RECT lr;
        label->GetWindowRect(&lr);
        parent->ScreenToClient(&lr);
        r = RECT{lr.right + kControlGap, lr.top - 2, lr.right + kControlGap + kControlWidth,
                 lr.top - 2 + height};
    }
    return r;
}

}  // namespace

CExportDialog::CExportDialog(LPCSTR defaultExtension, LPCSTR fileName, int format, CWnd* parent)
    : CFileDialog(FALSE, defaultExtension, fileName,
                  // The dialog asks itself before a file is replaced.
                  OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_LONGNAMES | OFN_NOREADONLYRETURN |
                      OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY,
                  Filter().c_str(), parent),
      m_nFormat(format) {
    m_ofn.lpTemplateName = IDD_EXPORT_OPTIONS;
    // The structure keeps only a pointer to the title, so the text lives in a member, not in a
    // temporary.
    m_title = LoadStr(IDS_SAVE_AS_TITLE).StdString();
    m_ofn.lpstrTitle = m_title.c_str();
    // The document's own type is shown first; without one, the default extension's.
    m_ofn.nFilterIndex = format ? DWORD(ExportRowForFormat(format) + 1)
                                : DWORD(FirstExportFilter(defaultExtension ? defaultExtension : ""));
}

CExportDialog::~CExportDialog() = default;

int CExportDialog::Row() const {
    // The filter index counts from 1 and the rows from 0, so index 3 is row 2. The clamp turns
    // index 0 into the first row and an index past the end into the last; the table must not be
    // empty.
    return std::clamp(int(m_ofn.nFilterIndex) - 1, 0, int(ExportRows().size()) - 1);
}

void CExportDialog::OnInitDone() {
    SetControlText(stc2, LoadStr(IDS_SAVE_AS_FORMAT));
    if (m_subformats.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            RightOf(this, IDC_EXPORT_SUBFORMAT_LABEL, kComboHeight), this,
                            IDC_EXPORT_SUBFORMAT))
        m_subformats.SetDropDownHeight(8 * 16 + 4);
    const RECT slider = RightOf(this, IDC_EXPORT_QUALITY_LABEL, kSliderHeight);
    if (m_quality.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, slider, this,
                           IDC_EXPORT_QUALITY)) {
        m_quality.Create();
        m_quality.SetBkColor(::GetSysColor(COLOR_BTNFACE));
        m_quality.SetGreyWhenDisabled(TRUE);
        m_quality.SetRange(0, kSliderSteps);
        m_quality.SetPos(m_nQuality);
        // "High" under the slider's left end, "Low" under its right end.
        const int labelTop = slider.bottom;
        if (CWnd* high = GetDlgItem(IDC_EXPORT_HIGH))
            high->MoveWindow(slider.left, labelTop, 60, 14, FALSE);
        if (CWnd* low = GetDlgItem(IDC_EXPORT_LOW))
            low->MoveWindow(slider.right - 60, labelTop, 60, 14, FALSE);
    }
    // Called once by hand to match the controls and the name to the initial filter; it skips
    // controls that have no window yet.
    OnTypeChange();
    if (m_subformats.m_hWnd) m_subformats.SetCurSel(0, FALSE);
}

void CExportDialog::OnTypeChange() {
    const ExportRow& row = ExportRows()[size_t(Row())];
    if (m_subformats.m_hWnd) {
        CListBoxCustom* list = m_subformats.GetListBoxCustom();
        if (list) list->ResetContent();
        // Fewer than two subformats leave nothing to choose. OnFileNameOK tests the same limit and
        // then passes -1 without asking the list.
        if (row.subformats.size() < 2) {
            if (list) m_subformats.SetItemData(list->AddString(LoadStr(IDS_NOT_USED)), DWORD_PTR(-1));
            m_subformats.EnableWindow(FALSE);
        } else {
            // The subformat's index travels as item data, which OnFileNameOK reads back.
            for (size_t i = 0; i < row.subformats.size() && list; ++i)
                m_subformats.SetItemData(list->AddString(LoadStr(row.subformats[i].text)), DWORD_PTR(i));
            m_subformats.EnableWindow(TRUE);
        }
        m_subformats.SetCurSel(0, FALSE);
    }
    if (m_quality.m_hWnd) m_quality.EnableWindow(row.quality);
    // The name follows the type's extension.
    const std::string typed = GetControlText(edt1).StdString();
    if (!typed.empty()) {
        SetControlText(edt1, NameForType(typed, row.extension).c_str());
    } else {
        // With an empty edit field, the name in the dialog's buffer is changed instead, but only
        // if it ends in an extension of at least three characters: "a/pic.jpeg" qualifies,
        // "a/pic.gz" and "a.b/pic" do not.
        const std::string buffer = m_ofn.lpstrFile;
        const std::size_t dot = buffer.rfind('.');
        const std::size_t slash = buffer.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
            buffer.size() - dot - 1 >= 3) {
            const std::string renamed = NameForType(buffer, row.extension);
            // The terminating zero needs a place too, so a name of exactly nMaxFile characters
            // leaves the buffer as it was.
            if (renamed.size() < m_ofn.nMaxFile) std::snprintf(m_ofn.lpstrFile, m_ofn.nMaxFile, "%s", renamed.c_str());
        }
    }
}

// TRUE keeps the dialog open, FALSE accepts the name. The choice is stored before the replace
// question, so after a No the members hold it until the next OK sets them again.
BOOL CExportDialog::OnFileNameOK() {
    const ExportRow& row = ExportRows()[size_t(Row())];
    int subformat = -1;
    if (m_subformats.m_hWnd && row.subformats.size() >= 2) {
        const int selected = m_subformats.GetCurSel();
        subformat = selected < 0 ? 0 : int(m_subformats.GetItemData(selected));
    }
    const ExportChoice choice =
        ChooseExport(Row(), subformat, m_quality.m_hWnd ? m_quality.GetPos() : 0);
    m_nBits = choice.bits;
    m_nFormat = choice.format;
    m_nQuality = choice.qualityStep;
    const std::string path = NameForSave(m_ofn.lpstrFile, row.extension);
    if (path.size() >= m_ofn.nMaxFile) return TRUE;  // no room for the extension
    StoreChoice(path);
    // The offset counts from the start of the path: 7 in "/a/pic.png" gives "png", and 0 gives an
    // empty extension.
    m_strExtension = CString(m_ofn.nFileExtension ? path.c_str() + m_ofn.nFileExtension : "");
    // Tests the name with its extension settled, not the text as typed. No is the default button,
    // so Enter alone does not replace a file.
    if (Exists(path)) {
        CString question = LoadStr(IDS_REPLACE_FILE);
        question.Replace("%s", kovanta::DisplayName(path).c_str());
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return TRUE;
    }
    return FALSE;
}
