// The text box dialog: one modal dialog that edits one text object (TextItem) in place: its text,
// face, style and size, text colour, background colour and transparency, and paragraph
// alignment, with a live preview. The caller fills m_item before DoModal and takes it after
// IDOK; Cancel leaves the edited values in m_item for the caller to ignore.
//
// The dialog is a template over its preview control, which offers SetItem(TextItem*) and
// Invalidate(): Kovanta uses CTextItemPreview. Everything else is CTextBoxDlgBase. Without the
// background option (Kovanta's album cells) the background colour, the transparency check box
// and their label are hidden and the item's background and transparency are never changed.
//
// Sizes: the item keeps its font height unless the user picks a size, so that a font from a
// screen of another resolution keeps its size when only the text changes; a picked size gives
// the height by the one height rule (TextCharHeight).
#pragma once

#include <array>
#include <memory>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/xshadebutton.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/textitem.h"
#include "uikit/buttoncustom.h"
#include "uikit/colorcombobox.h"
#include "uikit/dialogcustom.h"
#include "uikit/editcustom2.h"
#include "uikit/fontcombobox.h"
#include "uikit/groupbox.h"
#include "uikit/groupboxcustom.h"
#include "uikit/textitempreview.h"

class CTextBoxDlgBase : public CDialogCustom {
    DECLARE_DYNAMIC(CTextBoxDlgBase)

public:
    // The colours of the dialog's parts.
    static constexpr COLORREF kEditBackground = 0xF4E5DC;
    static constexpr COLORREF kGroupFrame = 0xBFB8BF;
    static constexpr COLORREF kGroupCaption = 0xE35400;
    static constexpr LONG kDialogFontHeight = 16;

    CTextBoxDlgBase(BOOL showBackground, CWnd* parent);
    ~CTextBoxDlgBase() override;

    // The text object: the input before DoModal, the output after IDOK.
    TextItem m_item;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Shows alignment `a` pressed (0 left, 1 centre, 2 right, 3 justify) and stores it.
    void SetAlignment(int a);
    // The item's font from the face, style and size pickers (see textboxmodel.h).
    void UpdateFont();

    BOOL ShowsBackground() const { return m_bShowBackground; }
    CFontComboBox& GetFacePicker() { return m_face; }
    CFontStyleComboBox& GetStylePicker() { return m_style; }
    CFontSizeComboBox& GetSizePicker() { return m_size; }
    CColorComboBox& GetTextColorPicker() { return m_textColor; }
    CColorComboBox& GetBackColorPicker() { return m_backColor; }
    CEditCustom2& GetTextEdit() { return m_edit; }
    CButtonCustom& GetAlignButton(int a) { return m_alignButtons[std::size_t(a)]; }
    // The font the text edit shows its text in.
    HFONT GetEditFont() const;

protected:
    // The preview control of the instance.
    virtual CWnd& PreviewWindow() = 0;
    virtual void SetPreviewItem(TextItem* item) = 0;
    void RepaintPreview();

    void OnAlignLeft() { AlignAndRepaint(0); }
    void OnAlignCenter() { AlignAndRepaint(1); }
    void OnAlignRight() { AlignAndRepaint(2); }
    void OnJustify() { AlignAndRepaint(3); }
    void OnTextChange();
    LRESULT OnPickerChange(WPARAM id, LPARAM);
    void OnTransparent();
    void OnHelpButton();
    LRESULT OnHelpKey(WPARAM, LPARAM);
    LRESULT OnCtlColorStatic(WPARAM hdc, LPARAM);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreatePickers();
    void SetUpButtons();
    void SetUpGroups();
    void SetUpCheckButton();
    void SelectItemFont();
    void HideBackgroundControls();
    void GiveDialogFont();
    void SetTabOrder();
    void AlignAndRepaint(int a);
    void SetEditFont(const LOGFONT& face);
    int ScreenDpi();

    CString m_strText;
    BOOL m_bShowBackground;
    // Alignment buttons, left, centre, right, justify.
    std::array<CButtonCustom, 4> m_alignButtons;
    CButtonCustom m_btnOk;
    CButtonCustom m_btnCancel;
    CButtonCustom m_btnHelp;
    CGroupBox m_frame;
    CGroupBoxCustom m_colorGroup;
    CGroupBoxCustom m_paragraphGroup;
    CGroupBoxCustom m_previewGroup;
    CFontComboBox m_face;
    CFontStyleComboBox m_style;
    CFontSizeComboBox m_size;
    CColorComboBox m_textColor;
    CColorComboBox m_backColor;
    BOOL m_bTransparent = TRUE;
    CxShadeButton m_checkTransparent;
    CEditCustom2 m_edit;
    CFont m_editFont;
    CBrush m_insideBrush;
    std::unique_ptr<CFontCustom> m_pDialogFont;
    // The pickers' notices count once the dialog has set them from the item.
    BOOL m_bReady = FALSE;
    // A size was picked (or the item had no height): the size, not the kept height, counts.
    BOOL m_bSizeChosen = FALSE;
};

template <class TPreview>
class CTextBoxDlg : public CTextBoxDlgBase {
public:
    using CTextBoxDlgBase::CTextBoxDlgBase;

    TPreview& GetPreview() { return m_preview; }

protected:
    CWnd& PreviewWindow() override { return m_preview; }
    void SetPreviewItem(TextItem* item) override { m_preview.SetItem(item); }

private:
    TPreview m_preview;
};
