/*
 * Builds formatted text in a rich edit by appending at the insertion point. The markup object
 * hands its elements to OnElement, which changes the insertion format or appends text, so the
 * order of elements decides how each piece looks. Text elements get their character range written
 * back, and OnLink later hands a clicked range to the same markup object. The control's own
 * notifications come back through the reflector and go on to the parent as Notify codes.
 */
#include "uikit/richeditcustom.h"

#include <algorithm>
#include <cstring>

#include "platform/core/utf8.h"
#include "platform/ui/winapi.h"
#include "uikit/spinrepeat.h"

IMPLEMENT_DYNAMIC(CRichEditCustom, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CRichEditCustom, CRichEditCtrl)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Links show in blue, and so does the text after them until a format changes it.
constexpr COLORREF kLinkColour = 0xFF0000;

struct StreamSource {
    const CString* text;
    LONG position;
};

// The control calls this until it reports 0 bytes; returning 0 means no error. With 10000 bytes of
// text and a 4096-byte buffer the calls copy 4096, 4096, 1808 and then 0.
DWORD CopyStreamChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const LONG left = LONG(source->text->GetLength()) - source->position;
    const LONG count = std::clamp<LONG>(left, 0, std::max<LONG>(size, 0));
    std::memcpy(buffer, source->text->GetString() + source->position, size_t(count));
    source->position += count;
    *got = count;
    return 0;
}

}  // namespace

CRichEditCustom::CRichEditCustom()
    : m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
          if (message != WM_COMMAND) return FALSE;
          *result = 0;
          return OnReflectedCommand(HIWORD(wParam));
      }) {
    m_markup.SetOwner(this);
}

CRichEditCustom::~CRichEditCustom() {
    // The reflector's handler captures this, so it is detached while the members it uses still
    // exist.
    m_reflector.Detach();
}

BOOL CRichEditCustom::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CRichEditCtrl::Create(style, rect, parent, id)) return FALSE;
    Attached();
    return TRUE;
}

void CRichEditCustom::PreSubclassWindow() {
    CRichEditCtrl::PreSubclassWindow();
    Attached();
}

void CRichEditCustom::Attached() {
    // A display: no caret, no typing.
    SetReadOnly(TRUE);
    // A rich edit keeps scroll and link events to itself unless its event mask asks for them. The
    // bits are added to those already set.
    SetEventMask(GetEventMask() | ENM_LINK | ENM_SCROLL | ENM_SELCHANGE | ENM_UPDATE);
    // Clear goes back to this format, so it has to be read before any text or effect changes the
    // insertion format.
    m_defaultFormat = GetCharFormat(CFM_ALL_KEPT);
    m_reflector.Attach(this);
}

// The message is sent, not posted: the parent's handler has run by the time this returns.
void CRichEditCustom::Notify(WORD code) {
    CWnd* parent = GetParent();
    if (parent && parent->m_hWnd)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, code), 0);
}

BOOL CRichEditCustom::OnReflectedCommand(WORD code) {
    // A display never shows a caret: should the control be made to take typing, the caret it
    // makes on taking the focus is hidden at once.
    switch (code) {
    case EN_VSCROLL: Notify(kNotifyScrolled); HideCaret(); return TRUE;
    case EN_KILLFOCUS: Notify(kNotifyFocusLost); return TRUE;
    case EN_SETFOCUS: Notify(kNotifyFocusGained); HideCaret(); return TRUE;
    default: return FALSE;
    }
}

void CRichEditCustom::SetMarkupText(LPCTSTR markup) {
    // Hidden while the pieces are appended, then shown, even if the control was hidden before the
    // call.
    ShowWindow(SW_HIDE);
    Clear();
    ModifyStyle(0, ES_MULTILINE);
    m_markup.SetOwner(this);
    m_markup.SetText(markup);
    if (const int first = GetFirstVisibleLine(); first > 0) LineScroll(-first);
    ShowWindow(SW_SHOW);
}

// Emptying the text comes before the format, which then applies to the insertion point; otherwise
// bold or link blue from the old content would carry over.
void CRichEditCustom::Clear() {
    SetWindowText("");
    m_markup.Reset();
    CHARFORMAT format = m_defaultFormat;
    format.dwMask = CFM_ALL_KEPT;
    SetSelectionCharFormat(format);
    if (const int first = GetFirstVisibleLine(); first > 0) LineScroll(-first);
    Notify(kNotifyChanged);
}

void CRichEditCustom::AppendText(LPCTSTR text) {
    const long end = GetTextLength();
    SetSel(end, end);
    ReplaceSel(text, FALSE);
    Notify(kNotifyChanged);
}

