/*
 * Holds the picture being edited and answers the commands that open, change, print and save it. An
 * open decodes on a job beside the user-interface thread while LoadOffThread keeps pumping
 * messages, so other handlers can run before it returns. Menu edits mostly pass through RunEdit,
 * then set the modified flag and tell the views through Changed. Saves meet in SaveTo, except the
 * recovered copy, which is written without asking anything. Dialogs are reached through
 * replaceable handlers, and a nonzero m_nToolMode holds back the commands that would collide with
 * an active tool.
 */
#include "editor/pictavodoc.h"

#include <QtCore/QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "data/ids/pictavo.h"
#include "editor/editortexts.h"
#include "editor/exportdialog.h"
#include "editor/exportformats.h"
#include "editor/imageopenjob.h"
#include "editor/imageprintdlg.h"
#include "editor/imageprinting.h"
#include "editor/imagesizedlg.h"
#include "editor/pictavoapp.h"
#include "editor/pictavoview.h"
#include "editor/querydialogs.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "platform/core/paths.h"
#include "platform/core/trustedpath.h"
#include "platform/core/utf8.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "platform/ui/winthread.h"
#include "uikit/base/printerutils.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/recoveredcopy.h"
#include "uikit/base/regsettings.h"

// The run-time class lets the document template in CPictavoApp create this document. Previous,
// Next and Open have only their enabling here; the commands themselves are carried out by
// CPictavoApp.
IMPLEMENT_DYNCREATE(CPictavoDoc, CDocument)

BEGIN_MESSAGE_MAP(CPictavoDoc, CDocument)
ON_COMMAND(ID_IMAGE_ROTATE_CCW, OnRotateCCW)
ON_UPDATE_COMMAND_UI(ID_IMAGE_ROTATE_CCW, OnUpdateNeedImage)
ON_COMMAND(ID_IMAGE_ROTATE_CW, OnRotateCW)
ON_UPDATE_COMMAND_UI(ID_IMAGE_ROTATE_CW, OnUpdateNeedImage)
ON_COMMAND(ID_IMAGE_HORIZONTAL_REFLECT, OnHorizontalReflect)
ON_UPDATE_COMMAND_UI(ID_IMAGE_HORIZONTAL_REFLECT, OnUpdateNeedImage)
ON_COMMAND(ID_IMAGE_VERTICAL_REFLECT, OnVerticalReflect)
ON_UPDATE_COMMAND_UI(ID_IMAGE_VERTICAL_REFLECT, OnUpdateNeedImage)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
ON_COMMAND(ID_FILE_APPLY, OnFileApply)
ON_COMMAND(ID_FILE_RESET, OnFileReset)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(ID_IMAGE_SIZE, OnImageSize)
ON_UPDATE_COMMAND_UI(ID_IMAGE_SIZE, OnUpdateNeedImage)
ON_COMMAND(ID_EDITOR_PRINT, OnFilePrint)
ON_UPDATE_COMMAND_UI(ID_EDITOR_PRINT, OnUpdateNeedImage)
ON_COMMAND(ID_EDITOR_PRINT_SETUP, OnFilePrint)
ON_UPDATE_COMMAND_UI(ID_EDITOR_PRINT_SETUP, OnUpdateNeedImage)
ON_UPDATE_COMMAND_UI(ID_PREVIOUS_IMAGE, OnUpdatePreviousImage)
ON_UPDATE_COMMAND_UI(ID_NEXT_IMAGE, OnUpdateNextImage)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileOpen)
END_MESSAGE_MAP()

