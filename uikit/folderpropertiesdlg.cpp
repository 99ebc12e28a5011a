/*
 * Fills a modal window with seven rows of caption and value. The constructor reads the values that
 * stay fixed, OnInitDialog builds the controls and then starts the counter, and every message the
 * counter posts leads through OnCounted to ShowTotals, which rewrites the two counted rows.
 * m_values holds the text of each row, and the static controls show copies of it. The count must
 * be stopped before the window goes, so both DestroyWindow and the destructor stop it.
 */
#include "uikit/folderpropertiesdlg.h"

#include "data/ids/folderprops.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/shell/shellitems.h"
#include "platform/ui/static.h"
#include "platform/ui/winapi.h"
#include "uikit/base/programsettings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

// Passed to the counter and listed in the message map; both must use the same number or the totals
// never refresh.
constexpr UINT kCountedMessage = WM_USER + 140;
constexpr int kFrame = 10;
constexpr int kCaptionWidth = 90;
constexpr int kValueWidth = 300;
constexpr int kRowHeight = 22;

// Indexed by Line, so the order here must follow that enum.
constexpr UINT kCaptions[CFolderPropertiesDlg::kLineCount] = {
    IDS_FOLDER_PROPS_NAME,     IDS_FOLDER_PROPS_LOCATION, IDS_FOLDER_PROPS_TYPE,
    IDS_FOLDER_PROPS_SIZE,     IDS_FOLDER_PROPS_CONTAINS, IDS_FOLDER_PROPS_CREATED,
    IDS_FOLDER_PROPS_MODIFIED,
};

// Local time, or an empty string when the time cannot be converted or formatted. strftime answers
// 0 when the text does not fit, and the buffer must not be read then.
std::string TimeText(std::time_t when) {
    std::tm local{};
    if (!::localtime_r(&when, &local)) return std::string();
    char text[64];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : std::string();
}

// "1,234,567".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
    // then at 1. Three digits or fewer start at 0 or below and stay as they are.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return digits;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFolderPropertiesDlg, CDialogCustom)
ON_MESSAGE(kCountedMessage, OnCounted)
END_MESSAGE_MAP()

CFolderPropertiesDlg::CFolderPropertiesDlg(const std::string& path, CWnd* parent)
    : CDialogCustom(0, parent), m_path(path) {
    // The lines are only shown: a control character in a name shows escaped. m_path stays the
    // true path, which the counter walks.
    const std::string_view name = kovanta::PathName(path);
    // A path without a name part is shown whole, so that neither this row nor the window caption
    // is blank.
    m_values[kName] = kovanta::DisplayName(name.empty() ? std::string_view(path) : name);
    m_values[kLocation] = kovanta::DisplayName(kovanta::PathFolder(path));
    kovanta::ShellItems items;
    m_values[kType] = kovanta::ItemsForPath(path, items) ? kovanta::ItemTypeName(items) : "";
    const std::string unknown = LoadStr(IDS_FOLDER_PROPS_UNKNOWN).StdString();
    struct statx info {};
    // With no flags statx follows a symbolic link, so the times are those of its target.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) == 0) {
        // Not every file system records a creation time; the mask tells whether the field was
        // filled.
        m_values[kCreated] =
            (info.stx_mask & STATX_BTIME) ? TimeText(std::time_t(info.stx_btime.tv_sec)) : unknown;
        m_values[kModified] = TimeText(std::time_t(info.stx_mtime.tv_sec));
    } else {
        m_values[kCreated] = m_values[kModified] = unknown;
    }
}

CFolderPropertiesDlg::~CFolderPropertiesDlg() {
    // Covers a dialog destroyed without DestroyWindow having run. Stop can therefore be called
    // twice for one count.
    m_counter.Stop();
}

// Divides by 1024 until the value is below 1024 or the unit is TB: 13107200 becomes 12800, then
// 12.5, which gives "12.5 MB" followed by the exact count. Sizes below 1024 show the exact count
// alone, and very large ones stay in TB.
std::string CFolderPropertiesDlg::SizeText(std::uint64_t bytes) {
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024 && unit + 1 < int(std::size(kUnits))) {
        value /= 1024;
        ++unit;
    }
    const std::string rounded = unit == 0 ? Grouped(bytes) + " bytes"
                                          : kovanta::StrFormat("%.1f %s", value, kUnits[unit]);
    return unit == 0 ? rounded
                     : kovanta::StrFormat(LoadStr(IDS_FOLDER_PROPS_BYTES).GetString(),
                                          rounded.c_str(), Grouped(bytes).c_str());
}

