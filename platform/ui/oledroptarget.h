// COleDropTarget: a window that accepts drops. Registered on a window, it receives enter,
// over, leave and drop with the dropped data, the key state (MK_ bits, MK_ALT) and the point in
// client coordinates; on a view the default handlers pass them to the view's own. The drop
// itself is handled after the drag has ended, so that a drop that asks the user something
// never holds up the program the data came from; a drop from another program is never
// answered with "moved", so that no file manager deletes its originals on our word.
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "platform/ui/clipformat.h"

class CWnd;
class COleDataObject;

class COleDropTarget {
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // FALSE when the window has none or the target is registered already.
    BOOL Register(CWnd* pWnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point);

    class EventFilter;

private:
    std::unique_ptr<EventFilter> filter_;
};

namespace kovanta::ui {

struct DropDecision {
    DROPEFFECT performed;  // what the target's OnDrop is told to do
    DROPEFFECT reported;   // what the program that started the drag is told
};

// One effect of the target's answer that the source allows (copy before move before link); a
// move the source does not allow becomes a copy when it allows that. Another program is never
// told "moved": a copy when it allows one, else nothing.
DropDecision DecideDropEffect(DROPEFFECT targetEffect, DROPEFFECT allowed, bool fromThisProcess);

namespace detail {

// A drag of this process runs; a drop onto one of our targets waits for EndDragSession, which
// runs it and answers its effect (or `reported` when no target of ours took the drop).
void BeginDragSession(DROPEFFECT allowed);
DROPEFFECT EndDragSession(DROPEFFECT reported);

}  // namespace detail
}  // namespace kovanta::ui
