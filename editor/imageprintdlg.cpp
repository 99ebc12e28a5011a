/*
 * Runs the print dialog and turns the user's choices into a PrintJob for the caller; no page is
 * printed here. Two states live side by side: m_settings holds what is remembered between
 * sessions, m_devMode what the chosen printer is to be given, and the copy count is kept in both.
 * Notices reach WindowProc, which passes them to the Select, Step and Typed methods. Choosing a
 * printer rebuilds m_devMode and the paper list, so it must come before choosing a paper. OnOK
 * collects the last control states, asks about clipping and a PDF path, fills m_job and stores the
 * settings.
 */
#include "editor/imageprintdlg.h"

#include "editor/imagesizedlg.h"

#include <algorithm>
#include <iterator>

#include "data/ids/pictavo.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/res/resdefs.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/winapp.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/printerutils.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "uikit/kitnotify.h"

IMPLEMENT_DYNAMIC(CImagePrintDlg, CDialogCustom)

namespace kovanta::editor {
namespace {

// Row numbers in the stored settings. Load and Save share them, so changing a number orphans the
// value users already have under the old one.
enum PrintSettingRow : int {
    kRowCentre = 34,
    kRowCopies = 35,
    kRowMode = 36,
    kRowPaper = 37,
    kRowPrintToFile = 38,
    kRowPrinter = 39,
    kRowScale = 40,
};

// Returns an empty string when the user cancels, which OnOK takes as a reason to keep the dialog
// open.
std::string AskPdfPath(const std::string& proposed) {
    CFileDialog dialog(FALSE, "pdf", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LoadStr(IDS_PRINT_PDF_FILTER), AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    // The file dialog receives a bare pointer to this text, so the string has to live until
    // DoModal returns; a temporary in the assignment below would leave the pointer dangling.
    const std::string title = LoadStr(IDS_PRINT_PDF_TITLE).StdString();
    dialog.m_ofn.lpstrTitle = title.c_str();
    return dialog.DoModal() == IDOK ? dialog.GetPathName().StdString() : std::string();
}

// Holds the handler in a function-local static, so it is set up at the first call whatever the
// order of static initialisation. It is returned by reference because SetPdfPathHandler assigns
// through it.
PdfPathHandler& PdfPathAsker() {
    static PdfPathHandler handler = AskPdfPath;
    return handler;
}

}  // namespace

// Swaps the way a PDF path is obtained and hands back the previous handler, so a caller can
// restore it later. An empty handler brings back the file dialog, so OnOK always has something to
// call.
PdfPathHandler SetPdfPathHandler(PdfPathHandler handler) {
    PdfPathHandler previous = PdfPathAsker();
    PdfPathAsker() = handler ? std::move(handler) : PdfPathHandler(AskPdfPath);
    return previous;
}

// A row that cannot be read leaves its field as it was, except for the paper, which becomes empty,
// and the printer, which becomes the system default. Values are forced into range because the
// store may hold anything.
void EditorPrintSettings::Load() {
    CRegSettings reg;
    DWORD value = 0;
    // A stored DWORD above the int range turns negative in the cast and is then raised to 1; a
    // stored 500 becomes 99.
    if (reg.GetDWORD(kRowCopies, &value)) copies = std::clamp(int(value), 1, 99);
    if (reg.GetDWORD(kRowPrintToFile, &value)) printToFile = value != 0;
    if (reg.GetDWORD(kRowMode, &value)) mode = value == kPrintScale ? kPrintScale : kPrintFit;
    if (reg.GetDWORD(kRowScale, &value)) scale = std::clamp(int(value), 1, 10000);
    if (reg.GetDWORD(kRowCentre, &value)) centre = value != 0;
    paper.reset();
    // The cap keeps the index a small non-negative int. Whether the printer has that many papers
    // is not known yet; SelectPaper falls back to index 0 if it does not.
    if (reg.GetDWORD(kRowPaper, &value)) paper = int(std::min<DWORD>(value, 0xFFFF));
    CString name;
    printer = reg.GetString(kRowPrinter, name) ? name.StdString() : GetDefaultPrinterName().StdString();
}

// Stops at the first row that fails and does not undo the rows already written, so a failure can
// leave new and old values mixed.
bool EditorPrintSettings::Save() const {
    CRegSettings reg;
    const DWORD values[] = {DWORD(copies), DWORD(printToFile), DWORD(mode), DWORD(scale),
                            DWORD(centre), DWORD(paper.value_or(0))};
    // Runs parallel to the values above: entry i here names the row for values[i], so both lists
    // must be changed together and in the same order.
    const int rows[] = {kRowCopies, kRowPrintToFile, kRowMode, kRowScale, kRowCentre, kRowPaper};
    for (size_t i = 0; i < std::size(rows); ++i)
        if (!reg.SetDWORD(rows[i], &values[i])) return false;
    return reg.SetString(kRowPrinter, CString(printer.c_str())) != FALSE;
}

}  // namespace kovanta::editor

namespace {

using kovanta::editor::kPrintFit;
using kovanta::editor::kPrintScale;

constexpr int kTextHeight = 16;
constexpr COLORREF kGroupCaptionColor = 0xE35400;
constexpr COLORREF kGroupFrameColor = 0xBFB8BF;
// This and the scale limit below repeat the bounds written as plain numbers in
// EditorPrintSettings::Load. If one is raised here alone, a larger choice is cut back the next
// time the dialog opens.
constexpr int kMaxCopies = 99;
constexpr int kMaxScale = 10000;

struct StaticRow {
    UINT id;
    UINT text;  // 0: filled by code
    RECT rect;
};
// The labels are found again by id through GetDlgItem, not by their position here. The last entry,
// the hint, covers the same area as the status, location and description rows, so
// ShowNoPrinterHint must show one or the other.
constexpr StaticRow kStatics[] = {
    {1078, IDS_PRINT_NAME, {22, 55, 105, 73}},
    {1079, IDS_PRINT_STATUS, {22, 80, 105, 98}},
    {1080, IDS_PRINT_LOCATION, {22, 102, 105, 120}},
    {1081, IDS_PRINT_DESCRIPTION, {22, 124, 105, 142}},
    {CImagePrintDlg::kInfoFirst, 0, {110, 80, 385, 98}},
    {CImagePrintDlg::kInfoFirst + 1, 0, {110, 102, 385, 120}},
    {CImagePrintDlg::kInfoFirst + 2, 0, {110, 124, 385, 142}},
    {1083, IDS_PRINT_COPIES, {22, 183, 120, 201}},
    {CImagePrintDlg::kPaperLabel, IDS_PRINT_PAPER, {22, 243, 120, 261}},
    {CImagePrintDlg::kScaleLabel, IDS_PRINT_SCALE_LABEL, {22, 273, 120, 291}},
    {CImagePrintDlg::kNoPrinterHint, 0, {22, 80, 535, 150}},
};
// The printer's details, which the hint stands in for when no printer is listed.
constexpr UINT kPrinterDetails[] = {1079, 1080, 1081, CImagePrintDlg::kInfoFirst,
                                    CImagePrintDlg::kInfoFirst + 1, CImagePrintDlg::kInfoFirst + 2,
                                    CImagePrintDlg::kPrintToFile};

}  // namespace

// The bitmap is held by reference and must outlive the dialog object. The settings are read here,
// before any window exists, so OnInitDialog can fill the controls from them.
CImagePrintDlg::CImagePrintDlg(const kovanta::imaging::Bitmap& picture, std::string documentName,
                               CWnd* parent)
    : CDialogCustom(0, parent), m_picture(picture), m_documentName(std::move(documentName)) {
    m_settings.Load();
}

CImagePrintDlg::~CImagePrintDlg() = default;

// The order matters: the font exists before CreateControls dereferences it, the lists are filled
// before something is selected in them, and the printer is selected before the paper. The result
// of CreateControls is ignored, which is why later code tests window handles before using a
// control.
BOOL CImagePrintDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    SetCaption(LoadStr(IDS_PRINT));
    SetWindowPos(nullptr, 0, 0, kSize.cx, kSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_font = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    m_font->SetHeight(kTextHeight);
    CreateControls();
    // Printers: the system's and the PDF file; the stored one by its exact name, else the first.
    m_printers = kovanta::ListPrinters();
    if (CListBoxCustom* list = m_printerList.GetListBoxCustom())
        for (const kovanta::PrinterInfo& p : m_printers) list->AddString(p.name.c_str());
    // Index 0 stands when the stored name matches no printer. The loop does not stop at a match,
    // so with equal names the last one wins.
    int printer = 0;
    for (size_t i = 0; i < m_printers.size(); ++i)
        if (m_printers[i].name == m_settings.printer) printer = int(i);
    // The printer's own default paper, unless a paper was chosen before.
    const std::optional<int> storedPaper = m_settings.paper;
    // This call ends by selecting the printer's default paper and so overwrites m_settings.paper.
    // The stored index was copied beforehand for that reason and is applied afterwards.
    SelectPrinter(printer);
    if (storedPaper) SelectPaper(*storedPaper);
    ShowNoPrinterHint();
    // The mode value doubles as the list index in SelectMode, so the order of these two strings
    // must agree with the values of kPrintScale and kPrintFit.
    if (CListBoxCustom* list = m_modeList.GetListBoxCustom()) {
        list->AddString(LoadStr(IDS_PRINT_SCALE));
        list->AddString(LoadStr(IDS_PRINT_FIT));
    }
    m_printToFile.SetCheck(m_settings.printToFile ? BST_CHECKED : BST_UNCHECKED);
    m_centre.SetCheck(m_settings.centre ? BST_CHECKED : BST_UNCHECKED);
    ShowSpinValue(kCopiesSpin);
    ShowSpinValue(kScaleSpin);
    // The picture is handed over before SelectMode, whose preview update then has an image to lay
    // out.
    m_preview.SetImage(m_picture);
    SelectMode(m_settings.mode);
    CenterWindow();
    return TRUE;
}

// Tries each control even after a failure and returns FALSE if at least one could not be made.
// Positions are fixed client coordinates that belong to kSize, so a change of the dialog's size
// means reworking the tables.
BOOL CImagePrintDlg::CreateControls() {
    BOOL all = TRUE;
    const WPARAM font = WPARAM(HFONT(*m_font));
    const struct {
        UINT id, text;
        RECT rect;
    } buttons[] = {{IDOK, IDS_PRINT, {263, 360, 350, 380}},
                   {IDCANCEL, IDS_SIZE_CANCEL, {358, 360, 445, 380}},
                   {3, IDS_SIZE_HELP, {453, 360, 540, 380}},
                   {kProperties, IDS_PRINT_PROPERTIES, {420, 52, 507, 72}}};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        if (!m_buttons[i].Create(LoadStr(buttons[i].text),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, buttons[i].rect,
                                 this, buttons[i].id)) {
            all = FALSE;
            continue;
        }
        m_buttons[i].SetBitmap("IDB_MESSAGE_BOX_BUTTON_WIDE");
        m_buttons[i].SetFont(m_font.get());
    }
    const struct {
        UINT id, text;
        RECT rect;
    } groups[] = {{1092, IDS_PRINT_GROUP_PRINTER, {10, 30, 550, 155}},
                  {1093, IDS_PRINT_GROUP_LAYOUT, {10, 160, 270, 350}},
                  {1094, IDS_PRINT_GROUP_PREVIEW, {280, 160, 550, 350}}};
    for (size_t i = 0; i < std::size(groups); ++i) {
        CGroupBoxCustom& g = m_groups[i];
        g.SetCaptionColor(kGroupCaptionColor);
        g.SetFrameColor(kGroupFrameColor);
        g.SetCaptionBkColor(0xFFFFFF);
        if (g.Create(nullptr, LoadStr(groups[i].text), WS_CHILD | WS_VISIBLE, groups[i].rect, this,
                     groups[i].id))
            g.SetCaption(LoadStr(groups[i].text));
        else
            all = FALSE;
    }
    // SS_NOPREFIX keeps an ampersand in a printer's location or description visible instead of
    // turning it into an underline. Rows with text 0 start empty and are filled by ShowPrinterInfo
    // and ShowNoPrinterHint.
    for (const StaticRow& row : kStatics) {
        auto text = std::make_unique<CStatic>();
        if (!text->Create(row.text ? LoadStr(row.text).GetString() : "",
                          WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, row.rect, this, row.id)) {
            all = FALSE;
            continue;
        }
        text->SendMessage(WM_SETFONT, font);
        m_statics.push_back(std::move(text));
    }
    // The tables for combo boxes, spins and check boxes hold references to the members, so each
    // loop creates the real control and not a copy.
    const struct {
        CComboBox2Custom& combo;
        UINT id;
        RECT rect;
    } combos[] = {{m_printerList, kPrinterList, {110, 54, 385, 73}},
                  {m_modeList, kModeList, {22, 212, 260, 231}},
                  {m_paperList, kPaperList, {125, 242, 260, 261}}};
    for (const auto& c : combos) {
        if (!c.combo.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, c.rect, this, c.id)) {
            all = FALSE;
            continue;
        }
        c.combo.SetFont(m_font.get());
    }
    const struct {
        CSpinCustom& spin;
        UINT id;
        RECT rect;
    } spins[] = {{m_copies, kCopiesSpin, {125, 181, 195, 201}}, {m_scale, kScaleSpin, {125, 271, 195, 291}}};
    for (const auto& s : spins)
        if (!s.spin.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, s.rect, this, s.id))
            all = FALSE;
    const struct {
        CxShadeButton& check;
        UINT id, text;
        RECT rect;
    } checks[] = {{m_printToFile, kPrintToFile, IDS_PRINT_TO_FILE, {400, 80, 535, 100}},
                  {m_centre, kCentre, IDS_PRINT_CENTER, {22, 305, 200, 325}}};
    for (const auto& c : checks) {
        if (!c.check.Create(LoadStr(c.text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                            c.rect, this, c.id)) {
            all = FALSE;
            continue;
        }
        StyleCheckButton(c.check, *m_font);
    }
    if (!m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{290, 180, 540, 340}, this,
                          kPreview))
        all = FALSE;
    return all;
}

