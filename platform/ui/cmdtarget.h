// Command targets and message maps. A class declares DECLARE_MESSAGE_MAP() and lists its
// handlers between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(); each map is chained to
// its base class's map, and a lookup walks from the most derived map to the root. Commands
// (WM_COMMAND from menus, accelerators and controls), their update requests (CCmdUI) and
// control notifications (WM_NOTIFY) are looked up by id and code.
#pragma once

#include "platform/ui/object.h"
#include "platform/ui/winmsg.h"

class CCmdTarget;
class CCmdUI;

namespace kovanta::ui {

// One call of a handler through a map entry.
struct HandlerCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;            // command or control id
    void* extra = nullptr;  // CCmdUI* for update requests; the NMHDR for notifications
    LRESULT* notifyResult = nullptr;
    LRESULT result = 0;
};

// Calls the member the entry names on `target`; false when a command handler declines (the
// command then routes on).
using HandlerThunk = bool (*)(CCmdTarget* target, HandlerCall& call);

}  // namespace kovanta::ui

// WM_NOTIFY reflected back to the control that sent it travels under this message number (the
// class library's WM_REFLECT_BASE + WM_NOTIFY), so that a control's map tells its own
// notifications apart from those of its children.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
constexpr UINT WM_NOTIFY_REFLECTED = WM_REFLECT_BASE + WM_NOTIFY;

// The notification code of command update requests; CN_COMMAND is the code of commands.
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFF;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and update requests, WM_NOTIFY,
                    // WM_NOTIFY_REFLECTED, or a message
    UINT nCode;     // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;       // first id
    UINT nLastID;   // last id (the same for a single id)
    const UINT* pRegistered;  // a message registered by name: the variable that holds its number
    kovanta::ui::HandlerThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What a command lookup found, when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Looks the command up in this object's map chain and calls its handler. `code` is
    // CN_COMMAND (or a control's notification code), CN_UPDATE_COMMAND_UI with a CCmdUI in
    // `extra`, or MAKELONG(notification, WM_NOTIFY) with a kovanta::ui::HandlerCall in
    // `extra` (MAKELONG(notification, WM_NOTIFY_REFLECTED) for a control's own notification
    // reflected back to it). With `handlerInfo` only reports whether a handler exists.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();

    // The first entry of the chain that handles `message` (window messages, no id).
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
};