std::string CFolderPropertiesDlg::LineText(Line line) const {
    return m_values[std::size_t(line)];
}

// The order matters: the font needs its height before CreateLines hands it out, ShowTotals writes
// into controls that must exist, and the counter needs the window handle it posts to.
BOOL CFolderPropertiesDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    SetCaption(CString(kovanta::StrFormat(LoadStr(IDS_FOLDER_PROPS_CAPTION).GetString(),
                                          m_values[kName].c_str())));
    m_font.SetHeight(15);
    CreateLines();
    ShowTotals();
    m_counter.Start(m_path, GetSafeHwnd(), kCountedMessage);
    return TRUE;
}

void CFolderPropertiesDlg::CreateLines() {
    const int top = GetCaptionHeight() + kFrame;
    for (int line = 0; line < kLineCount; ++line) {
        const int y = top + line * kRowHeight;
        // Each control is 4 pixels lower in height than its row, which leaves a gap between rows.
        const RECT caption{kFrame, y, kFrame + kCaptionWidth, y + kRowHeight - 4};
        const RECT value{kFrame + kCaptionWidth, y, kFrame + kCaptionWidth + kValueWidth,
                         y + kRowHeight - 4};
        auto captionText = std::make_unique<CStatic>();
        auto valueText = std::make_unique<CStatic>();
        captionText->Create(LoadStr(kCaptions[line]).GetString(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                            caption, this);
        // SS_NOPREFIX keeps an ampersand in a file name visible instead of underlining the next
        // letter.
        valueText->Create(m_values[std::size_t(line)].c_str(),
                          WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, value, this);
        for (CStatic* text : {captionText.get(), valueText.get()})
            if (text->GetSafeHwnd()) text->SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), FALSE);
        // Row n keeps its caption at 2n and its value at 2n + 1, which ShowTotals relies on: kSize
        // is 3, so its value control is at 7.
        m_statics[std::size_t(2 * line)] = std::move(captionText);
        m_statics[std::size_t(2 * line + 1)] = std::move(valueText);
    }
    const int width = 2 * kFrame + kCaptionWidth + kValueWidth;
    const int height = top + kLineCount * kRowHeight + kFrame;
    // The width comes to 410 pixels. The position is left alone here because CenterWindow sets it,
    // and it needs the final size.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

// Takes one reading for both rows, so they agree on whether the count is done. The "counting"
// suffix stays until then.
void CFolderPropertiesDlg::ShowTotals() {
    const FolderCounter::Totals totals = m_counter.Current();
    const std::string counting = totals.done ? "" : LoadStr(IDS_FOLDER_PROPS_COUNTING).StdString();
    m_values[kSize] = SizeText(totals.bytes) + counting;
    m_values[kContains] = kovanta::StrFormat(LoadStr(IDS_FOLDER_PROPS_COUNTS).GetString(),
                                             static_cast<unsigned long long>(totals.files),
                                             static_cast<unsigned long long>(totals.folders)) +
                          counting;
    for (Line line : {kSize, kContains}) {
        CStatic* value = m_statics[std::size_t(2 * line + 1)].get();
        if (value && value->GetSafeHwnd()) value->SetWindowText(m_values[std::size_t(line)].c_str());
    }
}

// The message carries no numbers; the totals are read afresh, so a late or repeated message does
// no harm.
LRESULT CFolderPropertiesDlg::OnCounted(WPARAM, LPARAM) {
    ShowTotals();
    return 0;
}

BOOL CFolderPropertiesDlg::DestroyWindow() {
    // The count ends with the window.
    m_counter.Stop();
    // Comes after Stop has joined the thread, so nothing is posted to a handle that is already
    // destroyed.
    return CDialogCustom::DestroyWindow();
}

namespace kovanta {

void OpenFolderProperties(const std::string& folder, CWnd* owner) {
    CFolderPropertiesDlg dialog(folder, owner);
    dialog.DoModal();
}

}  // namespace kovanta