kovanta::editor::PrintLayout CImagePrintDlg::Layout() const {
    return {m_settings.mode, m_settings.scale, m_settings.centre};
}

// Pushes the complete current state to the preview. The handle test covers a preview control that
// could not be created.
void CImagePrintDlg::UpdatePreview() {
    if (m_preview.m_hWnd) m_preview.Update(m_devMode, Layout());
}

// The loop index serves twice: it picks the label, from kInfoFirst up to kInfoFirst + 2, and tells
// GetPrinterInfoText which detail to return. The printer name comes from m_devMode, so that must
// be rebuilt first.
void CImagePrintDlg::ShowPrinterInfo() {
    for (int i = 0; i < 3; ++i)
        if (CWnd* info = GetDlgItem(int(kInfoFirst) + i))
            info->SetWindowText(GetPrinterInfoText(m_devMode.printerName.c_str(), UINT(i)));
}

// An empty text from NoPrinterText means there is nothing to explain: the hint is hidden and the
// details are shown. Otherwise the two swap, and the print-to-file box disappears along with the
// details.
void CImagePrintDlg::ShowNoPrinterHint() {
    const std::string why = kovanta::NoPrinterText(m_printers);
    if (CWnd* hint = GetDlgItem(kNoPrinterHint)) {
        hint->SetWindowText(why.c_str());
        hint->ShowWindow(why.empty() ? SW_HIDE : SW_SHOW);
    }
    for (const UINT id : kPrinterDetails)
        if (CWnd* detail = GetDlgItem(int(id))) detail->ShowWindow(why.empty() ? SW_SHOW : SW_HIDE);
}