// The state of one user-interface item (menu item, tool-bar button, status pane) for an update
// request. The item kinds override the setters. `m_pMenu` is the CMenu* of a menu item (its
// position is m_nIndex of m_nIndexMax items); `m_pOther` the CWnd* of a tool-bar button or of
// the status bar.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    void* m_pMenu = nullptr;
    void* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // The pressed look of a tool-bar button; an item without one shows it as checked.
    virtual void SetPressed(BOOL on = TRUE);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target` to update this item. When nobody handles the update and
    // `disableIfNoHandler` is set, an item without a command handler is disabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// ---- map macros --------------------------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                          \
    { 0, 0, 0, 0, nullptr, nullptr }                                               \
    }                                                                              \
    ;                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                                   \
    }

#define KOVANTA_THUNK(body)                                            \
    [](CCmdTarget* kvTarget, kovanta::ui::HandlerCall& call) -> bool { \
        auto* self = static_cast<ThisClass*>(kvTarget);                \
        (void)self;                                                    \
        (void)call;                                                    \
        body                                                           \
    }

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                           \
    {                                                                                            \
        UINT(message), 0, 0, 0, nullptr,                                                         \
            KOVANTA_THUNK(call.result = self->memberFxn(call.wParam, call.lParam); return true;) \
    }                                                                                            \
    ,
// A message registered by name; `idVariable` is the UINT that holds its number.
#define ON_REGISTERED_MESSAGE(idVariable, memberFxn)                                             \
    {                                                                                            \
        0, 0, 0, 0, &(idVariable),                                                               \
            KOVANTA_THUNK(call.result = self->memberFxn(call.wParam, call.lParam); return true;) \
    }                                                                                            \
    ,
// Commands: void fn(); BOOL fn(UINT) that may decline; void fn(UINT) for a range.
#define ON_COMMAND(nID, memberFxn)                             \
    {                                                          \
        WM_COMMAND, CN_COMMAND, UINT(nID), UINT(nID), nullptr, \
            KOVANTA_THUNK(self->memberFxn(); return true;)     \
    }                                                          \
    ,
#define ON_COMMAND_EX(nID, memberFxn)                                \
    {                                                                \
        WM_COMMAND, CN_COMMAND, UINT(nID), UINT(nID), nullptr,       \
            KOVANTA_THUNK(return self->memberFxn(call.id) != FALSE;) \
    }                                                                \
    ,
#define ON_COMMAND_EX_RANGE(first, last, memberFxn)                  \
    {                                                                \
        WM_COMMAND, CN_COMMAND, UINT(first), UINT(last), nullptr,    \
            KOVANTA_THUNK(return self->memberFxn(call.id) != FALSE;) \
    }                                                                \
    ,
#define ON_COMMAND_RANGE(first, last, memberFxn)                  \
    {                                                             \
        WM_COMMAND, CN_COMMAND, UINT(first), UINT(last), nullptr, \
            KOVANTA_THUNK(self->memberFxn(call.id); return true;) \
    }                                                             \
    ,
#define ON_UPDATE_COMMAND_UI(nID, memberFxn)                                   \
    {                                                                          \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(nID), UINT(nID), nullptr,       \
            KOVANTA_THUNK(auto* ui = static_cast<CCmdUI*>(call.extra);         \
                          ui->m_bContinueRouting = FALSE; self->memberFxn(ui); \
                          return !ui->m_bContinueRouting;)                     \
    }                                                                          \
    ,
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, memberFxn)                     \
    {                                                                          \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(first), UINT(last), nullptr,    \
            KOVANTA_THUNK(auto* ui = static_cast<CCmdUI*>(call.extra);         \
                          ui->m_bContinueRouting = FALSE; self->memberFxn(ui); \
                          return !ui->m_bContinueRouting;)                     \
    }                                                                          \
    ,
// Control notifications through WM_COMMAND: void fn() or void fn(UINT id) for a range.
#define ON_CONTROL(code, nID, memberFxn)                       \
    {                                                          \
        WM_COMMAND, UINT(code), UINT(nID), UINT(nID), nullptr, \
            KOVANTA_THUNK(self->memberFxn(); return true;)     \
    }                                                          \
    ,
#define ON_CONTROL_RANGE(code, first, last, memberFxn)            \
    {                                                             \
        WM_COMMAND, UINT(code), UINT(first), UINT(last), nullptr, \
            KOVANTA_THUNK(self->memberFxn(call.id); return true;) \
    }                                                             \
    ,
#define ON_BN_CLICKED(nID, memberFxn) ON_CONTROL(BN_CLICKED, nID, memberFxn)
#define ON_BN_DOUBLECLICKED(nID, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, nID, memberFxn)
#define ON_EN_CHANGE(nID, memberFxn) ON_CONTROL(EN_CHANGE, nID, memberFxn)
#define ON_EN_KILLFOCUS(nID, memberFxn) ON_CONTROL(EN_KILLFOCUS, nID, memberFxn)
#define ON_EN_SETFOCUS(nID, memberFxn) ON_CONTROL(EN_SETFOCUS, nID, memberFxn)
// WM_NOTIFY: void fn(NMHDR*, LRESULT*); a range passes the id first.
#define ON_NOTIFY(code, nID, memberFxn)                                                        \
    {                                                                                          \
        WM_NOTIFY, UINT(code), UINT(nID), UINT(nID), nullptr,                                  \
            KOVANTA_THUNK(self->memberFxn(static_cast<NMHDR*>(call.extra), call.notifyResult); \
                          return true;)                                                        \
    }                                                                                          \
    ,
#define ON_NOTIFY_RANGE(code, first, last, memberFxn)                                         \
    {                                                                                         \
        WM_NOTIFY, UINT(code), UINT(first), UINT(last), nullptr,                              \
            KOVANTA_THUNK(                                                                    \
                self->memberFxn(call.id, static_cast<NMHDR*>(call.extra), call.notifyResult); \
                return true;)                                                                 \
    }                                                                                         \
    ,
// A control's own WM_NOTIFY, reflected back to it from its parent before the parent's map is
// asked: void fn(NMHDR*, LRESULT*) takes the notification, so the parent never sees it. With
// the _EX form, BOOL fn(NMHDR*, LRESULT*) answers FALSE to let the parent handle it as well.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                     \
    {                                                                                          \
        WM_NOTIFY_REFLECTED, UINT(code), 0, 0, nullptr,                                        \
            KOVANTA_THUNK(self->memberFxn(static_cast<NMHDR*>(call.extra), call.notifyResult); \
                          return true;)                                                        \
    }                                                                                          \
    ,
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                               \
    {                                                                                       \
        WM_NOTIFY_REFLECTED, UINT(code), 0, 0, nullptr,                                     \
            KOVANTA_THUNK(return self->memberFxn(static_cast<NMHDR*>(call.extra),           \
                                                 call.notifyResult) != FALSE;)              \
    }                                                                                       \
    ,
