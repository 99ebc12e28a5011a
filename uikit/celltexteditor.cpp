/*
 * Runs the text box dialog on a copy of a text cell's values and writes them back only after OK,
 * so cancelling leaves the caller's edit untouched.
 */
#include "uikit/celltexteditor.h"

#include "platform/ui/view.h"
#include "uikit/textboxdlg.h"

TextItem CCellTextEditor::ItemFromCell(const CellTextEdit& edit) {
    TextItem item;
    item.alignment = edit.align;
    item.font = edit.font;
    item.text = CString(edit.text.c_str());
    item.textColor = edit.color;
    item.transparent = TRUE;
    return item;
}

// The item's transparent flag is not carried back to the cell.
void CCellTextEditor::CellFromItem(const TextItem& item, CellTextEdit& edit) {
    edit.align = item.alignment;
    edit.font = item.font;
    edit.text = item.text.StdString();
    edit.color = item.textColor;
}

BOOL CCellTextEditor::Run(CellTextEdit& edit, CView* parent) {
    CTextBoxDlg<CTextItemPreview> dialog(FALSE, parent);
    dialog.m_item = ItemFromCell(edit);
    if (dialog.DoModal() != IDOK) return FALSE;
    CellFromItem(dialog.m_item, edit);
    return TRUE;
}
