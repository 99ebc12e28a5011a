/*
 * Runs the font and colour choosers as modal Qt dialogs and translates between the Windows
 * structures and Qt's types. Each DoModal fills its dialog from the public m_cf or m_cc, which a
 * caller may alter after construction, and stores the choice there only on OK. The font dialog
 * also writes the LOGFONT that m_cf points to and keeps m_lf equal to it for the getters. Sizes
 * convert at a fixed 96 pixels to the inch, with 72 points to the inch.
 */
#include "platform/ui/commondialogs.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <cstring>

#include "platform/core/utf8.h"
#include "platform/gdi/fontface.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalscope.h"

namespace kovanta::ui {

// The table order matters: the combo box in CFontDialog::DoModal uses the same index for the
// swatch, the name and the colour it stores.
COLORREF FontDialogColour(int index) {
    static const COLORREF colours[kFontDialogColourCount] = {
        RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
        RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
        RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
        RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
    };
    return index >= 0 && index < kFontDialogColourCount ? colours[index] : 0xFFFFFFFF;
}

}  // namespace kovanta::ui

namespace {

using kovanta::ui::ModalScope;
using kovanta::ui::RunningModal;

const char* const kColourNames[kovanta::ui::kFontDialogColourCount] = {
    "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal",   "Grey",
    "Silver", "Red",   "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Clearing the whole field first and copying at most LF_FACESIZE - 1 bytes leaves the name
// zero-terminated, however long the family name is.
void CopyFace(LOGFONT* lf, const std::string& face) {
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    const std::string_view cut = kovanta::Utf8CutBytes(face, LF_FACESIZE - 1);
    std::memcpy(lf->lfFaceName, cut.data(), cut.size());
}

}  // namespace

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC*, CWnd* parent)
    : m_pParent(parent) {
    m_cf.lStructSize = sizeof m_cf;
    m_cf.hwndOwner = parent ? parent->m_hWnd : nullptr;
    // Points at the object's own m_lf by default; a caller may put another LOGFONT here before
    // DoModal, which then reads and writes that one.
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

void CFontDialog::GetCurrentFont(LOGFONT* font) const {
    if (font) *font = m_lf;
}

INT_PTR CFontDialog::DoModal() {
    LOGFONT& lf = m_cf.lpLogFont ? *m_cf.lpLogFont : m_lf;
    char face[LF_FACESIZE + 1] = {};
    // The extra zeroed byte ends the name even when lfFaceName is filled to its last byte.
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QFont initial = kovanta::FontFromLogFont(lf);
    // The font dialog works in points, so a font given in pixels is converted: 16 pixels become 16
    // * 72 / 96 = 12 points.
    if (initial.pixelSize() > 0) initial.setPointSizeF(initial.pixelSize() * 72.0 / 96.0);

    ModalScope modal(m_pParent);
    QDialog dialog(modal.widget());
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    fonts->setObjectName(QStringLiteral("fonts"));
    // The font chooser is embedded as a plain child widget, so it must be Qt's own rather than the
    // native one, and OK and Cancel come from the outer dialog, which also holds the colour list.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setCurrentFont(initial);
    layout->addWidget(fonts);
    QComboBox* colours = nullptr;
    if (m_cf.Flags & CF_EFFECTS) {
        layout->addWidget(new QLabel(QStringLiteral("&Colour:"), &dialog));
        colours = new QComboBox(&dialog);
        colours->setObjectName(QStringLiteral("colour"));
        int current = 0;
        for (int i = 0; i < kovanta::ui::kFontDialogColourCount; ++i) {
            QPixmap swatch(16, 12);
            swatch.fill(ToQColor(kovanta::ui::FontDialogColour(i)));
            colours->addItem(QIcon(swatch), QString::fromLatin1(kColourNames[i]));
            // Only the three colour bytes are compared. A colour that is not in the list leaves
            // entry 0, black, selected, and OK then stores black.
            if (kovanta::ui::FontDialogColour(i) == (m_cf.rgbColors & 0xFFFFFF)) current = i;
        }
        colours->setCurrentIndex(current);
        layout->addWidget(colours);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    fonts->show();

    const RunningModal running(&dialog);
    // Cancel leaves before anything is written, so the LOGFONT, the colour and the point size keep
    // their values.
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;

    const QFont chosen = fonts->currentFont();
    // Starts from the old values so that fields the dialog does not offer survive the change.
    LOGFONT out = lf;
    const std::string family = chosen.family().toStdString();
    // A system face that maps to the chosen family stays as it was named.
    CopyFace(&out, face[0] && kovanta::MapFaceName(face) == family ? std::string(face) : family);
    double points = chosen.pointSizeF();
    // Qt gives a point size of -1 for a font set in pixels, so the size is then worked out from
    // the pixels.
    if (points <= 0 && chosen.pixelSize() > 0) points = chosen.pixelSize() * 72.0 / 96.0;
    // A limit of 0 or less is ignored. The maximum is applied last and wins if the two conflict.
    if (m_cf.Flags & CF_LIMITSIZE) {
        if (m_cf.nSizeMin > 0) points = std::max(points, double(m_cf.nSizeMin));
        if (m_cf.nSizeMax > 0) points = std::min(points, double(m_cf.nSizeMax));
    }
    // A negative lfHeight means character height without internal leading, in pixels: 12 points
    // give -16. A width of 0 leaves the font its natural proportions.
    out.lfHeight = -LONG(std::lround(points * 96.0 / 72.0));
    out.lfWidth = 0;
    out.lfWeight = LONG(chosen.weight());
    out.lfItalic = chosen.italic() ? 1 : 0;
    if (m_cf.Flags & CF_EFFECTS) {
        out.lfUnderline = chosen.underline() ? 1 : 0;
        out.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        if (colours) m_cf.rgbColors = kovanta::ui::FontDialogColour(colours->currentIndex());
    }
    lf = out;
    // The getters read m_lf, so it needs a copy when the caller supplied a LOGFONT of its own.
    if (&lf != &m_lf) m_lf = out;
    // Taken from the points and not from the rounded height: 10 points give 100 here, though the
    // height was rounded from 13.33 to 13 pixels.
    m_cf.iPointSize = INT(std::lround(points * 10));
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_pParent(parent) {
    m_cc.lStructSize = sizeof m_cc;
    m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = GetSavedCustomColors();
    // Black is 0 and sets no flag, but DoModal starts from black without the flag anyway.
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
}

// The array is static, so the pointer stays valid and colours changed in one dialog show up in the
// next that uses the default. A caller may set lpCustColors to its own array, which must hold 16
// entries, or to null to skip both copies.
COLORREF* CColorDialog::GetSavedCustomColors() {
    static COLORREF saved[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return saved;
}

INT_PTR CColorDialog::DoModal() {
    ModalScope modal(m_pParent);
    QColorDialog dialog(modal.widget());
    dialog.setObjectName(QStringLiteral("colours"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (m_cc.lpCustColors) {
        // Qt keeps its custom colours per process, not per dialog, so they are loaded anew for
        // each run and copied back afterwards.
        for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(m_cc.lpCustColors[i]));
    }
    dialog.setCurrentColor((m_cc.Flags & CC_RGBINIT) ? ToQColor(m_cc.rgbResult) : QColor(Qt::black));
    bool accepted;
    {
        const RunningModal running(&dialog);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // The custom colours are kept whichever way the dialog closes, as the system's are.
    if (m_cc.lpCustColors) {
        for (int i = 0; i < 16; ++i) m_cc.lpCustColors[i] = ToColorRef(QColorDialog::customColor(i));
    }
    if (!accepted) return IDCANCEL;
    // Reached only after OK, so a cancelled dialog leaves GetColor at the colour it had before.
    m_cc.rgbResult = ToColorRef(dialog.selectedColor());
    return IDOK;
}