// An index outside the list, such as -1 for no selection or 0 with an empty list, changes nothing.
// Otherwise m_devMode is replaced as a whole, which drops whatever OnProperties had put there for
// the previous printer; the copy count is carried across.
void CImagePrintDlg::SelectPrinter(int index) {
    if (index < 0 || size_t(index) >= m_printers.size()) return;
    const kovanta::PrinterInfo& printer = m_printers[size_t(index)];
    const short copies = short(m_settings.copies);
    m_devMode = kovanta::DefaultPrintSettings(printer.name);
    m_devMode.copies = copies;
    m_settings.printer = printer.name;
    // SelectPaper, called at the end, finds the printer through this list's selection, so the
    // selection has to be set first. Otherwise it would take the paper from the previously
    // selected printer.
    if (m_printerList.m_hWnd) m_printerList.SetCurSel(index, FALSE);
    ShowPrinterInfo();
    // The PDF file needs no printer; printing to a file makes sense for a printer only.
    m_printToFile.EnableWindow(!printer.isPdf);
    if (CListBoxCustom* list = m_paperList.GetListBoxCustom()) {
        list->ResetContent();
        for (const kovanta::PaperInfo& paper : printer.papers) {
            const int item = list->AddString(paper.name.c_str());
            m_paperList.SetItemData(item, paper.code);
        }
    }
    m_paperList.EnableWindow(!printer.papers.empty());
    SelectPaper(int(printer.defaultPaper));
}

