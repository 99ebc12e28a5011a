// The font pickers of the text box dialog, three skinned combo boxes (combobox2custom.h) that
// fill their lists once, when their window is created: CFontComboBox lists the scalable faces
// installed, sorted in byte order, and hands out the chosen face's LOGFONT; CFontStyleComboBox
// offers Regular, Italic, Bold and Bold Italic; CFontSizeComboBox offers sixteen point sizes
// and selects the one that matches a pixel height on the screen.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "uikit/combobox2custom.h"

class CFontComboBox : public CComboBox2Custom {
    DECLARE_DYNAMIC(CFontComboBox)

public:
    CFontComboBox();
    ~CFontComboBox() override;

    // Lists the faces (once; later calls answer TRUE at once) and selects the first with
    // notification. FALSE when the fonts cannot be listed.
    BOOL FillFaces();
    // Selects `face` without notification, or the first item when it is not listed.
    int SelectFace(const CString& face);
    // The chosen face's LOGFONT into *out; FALSE only for a null `out`, which stays unchanged
    // when nothing is chosen or the face is unknown.
    BOOL GetSelectedFont(LOGFONT* out) const;

    // Each picker of a dialog template fills its list here, one made in code at WM_CREATE.
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Face name to the font made from the first LOGFONT the system reported for it.
    std::map<std::string, std::unique_ptr<CFont>> m_fonts;
    BOOL m_bFilled = FALSE;
};

class CFontStyleComboBox : public CComboBox2Custom {
    DECLARE_DYNAMIC(CFontStyleComboBox)

public:
    CFontStyleComboBox();
    // Adds the four style names and selects the first with notification (once).
    BOOL FillStyles();
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT cs);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFilled = FALSE;
};

class CFontSizeComboBox : public CComboBox2Custom {
    DECLARE_DYNAMIC(CFontSizeComboBox)

public:
    CFontSizeComboBox();
    // Adds the sixteen sizes, selecting none (once).
    BOOL FillSizes();
    // Selects, without notification, the size whose height on the screen is `pixelHeight`; the
    // first size (8 points) when none is.
    int SelectHeight(int pixelHeight);
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT cs);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFilled = FALSE;
};

namespace kovanta {

// The point sizes the size picker offers, in list order.
const std::vector<int>& FontPickerSizes();
// The index in FontPickerSizes() of the size that is `pixelHeight` pixels high at `dpi`
// (MulDiv(size, dpi, 72)), 0 when none is.
int FontSizeIndexForHeight(int pixelHeight, int dpi);

// The scalable faces the screen offers, each with the first LOGFONT reported for it (its
// character set made DEFAULT_CHARSET), sorted in byte order. False when the enumeration failed.
struct FaceEntry {
    std::string name;
    LOGFONT font;
};
bool ListScalableFaces(std::vector<FaceEntry>& out);

}  // namespace kovanta
