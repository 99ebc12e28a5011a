// The clipboard calls: open, empty and close it, and ask for a format. Data goes on the
// clipboard through COleDataSource::SetClipboard and comes off through COleDataObject.
#pragma once

#include "platform/ui/clipformat.h"

// FALSE while another window of this process has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Empties the clipboard; only while it is open (FALSE otherwise).
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);

class COleDataSource;
class QMimeData;

namespace kovanta::ui::detail {

// Puts `data` on the desktop's clipboard with `owner` (may be null) owning it; the previous
// owner is deleted once nothing of it runs any more.
void SetClipboardContent(COleDataSource* owner, QMimeData* data);
// The data source of this process whose data the clipboard holds now, or null.
COleDataSource* ClipboardOwner();

}  // namespace kovanta::ui::detail