// Copies code, size and name together, so that the preview and the job describe the same sheet. An
// index the printer does not have falls back to its first paper: a stored 7 with five papers gives
// 0. A printer without papers leaves m_devMode as it is.
void CImagePrintDlg::SelectPaper(int index) {
    const int printer = m_printerList.m_hWnd ? m_printerList.GetCurSel() : -1;
    if (printer < 0 || size_t(printer) >= m_printers.size()) return;
    const std::vector<kovanta::PaperInfo>& papers = m_printers[size_t(printer)].papers;
    if (papers.empty()) return;
    if (index < 0 || size_t(index) >= papers.size()) index = 0;
    const kovanta::PaperInfo& paper = papers[size_t(index)];
    m_devMode.paperCode = paper.code;
    m_devMode.paperWidth = paper.width;
    m_devMode.paperHeight = paper.height;
    m_devMode.paperName = paper.name;
    m_settings.paper = index;
    if (m_paperList.m_hWnd) m_paperList.SetCurSel(index, FALSE);
    UpdatePreview();
}

// A value other than kPrintScale counts as Fit to Page. The centring box is greyed but keeps its
// tick, so the choice is back when the user returns to Scale.
void CImagePrintDlg::SelectMode(int mode) {
    m_settings.mode = mode == kPrintScale ? kPrintScale : kPrintFit;
    if (m_modeList.m_hWnd) m_modeList.SetCurSel(m_settings.mode, FALSE);
    // The scale and centring matter in Scale mode only: Fit to Page always centres.
    const bool scale = m_settings.mode == kPrintScale;
    if (m_scale.m_hWnd) m_scale.ShowWindow(scale ? SW_SHOW : SW_HIDE);
    if (CWnd* label = GetDlgItem(kScaleLabel)) label->ShowWindow(scale ? SW_SHOW : SW_HIDE);
    if (m_centre.m_hWnd) m_centre.EnableWindow(scale);
    UpdatePreview();
}