namespace kovanta::editor {
namespace {

int AskWithDialog(UINT templateId) {
    CQueryDialog dialog(templateId, AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    // The dialog's closing command is the answer. Callers name the buttons they act on and treat
    // every other value as a cancel.
    return int(dialog.DoModal());
}

// The Save As dialog: the file type, sub-format and JPEG quality.
SaveAsChoice AskWithExportDialog(const std::string& proposed, int format) {
    // A dot counts only after the last slash, and at most three characters are kept:
    // "/pics/cat.jpeg" gives "jpe", while "/my.pics/cat" gives an empty extension.
    const std::size_t dot = proposed.rfind('.');
    const std::size_t slash = proposed.rfind('/');
    const std::string extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash)
            ? proposed.substr(dot + 1, 3)
            : std::string();
    CExportDialog dialog(extension.c_str(), proposed.c_str(), format,
                         AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    // Kept in a named variable because the dialog structure stores only a pointer to the text,
    // which must live until DoModal returns.
    const CString title = LoadStr(IDS_SAVE_AS);
    dialog.m_ofn.lpstrTitle = title;
    // A cancel answers an empty path, which DoSaveAs reads as nothing chosen.
    if (dialog.DoModal() != IDOK) return {};
    return {dialog.GetPathName().StdString(), dialog.m_nFormat, dialog.m_nBits, dialog.m_nQuality};
}

bool AskWithImageSizeDialog(int width, int height, int dpi, ImageSizeChoice* choice) {
    CImageSizeDlg dialog(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    dialog.CreateModel(width, height, dpi);
    // On a cancel *choice is left as the caller passed it, so it may be read only after a true
    // answer.
    if (dialog.DoModal() != IDOK) return false;
    dialog.GetResult(&choice->width, &choice->height, &choice->dpi);
    return true;
}

// This and the three similar functions below answer a reference to a static made at first use. The
// setters can therefore replace the handler in place, and a question asked before any setter ran
// still gets the real dialog.
ImageSizeHandler& ImageSizeAsker() {
    static ImageSizeHandler handler = AskWithImageSizeDialog;
    return handler;
}

bool AskWithPrintDialog(const kovanta::imaging::Bitmap& picture, const std::string& documentName, PrintJob* job) {
    CImagePrintDlg dialog(picture, documentName, AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    // Closing with OK is not enough: without a finished job the print counts as cancelled and *job
    // stays untouched.
    if (dialog.DoModal() != IDOK || !dialog.HasJob()) return false;
    *job = dialog.Job();
    return true;
}

PrintHandler& PrintAsker() {
    static PrintHandler handler = AskWithPrintDialog;
    return handler;
}

QuestionHandler& Questions() {
    static QuestionHandler handler = AskWithDialog;
    return handler;
}

SaveAsHandler& SaveAsAsker() {
    static SaveAsHandler handler = AskWithExportDialog;
    return handler;
}

// Puts `handler` in `slot` (null: the default) and answers the one it replaces.
template <class Handler, class Default>
Handler InstallHandler(Handler& slot, Handler handler, Default fallback) {
    // Copied before the slot is overwritten. Passing the answered handler to the same setter later
    // puts it back.
    Handler previous = slot;
    slot = handler ? std::move(handler) : Handler(fallback);
    return previous;
}

bool MayWriteInPlace(const std::string& path) {
    // Nothing is made writable: the file and its folder (the save renames a new file over
    // the old one) must be writable as they are. The path is walked as the save walks it, so
    // a link that another user planted is not followed to a file of ours.
    kovanta::TargetFolder folder;
    if (!folder.Open(path)) return false;
    struct stat st;
    // The last name is examined without following it, so a link fails the regular-file test, and
    // so does a file that no longer exists. The folder needs both write and search permission,
    // because renaming a new file into it changes its entries.
    return ::fstatat(folder.Fd(), folder.Name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && ::faccessat(folder.Fd(), folder.Name().c_str(), W_OK, 0) == 0 &&
           ::faccessat(folder.Fd(), ".", W_OK | X_OK, 0) == 0;
}

}  // namespace

QuestionHandler SetQuestionHandler(QuestionHandler handler) {
    return InstallHandler(Questions(), std::move(handler), AskWithDialog);
}

SaveAsHandler SetSaveAsHandler(SaveAsHandler handler) {
    return InstallHandler(SaveAsAsker(), std::move(handler), AskWithExportDialog);
}

PrintHandler SetPrintHandler(PrintHandler handler) {
    return InstallHandler(PrintAsker(), std::move(handler), AskWithPrintDialog);
}

ImageSizeHandler SetImageSizeHandler(ImageSizeHandler handler) {
    return InstallHandler(ImageSizeAsker(), std::move(handler), AskWithImageSizeDialog);
}

// Answers 0 for an extension that is not in the table. DoSaveAs likewise takes a format of 0 as no
// choice, so callers must test for it before saving.
int FormatForExtension(const std::string& path) {
    namespace img = kovanta::imaging;
    const struct {
        const char* extension;
        int format;
    } kKnown[] = {{"jpg", img::kFormatJpeg}, {"jpeg", img::kFormatJpeg}, {"bmp", img::kFormatBmp},
                  {"tif", img::kFormatTiff}, {"tiff", img::kFormatTiff}, {"png", img::kFormatPng},
                  {"pcx", img::kFormatPcx}};
    for (const auto& k : kKnown)
        if (kovanta::HasExtension(path, k.extension)) return k.format;
    return 0;
}

// The order decides which reason the user hears: a picture with more pages in a read-only folder
// is refused for its pages, not for the permission. The disk is looked at only when format and
// pages allow the save.
InPlaceRefusal CheckSaveInPlace(const std::string& path, int format, bool morePages) {
    namespace img = kovanta::imaging;
    if (format == img::kFormatPsd || format == img::kFormatDcx || format == img::kFormatFixedSize)
        return InPlaceRefusal::kFormat;
    if (morePages) return InPlaceRefusal::kPages;
    if (!MayWriteInPlace(path)) return InPlaceRefusal::kPermission;
    return InPlaceRefusal::kNone;
}

// An answer that differs from the argument means that the file extension must change too;
// SaveRecoveredCopy relies on this comparison. PSD becomes JPEG, while BMP comes back as it is.
int FormatForNewFile(int format) {
    namespace img = kovanta::imaging;
    if (format == img::kFormatPsd || format == img::kFormatDcx || format == img::kFormatJpegDefault)
        return img::kFormatJpeg;
    return format;
}

}  // namespace kovanta::editor

using kovanta::editor::InPlaceRefusal;
namespace img = kovanta::imaging;

namespace {

void Tell(const std::string& text) {
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Counts as image mode when the running application is not a CPictavoApp.
bool AlbumMode() {
    const CPictavoApp* app = PictavoApp();
    return app && app->m_bAlbumMode;
}

}  // namespace

CPictavoDoc::CPictavoDoc() = default;

CPictavoDoc::~CPictavoDoc() = default;

// The views are not told here, so a caller that clears a shown picture has to follow with Changed,
// as OnNewDocument does.
void CPictavoDoc::DeleteContents() {
    m_image.Clear();
    m_nToolMode = 0;
}

BOOL CPictavoDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    DeleteContents();
    Changed(kHintImage, kHintNew);
    return TRUE;
}

BOOL CPictavoDoc::OnOpenDocument(LPCSTR path) {
    // One open at a time: the one under way finishes first.
    if (IsOpening()) return FALSE;
    // A file that cannot be opened is told with the system's reason. A pipe, device or folder
    // is refused at once, without waiting for a writer.
    kovanta::FileIdentity opened;
    const int fd = kovanta::OpenRegularFile(path, &opened);
    if (fd < 0) {
        // Copied at once, since loading the texts and showing the message below can overwrite
        // errno.
        const int error = errno;
        Tell(LoadStrFilled(IDS_OPEN_CAUSE, kovanta::DisplayName(path),
                           error == EINVAL || error == EISDIR
                               ? std::string(LoadStr(IDS_NOT_REGULAR_FILE).GetString())
                               : std::string(std::strerror(error))));
        return FALSE;
    }
    ::close(fd);
    // Messages are handled during this call, so the document's state may differ afterwards. An
    // empty result means the open was stopped; a picture that could not be decoded comes back as
    // an outcome that did not succeed.
    const std::optional<kovanta::editor::LoadOutcome> loaded = LoadOffThread(path);
    if (!loaded) {
        // Stopped for a close: nothing to tell, the image shown before stays.
        Changed(kHintImage);
        return FALSE;
    }
    const kovanta::editor::LoadOutcome outcome = *loaded;
    if (!outcome.Succeeded()) {
        Changed(kHintImage);
        const UINT id = kovanta::editor::LoadFailureMessageId(outcome);
        if (id == IDS_IMAGE_TOO_LARGE) {
            // The text names the limit twice, once for each side of the picture.
            const std::string limit = std::to_string(kovanta::editor::kMaxEditorSide);
            Tell(LoadStrFilled(id, limit, limit));
        } else {
            Tell(LoadStr(id).GetString());
        }
        // The image shown before stays, with its changes.
        return FALSE;
    }
    m_nToolMode = 0;
    m_strHeldPath = path;
    // This identity was taken before decoding began. A file replaced while it was being read
    // therefore no longer matches, and the next save to it asks first.
    m_heldIdentity = opened;
    SetModifiedFlag(FALSE);
    Changed(kHintImage, kHintNew);
    return TRUE;
}

BOOL CPictavoDoc::MayReplaceHeldFile(const std::string& path) {
    // Only the path last opened or saved is guarded, and paths are compared as text. Any other
    // target passes here without a question.
    if (path != m_strHeldPath) return TRUE;
    // Replaced, rewritten or removed by someone else since it was opened or saved: the user
    // decides whether this version goes over theirs.
    kovanta::FileIdentity now;
    if (kovanta::GetFileIdentity(path, now) && now == m_heldIdentity) return TRUE;
    return AfxMessageBox(LoadStrFilled(IDS_IMAGE_CHANGED, kovanta::DisplayName(path)).c_str(),
                         MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Null when no open is under way, and also while the job has no reduced picture yet.
std::shared_ptr<const kovanta::imaging::Bitmap> CPictavoDoc::FirstPicture() const {
    return m_pOpening ? m_pOpening->FirstPicture() : nullptr;
}

void CPictavoDoc::CloseAfterOpen() {
    if (!IsOpening()) return;
    // The close is only noted here. SaveModified refuses to close during an open, so LoadOffThread
    // posts WM_CLOSE once its loop has ended.
    m_bCloseAfterOpen = TRUE;
    if (m_pOpening) m_pOpening->Stop();
}

void CPictavoDoc::ShowFirstPicture() {
    if (m_bFirstShown || !m_pOpening || !m_pOpening->FirstPicture()) return;
    // Set before the views are told. Both the open's loop and OnOpenProgress call this, and the
    // hint must go out once per open.
    m_bFirstShown = TRUE;
    UpdateAllViews(nullptr, kHintFirstPicture);
}

void CPictavoDoc::OnOpenProgress() {
    // A message can still arrive after the job is gone. While it runs, the loop level decides who
    // takes the picture: for an open started at level 1, a message handled at level 1 leaves it to
    // LoadOffThread, and one handled at level 2, inside a menu's loop, takes it here.
    if (!m_pOpening) return;
    ShowFirstPicture();
    // The open's own loop takes the picture when it runs; a loop above it (a menu held open)
    // would keep the picture waiting until it ends.
    if (!m_pOpening->IsDone() || m_bCloseAfterOpen ||
        QThread::currentThread()->loopLevel() <= m_nOpenLoopLevel)
        return;
    // Emptying m_pOpening is what ends the loop in LoadOffThread, and m_earlyOutcome carries the
    // result there. Both have to change together, because that function reads a missing job as a
    // picture already taken.
    kovanta::editor::DecodedImage decoded = m_pOpening->Take();
    m_pOpening.reset();
    if (m_bBusyCue) {
        m_bBusyCue = FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }
    m_earlyOutcome = m_image.Adopt(std::move(decoded));
    if (!m_earlyOutcome->Succeeded()) {
        // The failure is told once the open's loop goes on; the picture before shows again.
        Changed(kHintImage);
        return;
    }
    m_nToolMode = 0;
    SetModifiedFlag(FALSE);
    // The framework names the document only after OnOpenDocument returns, and that call is still
    // waiting below this loop. FALSE keeps this early naming out of the recent-file list.
    SetPathName(m_strOpening.c_str(), FALSE);
    Changed(kHintImage, kHintNew);
    // Fitted, as every opened picture is.
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CBaseImageView*>(GetNextView(pos)); view && view->m_hWnd)
            view->FitToWindow();
}

// Runs on the user-interface thread and returns only when the open has ended. The result is empty
// if a close or the end of the program stopped it; otherwise it tells whether m_image took over
// the picture.
std::optional<kovanta::editor::LoadOutcome> CPictavoDoc::LoadOffThread(const std::string& path) {
    using kovanta::editor::EditorImage;
    // The window that shows the picture (the image view, which hears of the open's progress);
    // without one (a document on its own) nobody waits on a screen, and the picture decodes
    // here.
    CView* view = nullptr;
    for (POSITION pos = GetFirstViewPosition(); pos && !view;) {
        CView* v = GetNextView(pos);
        if (dynamic_cast<CBaseImageView*>(v) && v->m_hWnd && ::IsWindow(v->m_hWnd)) view = v;
    }
    CWinThread* thread = AfxGetThread();
    if (!view || !thread) return m_image.Adopt(EditorImage::Decode(path));
    // The reduced picture fills the window when fitted: its longer side is the window's.
    RECT client{0, 0, 0, 0};
    view->GetClientRect(&client);
    // At least 800: a client area of 1200 by 700 asks for 1200, one of 500 by 400 for 800.
    const int side = std::max<int>({int(client.right), int(client.bottom), 800});
    // The callback keeps the window handle, not the view, and posts instead of calling, so the
    // progress is handled on the thread that owns the window.
    const HWND wake = view->m_hWnd;
    m_pOpening = std::make_unique<kovanta::editor::ImageOpenJob>(
        path, side, [wake] { ::PostMessage(wake, WM_EDITOR_OPEN_PROGRESS, 0, 0); });
    m_bCloseAfterOpen = FALSE;
    m_bInOpen = TRUE;
    m_bFirstShown = FALSE;
    m_nOpenLoopLevel = QThread::currentThread()->loopLevel();
    m_strOpening = path;
    m_earlyOutcome.reset();
    // The loop wakes for the busy cue too, which shows once the open takes 300 ms.
    constexpr auto kBusyCue = std::chrono::milliseconds(300);
    // The timer has neither window nor callback. Its messages serve only to bring PumpMessage
    // back, which could otherwise wait past the 300 ms with nothing to handle.
    const UINT_PTR busyTimer = ::SetTimer(nullptr, 0, UINT(kBusyCue.count()), nullptr);
    const auto started = std::chrono::steady_clock::now();
    bool quit = false;
    int quitCode = 0;
    // Whatever leaves this function, the job is stopped and joined and the document is no
    // longer opening.
    struct EndOfOpen {
        CPictavoDoc* doc;
        UINT_PTR timer;
        // Runs twice on the normal way out, once by hand and once from the destructor. Clearing
        // the timer, the job and the cue flag makes the second run do nothing.
        void Now() {
            if (timer) ::KillTimer(nullptr, timer);
            timer = 0;
            doc->m_pOpening.reset();
            doc->m_bInOpen = FALSE;
            if (doc->m_bBusyCue) {
                doc->m_bBusyCue = FALSE;
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            }
        }
        ~EndOfOpen() { Now(); }
    } end{this, busyTimer};
    // The picture is taken here, or by OnOpenProgress inside a loop run above this one.
    while (m_pOpening && !m_pOpening->IsDone()) {
        if (!thread->PumpMessage()) {
            // The program ends: the open stops, and the loop outside sees the end after it.
            quit = true;
            // PumpMessage has already taken the quit message off the queue, so its code is kept
            // here and posted again below for the outer loop.
            quitCode = int(thread->m_msgCur.wParam);
            if (m_pOpening) m_pOpening->Stop();
            break;
        }
        // The message just handled may have let OnOpenProgress take the picture. Going on would
        // turn the busy cursor on again after it was cleared.
        if (!m_pOpening) break;
        if (!m_bBusyCue && std::chrono::steady_clock::now() - started >= kBusyCue) {
            m_bBusyCue = TRUE;
            ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        }
        ShowFirstPicture();
    }
    std::optional<kovanta::editor::LoadOutcome> early = std::move(m_earlyOutcome);
    // Moving from an optional leaves it holding a moved-from value, so it is emptied explicitly.
    m_earlyOutcome.reset();
    // The early outcome must be tested first: when there is one, OnOpenProgress has emptied
    // m_pOpening and the last test would go through a null pointer. A picture already adopted also
    // counts as opened even if a close was asked for meanwhile.
    const bool stopped = !early && (quit || m_bCloseAfterOpen || !m_pOpening->IsDone());
    kovanta::editor::DecodedImage decoded =
        early ? kovanta::editor::DecodedImage{} : m_pOpening->Take();
    // Ended by hand rather than at the closing brace, so that the document no longer counts as
    // opening when the close is posted and the picture adopted.
    end.Now();
    if (quit) ::PostQuitMessage(quitCode);
    if (m_bCloseAfterOpen) {
        m_bCloseAfterOpen = FALSE;
        // Posted, not sent, so that the functions waiting on this open return before the window
        // closes.
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) app->m_pMainWnd->PostMessage(WM_CLOSE);
    }
    if (stopped) return std::nullopt;
    if (early) return early;
    return m_image.Adopt(std::move(decoded));
}

// All views get the first hint before any gets the second. A negative second hint means there is
// none.
void CPictavoDoc::Changed(LPARAM firstHint, LPARAM secondHint) {
    UpdateAllViews(nullptr, firstHint);
    if (secondHint >= 0) UpdateAllViews(nullptr, secondHint);
}

BOOL CPictavoDoc::SaveTo(const std::string& path, int format, int bits, int qualityStep) {
    // The question comes before anything is written. A refusal or a failed write returns before
    // the held path, its identity and the modified flag are touched.
    if (!MayReplaceHeldFile(path)) return FALSE;
    try {
        m_image.Save(path, format, bits, kovanta::editor::QualityFactorForStep(qualityStep));
    } catch (const img::ImagingError& e) {
        Tell(std::string(LoadStr(IDS_SAVE_FAILED).GetString()) + "\n\n" +
             LoadStrFilled(IDS_SAVE_CAUSE, kovanta::DisplayName(path), e.what()));
        return FALSE;
    }
    m_strHeldPath = path;
    // The file on disk is now this save's own, so the old identity would raise a false question
    // next time. If the new one cannot be read, an empty identity replaces it.
    if (!kovanta::GetFileIdentity(path, m_heldIdentity)) m_heldIdentity = {};
    SetModifiedFlag(FALSE);
    // SaveModified sets the quiet flag, because the picture is about to be left and redrawing the
    // views would be wasted.
    if (!m_bQuietSave) Changed(kHintImage, kHintNew);
    return TRUE;
}

BOOL CPictavoDoc::OnSaveDocument(LPCSTR path) {
    return SaveTo(path, m_image.Format());
}

// Does not test whether the file may be written in its format and place; callers run
// CheckSaveInPlace first.
BOOL CPictavoDoc::SaveInPlace() {
    if (!IsLoaded() || m_strPathName.IsEmpty()) return FALSE;
    return SaveTo(m_strPathName.StdString(), m_image.Format());
}

BOOL CPictavoDoc::SaveOrSaveAs() {
    const std::string path = m_strPathName.StdString();
    switch (kovanta::editor::CheckSaveInPlace(path, m_image.Format(), m_image.HasMorePages())) {
        // A save in place that fails ends here with its own message. Only the refusals below lead
        // on to Save As.
        case InPlaceRefusal::kNone: return SaveInPlace();
        case InPlaceRefusal::kPermission:
            Tell(LoadStrFilled(IDS_READ_ONLY_SAVE_AS, kovanta::DisplayName(path)));
            break;
        case InPlaceRefusal::kFormat:
        case InPlaceRefusal::kPages:
            Tell(LoadStrFilled(IDS_CANNOT_KEEP_PAGES, kovanta::DisplayName(path)));
            break;
    }
    return DoSaveAs();
}

std::string CPictavoDoc::SaveRecoveredCopy() {
    if (!IsLoaded() || m_strPathName.IsEmpty()) return std::string();
    EndToolForSave();
    const std::string path = m_strPathName.StdString();
    const int format = kovanta::editor::FormatForNewFile(m_image.Format());
    // A copy in another format takes that format's extension.
    std::string extension(kovanta::PathExtension(path));
    if (format != m_image.Format()) extension = "jpg";
    // For "cat.psd" the copy is written as JPEG and ".jpg" is passed on. A name without an
    // extension passes an empty text instead of a lone dot.
    const std::string target = kovanta::FindRecoveredCopyPath(
        std::string(kovanta::PathFolder(path)), std::string(kovanta::PathStem(path)),
        extension.empty() ? std::string() : "." + extension);
    if (target.empty()) return std::string();
    try {
        m_image.Save(target, format, 0, kovanta::editor::QualityFactorForStep(0));
    } catch (const img::ImagingError&) {
        // Nobody may be there to answer, so failures show no message: the empty path alone tells
        // the caller that no copy was made.
        return std::string();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
    SetModifiedFlag(FALSE);
    return target;
}

BOOL CPictavoDoc::DoSaveAs() {
    if (!IsLoaded()) return FALSE;
    // A format the editor does not write is proposed as JPEG.
    const int format = kovanta::editor::FormatForNewFile(m_image.Format());
    const kovanta::editor::SaveAsChoice choice =
        kovanta::editor::SaveAsAsker()(m_strPathName.StdString(), format);
    if (choice.path.empty() || !choice.format) return FALSE;
    const int toneBefore = m_image.Tone();
    if (!SaveTo(choice.path, choice.format, choice.bits, choice.quality)) {
        // A failed or declined save leaves the document marked as changed, so closing it asks
        // about the picture.
        SetModifiedFlag(TRUE);
        return FALSE;
    }
    // The frame opens the new file, so that the folder list, the title and the recent files
    // follow the new name.
    static std::string savedPath;
    // The posted message carries only a pointer and is handled after this function has returned,
    // so the text must outlive it. The next Save As reuses the same string.
    savedPath = choice.path;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
        app->m_pMainWnd->PostMessage(WM_EDITOR_IMAGE_SAVED,
                                     reinterpret_cast<WPARAM>(savedPath.c_str()), toneBefore);
    return TRUE;
}

// Turns an imaging error into a message and false, so callers can skip the modified flag and the
// redraw. The two out-of-memory codes are thrown on, and std::bad_alloc is not caught at all;
// OnImageSize handles both itself, otherwise they are left to handlers further out, such as the
// one in CPictavoApp::Run.
template <class Edit>
bool CPictavoDoc::RunEdit(Edit edit) {
    try {
        edit();
        return true;
    } catch (const img::ImagingError& e) {
        if (e.Code() == img::kErrorNoMemory || e.Code() == img::kErrorNoMemoryForBuffer) throw;
        Tell(kovanta::editor::ImagingCause(e.Code()));
        return false;
    }
}

void CPictavoDoc::Turn(int type) {
    // Tested here as well as in the menu's enabling, since a command can arrive without the menu
    // having been updated.
    if (!IsLoaded() || m_nToolMode != 0) return;
    if (!RunEdit([&] { m_image.Turn(type); })) return;
    SetModifiedFlag(TRUE);
    Changed(kHintAll);
}

void CPictavoDoc::OnRotateCW() {
    Turn(kovanta::editor::kStepRotateCW);
}

void CPictavoDoc::OnRotateCCW() {
    Turn(kovanta::editor::kStepRotateCCW);
}

void CPictavoDoc::OnHorizontalReflect() {
    Turn(kovanta::editor::kStepMirror);
}

void CPictavoDoc::OnVerticalReflect() {
    Turn(kovanta::editor::kStepFlip);
}

void CPictavoDoc::EndToolForSave() {
    // The image is saved as it stands: a selection is dropped, makeup dabs kept.
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CPictavoView*>(GetNextView(pos))) view->CancelTool();
    m_nToolMode = 0;
}

void CPictavoDoc::OnImageSize() {
    if (!IsLoaded() || m_nToolMode != 0) return;
    const img::Bitmap& working = m_image.Working();
    kovanta::editor::ImageSizeChoice choice;
    if (!kovanta::editor::ImageSizeAsker()(working.Width(), working.Height(), working.xDpi,
                                           &choice))
        return;
    // One undo step; a failure leaves the image and its resolution as they were. Running out
    // of memory for the new size is told here and the editing goes on.
    bool resized = false;
    try {
        // The flag stays false on each way to fail: RunEdit has told the cause and answered false,
        // or an exception passed over the assignment.
        resized = RunEdit([&] { m_image.ResizeTo(choice.width, choice.height, choice.dpi); });
    } catch (const img::ImagingError&) {
        TellNoMemoryForSize();
    } catch (const std::bad_alloc&) {
        TellNoMemoryForSize();
    }
    if (!resized) return;
    m_image.MarkDirty();
    SetModifiedFlag(TRUE);
    Changed(kHintSize);
}

void CPictavoDoc::TellNoMemoryForSize() {
    CWinApp* app = AfxGetApp();
    const HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    ::MessageBox(owner, LoadStr(IDS_NOT_ENOUGH_MEMORY), LoadStr(AFX_IDS_APP_TITLE), MB_OK);
}

void CPictavoDoc::OnFilePrint() {
    if (!IsLoaded() || m_nToolMode != 0 || !EnsurePrinterInstalled()) return;
    // A fresh copy of what the editor shows: the working image, the values and the tone.
    img::Bitmap picture;
    int bits = 24;
    if (!RunEdit([&] { picture = m_image.ComposeOutput(&bits); })) return;
    kovanta::editor::PrintJob job;
    // The dialog and the printer get the same composed picture, and printing leaves the document's
    // modified flag alone.
    if (!kovanta::editor::PrintAsker()(picture, m_strPathName.StdString(), &job)) return;
    RunEdit([&] { kovanta::editor::PrintPicture(picture, job); });
}

void CPictavoDoc::OnFileSave() {
    if (!IsLoaded() || AlbumMode()) return;
    // Done before any question, so a save cancelled afterwards has still ended the tool.
    EndToolForSave();
    const std::string path = m_strPathName.StdString();
    // Checked before asking, since an offer to overwrite makes no sense for a file that cannot be
    // saved in place. SaveOrSaveAs checks again to tell the reason and goes on to Save As.
    if (kovanta::editor::CheckSaveInPlace(path, m_image.Format(), m_image.HasMorePages()) !=
        InPlaceRefusal::kNone) {
        SaveOrSaveAs();
        return;
    }
    switch (kovanta::editor::Questions()(IDD_QUERY_SAVE)) {
        case IDOK: SaveInPlace(); break;
        case IDC_QUERY_SAVE_AS: DoSaveAs(); break;
        default: break;
    }
}

void CPictavoDoc::OnFileSaveAs() {
    if (!IsLoaded() || AlbumMode()) return;
    EndToolForSave();
    DoSaveAs();
}

// Unlike OnFileSave, this has no test for album mode.
void CPictavoDoc::OnFileApply() {
    if (!IsLoaded()) return;
    switch (kovanta::editor::Questions()(IDD_QUERY_APPLY)) {
        case IDOK: SaveOrSaveAs(); break;
        case IDC_QUERY_SAVE_AS: DoSaveAs(); break;
        default: break;
    }
}

void CPictavoDoc::OnFileReset() {
    // The changes are dropped without a question and the editor closes.
    SetModifiedFlag(FALSE);
    // With the flag cleared, SaveModified lets the close through without its question. The message
    // is sent, so the close is handled before this call returns, and nothing of the document may
    // be used after it.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessage(WM_CLOSE);
}

// TRUE lets the caller leave the picture, FALSE keeps it open. Choosing not to save answers TRUE
// without clearing the modified flag.
BOOL CPictavoDoc::SaveModified() {
    // Nothing is saved or left while an open is under way.
    if (IsOpening()) return FALSE;
    if (!IsModified()) return TRUE;
    m_bQuietSave = TRUE;
    BOOL allow = FALSE;
    switch (kovanta::editor::Questions()(AlbumMode() ? IDD_QUERY_EXIT_ALBUM : IDD_QUERY_EXIT_IMAGE)) {
        // A failed save keeps the editor open with its changes.
        case IDOK: allow = SaveOrSaveAs(); break;
        case IDC_QUERY_SAVE_AS: allow = DoSaveAs(); break;
        case IDC_QUERY_DONT_SAVE: allow = TRUE; break;
        default: allow = FALSE; break;
    }
    m_bQuietSave = FALSE;
    return allow;
}

void CPictavoDoc::OnEditUndo() {
    if (m_image.UndoPosition() <= 0) return;
    if (!RunEdit([&] { m_image.Undo(); })) return;
    Changed(kHintImage);
    // The position counts the steps in effect. After two edits it is 2; the first undo leaves 1
    // and the document changed, the second reaches 0 and clears the flag.
    if (m_image.UndoPosition() == 0) SetModifiedFlag(FALSE);
}

void CPictavoDoc::OnEditRedo() {
    // Nothing is left to redo once the position equals the count: with three steps, position 2
    // allows one redo and position 3 none.
    if (m_image.UndoPosition() >= m_image.UndoCount()) return;
    SetModifiedFlag(TRUE);
    if (!RunEdit([&] { m_image.Redo(); })) return;
    Changed(kHintImage);
}

void CPictavoDoc::OnUpdateNeedImage(CCmdUI* ui) {
    ui->Enable(IsLoaded() && m_nToolMode == 0);
}

void CPictavoDoc::OnUpdateFileSave(CCmdUI* ui) {
    // Stays enabled while a tool is active, unlike the edits, because both save commands end the
    // tool themselves.
    ui->Enable(IsLoaded() && !AlbumMode());
}

void CPictavoDoc::OnUpdateEditUndo(CCmdUI* ui) {
    ui->Enable(IsLoaded() && m_nToolMode == 0 && m_image.UndoPosition() > 0);
}

void CPictavoDoc::OnUpdateEditRedo(CCmdUI* ui) {
    ui->Enable(IsLoaded() && m_nToolMode == 0 && m_image.UndoPosition() < m_image.UndoCount());
}

void CPictavoDoc::OnUpdateFileOpen(CCmdUI* ui) {
    // One open at a time, here and in the steps below.
    if (IsOpening()) return ui->Enable(FALSE);
    ui->Enable(!AlbumMode() && m_nToolMode == 0);
}

void CPictavoDoc::OnUpdatePreviousImage(CCmdUI* ui) {
    const CPictavoApp* app = PictavoApp();
    if (!app || IsOpening()) return ui->Enable(FALSE);
    // Only a step back in the album needs a loaded picture. The other steps, here and in
    // OnUpdateNextImage, also work from an empty editor as far as their lists reach.
    if (app->m_bAlbumMode)
        ui->Enable(IsLoaded() && m_nToolMode == 0 && app->Album().HasPrevious());
    else
        ui->Enable(m_nToolMode == 0 && app->Folder().CanPrevious());
}

void CPictavoDoc::OnUpdateNextImage(CCmdUI* ui) {
    const CPictavoApp* app = PictavoApp();
    if (!app || IsOpening()) return ui->Enable(FALSE);
    if (app->m_bAlbumMode)
        ui->Enable(m_nToolMode == 0 && app->Album().HasNext());
    else
        ui->Enable(m_nToolMode == 0 && app->Folder().CanNext());
}

int CPictavoDoc::ConfirmTool(int tool) {
    static constexpr struct {
        int tool;
        UINT question;
    } kQuestions[] = {{1, IDD_ADJUST_CROP}, {2, IDD_ADJUST_REDEYE}, {3, IDD_ADJUST_MOSAIC}};
    for (const auto& q : kQuestions)
        if (q.tool == tool) return kovanta::editor::Questions()(q.question);
    // A tool without an entry in the table needs no question and counts as confirmed.
    return IDOK;
}

BOOL CPictavoDoc::ApplyTool(int tool, const RECT& rect) {
    // Right and bottom must lie beyond left and top: a selection with left 10 and right 10 is
    // empty and refused.
    if (!IsLoaded() || rect.right <= rect.left || rect.bottom <= rect.top) return FALSE;
    bool done = false;
    switch (tool) {
        case 1: done = RunEdit([&] { m_image.Crop(rect); }); break;
        case 2: done = RunEdit([&] { m_image.RedEye(rect); }); break;
        case 3: {
            int cell = 10;
            CRegSettings().GetDWORD(REG_DEFAULT_MOSAIC, &cell);
            // The cell size starts at 10 and is held between 1 and 100 whatever the setting says:
            // 0 becomes 1 and 250 becomes 100.
            done = RunEdit([&] { m_image.Mosaic(rect, std::clamp(cell, 1, 100)); });
            break;
        }
        default: return FALSE;
    }
    // After a failure the tool stays active. The modified flag and the views are not touched here
    // either way, so a caller that gets TRUE sees to them.
    if (done) m_nToolMode = 0;
    return done;
}

void CPictavoDoc::PreviewValue(int type, int value) {
    if (IsLoaded()) m_image.SetValue(type, value);
}

BOOL CPictavoDoc::CommitValue(int type, int value) {
    return IsLoaded() && m_image.CommitValue(type, value);
}

void CPictavoDoc::RestoreSavedTone(int tone) {
    // A tone outside the known range is ignored, as is the one already in effect. The document's
    // modified flag is left as it is.
    if (!IsLoaded() || tone < kovanta::editor::kToneNormal || tone > kovanta::editor::kToneSepia ||
        tone == m_image.Tone())
        return;
    m_image.SetToneValue(tone);
    m_image.MarkDirty();
    UpdateAllViews(nullptr, kHintImage);
}

BOOL CPictavoDoc::SetToneMode(int command) {
    // Tone commands follow one another from kStepToneNormal, so the command two above it means
    // tone 2. The range is not checked here, and choosing the current tone again answers FALSE
    // without an edit.
    const int tone = command - kovanta::editor::kStepToneNormal;
    if (!IsLoaded() || tone == m_image.Tone()) return FALSE;
    return RunEdit([&] { m_image.SetTone(tone); });
}

void CPictavoDoc::Revert() {
    if (!IsLoaded()) return;
    // Resets the document's own tool mode only; a view's tool is not cancelled from here.
    m_nToolMode = 0;
    m_image.Revert();
    SetModifiedFlag(FALSE);
    Changed(kHintNew, kHintImage);
}

BOOL CPictavoDoc::CommitMakeup() {
    // The document becomes changed only if the image reports that it committed strokes. The views
    // are not told.
    if (!m_image.CommitStrokes()) return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CPictavoDoc::ChangeTexts(std::vector<TextItem> texts) {
    if (!IsLoaded()) return;
    // Taken by value and moved on, so a caller done with its list can move it in without a copy.
    // This does not pass through RunEdit, so an error goes straight to the caller before the
    // document is marked as changed.
    m_image.SetTexts(std::move(texts));
    SetModifiedFlag(TRUE);
    Changed(kHintImage);
}