// The control overwrites dwMask with the attributes it found uniform. The caller's mask is put
// back so that a following set covers exactly what was asked for.
CHARFORMAT CRichEditCustom::GetCharFormat(DWORD mask) {
    CHARFORMAT format{};
    format.dwMask = mask;
    GetSelectionCharFormat(format);
    format.dwMask = mask;
    return format;
}

// The CFE_ bits used here equal their CFM_ mask bits, so one value serves as both mask and effect.
void CRichEditCustom::SetCharEffect(DWORD effect, BOOL on) {
    CHARFORMAT format = GetCharFormat(effect);
    if (on)
        format.dwEffects |= effect;
    else
        format.dwEffects &= ~effect;
    SetSelectionCharFormat(format);
}

void CRichEditCustom::SetTextColor(COLORREF colour) {
    CHARFORMAT format = GetCharFormat(CFM_COLOR);
    // With CFE_AUTOCOLOR set the control would ignore crTextColor.
    format.dwEffects &= ~CFE_AUTOCOLOR;
    format.crTextColor = colour;
    SetSelectionCharFormat(format);
}

void CRichEditCustom::SetFaceName(const CString& face) {
    CHARFORMAT format{};
    format.dwMask = CFM_FACE;
    // One byte stays free for the terminator, which the zeroed structure supplies.
    const std::string_view cut = kovanta::Utf8CutBytes(face.StdString(), LF_FACESIZE - 1);
    std::memcpy(format.szFaceName, cut.data(), cut.size());
    SetSelectionCharFormat(format);
}

void CRichEditCustom::SetPointSize(int points) {
    CHARFORMAT format{};
    format.dwMask = CFM_SIZE;
    // Heights are in twips, 20 to a point: 12 points give 240.
    format.yHeight = LONG(points) * 20;
    SetSelectionCharFormat(format);
}

void CRichEditCustom::SetWordWrap(BOOL byWidth, int lineWidth) {
    // The || binds before the ?:, so (TRUE, 0) passes 0, (FALSE, 0) passes 1 for no wrapping, and
    // (FALSE, 5000) passes 5000.
    SetTargetDevice(nullptr, byWidth || lineWidth != 0 ? lineWidth : 1);
}

void CRichEditCustom::StreamInText(const CString& text) {
    StreamSource source{&text, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &CopyStreamChunk};
    StreamIn(SF_TEXT, stream);
}

void CRichEditCustom::OnLink(ENLINK* link) {
    // EN_LINK also reports moves and presses over a link; taking only the release gives one call
    // per click.
    if (link && link->msg == WM_LBUTTONUP) m_markup.OnLink(link->chrg.cpMin, link->chrg.cpMax);
}

void CRichEditCustom::OnElement(CMarkupText::CElement* element) {
    switch (element->m_nKind) {
    case CMarkupText::kBold:
        SetCharEffect(CFE_BOLD, element->m_bOpening);
        break;
    case CMarkupText::kLink:
        SetCharEffect(CFE_LINK, element->m_bOpening);
        SetCharEffect(CFE_UNDERLINE, element->m_bOpening);
        SetTextColor(kLinkColour);
        break;
    case CMarkupText::kParagraph:
        if (!element->m_bOpening) AppendText("\n");
        break;
    // The insertion point must still be at the text's end, where Clear or the last append left it.
    // With it at 10, appending 5 characters records the range 10 to 15.
    case CMarkupText::kText: {
        long start = 0, end = 0;
        GetSel(start, end);
        AppendText(element->m_strText);
        element->m_nStart = int(start);
        GetSel(start, end);
        element->m_nEnd = int(end);
        break;
    }
    default:
        break;
    }
}

void CRichEditCustom::OnLinkClicked(LPCTSTR target) {
    if (m_pfnLinkCallback) m_pfnLinkCallback(target, 0, 0);
}

BOOL CRichEditCustom::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        if (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) {
            CWnd* parent = GetParent();
            CWnd* holder = parent ? parent->GetParent() : nullptr;
            // Posted, so the holder acts on the key after this call has returned. The key is
            // swallowed even when there is no holder.
            if (holder && holder->m_hWnd) holder->PostMessage(WM_KEYDOWN, msg->wParam, 0);
            return TRUE;
        }
        if (msg->wParam == VK_TAB) return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(msg);
}

void CRichEditCustom::OnSize(UINT, int, int) {
    // The control takes in its new size before the parent hears of it.
    Default();
    Notify(kNotifyChanged);
}