void CImagePrintDlg::ShowSpinValue(UINT id) {
    CSpinCustom& spin = id == kCopiesSpin ? m_copies : m_scale;
    const int value = id == kCopiesSpin ? m_settings.copies : m_settings.scale;
    if (spin.m_hWnd) spin.SetText(std::to_string(value).c_str());
}

// Works from the stored value, not from the text in the control. At scale 10000 a step up gives
// 10001 and wraps to 1; at 1 a step down gives 0 and wraps to 10000. Copies do not change the
// page, so they need no preview update.
void CImagePrintDlg::StepSpin(UINT id, int step) {
    if (id == kCopiesSpin) {
        // Copies stop at their ends; the scale wraps round.
        m_settings.copies = std::clamp(m_settings.copies + step, 1, kMaxCopies);
        m_devMode.copies = short(m_settings.copies);
    } else if (id == kScaleSpin) {
        int scale = m_settings.scale + step;
        if (scale > kMaxScale) scale = 1;
        if (scale < 1) scale = kMaxScale;
        m_settings.scale = scale;
        UpdatePreview();
    } else {
        return;
    }
    ShowSpinValue(id);
}

// The corrected number is written back to the control, so 250 typed as copies shows as 99 and a 0
// shows as 1.
void CImagePrintDlg::TypedSpin(UINT id) {
    CSpinCustom& spin = id == kCopiesSpin ? m_copies : m_scale;
    if (!spin.m_hWnd || (id != kCopiesSpin && id != kScaleSpin)) return;
    CString text;
    spin.GetText(text);
    // A typed value outside the range becomes the nearest end.
    const int typed = kovanta::AtoI(text.StdString());
    if (id == kCopiesSpin) {
        m_settings.copies = std::clamp(typed, 1, kMaxCopies);
        m_devMode.copies = short(m_settings.copies);
    } else {
        m_settings.scale = std::clamp(typed, 1, kMaxScale);
        UpdatePreview();
    }
    ShowSpinValue(id);
}

