/*
 * Fills three combo boxes and turns a choice back into a LOGFONT, or a pixel height into a choice.
 * Each picker tries to fill itself from both PreSubclassWindow and OnCreate, and m_bFilled makes
 * the second attempt do nothing once the first has worked. Faces travel from the system
 * enumeration through CollectFace and ListScalableFaces into the list and into m_fonts, where
 * GetSelectedFont finds them by name. The size list and the height lookup share one table, so an
 * index means the same in both.
 */
#include "uikit/fontcombobox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/ids/toolkit.h"
#include "platform/gdi/dc.h"
#include "uikit/base/textitem.h"

namespace kovanta {

namespace {

// Called by the system for each font it reports. Answering 1 keeps the enumeration going, also for
// the raster and device fonts that are skipped.
int CollectFace(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM data) {
    if (type & (RASTER_FONTTYPE | DEVICE_FONTTYPE)) return 1;
    auto* faces = reinterpret_cast<std::vector<FaceEntry>*>(data);
    // The length is bounded because a name that fills the whole array may have no terminator.
    const std::string name(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    faces->push_back(FaceEntry{name, *font});
    // The same face can be reported once for each character set; this keeps the stored font from
    // being tied to the one that came first.
    faces->back().font.lfCharSet = DEFAULT_CHARSET;
    return 1;
}

}  // namespace

const std::vector<int>& FontPickerSizes() {
    static const std::vector<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

// At 96 dpi, 12 points are 12 * 96 / 72 = 16 pixels, so a height of 16 gives index 4. A height of
// 17 matches no size and gives 0, which is also the answer for a true 8 points.
int FontSizeIndexForHeight(int pixelHeight, int dpi) {
    const std::vector<int>& sizes = FontPickerSizes();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (PointsToPixels(sizes[i], dpi) == pixelHeight) return int(i);
    return 0;
}

bool ListScalableFaces(std::vector<FaceEntry>& out) {
    out.clear();
    CDC screen;
    if (!screen.CreateCompatibleDC(nullptr)) return false;
    LOGFONT filter{};
    // With this character set and an empty face name, the system reports every face in every
    // character set.
    filter.lfCharSet = DEFAULT_CHARSET;
    std::vector<FaceEntry> reported;
    // The call returns the last value of the callback, and CollectFace never answers 0, so 0
    // cannot mean an enumeration cut short. `out` is empty on failure.
    if (!::EnumFontFamiliesEx(screen.m_hDC, &filter, CollectFace,
                              reinterpret_cast<LPARAM>(&reported), 0))
        return false;
    // The first LOGFONT reported for a face wins; the list is in byte order.
    std::stable_sort(reported.begin(), reported.end(),
                     [](const FaceEntry& a, const FaceEntry& b) { return a.name < b.name; });
    // Sorting has put equal names side by side in the order they were reported, so comparing with
    // the last face kept is enough to drop repeats.
    for (FaceEntry& face : reported)
        if (out.empty() || out.back().name != face.name) out.push_back(std::move(face));
    return true;
}

}  // namespace kovanta

// ---- CFontComboBox ----

IMPLEMENT_DYNAMIC(CFontComboBox, CComboBox2Custom)

BEGIN_MESSAGE_MAP(CFontComboBox, CComboBox2Custom)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontComboBox::CFontComboBox() = default;
CFontComboBox::~CFontComboBox() = default;

// A failure leaves m_bFilled unset, so a later call can try again.
BOOL CFontComboBox::FillFaces() {
    if (m_bFilled) return TRUE;
    CListBoxCustom* popup = GetListBoxCustom();
    if (!popup) return FALSE;
    std::vector<kovanta::FaceEntry> faces;
    if (!kovanta::ListScalableFaces(faces)) return FALSE;
    for (const kovanta::FaceEntry& face : faces) {
        auto font = std::make_unique<CFont>();
        font->CreateFontIndirect(&face.font);
        m_fonts.emplace(face.name, std::move(font));
        // Goes straight to the inner list box; the scroll bar is brought up to date once, after
        // the loop.
        popup->GetListBox()->AddString(face.name.c_str());
    }
    popup->UpdateScrollBar();
    SetCurSel(0, TRUE);
    m_bFilled = TRUE;
    return TRUE;
}

// Selecting the first item beforehand is what leaves a valid choice when the face is missing.
int CFontComboBox::SelectFace(const CString& face) {
    int result = SetCurSel(0, FALSE);
    const int index = FindStringExact(-1, face.GetString());
    if (index >= 0) result = SetCurSel(index, FALSE);
    return result;
}

// Looks the font up by the text shown, not by index. An unknown name still answers TRUE, so the
// caller should fill *out with a default first.
BOOL CFontComboBox::GetSelectedFont(LOGFONT* out) const {
    if (!out) return FALSE;
    CString face;
    GetText(face);
    const auto it = m_fonts.find(face.GetString());
    if (it != m_fonts.end()) it->second->GetLogFont(out);
    return TRUE;
}

// A control made by a dialog template gets no WM_CREATE once subclassed, so the list is filled
// here. The result is ignored; OnCreate can still try again.
void CFontComboBox::PreSubclassWindow() {
    CComboBox2Custom::PreSubclassWindow();
    FillFaces();
}

int CFontComboBox::OnCreate(LPCREATESTRUCT cs) {
    if (CComboBox2Custom::OnCreate(cs) == -1) return -1;
    // Answering -1 to WM_CREATE makes the creation of the window fail.
    return FillFaces() ? 0 : -1;
}

void CFontComboBox::OnDestroy() {
    m_fonts.clear();
    CComboBox2Custom::OnDestroy();
}

// ---- CFontStyleComboBox ----

IMPLEMENT_DYNAMIC(CFontStyleComboBox, CComboBox2Custom)

BEGIN_MESSAGE_MAP(CFontStyleComboBox, CComboBox2Custom)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFontStyleComboBox::CFontStyleComboBox() = default;

// The order of the identifiers sets the list indexes: 0 regular, 1 italic, 2 bold, 3 bold italic.
BOOL CFontStyleComboBox::FillStyles() {
    if (m_bFilled) return TRUE;
    CListBoxCustom* popup = GetListBoxCustom();
    if (!popup) return FALSE;
    for (UINT id : {IDS_FONT_STYLE_REGULAR, IDS_FONT_STYLE_ITALIC, IDS_FONT_STYLE_BOLD,
                    IDS_FONT_STYLE_BOLD_ITALIC}) {
        CString name;
        name.LoadString(id);
        popup->AddString(name.GetString());
    }
    SetCurSel(0, TRUE);
    m_bFilled = TRUE;
    return TRUE;
}

void CFontStyleComboBox::PreSubclassWindow() {
    CComboBox2Custom::PreSubclassWindow();
    FillStyles();
}

int CFontStyleComboBox::OnCreate(LPCREATESTRUCT cs) {
    if (CComboBox2Custom::OnCreate(cs) == -1) return -1;
    return FillStyles() ? 0 : -1;
}

// ---- CFontSizeComboBox ----

IMPLEMENT_DYNAMIC(CFontSizeComboBox, CComboBox2Custom)

BEGIN_MESSAGE_MAP(CFontSizeComboBox, CComboBox2Custom)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFontSizeComboBox::CFontSizeComboBox() = default;

// Adds the sizes in table order, which SelectHeight needs because it uses a table index as a list
// index.
BOOL CFontSizeComboBox::FillSizes() {
    if (m_bFilled) return TRUE;
    CListBoxCustom* popup = GetListBoxCustom();
    if (!popup) return FALSE;
    for (int size : kovanta::FontPickerSizes()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", size);
        popup->AddString(text);
    }
    m_bFilled = TRUE;
    return TRUE;
}

// Takes the resolution from the parent's device context and assumes 96 dpi when there is no parent
// or no context. The same 12 points match 16 pixels at 96 dpi but 20 at 120.
int CFontSizeComboBox::SelectHeight(int pixelHeight) {
    int dpi = 96;
    CWnd* parent = GetParent();
    if (CDC* dc = parent ? parent->GetDC() : nullptr) {
        dpi = dc->GetDeviceCaps(LOGPIXELSY);
        parent->ReleaseDC(dc);
    }
    SetCurSel(0, FALSE);
    const int index = kovanta::FontSizeIndexForHeight(pixelHeight, dpi);
    return SetCurSel(index, FALSE);
}

void CFontSizeComboBox::PreSubclassWindow() {
    CComboBox2Custom::PreSubclassWindow();
    FillSizes();
}

int CFontSizeComboBox::OnCreate(LPCREATESTRUCT cs) {
    if (CComboBox2Custom::OnCreate(cs) == -1) return -1;
    return FillSizes() ? 0 : -1;
}