// Opens the driver's own property sheet, starting from m_devMode. The result goes into a separate
// object, so cancelling leaves the current settings untouched.
void CImagePrintDlg::OnProperties() {
    kovanta::PrintSettings changed;
    if (DocumentProperties(m_hWnd, m_devMode.printerName.c_str(), &changed, &m_devMode,
                           DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
        return;
    m_devMode = changed;
    m_settings.copies = std::clamp<int>(m_devMode.copies, 1, kMaxCopies);
    ShowSpinValue(kCopiesSpin);
    const int printer = m_printerList.GetCurSel();
    if (printer >= 0 && size_t(printer) < m_printers.size()) {
        const auto& papers = m_printers[size_t(printer)].papers;
        // The returned paper is looked up in the list to keep the combo box and the stored index
        // in step. SelectPaper is not used, because it would replace the code and size that the
        // driver returned with those of the list entry.
        const size_t index = kovanta::FindPaper(papers, m_devMode.paperCode, m_devMode.paperWidth,
                                                m_devMode.paperHeight);
        m_settings.paper = int(index);
        if (m_paperList.m_hWnd) m_paperList.SetCurSel(int(index), FALSE);
    }
    UpdatePreview();
}

// Two cancels keep the dialog open: at the clipping question and at the PDF path. Answering No
// still saves the settings and closes with IDOK, so the caller has to look at HasJob and not just
// at the dialog's result.
void CImagePrintDlg::OnOK() {
    // Typed values that are still waiting for their notice count too.
    TypedSpin(kCopiesSpin);
    TypedSpin(kScaleSpin);
    // The box is disabled while the PDF entry is selected. Its tick is then ignored, and false is
    // what gets stored.
    m_settings.printToFile = m_printToFile.IsWindowEnabled() && m_printToFile.GetCheck() == BST_CHECKED;
    m_settings.centre = m_centre.GetCheck() == BST_CHECKED;
    // IsClipped is asked of the preview, so the preview first needs the values just read from the
    // controls.
    UpdatePreview();
    // No at the clipping question ends the dialog without printing; Cancel keeps it open.
    bool print = true;
    if (m_preview.IsClipped()) {
        switch (AfxMessageBox(LoadStr(IDS_CLIPPING), MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDCANCEL: return;
            case IDNO: print = false; break;
            default: break;
        }
    }
    if (print) {
        // The job gets its own copy. Redirecting that copy to the PDF printer below leaves
        // m_devMode and the remembered printer name as chosen, also when the path question is
        // cancelled.
        m_job.settings = m_devMode;
        const int printer = m_printerList.GetCurSel();
        const bool pdf = printer >= 0 && size_t(printer) < m_printers.size() && m_printers[size_t(printer)].isPdf;
        if (pdf || m_settings.printToFile) {
            // A print to a file writes a PDF file on the chosen paper.
            const std::string path = kovanta::editor::PdfPathAsker()(kovanta::JoinPath(
                kovanta::PathFolder(m_documentName), std::string(kovanta::PathStem(m_documentName)) + ".pdf"));
            if (path.empty()) return;
            m_job.settings.printerName = kovanta::kPdfPrinterName;
            m_job.settings.pdfPath = path;
        }
        m_job.layout = Layout();
        // PrintPicture repeats the page this many times and sets the printer's own count to 1, so
        // the two counts do not multiply.
        m_job.copies = m_settings.copies;
        m_job.documentName = m_documentName;
    }
    m_hasJob = print;
    m_settings.Save();
    EndDialog(IDOK);
}

void CImagePrintDlg::ShowHelp() {
    OpenHelpTopic(LoadStr(IDS_HELP_PRINT), 0, 0);
}

// Handles the kit's selection notice first; its wParam is the id of the combo box. OK and Cancel
// are not handled here and go on to the base class, as do other messages without a case.
LRESULT CImagePrintDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CustomSelChangeMessage()) {
        const UINT id = UINT(wParam);
        if (id == kPrinterList) SelectPrinter(m_printerList.GetCurSel());
        if (id == kPaperList) SelectPaper(m_paperList.GetCurSel());
        if (id == kModeList) SelectMode(m_modeList.GetCurSel());
        return 0;
    }
    switch (message) {
        case WM_SPIN_UP: StepSpin(UINT(wParam), 1); return 0;
        case WM_SPIN_DOWN: StepSpin(UINT(wParam), -1); return 0;
        case WM_SPIN_CHANGED: TypedSpin(UINT(wParam)); return 0;
        case WM_CTLCOLORSTATIC: return BodyStaticColors(wParam);
        case WM_HELP: ShowHelp(); return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                switch (LOWORD(wParam)) {
                    case 3: ShowHelp(); return 0;
                    case kProperties: OnProperties(); return 0;
                    // Centring is taken over at once because the preview shows it. The
                    // print-to-file box has no effect on the page and is read in OnOK.
                    case kCentre:
                        m_settings.centre = m_centre.GetCheck() == BST_CHECKED;
                        UpdatePreview();
                        return 0;
                    default: break;
                }
            }
            break;
        default: break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}
